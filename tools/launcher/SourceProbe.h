#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vidora {

// What fp.dll learns of a job's source when a row's encoder or container cannot take every
// source as it comes. The sound is that of the audio stream FFmpeg picks on its own.
struct SourceFacts {
    bool known = false; // false: not probed, or the probe failed
    bool hasVideo = false;
    bool hasAudio = false;
    int sampleRate = 0;
    int channels = 0;
    // The first video stream's picture as stored, its sample aspect ratio (1:1 when the file
    // gives none) and the turn a player gives it, counterclockwise: 0, 90, 180 or 270.
    int width = 0;
    int height = 0;
    int pixelAspectNum = 1;
    int pixelAspectDen = 1;
    int rotation = 0;
    double duration = 0; // seconds; 0 when the file tells none
};

// The size the first video stream is shown at: its width stretched by its sample aspect ratio,
// the sides swapped for a quarter turn. 0x0 when there is no picture.
struct DisplayedSize {
    int width = 0;
    int height = 0;
};
DisplayedSize displayedSize(const SourceFacts& facts);

// ffprobe's arguments for a source (and the -f its input was given, empty for none): one line
// per stream, "codec_type=audio|sample_rate=96000|channels=6|disposition:default=1", and one
// for the file, "duration=12.000000".
std::vector<std::string> sourceProbeArguments(const std::string& input, const std::string& format);

// Reads that output. Of several audio streams FFmpeg picks the one marked default, then the one
// with the most channels, then the first.
SourceFacts parseSourceProbe(std::string_view output);

} // namespace vidora
