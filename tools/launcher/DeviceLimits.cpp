#include "launcher/DeviceLimits.h"

#include "launcher/EncoderLimits.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vidora {

namespace {

// The levels the devices below name, from the H.264 standard's Table A-1.
constexpr H264Level Level1_3{"1.3", 396, 11880, 768};
constexpr H264Level Level3_0{"3.0", 1620, 40500, 10000};
constexpr H264Level Level3_1{"3.1", 3600, 108000, 14000};
constexpr H264Level Level4_1{"4.1", 8192, 245760, 50000};

// High profile streams may carry this much more than the level's Baseline and Main rate.
constexpr double HighRateFactor = 1.25;

enum class VideoKind { H264, Mpeg4Part2, H263, WindowsMedia, Any };

struct EncoderKind {
    std::string_view codec;
    VideoKind kind;
};

constexpr EncoderKind EncoderKinds[] = {
    {"libx264", VideoKind::H264},       {"mpeg4", VideoKind::Mpeg4Part2},
    {"libxvid", VideoKind::Mpeg4Part2}, {"h263", VideoKind::H263},
    {"h263p", VideoKind::H263},         {"wmv1", VideoKind::WindowsMedia},
    {"wmv2", VideoKind::WindowsMedia},
};

struct KindLimits {
    VideoKind kind; // Any: every video the device's files carry
    DeviceVideo video;
};

// What the makers published for their players (see the launcher's tests for the sources).
// A device plays 30 frames per second at most unless said otherwise.
// clang-format off
constexpr KindLimits IPad[] = {
    {VideoKind::H264, {.h264Profile = "main", .level = &Level3_1, .highestFrameRate = 30}},
    {VideoKind::Mpeg4Part2, {.largestWidth = 640, .largestHeight = 480, .highestFrameRate = 30,
                             .ceilingKbits = 2500}},
};
// The fifth iPod ("iPod Video").
constexpr KindLimits IPodVideo[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level1_3, .largestWidth = 320,
                       .largestHeight = 240, .highestFrameRate = 30, .ceilingKbits = 768}},
    {VideoKind::Mpeg4Part2, {.largestWidth = 480, .largestHeight = 480, .highestFrameRate = 30,
                             .ceilingKbits = 2500}},
};
// The iPod nano and classic: the low-complexity Baseline profile up to 1.5 Mbit/s.
constexpr KindLimits IPodClassic[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level3_0, .largestWidth = 640,
                       .largestHeight = 480, .highestFrameRate = 30, .ceilingKbits = 1500}},
    {VideoKind::Mpeg4Part2, {.largestWidth = 640, .largestHeight = 480, .highestFrameRate = 30,
                             .ceilingKbits = 2500}},
};
// The first iPhone and iPod touch.
constexpr KindLimits IPhone[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level3_0, .largestWidth = 640,
                       .largestHeight = 480, .highestFrameRate = 30, .ceilingKbits = 2500}},
    {VideoKind::Mpeg4Part2, {.largestWidth = 640, .largestHeight = 480, .highestFrameRate = 30,
                             .ceilingKbits = 2500}},
};
// The first Apple TV.
constexpr KindLimits AppleTv[] = {
    {VideoKind::H264, {.h264Profile = "main", .level = &Level3_1, .largestWidth = 1280,
                       .largestHeight = 720, .highestFrameRate = 30, .ceilingKbits = 5000}},
    {VideoKind::Mpeg4Part2, {.largestWidth = 720, .largestHeight = 432, .highestFrameRate = 30,
                             .ceilingKbits = 3000}},
};
// Android phones of the first years: Baseline only.
constexpr KindLimits Android[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level3_0, .highestFrameRate = 30}},
};
// Sharp's IS01: a 960x480 screen, more macroblocks than level 3.0 holds.
constexpr KindLimits AndroidWide[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level3_1, .highestFrameRate = 30}},
};
constexpr KindLimits Psp[] = {
    {VideoKind::H264, {.h264Profile = "main", .level = &Level3_0, .bPyramid = false,
                       .largestWidth = 720, .largestHeight = 480, .highestFrameRate = 30}},
};
constexpr KindLimits Ps3[] = {
    {VideoKind::H264, {.h264Profile = "high", .level = &Level4_1, .largestWidth = 1920,
                       .largestHeight = 1080}},
};
// Sony's video Walkman players: every kind of video at 320x240, up to 768 kbit/s.
constexpr DeviceVideo WalkmanVideo{.largestWidth = 320, .largestHeight = 240,
                                   .highestFrameRate = 30, .ceilingKbits = 768};
constexpr KindLimits Walkman[] = {
    {VideoKind::H264, {.h264Profile = "baseline", .level = &Level1_3, .largestWidth = 320,
                       .largestHeight = 240, .highestFrameRate = 30, .ceilingKbits = 768}},
    {VideoKind::Any, WalkmanVideo},
};
constexpr KindLimits Xbox360[] = {
    {VideoKind::H264, {.h264Profile = "high", .level = &Level4_1, .largestWidth = 1920,
                       .largestHeight = 1080, .highestFrameRate = 30, .ceilingKbits = 10000}},
};
// 3GPP's phones: H.263 level 45 and MPEG-4 Simple level 0b carry 128 kbit/s at most.
constexpr KindLimits ThreeGpPhone[] = {
    {VideoKind::Any, {.ceilingKbits = 128}},
};
// clang-format on

struct DeviceRows {
    int firstItem;
    int lastItem;
    std::span<const KindLimits> limits;
};

