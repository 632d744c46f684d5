/*
 * Builds FFmpeg video filter text for fitting a picture into a frame. originalFrameSize turns the
 * probed displayed size into an even "WxH". pictureFitFilter reads such a size and an optional
 * frame shape, and builds a scale, setsar and pad chain from them. boxScaleFilter gives a scale
 * that only shrinks.
 */
#include "launcher/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vidora {

namespace {

std::optional<double> positiveNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Zero, negatives, NaN and text with a tail such as "320px" give nothing.
    if (text.empty() || *end != '\0' || !(value > 0 && value < 100000)) {
        return std::nullopt;
    }
    return value;
}

// "16:9", "16/9" or "1.7778" as a number.
std::optional<double> aspectValue(const std::string& text) {
    const std::size_t separator = text.find_first_of(":/");
    if (separator == std::string::npos) {
        return positiveNumber(text);
    }
    const auto num = positiveNumber(text.substr(0, separator));
    const auto den = positiveNumber(text.substr(separator + 1));
    if (!num || !den) {
        return std::nullopt;
    }
    return *num / *den;
}

int evenSide(double length) {
    // 853.3 halves to 426.67, rounds to 427 and doubles to 854. The result is then held within 2
    // to 16384.
    const long rounded = std::lround(length / 2) * 2;
    return static_cast<int>(std::clamp(rounded, 2L, 16384L));
}

} // namespace

std::string originalFrameSize(const SourceFacts& source) {
    const DisplayedSize size = displayedSize(source);
    if (size.width <= 0 || size.height <= 0) {
        return {};
    }
    return std::to_string(evenSide(size.width)) + "x" + std::to_string(evenSide(size.height));
}

std::string pictureFitFilter(const std::string& sizeText, const std::string& aspectText) {
    const std::size_t x = sizeText.find('x');
    if (x == std::string::npos) {
        return {};
    }
    const auto width = positiveNumber(sizeText.substr(0, x));
    const auto height = positiveNumber(sizeText.substr(x + 1));
    if (!width || !height) {
        return {};
    }
    // With no aspect given, the frame's shape is its width over its height, so its pixels are
    // square.
    std::optional<double> frameAspect = *width / *height;
    if (!aspectText.empty()) {
        frameAspect = aspectValue(aspectText);
    }
    if (!frameAspect) {
        return {};
    }
    const int w = static_cast<int>(*width);
    const int h = static_cast<int>(*height);
    // How much wider than high one pixel of the frame is shown.
    const double pixelAspect = *frameAspect * *height / *width;
    // The width in frame pixels is h*dar/pixelAspect, made even and kept within 2 and the frame
    // width. The height is built the same way from w. For a 320x240 square-pixel frame and a 16:9
    // source, the width is min(320, 426.7) = 320 and the height is 180. pad then adds 30 black
    // rows above and below.
    char filter[512];
    // dar: the width the picture is shown at over its height, as the scale filter gets it.
    std::snprintf(filter, sizeof filter,
                  "scale=w='max(2,min(%d,2*round(%d*dar/%.9g/2)))'"
                  ":h='max(2,min(%d,2*round(%d*%.9g/dar/2)))',"
                  "setsar=%.9g,pad=%d:%d:(ow-iw)/2:(oh-ih)/2:black",
                  w, h, pixelAspect, h, w, pixelAspect, pixelAspect, w, h);
    return filter;
}

// The min with iw and ih keeps a picture smaller than the box at its own size.
std::string boxScaleFilter(int width, int height) {
    return "scale=w='min(" + std::to_string(width) + ",iw)':h='min(" + std::to_string(height) +
           ",ih)':force_original_aspect_ratio=decrease:force_divisible_by=2";
}

} // namespace vidora
