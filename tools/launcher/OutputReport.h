#pragma once

#include "launcher/OutputLines.h"

#include <string>
#include <string_view>

namespace vidora {

// The lines in which fp.dll tells the program about a job's output, among FFmpeg's own output:
// the name of the private folder it made in the folder of the final file (before FFmpeg starts,
// so that the program can remove what a killed job leaves), and the file name the output got in
// the end (another one when the name was taken meanwhile). Names are printed without their
// folder, with a backslash, a line feed and a carriage return written as "\\", "\n" and "\r".
inline constexpr std::string_view PrivateFolderLine = "fp.dll: private folder: ";
inline constexpr std::string_view WrittenAsLine = "fp.dll: written as: ";
// Before each pass of a job encoded in two: "fp.dll: pass 1 of 2". The statistics file starts
// anew with each pass.
inline constexpr std::string_view PassLine = "fp.dll: pass ";
std::string passLine(int pass, int passes);

std::string escapedName(std::string_view name);
std::string unescapedName(std::string_view text);

// Reads those lines out of the launcher's output, which arrives in pieces of any size.
class OutputReportReader {
public:
    OutputReportReader();
    void feed(std::string_view bytes);
    // The last of each seen; empty while there is none.
    const std::string& privateFolder() const { return m_privateFolder; }
    const std::string& writtenAs() const { return m_writtenAs; }
    // The pass the encoder is in and how many there are; 1 of 1 until a pass line came.
    int pass() const { return m_pass; }
    int passes() const { return m_passes; }

private:
    void takeLine(std::string_view line);

    OutputLines m_lines;
    std::string m_privateFolder;
    std::string m_writtenAs;
    int m_pass = 1;
    int m_passes = 1;
};

} // namespace vidora
