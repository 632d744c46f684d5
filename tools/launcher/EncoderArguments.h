#pragma once

#include "launcher/SourceProbe.h"

#include <string>
#include <vector>

namespace vidora {

// An output that FFmpeg writes in a private folder (see OutputFiles.h) until it is complete.
struct TemporaryOutput {
    std::string output;       // the final name
    std::size_t argument = 0; // its place in EncoderCall::arguments, where fp.dll puts the file
                              // it makes in the private folder
};

// What fp.dll hands to FFmpeg for one encoder command line of the program, and what the
// launcher itself needs to know about that line.
struct EncoderCall {
    std::vector<std::string> arguments;            // FFmpeg's arguments, without the program name
    std::vector<std::string> inputs;               // every -i value, in order
    std::vector<std::string> outputs;              // every output file, in order, by its final name
    std::vector<TemporaryOutput> temporaryOutputs; // the outputs written in a private folder
    std::vector<std::size_t> outputPlaces;         // where each output is in `arguments`
    std::string statisticsFile;                    // the -vstats_file value, or empty
    std::string clipStart;                         // the -ss value, or empty
    std::string clipLength;                        // the -t value, or empty: to the source's end
    bool hasVideo = true;                          // false when -vn leaves the picture out
    // The row's encoder or container has limits that depend on the source, and no facts about
    // it were given: translate again with the facts of the probe of the only input.
    bool needsSource = false;
    std::string inputFormat; // the -f given to that input, empty for none
    // The video is encoded in two passes to fill a size: FFmpeg runs twice on these arguments,
    // with passArguments(…, 1) and then (…, 2).
    bool twoPass = false;
};

// The arguments of one pass of a two-pass encoding: the pass's number and its log file, whose
// name is given without FFmpeg's endings, before every output file.
std::vector<std::string> passArguments(const EncoderCall& call, int pass,
                                       const std::string& logFile);

// Turns the arguments the program gives its encoder into arguments for today's FFmpeg: it
// answers the overwrite question itself, asks for the statistics line layout the progress
// display reads, moves the options that follow the output file in front of it (FFmpeg would
// ignore them there), seeks before decoding, replaces encoders that FFmpeg no longer has and
// brings rates, bitrates, channels and thread counts into what the chosen encoder and container
// accept, adding a silent sound track where a container needs sound the source does not bring.
// With the item number of the profile row (profileItem, 0 for none) it also fits the video to
// the row's device. The picture keeps its shape inside the output's frame, and the size
// "Original" takes the source's. With targetBytes the video gets the bit rate that fills that
// size over the clip's length, in two passes, on a smaller or slower picture when that rate is
// too low for it.
// Every output file is to be written in a private folder (unless -n asks FFmpeg to keep existing
// files, which then decides itself): the arguments still name the final file there. With a
// progressDescriptor of 0 or more, FFmpeg also reports its progress to that descriptor.
EncoderCall translateEncoderArguments(const std::vector<std::string>& arguments,
                                      int progressDescriptor = -1, const SourceFacts& source = {},
                                      int profileItem = 0, long long targetBytes = 0);

} // namespace vidora
