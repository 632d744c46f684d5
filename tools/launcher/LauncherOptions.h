#pragma once

#include <string>
#include <vector>

namespace vidora {

// What the program tells fp.dll beside the encoder's command line. Each option comes first, as
// "--vidora-NAME=VALUE", and is taken off before FFmpeg sees the line; the first argument that
// is not such an option starts the encoder's own line.
struct LauncherOptions {
    // The existing-file policy of the job: true when a file already at the final name (from
    // before the run) may be replaced; false gives the next free "_New" name instead.
    bool replaceExisting = true;
    // The profile row being converted (its 1-based item number in the chooser); 0 when the
    // program did not say, as for a line typed by hand.
    int profileItem = 0;
    // The size in bytes the output is to fit ("--vidora-fit=10000000"); 0 for none. fp.dll
    // then encodes the video in two passes at the bit rate that fills it.
    long long targetBytes = 0;
};

inline constexpr const char* kLauncherOptionPrefix = "--vidora-";
// The name of the option that carries LauncherOptions::profileItem ("--vidora-row=88").
inline constexpr const char* kProfileRowOption = "row";
inline constexpr const char* kTargetSizeOption = "fit";

// Takes the leading launcher options off the arguments. Unknown or malformed options are taken
// off too and ignored, so a newer program never hands FFmpeg an option it does not know.
LauncherOptions takeLauncherOptions(std::vector<std::string>& arguments);

// The arguments that tell fp.dll these options, to go in front of the encoder's line; the row
// only when one is given.
std::vector<std::string> launcherArguments(const LauncherOptions& options);

} // namespace vidora