// Chooser item numbers (the profile index + 1) of each device's rows, headers included.
constexpr DeviceRows Devices[] = {
    {1, 5, IPad},      {6, 7, IPodVideo}, {8, 10, IPodClassic},  {11, 15, IPhone},
    {16, 18, AppleTv}, {19, 23, Android}, {24, 24, AndroidWide}, {25, 27, Psp},
    {28, 31, Ps3},     {32, 35, Walkman}, {64, 67, Xbox360},     {70, 72, ThreeGpPhone},
};

struct TargetRate {
    std::string_view prefix;
    std::string_view rate;
};

constexpr TargetRate TargetRates[] = {
    {"ntsc-", "30000/1001"},
    {"pal-", "25"},
    {"film-", "24000/1001"},
};

struct AviTag {
    std::string_view codec;
    std::string_view tag;
};

constexpr AviTag AviTags[] = {{"mpeg4", "XVID"}, {"libxvid", "XVID"}};

struct CommonRate {
    int numerator;
    int denominator;
};

// The rates a lowered frame rate is chosen from, highest first.
constexpr CommonRate CommonRates[] = {{60, 1},       {60000, 1001}, {50, 1}, {30, 1},
                                      {30000, 1001}, {25, 1},       {24, 1}, {24000, 1001},
                                      {20, 1},       {15, 1},       {12, 1}, {10, 1}};

int macroblocks(int pixels) {
    return (pixels + 15) / 16;
}

bool fits(const DeviceVideo& device, int width, int height) {
    if (device.largestWidth > 0 && (width > device.largestWidth || height > device.largestHeight))
        return false;
    return device.level == nullptr ||
           macroblocks(width) * macroblocks(height) <= device.level->frameMacroblocks;
}

int evenBelow(double length) {
    // A hair above: 768 * (640 / 768.0) may come out just under 640.
    return std::max(2, static_cast<int>(std::floor(length / 2 + 1e-9)) * 2);
}

} // namespace

const DeviceVideo* deviceVideo(int profileItem, std::string_view videoCodec) {
    VideoKind kind = VideoKind::Any;
    for (const EncoderKind& entry : EncoderKinds) {
        if (entry.codec == videoCodec)
            kind = entry.kind;
    }
    for (const DeviceRows& rows : Devices) {
        if (profileItem < rows.firstItem || profileItem > rows.lastItem)
            continue;
        for (const KindLimits& limits : rows.limits) {
            if (limits.kind == VideoKind::Any || (limits.kind == kind && kind != VideoKind::Any))
                return &limits.video;
        }
    }
    return nullptr;
}

PictureSize devicePictureSize(const DeviceVideo& device, PictureSize wanted) {
    if (wanted.width <= 0 || wanted.height <= 0 || fits(device, wanted.width, wanted.height))
        return wanted;
    double scale = 1;
    if (device.largestWidth > 0) {
        scale = std::min({scale, static_cast<double>(device.largestWidth) / wanted.width,
                          static_cast<double>(device.largestHeight) / wanted.height});
    }
    if (device.level != nullptr) {
        const double area = static_cast<double>(device.level->frameMacroblocks) * 256;
        scale =
            std::min(scale, std::sqrt(area / (static_cast<double>(wanted.width) * wanted.height)));
    }
    // Sides rounded down to even numbers can still cross a macroblock: smaller steps until the
    // picture fits.
    for (; scale > 0; scale -= 0.002) {
        const PictureSize size{evenBelow(wanted.width * scale), evenBelow(wanted.height * scale)};
        if (fits(device, size.width, size.height))
            return size;
    }
    return {2, 2};
}

double deviceFrameRate(const DeviceVideo& device, PictureSize size) {
    double highest = device.highestFrameRate;
    if (device.level != nullptr && size.width > 0 && size.height > 0) {
        const double levelRate = static_cast<double>(device.level->macroblocksPerSecond) /
                                 (macroblocks(size.width) * macroblocks(size.height));
        highest = highest > 0 ? std::min(highest, levelRate) : levelRate;
    }
    return highest;
}

std::string rateNotAbove(const std::string& rateText, double highest) {
    const double wanted = frameRateValue(rateText);
    if (highest <= 0 || std::isnan(wanted) || wanted <= highest + 1e-9)
        return rateText;
    for (const CommonRate& rate : CommonRates) {
        if (static_cast<double>(rate.numerator) / rate.denominator <= highest + 1e-9) {
            return rate.denominator == 1
                       ? std::to_string(rate.numerator)
                       : std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
        }
    }
    return rateText;
}

long long deviceVideoCeiling(const DeviceVideo& device, std::string_view videoCodec) {
    long long ceiling = 1000LL * device.ceilingKbits;
    if (device.level != nullptr && videoCodec == "libx264") {
        const double factor = device.h264Profile == "high" ? HighRateFactor : 1.0;
        const auto levelRate = static_cast<long long>(1000.0 * device.level->kbits * factor);
        ceiling = ceiling > 0 ? std::min(ceiling, levelRate) : levelRate;
    }
    return ceiling;
}

long long encoderMaximumRate(std::string_view videoCodec, long long ceiling) {
    // Measured with FFmpeg 5.1 on three-second clips: wmv2 told 768 kbit/s wrote 805.
    return videoCodec == "libx264" ? ceiling : ceiling * 9 / 10;
}

std::string_view targetFrameRate(std::string_view target) {
    for (const TargetRate& entry : TargetRates) {
        if (target.substr(0, entry.prefix.size()) == entry.prefix)
            return entry.rate;
    }
    return {};
}

std::string_view aviVideoTag(std::string_view videoCodec) {
    for (const AviTag& entry : AviTags) {
        if (entry.codec == videoCodec)
            return entry.tag;
    }
    return {};
}

} // namespace vidora
