#pragma once

#include "profiles/Catalogue.h"
#include "profiles/OptionValues.h"

#include <QString>

namespace vidora {

// What is known of a job's source for the size of its output.
struct SizeFacts {
    qint64 clipSeconds = 0;   // the length the job converts
    qint64 sourceSeconds = 0; // the whole file's
    qint64 sourceBytes = 0;   // the file's size
};

// The output size to expect, as the option sheet shows it: the target of a row that fits a
// size, the source's streams over the clip for a row that copies them, the rates times the
// length for a row of fixed rates ("about 12.3 MB"); empty where it cannot be known before
// converting (a quality, a lossless encoder) or the job is unknown.
QString expectedSizeText(ProfileIndex profileIndex, const OptionValues& values,
                         const SizeFacts& facts);

} // namespace vidora
