/*
 * Reads from the catalogue row's shape whether a profile copies video; unknown indexes give false.
 */
#include "engine/Keyframes.h"

namespace vidora {

bool copiesVideo(ProfileIndex profileIndex) {
    const ProfileRow* row = Catalogue::row(profileIndex);
    return row &&
           (row->shape.shape == Shape::CopiedStreams || row->shape.shape == Shape::CopiedVideo);
}

} // namespace vidora
