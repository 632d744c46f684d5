/*
 * Builds an ffprobe call that lists the video packets and the file's length, reads keyframe times
 * and that length from its CSV output, and picks the last keyframe at or before a chosen start.
 * startAtKeyframe then moves a call's "-ss" and clip start back to that keyframe and lengthens
 * "-t" and the clip length by the same amount, so the clip still ends where it was asked to.
 */
#include "launcher/KeyframeCut.h"

#include "launcher/OutputLength.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vidora {

std::vector<std::string> keyframeProbeArguments(const std::string& input, double start) {
    std::vector<std::string> arguments{
        "-v",  "error",         "-select_streams",
        "v:0", "-show_entries", "packet=pts_time,flags:format=duration",
        "-of", "csv=p=0"};
    // "%END" makes ffprobe read from the file's start up to END; the extra millisecond keeps a
    // packet at exactly `start` in the list.
    if (start >= 0)
        arguments.insert(arguments.end(), {"-read_intervals", "%" + secondsText(start + 0.001)});
    arguments.push_back(input);
    return arguments;
}

std::vector<double> keyframeTimes(std::string_view probeOutput) {
    std::vector<double> times;
    while (!probeOutput.empty()) {
        const std::size_t end = probeOutput.find('\n');
        const std::string line(probeOutput.substr(0, end));
        probeOutput =
            end == std::string_view::npos ? std::string_view() : probeOutput.substr(end + 1);
        const std::size_t comma = line.find(',');
        // Only packet lines whose flags after the comma hold "K" count: "12.5,K__" is a keyframe
        // and "12.6,___" is not. The duration line has no comma and is skipped.
        if (comma == std::string::npos || line.find('K', comma) == std::string::npos)
            continue;
        char* parsed = nullptr;
        const double time = std::strtod(line.c_str(), &parsed);
        // The time must parse and stop exactly at the comma, so "N/A,K_" is skipped.
        if (parsed != line.c_str() && *parsed == ',')
            times.push_back(time);
    }
    return times;
}

std::optional<double> listedLength(std::string_view probeOutput) {
    while (!probeOutput.empty() && (probeOutput.back() == '\n' || probeOutput.back() == '\r'))
        probeOutput.remove_suffix(1);
    const std::size_t lineStart = probeOutput.rfind('\n');
    const std::string line(
        probeOutput.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1));
    char* parsed = nullptr;
    const double length = std::strtod(line.c_str(), &parsed);
    // The whole last line must be a number above 0; NaN fails "!(length > 0)" too.
    if (line.empty() || *parsed != '\0' || !(length > 0))
        return std::nullopt;
    return length;
}

std::optional<double> keyframeAtOrBefore(const std::vector<double>& keyframes, double start) {
    std::optional<double> found;
    for (const double time : keyframes) {
        // A margin of 1e-6 s absorbs rounding; keyframes may come in any order.
        if (time <= start + 1e-6 && (!found || time > *found))
            found = time;
    }
    return found;
}

bool copiesVideo(const std::vector<std::string>& arguments) {
    bool copies = false;
    // The last codec option decides: "-c copy -c:v libx264" gives false.
    for (std::size_t at = 0; at + 1 < arguments.size(); ++at) {
        const std::string& name = arguments[at];
        if (name == "-c" || name == "-codec" || name == "-c:v" || name == "-codec:v" ||
            name == "-vcodec")
            copies = arguments[at + 1] == "copy";
    }
    return copies;
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    std::string result = text;
    // "%.6f" gives "17.500000" -> "17.5" and "17.000000" -> "17." -> "17".
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.')
        result.pop_back();
    return result;
}

void startAtKeyframe(EncoderCall& call, double keyframe) {
    const double start = commandLineSeconds(call.clipStart).value_or(0);
    const double earlier = start - keyframe;
    // Also returns when the keyframe is not before the start or the start is NaN, leaving the call
    // untouched.
    if (!(earlier > 0))
        return;
    for (std::size_t at = 0; at + 1 < call.arguments.size(); ++at) {
        if (call.arguments[at] == "-ss") {
            call.arguments[at + 1] = secondsText(keyframe);
        } else if (call.arguments[at] == "-t") {
            // Start 10, keyframe 8, "-t 5" becomes "7", so the clip still ends at 15; a "-t" that
            // does not parse stays as it is.
            if (const std::optional<double> length = commandLineSeconds(call.arguments[at + 1]))
                call.arguments[at + 1] = secondsText(*length + earlier);
        }
    }
    call.clipStart = secondsText(keyframe);
    if (const std::optional<double> length = commandLineSeconds(call.clipLength))
        call.clipLength = secondsText(*length + earlier);
}

} // namespace vidora
