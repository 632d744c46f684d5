#pragma once

#include "profiles/Catalogue.h"

namespace vidora {

// Whether the profile copies the source's video as it is, so that a cut of it can only start
// on a keyframe.
bool copiesVideo(ProfileIndex profileIndex);

} // namespace vidora
