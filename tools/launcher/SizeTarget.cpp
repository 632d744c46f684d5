#include "launcher/SizeTarget.h"

#include <cmath>

namespace vidora {

namespace {

struct Step {
    int boxWidth; // 0: the picture's own size
    int boxHeight;
    int frameRate; // the rate assumed for the source (the common highest) or the lowered one
    bool lowersRate;
};

// Tried in order until the picture gets enough bits: first smaller pictures at the source's
// rate, then at 24 frames a second.
constexpr Step kSteps[] = {
    {0, 0, 30, false},     {1920, 1080, 30, false}, {1280, 720, 30, false}, {1280, 720, 24, true},
    {854, 480, 30, false}, {854, 480, 24, true},    {640, 360, 24, true},   {426, 240, 24, true},
};

double fittedPixels(int width, int height, int boxWidth, int boxHeight) {
    if (boxWidth == 0 || (width <= boxWidth && height <= boxHeight))
        return static_cast<double>(width) * height;
    const double scale =
        std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    return width * scale * height * scale;
}

} // namespace

SizePlan planForSize(long long targetBytes, double seconds, long long audioBitrate, int width,
                     int height) {
    SizePlan plan;
    if (targetBytes <= 0 || !(seconds > 0))
        return plan;
    const double usableBits =
        static_cast<double>(targetBytes) * 8 * (1 - kContainerShare - kSafetyShare);
    const double videoBits = usableBits - static_cast<double>(audioBitrate) * seconds;
    if (videoBits <= 0)
        return plan;
    plan.videoBitrate = std::llround(videoBits / seconds);
    if (width <= 0 || height <= 0)
        return plan;
    for (const Step& step : kSteps) {
        const double pixels = fittedPixels(width, height, step.boxWidth, step.boxHeight);
        const bool last = &step == &kSteps[std::size(kSteps) - 1];
        if (plan.videoBitrate / (pixels * step.frameRate) >= kWatchableBitsPerPixel || last) {
            if (pixels < static_cast<double>(width) * height) {
                plan.boxWidth = step.boxWidth;
                plan.boxHeight = step.boxHeight;
            }
            plan.highestFrameRate = step.lowersRate ? step.frameRate : 0;
            return plan;
        }
    }
    return plan;
}

} // namespace vidora
