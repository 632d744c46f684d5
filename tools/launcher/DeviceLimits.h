#pragma once

#include "launcher/EncoderLimits.h"

#include <string>
#include <string_view>

namespace vidora {

// What the players of a profile row's device take, so that a file made for a device plays on
// it. The program names the row by its item number in the chooser (see LauncherOptions); rows
// of different devices may have the same command line.

// An H.264 level of the standard's Annex A: the most macroblocks (16x16 pixels) per picture and
// per second, and the highest video bit rate in kbit/s for the Baseline and Main profiles (High
// takes a quarter more).
struct H264Level {
    std::string_view name; // as x264 takes it, "3.1"
    int frameMacroblocks;
    int macroblocksPerSecond;
    int kbits;
};

// What a device plays of one kind of video.
struct DeviceVideo {
    std::string_view h264Profile = {}; // x264's name ("baseline"), empty for other kinds of video
    const H264Level* level = nullptr;
    bool bPyramid = true; // false: B-frames are never used as references
    int largestWidth = 0; // 0: only the level limits the picture
    int largestHeight = 0;
    double highestFrameRate = 0; // 0: only the level limits it
    int ceilingKbits = 0;        // of the video stream; 0: only the level limits it
};

// The limits of the device that the row with this item number is made for, for the video an
// encoder writes (FFmpeg's encoder name: "libx264", "mpeg4", "wmv2"); nullptr when the row
// names no device or the device's makers state nothing for that video.
const DeviceVideo* deviceVideo(int profileItem, std::string_view videoCodec);

// The largest picture of the wanted shape, no larger than wanted, that the device shows: it
// fits the device's largest size and its level's macroblocks. Sides stay even.
PictureSize devicePictureSize(const DeviceVideo& device, PictureSize wanted);

// The highest frame rate the device plays pictures of that size at; 0 when nothing limits it.
double deviceFrameRate(const DeviceVideo& device, PictureSize size);

// rateText is the value of -r as written; the result is the text to put in its place: the
// rate itself when it is not above `highest`, else the highest common rate that is not
// ("30000/1001", "25").
std::string rateNotAbove(const std::string& rateText, double highest);

// The highest video bit rate (bit/s) the device takes from this encoder; 0 for no limit.
long long deviceVideoCeiling(const DeviceVideo& device, std::string_view videoCodec);

// The rate (bit/s) the encoder is told as its maximum so that its stream keeps `ceiling`: x264
// keeps the maximum it is given; FFmpeg's own encoders go some per cent over it on short files,
// so they are told less.
long long encoderMaximumRate(std::string_view videoCodec, long long ceiling);

// The frame rate a -target of FFmpeg stands for ("ntsc-dvd": "30000/1001"); empty for a target
// of no television standard. A rate given after the target would override it.
std::string_view targetFrameRate(std::string_view target);

// The four-character code an AVI file is to name this video with; empty to leave FFmpeg's. The
// hardware players that take MPEG-4 Part 2 in AVI look for the Xvid or DivX codes, not FFmpeg's
// own "FMP4".
std::string_view aviVideoTag(std::string_view videoCodec);

} // namespace vidora
