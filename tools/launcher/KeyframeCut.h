#pragma once

#include "launcher/EncoderArguments.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vidora {

// A clip cut out of a file without encoding its video again can only start on a keyframe: a
// cut at any other picture would begin with pictures that refer to ones left out. The cut
// starts at the keyframe at or before the chosen start and keeps the chosen end.

// ffprobe's arguments that list the video packets of `input` up to `start` seconds (to its end
// for a negative start), each as "pts_time,flags", and then the file's length on a line of its
// own.
std::vector<std::string> keyframeProbeArguments(const std::string& input, double start = -1);

// The keyframes' times in that list, in its order.
std::vector<double> keyframeTimes(std::string_view probeOutput);
// The file's length the list ends with; empty when it states none.
std::optional<double> listedLength(std::string_view probeOutput);

// The last of the keyframes at or before `start`; empty when none is.
std::optional<double> keyframeAtOrBefore(const std::vector<double>& keyframes, double start);

// Whether the call copies the source's video as it is.
bool copiesVideo(const std::vector<std::string>& arguments);

// Moves the call's start back to `keyframe`, lengthening the clip by as much so that it still
// ends where it was asked to.
void startAtKeyframe(EncoderCall& call, double keyframe);

// Seconds as a command line takes them: "17.000000" without the trailing zeros ("17").
std::string secondsText(double seconds);

} // namespace vidora
