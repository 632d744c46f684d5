#pragma once

#include <string>
#include <vector>

namespace vidora {

// Turns the arguments the program gives its player into arguments for MPlayer 1.5: drops the
// Windows-only "-priority" with its value and "-nokeepaspect" (the picture keeps its shape,
// with black bars, in whatever window it is shown), and replaces the video output "gl2", which
// this build lacks, by a list it has, adding "-zoom" so that every output of the list scales
// the picture to the window it draws into. Everything else, file names included, passes
// unchanged.
std::vector<std::string> translatePlayerArguments(const std::vector<std::string>& arguments);

// Whether the arguments ask for an identify run, which prints what the player finds of the
// file (the last argument) as ID_ lines.
bool isIdentifyRun(const std::vector<std::string>& arguments);

// The lines to add to an identify run's output so that it tells the truth where MPlayer does
// not: the length ffprobe found (`seconds`, 0 for none) when MPlayer gave none or 0 (MPEG
// program streams), and, for a picture shown turned by a quarter (`rotation` 90 or 270), the
// size as it is shown. A later line of a key replaces an earlier one for the program. Empty
// when nothing is to be added.
std::string identifyCorrections(const std::string& playerOutput, double seconds, int rotation);

// Whether an identify run's output leaves something that ffprobe may tell: a picture, or no
// length.
bool identifyNeedsProbe(const std::string& playerOutput);

// The arguments of a playing run with the filter that turns a picture stored on its side
// upright (`rotation` counterclockwise, 0, 90, 180 or 270), ahead of any other filter.
std::vector<std::string> uprightPicture(std::vector<std::string> arguments, int rotation);

} // namespace vidora
