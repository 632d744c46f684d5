#pragma once

#include "profiles/Catalogue.h"
#include "profiles/OptionValues.h"

#include <QString>
#include <optional>

namespace vidora {

// What is known of a job's source for the size of its output.
struct SizeFacts {
    qint64 clipSeconds = 0;   // the length the job converts
    qint64 sourceSeconds = 0; // the whole file's
    qint64 sourceBytes = 0;   // the file's size

    // From a job's times as the list holds them ("0:01:30") and its file.
    static SizeFacts ofJob(const QString& start, const QString& end, const QString& videoTime,
                           const QString& path);
};

// The output size to expect and what it rests on.
struct ExpectedSize {
    enum class Basis {
        Target,        // a row that fits a size: at most its target
        SourceStreams, // a row that copies the streams: theirs over the clip
        Rates,         // a row of fixed rates: the rates times the length
    };
    double bytes = 0;
    Basis basis = Basis::Rates;
};

// The output size to expect; nothing where it cannot be known before converting (a quality, a
// lossless encoder) or the job is unknown.
std::optional<ExpectedSize> expectedSize(ProfileIndex profileIndex, const OptionValues& values,
                                         const SizeFacts& facts);

// The size to expect as the option sheet shows it ("about 12.3 MB", "10.0 MB at most (the
// target)"); empty where it cannot be known.
QString expectedSizeText(ProfileIndex profileIndex, const OptionValues& values,
                         const SizeFacts& facts);

} // namespace vidora
