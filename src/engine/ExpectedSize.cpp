/*
 * Estimates a job's output size before converting and phrases it for the option sheet.
 * SizeFacts::ofJob gathers the clip's length, the source's length and the file's size.
 * expectedSize chooses a basis from the profile row's shape: the byte target for encoded video,
 * the source's bytes in proportion to the clip for copied streams, or the bit rates times the
 * clip's length. expectedSizeText words the result by its basis. A size resting on a quality, a
 * lossless sound codec or copied video gives nothing, and the text is then empty.
 */
#include "engine/ExpectedSize.h"

#include "base/TextValues.h"
#include "engine/EncoderCommandLine.h"

#include <QFileInfo>
#include <algorithm>

namespace vidora {

namespace {

// Decimal megabytes with one decimal: 12,690,000 bytes gives "about 12.7 MB".
QString megabytes(double bytes) {
    return QStringLiteral("about %1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

// A rate in kbit/s as the sheet holds it; 0 for anything else ("CRF 23", "Copy").
double kbits(const QString& value) {
    // A value that does not parse, or is zero or negative, gives 0, and callers read 0 as "no
    // rate": "128" gives 128, "CRF 23" gives 0.
    bool read = false;
    const double rate = value.trimmed().toDouble(&read);
    return read && rate > 0 ? rate : 0;
}

// A lossless encoder takes no bit rate: its size follows the sound itself, and the sheet's
// Audio Bitrate is left over from another row.
bool encodesLosslessly(const QString& audioCodec) {
    return audioCodec == u"FLAC" || audioCodec == u"ALAC";
}

} // namespace

SizeFacts SizeFacts::ofJob(const QString& start, const QString& end, const QString& videoTime,
                           const QString& path) {
    SizeFacts facts;
    const auto from = timeTextToSeconds(start);
    const auto to = timeTextToSeconds(end);
    // 0 when either time cannot be read; start "0:01:30" and end "0:03:00" give 90. An end before
    // the start gives a negative length, which expectedSize turns away.
    facts.clipSeconds = from && to ? *to - *from : 0;
    facts.sourceSeconds = timeTextToSeconds(videoTime).value_or(0);
    // QFileInfo reports 0 for a file that is not there, and expectedSize treats 0 as unknown.
    facts.sourceBytes = QFileInfo(path).size();
    return facts;
}

std::optional<ExpectedSize> expectedSize(ProfileIndex profileIndex, const OptionValues& values,
                                         const SizeFacts& facts) {
    using Basis = ExpectedSize::Basis;
    const ProfileRow* row = Catalogue::row(profileIndex);
    // Unknown indexes, rows that are not profiles, and clips of zero or negative length all give
    // nothing.
    if (!row || row->kind != RowKind::Profile || facts.clipSeconds <= 0)
        return std::nullopt;
    const Shape shape = row->shape.shape;
    // The target is checked before anything else and holds only for encoded video; "10 MB" gives
    // 10,000,000 bytes whatever the sound adds.
    if (const qint64 target = targetBytesOf(values.videoBitrate);
        target > 0 && shape == Shape::EncodedVideo)
        return ExpectedSize{double(target), Basis::Target};
    // Capped at 1, so a clip that claims to be longer than the source never exceeds the source's
    // size. It is 0 when the source's length is unknown; 90 s of a 600 s source gives 0.15, so a
    // 200 MB file gives 30 MB.
    const double clipShare = facts.sourceSeconds > 0
                                 ? std::min(1.0, double(facts.clipSeconds) / facts.sourceSeconds)
                                 : 0;
    if (shape == Shape::CopiedStreams) {
        if (clipShare <= 0 || facts.sourceBytes <= 0)
            return std::nullopt;
        return ExpectedSize{double(facts.sourceBytes) * clipShare, Basis::SourceStreams};
    }
    // Sound counts only when Disable Audio is exactly "No".
    const double sound = values.disableAudio == u"No" ? kbits(values.audioBitrate) : 0;
    const auto ofRates = [&](double kbitsPerSecond) -> std::optional<ExpectedSize> {
        if (kbitsPerSecond <= 0)
            return std::nullopt;
        // kbit/s times 1000 / 8 gives bytes per second; 1000 + 128 kbit/s over 90 s gives 1128 ×
        // 125 × 90 = 12,690,000 bytes.
        return ExpectedSize{kbitsPerSecond * 1000 / 8 * double(facts.clipSeconds), Basis::Rates};
    };
    // The picture rate is ignored here; a disabled sound gives a rate of 0, so ofRates returns
    // nothing.
    if (makesSoundOnly(profileIndex))
        return encodesLosslessly(values.audioCodec) ? std::nullopt : ofRates(sound);
    const double picture = kbits(values.videoBitrate);
    // A picture encoded by quality, or copied with new sound: its size depends on the source.
    if (picture <= 0 || shape == Shape::CopiedVideo)
        return std::nullopt;
    return ofRates(picture + sound);
}

QString expectedSizeText(ProfileIndex profileIndex, const OptionValues& values,
                         const SizeFacts& facts) {
    const auto size = expectedSize(profileIndex, values, facts);
    if (!size)
        return {};
    // Only a target is shown as an exact upper bound without "about"; rates fall through to the
    // plain estimate.
    switch (size->basis) {
    case ExpectedSize::Basis::Target:
        return QStringLiteral("%1 MB at most (the target)").arg(size->bytes / 1e6, 0, 'f', 1);
    case ExpectedSize::Basis::SourceStreams:
        return megabytes(size->bytes) + u" (the source's streams)";
    case ExpectedSize::Basis::Rates:
        break;
    }
    return megabytes(size->bytes);
}

} // namespace vidora
