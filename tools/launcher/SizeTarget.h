#pragma once

#include <string>

namespace vidora {

// How a file is made to fit a size: the video's bit rate for a two-pass encoding and, when that
// rate is too low for the picture, a smaller picture and a lower frame rate.
struct SizePlan {
    long long videoBitrate = 0; // bit/s; 0: the size cannot be reached (the sound alone fills it)
    int boxWidth = 0;           // the box the picture is scaled into; 0 keeps the picture's size
    int boxHeight = 0;
    int highestFrameRate = 0; // 0 keeps the source's rate
};

// The share of a file the container's own data takes, and the share of the target the plan
// leaves unused, so that the encoder's small misses still fit.
inline constexpr double kContainerShare = 0.01;
inline constexpr double kSafetyShare = 0.025;
// The fewest bits per pixel and frame that still give a watchable H.264 picture at these rates.
inline constexpr double kWatchableBitsPerPixel = 0.05;

// The plan for a file of targetBytes holding `seconds` of a picture of width x height (0 when
// unknown) and sound at audioBitrate bit/s (0 for none).
SizePlan planForSize(long long targetBytes, double seconds, long long audioBitrate, int width,
                     int height);

} // namespace vidora
