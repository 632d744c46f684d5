/*
 * Builds ffprobe's arguments for a source and reads its compact output into SourceFacts.
 * parseSourceProbe walks the output line by line, and fieldOf picks values out of each line.
 * numberOf, quarterTurnOf and readPixelAspect turn those values into bounded numbers. The first
 * video stream gives the picture, and the best-scoring audio stream gives the sound. The line
 * without codec_type gives the duration. displayedSize derives the shown size from the finished
 * facts.
 */
#include "launcher/SourceProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vidora {

namespace {

// The value of `key` in one "key=value|key=value" line; empty when it has none.
std::string_view fieldOf(std::string_view line, std::string_view key) {
    std::size_t start = 0;
    // The last field, which ends at the line's end, is still checked. Afterwards start becomes
    // size+1 and the loop stops.
    while (start <= line.size()) {
        std::size_t end = line.find('|', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        const std::string_view field = line.substr(start, end - start);
        // The '=' must follow the key directly, so "width" does not match a field such as
        // "width_x=5".
        if (field.size() > key.size() && field.starts_with(key) && field[key.size()] == '=') {
            return field.substr(key.size() + 1);
        }
        start = end + 1;
    }
    return {};
}

int numberOf(std::string_view text) {
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    // Text that is no number, and values outside 1 to 99999999, give 0, which callers take as
    // unknown.
    return value > 0 && value < 100000000 ? static_cast<int>(value) : 0;
}

// A turn in degrees as ffprobe gives it ("90", "-90", "270.00") as 0, 90, 180 or 270; a turn
// that is no quarter turn counts as none.
int quarterTurnOf(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double degrees = std::strtod(copy.c_str(), &end);
    // end equal to the start of the text means no number was read at all.
    if (end == copy.c_str() || !(degrees > -100000 && degrees < 100000)) {
        return 0;
    }
    // "-90" gives -90; -90 % 360 is -90, and adding 360 gives 270. "45" is no quarter turn, so it
    // gives 0.
    const long turn = std::lround(degrees);
    if (turn % 90 != 0) {
        return 0;
    }
    return static_cast<int>(((turn % 360) + 360) % 360);
}

// "16:11" as its two parts; 1:1 for "0:1", "N/A" or anything else that is no ratio.
void readPixelAspect(std::string_view text, SourceFacts& facts) {
    const std::size_t colon = text.find(':');
    // Without a colon the 1:1 default stays.
    if (colon == std::string_view::npos) {
        return;
    }
    const int num = numberOf(text.substr(0, colon));
    const int den = numberOf(text.substr(colon + 1));
    if (num > 0 && den > 0) {
        facts.pixelAspectNum = num;
        facts.pixelAspectDen = den;
    }
}

} // namespace

std::vector<std::string> sourceProbeArguments(const std::string& input, const std::string& format) {
    std::vector<std::string> arguments = {
        "-v",
        "error",
        "-show_entries",
        "stream=codec_type,sample_rate,channels,width,height,sample_aspect_ratio:stream_"
        "disposition=default:stream_side_data=rotation:format=duration",
        "-of",
        "compact=p=0"};
    // The -f goes ahead of -i so that it applies to that input.
    if (!format.empty()) {
        arguments.insert(arguments.end(), {"-f", format});
    }
    arguments.insert(arguments.end(), {"-i", input});
    return arguments;
}

DisplayedSize displayedSize(const SourceFacts& facts) {
    if (facts.width <= 0 || facts.height <= 0) {
        return {};
    }
    // 720x576 with SAR 16:15 gives 720*16/15 = 768, so 768x576. A turn of 90 makes that 576x768.
    const long long width = std::llround(static_cast<double>(facts.width) * facts.pixelAspectNum /
                                         facts.pixelAspectDen);
    DisplayedSize size{static_cast<int>(std::clamp(width, 1LL, 100000LL)), facts.height};
    if (facts.rotation == 90 || facts.rotation == 270) {
        std::swap(size.width, size.height);
    }
    return size;
}

SourceFacts parseSourceProbe(std::string_view output) {
    SourceFacts facts;
    long long bestScore = -1;
    // Whether the last stream line was that of the first video stream: a side data line of
    // newer ffprobe versions, which comes after its stream's line, belongs to it then.
    bool inFirstVideo = false;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        const std::string_view type = fieldOf(line, "codec_type");
        // inFirstVideo still describes the line before this one here. A side data line after the
        // first video stream's line is therefore accepted, as is a rotation on that stream's own
        // line.
        if (const std::string_view turn = fieldOf(line, "rotation");
            !turn.empty() && (inFirstVideo || (type == "video" && !facts.hasVideo))) {
            facts.rotation = quarterTurnOf(turn);
        }
        // Format and side data lines have no codec_type. They go no further and leave inFirstVideo
        // as it was.
        if (type.empty()) {
            if (const std::string_view duration = fieldOf(line, "duration"); !duration.empty()) {
                const std::string copy(duration);
                const double seconds = std::strtod(copy.c_str(), nullptr);
                facts.duration = seconds > 0 && seconds < 1e9 ? seconds : 0;
            }
            continue;
        }
        facts.known = true;
        // Any other stream line clears inFirstVideo, so later side data is not given to the first
        // video.
        inFirstVideo = type == "video" && !facts.hasVideo;
        if (inFirstVideo) {
            facts.hasVideo = true;
            facts.width = numberOf(fieldOf(line, "width"));
            facts.height = numberOf(fieldOf(line, "height"));
            readPixelAspect(fieldOf(line, "sample_aspect_ratio"), facts);
        } else if (type == "video") {
            continue;
        } else if (type == "audio") {
            const int channels = numberOf(fieldOf(line, "channels"));
            // FFmpeg's own choice of the audio stream to convert.
            const long long score =
                channels + 5000000LL * (fieldOf(line, "disposition:default") == "1");
            if (score > bestScore) {
                bestScore = score;
                facts.hasAudio = true;
                facts.sampleRate = numberOf(fieldOf(line, "sample_rate"));
                facts.channels = channels;
            }
        }
    }
    return facts;
}

} // namespace vidora
