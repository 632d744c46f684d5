#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vidora {

// The words that start the line with which fp.dll fails a job whose output is clearly shorter
// than the part of the source it was to hold; the program shows that line as the job's reason.
inline constexpr std::string_view ShortOutputWords = "The output is shorter than the clip";

// A length or time of FFmpeg's command line in seconds: "12", "12.5" or "0:00:12.5". Nothing
// for anything else.
std::optional<double> commandLineSeconds(std::string_view text);

// How many seconds of the source an output is to hold: what -t asks for (none: all of it), cut
// at the end of the source from the start on. 0 when that is not known.
double expectedOutputSeconds(std::optional<double> asked, double startSeconds,
                             double sourceSeconds);

// The reason a finished output fails its job: it holds more than a second and more than 5 %
// less than was expected ("The output is shorter than the clip: 3 s of 10 s"). Empty when the
// output is long enough or nothing was expected.
std::string shortOutputReason(double outputSeconds, double expectedSeconds);

} // namespace vidora
