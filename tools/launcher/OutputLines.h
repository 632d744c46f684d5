#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vidora {

// The lines of a tool's output, which arrives in pieces of any size. FFmpeg ends its progress
// lines with CR, all others with LF: either ends a line. Of a line longer than keptLength only
// the start is kept, and it is handed on as cut.
class OutputLines {
public:
    explicit OutputLines(std::size_t keptLength) : m_keptLength(keptLength) {}

    // Calls take(line, cut) for every line the bytes end.
    template <typename Take> void feed(std::string_view bytes, Take&& take) {
        for (char c : bytes) {
            if (c == '\n' || c == '\r') {
                take(std::string_view(m_line), m_cut);
                m_line.clear();
                m_cut = false;
            } else if (m_line.size() < m_keptLength) {
                m_line.push_back(c);
            } else {
                m_cut = true;
            }
        }
    }

private:
    std::size_t m_keptLength;
    std::string m_line;
    bool m_cut = false;
};

} // namespace vidora
