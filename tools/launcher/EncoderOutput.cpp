#include "launcher/EncoderOutput.h"

namespace vidora {

namespace {

// FFmpeg's words, each at the start of a line of its own (with no "[muxer @ ...]" prefix).
constexpr std::string_view IncompleteOutputLines[] = {
    "Output file is empty, nothing was encoded",
    "Error writing trailer of ",
    "Error closing file ",
};

// A line is judged by its start; the rest of a long line is not kept.
constexpr std::size_t KeptLineLength = 512;

} // namespace

IncompleteOutputWatcher::IncompleteOutputWatcher() : m_lines(KeptLineLength) {}

void IncompleteOutputWatcher::feed(std::string_view bytes) {
    m_lines.feed(bytes, [this](std::string_view line, bool) { takeLine(line); });
}

void IncompleteOutputWatcher::takeLine(std::string_view line) {
    if (m_reason.empty()) {
        for (std::string_view start : IncompleteOutputLines) {
            if (line.starts_with(start)) {
                m_reason = line;
            }
        }
    }
}

EncoderVerdict judgeEncoderEnd(const EncoderEnd& end) {
    if (end.exitCode != 0) {
        return {false, end.exitCode, {}};
    }
    if (end.quitKeySent || end.stopRequested) {
        return {false, StoppedExitCode,
                "fp.dll: the job was stopped before its end; its unfinished output was removed"};
    }
    // FFmpeg's own line says what went wrong.
    if (!end.incompleteOutput.empty()) {
        return {false, 1, {}};
    }
    if (end.nothingWritten) {
        return {false, 1,
                "fp.dll: " + std::string(NothingEncodedWords) +
                    " (does the start lie beyond the end?); no file was written"};
    }
    return {true, 0, {}};
}

} // namespace vidora
