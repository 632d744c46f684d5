/*
 * Escapes file names for the lines fp.dll prints, and reads those lines back out of the launcher's
 * output. OutputReportReader passes raw bytes through OutputLines. Each whole, uncut line is
 * matched against the three prefixes, and a match replaces the private folder, the final name or
 * the pass seen before.
 */
#include "launcher/OutputReport.h"

#include <cstdio>

namespace vidora {

namespace {

// Longer than any path a file system takes, escaped; a longer line is none of these.
constexpr std::size_t KeptLineLength = 16384;

} // namespace

std::string escapedName(std::string_view name) {
    std::string text;
    for (char c : name) {
        if (c == '\\') {
            text += "\\\\";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

std::string unescapedName(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is kept as it is. "\x" for any other x gives x, so "\\\\"
        // gives one backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            name.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        name.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return name;
}

OutputReportReader::OutputReportReader() : m_lines(KeptLineLength) {}

void OutputReportReader::feed(std::string_view bytes) {
    m_lines.feed(bytes, [this](std::string_view line, bool cut) {
        // A cut line is dropped, because a name cut short would point at the wrong file.
        if (!cut) {
            takeLine(line);
        }
    });
}

void OutputReportReader::takeLine(std::string_view line) {
    if (line.starts_with(PrivateFolderLine)) {
        m_privateFolder = unescapedName(line.substr(PrivateFolderLine.size()));
    } else if (line.starts_with(WrittenAsLine)) {
        m_writtenAs = unescapedName(line.substr(WrittenAsLine.size()));
    } else if (line.starts_with(PassLine)) {
        int pass = 0;
        int passes = 0;
        const std::string text(line.substr(PassLine.size()));
        // "3 of 2", "0 of 1" or more than nine passes are ignored, and the earlier values stay.
        if (std::sscanf(text.c_str(), "%d of %d", &pass, &passes) == 2 && pass >= 1 &&
            passes >= pass && passes <= 9) {
            m_pass = pass;
            m_passes = passes;
        }
    }
}

// passLine(1, 2) gives "fp.dll: pass 1 of 2", which takeLine reads back as pass 1 of 2.
std::string passLine(int pass, int passes) {
    return std::string(PassLine) + std::to_string(pass) + " of " + std::to_string(passes);
}

} // namespace vidora
