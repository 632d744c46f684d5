#pragma once

#include "launcher/SourceProbe.h"

#include <string>
#include <string_view>

namespace vidora {

// The Video Size that asks for the source's own size.
inline constexpr std::string_view OriginalVideoSize = "Original";

// The frame size for "Original": the size the source's picture is shown at (its sample aspect
// ratio and its turn applied), in square pixels, each side rounded to an even number as every
// encoder of the catalogue needs. Empty when the source has no picture.
std::string originalFrameSize(const SourceFacts& source);

// The video filter that fits any picture into a frame of `sizeText` ("320x240") without
// changing its shape: scaled as large as fits, by the picture's display aspect ratio (sample
// aspect ratio included; FFmpeg has already turned a rotated picture upright), and centred on
// black, above and below or left and right. `aspectText` is the shape the frame is shown at
// ("4:3", "1.7778"; empty: its pixels are square). Empty when the size or shape cannot be read.
std::string pictureFitFilter(const std::string& sizeText, const std::string& aspectText);

// The filter that scales a picture into a box of width x height keeping its shape, never
// enlarging it and adding no bars; its sides stay even.
std::string boxScaleFilter(int width, int height);

} // namespace vidora
