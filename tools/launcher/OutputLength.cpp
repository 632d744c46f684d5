/*
 * Converts FFmpeg's command-line times to seconds, works out how long a job's output should be,
 * and builds the line that fails a job whose output falls short. commandLineSeconds splits the
 * text at colons and checks each part with plainSeconds. expectedOutputSeconds cuts the asked
 * length at what remains of the source after the start. shortOutputReason compares the measured
 * length with that and prints both through secondsText.
 */
#include "launcher/OutputLength.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vidora {

namespace {

std::optional<double> plainSeconds(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The empty check rejects "" and empty parts such as those of "1::2". The range test also
    // fails for NaN.
    if (copy.empty() || *end != '\0' || !(value >= 0 && value < 1e12)) {
        return std::nullopt;
    }
    return value;
}

// Whole seconds when the length is nearly whole, tenths otherwise.
std::string secondsText(double seconds) {
    // 9.96 rounds to 10.0 and prints "10"; 3.24 rounds to 3.2 and prints "3.2".
    const double tenths = std::round(seconds * 10) / 10;
    const long long whole = std::llround(tenths);
    if (std::abs(tenths - static_cast<double>(whole)) < 0.05) {
        return std::to_string(whole);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths);
    return text;
}

} // namespace

std::optional<double> commandLineSeconds(std::string_view text) {
    double total = 0;
    std::size_t start = 0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        const std::string_view part =
            text.substr(start, colon == std::string_view::npos ? text.npos : colon - start);
        const std::optional<double> value = plainSeconds(part);
        // A fourth part fails the whole text, as in "1:2:3:4".
        if (!value || ++parts > 3) {
            return std::nullopt;
        }
        // "0:01:12.5" adds up as 0, then 0*60+1 = 1, then 1*60+12.5 = 72.5. A part may exceed 59,
        // so "1:75" gives 135.
        total = total * 60 + *value;
        if (colon == std::string_view::npos) {
            return total;
        }
        start = colon + 1;
    }
}

double expectedOutputSeconds(std::optional<double> asked, double startSeconds,
                             double sourceSeconds) {
    // rest is 0 when the source length is unknown or the start is at or past its end.
    const double rest = sourceSeconds > 0 ? std::max(0.0, sourceSeconds - startSeconds) : 0;
    if (!asked) {
        return rest;
    }
    // Asked 30 with source 20 and start 5 gives rest 15, so the result is 15.
    return rest > 0 ? std::min(*asked, rest) : *asked;
}

std::string shortOutputReason(double outputSeconds, double expectedSeconds) {
    if (expectedSeconds <= 0) {
        return {};
    }
    const double missing = expectedSeconds - outputSeconds;
    // Both margins must be passed. Expected 10 and output 8.9 leave 1.1 missing, which fails the
    // job. Expected 100 and output 96 leave 4, under 5, which passes.
    if (missing <= 1 || missing <= 0.05 * expectedSeconds) {
        return {};
    }
    return std::string(ShortOutputWords) + ": " + secondsText(std::max(0.0, outputSeconds)) +
           " s of " + secondsText(expectedSeconds) + " s";
}

} // namespace vidora
