#include "launcher/PlayerArguments.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace vidora {

namespace {

// Options of Windows builds of MPlayer that take a value and mean nothing here.
constexpr std::string_view DroppedOptions[] = {"-priority"};
// Options without a value that are not passed on. A picture stretched to the window's shape
// is a wrong picture.
constexpr std::string_view DroppedFlags[] = {"-nokeepaspect"};

struct ValueReplacement {
    std::string_view option;
    std::string_view from;
    std::string_view to;
    // An option added after the replaced pair; empty for none.
    std::string_view added;
};

constexpr ValueReplacement ValueReplacements[] = {
    // The trailing comma lets MPlayer go on to any other driver when none of the three opens.
    // "-zoom" lets the outputs that cannot scale themselves (x11) fill the host window as gl
    // does; the others are not changed by it.
    {"-vo", "gl2", "gl,xv,x11,", "-zoom"},
};

// MPlayer 1.5 reports no ID_LENGTH for a file with sound only when "-nosound" stands in an
// identify run. Decoding the sound into the PCM writer's fast mode, aimed at /dev/null, gives
// the length and keeps the run as quick (the null sound output would play in real time). The
// last argument is the file and is never touched.
std::vector<std::string> identifyWithLength(std::vector<std::string> arguments) {
    if (!isIdentifyRun(arguments))
        return arguments;
    const auto options_end = arguments.end() - 1;
    const auto nosound = std::find(arguments.begin(), options_end, "-nosound");
    if (nosound == options_end)
        return arguments;
    *nosound = "-ao";
    arguments.insert(nosound + 1, "pcm:fast:file=/dev/null");
    return arguments;
}

} // namespace

std::vector<std::string> translatePlayerArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> translated;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool dropped = false;
        for (std::string_view option : DroppedOptions) {
            if (argument == option) {
                dropped = true;
            }
        }
        if (dropped) {
            ++i; // its value
            continue;
        }
        if (std::find(std::begin(DroppedFlags), std::end(DroppedFlags), argument) !=
            std::end(DroppedFlags)) {
            continue;
        }
        translated.push_back(argument);
        if (i + 1 >= arguments.size()) {
            continue;
        }
        for (const ValueReplacement& replacement : ValueReplacements) {
            if (argument == replacement.option && arguments[i + 1] == replacement.from) {
                translated.push_back(std::string(replacement.to));
                if (!replacement.added.empty()) {
                    translated.push_back(std::string(replacement.added));
                }
                ++i;
                break;
            }
        }
    }
    return identifyWithLength(translated);
}

namespace {

// The value of the last line "KEY=value" of an identify output; nothing when there is none.
std::optional<std::string> lastIdentifyValue(const std::string& output, std::string_view key) {
    std::optional<std::string> value;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::string_view line(output.data() + start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            value = std::string(line.substr(key.size() + 1));
        }
        start = end + 1;
    }
    return value;
}

bool hasNoLength(const std::string& output) {
    const std::optional<std::string> length = lastIdentifyValue(output, "ID_LENGTH");
    return !length || !(std::strtod(length->c_str(), nullptr) > 0);
}

} // namespace

bool isIdentifyRun(const std::vector<std::string>& arguments) {
    return arguments.size() >= 2 &&
           std::find(arguments.begin(), arguments.end() - 1, "-identify") != arguments.end() - 1;
}

bool identifyNeedsProbe(const std::string& playerOutput) {
    return hasNoLength(playerOutput) || lastIdentifyValue(playerOutput, "ID_VIDEO_WIDTH");
}

std::string identifyCorrections(const std::string& playerOutput, double seconds, int rotation) {
    std::string lines;
    if (seconds > 0 && seconds < 1e12 && hasNoLength(playerOutput)) {
        char line[64];
        std::snprintf(line, sizeof line, "ID_LENGTH=%.2f\n", seconds);
        lines += line;
    }
    const std::optional<std::string> width = lastIdentifyValue(playerOutput, "ID_VIDEO_WIDTH");
    const std::optional<std::string> height = lastIdentifyValue(playerOutput, "ID_VIDEO_HEIGHT");
    if ((rotation == 90 || rotation == 270) && width && height) {
        lines += "ID_VIDEO_WIDTH=" + *height + "\nID_VIDEO_HEIGHT=" + *width + "\n";
    }
    return lines;
}

std::vector<std::string> uprightPicture(std::vector<std::string> arguments, int rotation) {
    // MPlayer's rotate=1 turns clockwise, rotate=2 counterclockwise.
    std::string_view filter;
    if (rotation == 90) {
        filter = "rotate=2";
    } else if (rotation == 270) {
        filter = "rotate=1";
    } else if (rotation == 180) {
        filter = "flip,mirror";
    }
    if (filter.empty() || arguments.empty()) {
        return arguments;
    }
    arguments.insert(arguments.end() - 1, {"-vf-pre", std::string(filter)});
    return arguments;
}

} // namespace vidora
