#include "engine/ExpectedSize.h"

#include "engine/EncoderCommandLine.h"

namespace vidora {

namespace {

QString megabytes(double bytes) {
    return QStringLiteral("about %1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

// A rate in kbit/s as the sheet holds it; 0 for anything else ("CRF 23", "Copy").
double kbits(const QString& value) {
    bool read = false;
    const double rate = value.trimmed().toDouble(&read);
    return read && rate > 0 ? rate : 0;
}

} // namespace

QString expectedSizeText(ProfileIndex profileIndex, const OptionValues& values,
                         const SizeFacts& facts) {
    const ProfileRow* row = Catalogue::row(profileIndex);
    if (!row || row->kind != RowKind::Profile || facts.clipSeconds <= 0)
        return {};
    const Shape shape = row->shape.shape;
    if (const qint64 target = targetBytesOf(values.videoBitrate);
        target > 0 && shape == Shape::EncodedVideo)
        return QStringLiteral("%1 MB at most (the target)").arg(double(target) / 1e6, 0, 'f', 1);
    const double clipShare = facts.sourceSeconds > 0
                                 ? std::min(1.0, double(facts.clipSeconds) / facts.sourceSeconds)
                                 : 0;
    if (shape == Shape::CopiedStreams)
        return clipShare > 0 && facts.sourceBytes > 0
                   ? megabytes(double(facts.sourceBytes) * clipShare) + u" (the source's streams)"
                   : QString();
    const double sound = values.disableAudio == u"No" ? kbits(values.audioBitrate) : 0;
    if (makesSoundOnly(profileIndex))
        return sound > 0 ? megabytes(sound * 1000 / 8 * facts.clipSeconds) : QString();
    const double picture = kbits(values.videoBitrate);
    // A picture encoded by quality, or copied with new sound: its size depends on the source.
    if (picture <= 0 || shape == Shape::CopiedVideo)
        return {};
    return megabytes((picture + sound) * 1000 / 8 * facts.clipSeconds);
}

} // namespace vidora
