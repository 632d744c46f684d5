#pragma once

#include "profiles/Catalogue.h"

#include <QString>
#include <vector>

namespace vidora {

// Whether the profile copies the source's video as it is, so that a cut of it can only start
// on a keyframe.
bool copiesVideo(ProfileIndex profileIndex);

// The keyframes of a file's first video stream in seconds, as ffprobe lists them; empty when it
// has none, ffprobe is missing, or the listing takes longer than timeoutMs.
std::vector<double> readKeyframes(const QString& file, int timeoutMs = 20000);

} // namespace vidora
