#include "capture/CaptureCommandLine.h"

namespace vidora {

namespace {

// The test pattern flashes white for two pictures at the start of every second, and the test
// tone beeps at the same instants, so a recording shows at a glance whether sound and picture
// keep together. Each plays in real time on its own clock, as a camera and a sound card do.
constexpr char kTestPatternInput[] = "testsrc=size=640x480:rate=25,"
                                     "drawbox=color=white:thickness=fill:"
                                     "enable='lt(mod(t\\,1)\\,0.08)',realtime";
constexpr char kTestToneInput[] = "aevalsrc=0.1*sin(2*PI*440*t)+0.6*sin(2*PI*1000*t)*"
                                  "lt(mod(t\\,1)\\,0.1):channel_layout=mono:sample_rate=48000,"
                                  "arealtime";
constexpr char kMp3Bitrate[] = "192k";
constexpr int kInputQueuePackets = 1024;

QStringList videoInputArguments(const CaptureSource& source) {
    switch (source.kind) {
    case CaptureSourceKind::V4l2:
        return {QStringLiteral("-f"), QStringLiteral("v4l2"), QStringLiteral("-i"),
                source.location};
    case CaptureSourceKind::FireWireDv:
        return {QStringLiteral("-f"), QStringLiteral("iec61883"), QStringLiteral("-i"),
                source.location.isEmpty() ? QStringLiteral("auto") : source.location};
    case CaptureSourceKind::TestPattern:
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QString::fromLatin1(kTestPatternInput)};
    }
    return {};
}

QStringList soundInputArguments(const SoundSource& sound) {
    const QString location = sound.location.isEmpty() ? QStringLiteral("default") : sound.location;
    switch (sound.kind) {
    case SoundSourceKind::None:
        return {};
    case SoundSourceKind::Pulse:
        return {QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("-i"), location};
    case SoundSourceKind::Alsa:
        return {QStringLiteral("-f"), QStringLiteral("alsa"), QStringLiteral("-i"), location};
    case SoundSourceKind::TestTone:
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QString::fromLatin1(kTestToneInput)};
    }
    return {};
}

QStringList soundCodecArguments(SoundFormat format) {
    if (format == SoundFormat::Mp3)
        return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                QString::fromLatin1(kMp3Bitrate)};
    return {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
}

QString livePictureFilter(bool mirror) {
    return QStringLiteral("scale=%1:-2,format=yuv420p").arg(kLivePictureWidth) +
           (mirror ? QStringLiteral(",hflip") : QString());
}

// The sound's chain: its samples follow its timestamps (a source whose clock runs apart from
// the picture's is stretched by up to 2 %, or padded or cut where it jumped by more than 20 ms,
// as the AVI keeps no timestamps for sound, only samples), in blocks
// of a fixed size whose peak level is written to the report as each block passes (unbuffered).
QString soundFilter(int reportDescriptor) {
    QString chain = QStringLiteral("[1:a]aresample=async=1000:min_hard_comp=0.02:first_pts=0,"
                                   "asetnsamples=n=%1:p=0")
                        .arg(kSoundReportSamples);
    if (reportDescriptor >= 0)
        chain += QStringLiteral(",astats=metadata=1:reset=1,ametadata=mode=print:"
                                "key=lavfi.astats.Overall.Peak_level:direct=1:file=/dev/fd/%1")
                     .arg(reportDescriptor);
    return chain + QStringLiteral("[sound]");
}

QString joinIndices(int first, int count) {
    QStringList indices;
    for (int i = 0; i < count; ++i)
        indices << QString::number(first + i);
    return indices.join(u',');
}

} // namespace

QString EscapeTeeItem(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        // FFmpeg's separators and quotes are all ASCII; other letters pass as they are.
        if (c.unicode() < 0x80 && !c.isLetterOrNumber())
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QStringList BuildCaptureArguments(const CaptureSource& source, const CaptureOutputs& outputs) {
    const bool recording = !outputs.recordingFile.isEmpty();
    const bool live = outputs.livePictureDescriptor >= 0;
    const bool copyDv = source.kind == CaptureSourceKind::FireWireDv;
    const bool sound = outputs.sound.kind != SoundSourceKind::None;

    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                          QStringLiteral("-loglevel"),    QStringLiteral("error"),
                          QStringLiteral("-progress"),    QStringLiteral("pipe:1")};
    // Each input ends by itself after the stop time: what was recorded is then complete.
    QStringList inputOptions;
    if (outputs.stopAfterSeconds > 0)
        inputOptions << QStringLiteral("-t") << QString::number(outputs.stopAfterSeconds);
    // With two inputs each is read by a thread of its own: a queue long enough for a few
    // seconds keeps a sound card from losing samples while the picture's encoder is busy.
    if (sound)
        inputOptions << QStringLiteral("-thread_queue_size") << QString::number(kInputQueuePackets);
    arguments << inputOptions << videoInputArguments(source);
    if (sound)
        arguments << inputOptions << soundInputArguments(outputs.sound);

    // Streams in output order: the live picture first (when there is one), then what the
    // recording keeps, then the sound (recorded, or only measured while the picture shows).
    QStringList graph;
    if (live && recording && !copyDv)
        graph << QStringLiteral("[0:v]split=2[live][record];[live]") +
                     livePictureFilter(outputs.mirrorLivePicture) + QStringLiteral("[livesmall]");
    else if (live)
        graph << QStringLiteral("[0:v]") + livePictureFilter(outputs.mirrorLivePicture) +
                     QStringLiteral("[livesmall]");
    if (sound)
        graph << soundFilter(outputs.soundReportDescriptor);
    if (!graph.isEmpty())
        arguments << QStringLiteral("-filter_complex") << graph.join(u';');

    int streamCount = 0;
    if (live) {
        arguments << QStringLiteral("-map") << QStringLiteral("[livesmall]")
                  << QStringLiteral("-c:v:0") << QStringLiteral("rawvideo");
        ++streamCount;
    }
    const int firstRecorded = streamCount;
    if (recording) {
        if (copyDv) {
            arguments << QStringLiteral("-map") << QStringLiteral("0:v")
                      << QStringLiteral("-c:v:%1").arg(firstRecorded) << QStringLiteral("copy");
            ++streamCount;
            if (!sound) {
                arguments << QStringLiteral("-map") << QStringLiteral("0:a?")
                          << QStringLiteral("-c:a") << QStringLiteral("copy");
                ++streamCount;
            }
        } else {
            arguments << QStringLiteral("-map")
                      << (live ? QStringLiteral("[record]") : QStringLiteral("0:v"))
                      << QStringLiteral("-c:v:%1").arg(firstRecorded) << QStringLiteral("mjpeg")
                      << QStringLiteral("-q:v:%1").arg(firstRecorded) << QStringLiteral("3");
            ++streamCount;
        }
    }
    if (sound) {
        arguments << QStringLiteral("-map") << QStringLiteral("[sound]")
                  << (recording ? soundCodecArguments(outputs.soundFormat)
                                : soundCodecArguments(SoundFormat::Pcm));
        ++streamCount;
    }

    const QString livePipe = QStringLiteral("pipe:%1").arg(outputs.livePictureDescriptor);
    const QString liveItem = QStringLiteral("[f=nut:select=0:onfail=ignore]") + livePipe;
    if (recording && live) {
        // A select that names a stream the run lacks (DV without sound) selects nothing more.
        const QString recordingItem =
            QStringLiteral("[f=matroska:select=%1]")
                .arg(joinIndices(firstRecorded, streamCount - firstRecorded)) +
            EscapeTeeItem(outputs.recordingFile);
        arguments << QStringLiteral("-f") << QStringLiteral("tee")
                  << recordingItem + u'|' + liveItem;
    } else if (recording) {
        arguments << QStringLiteral("-f") << QStringLiteral("matroska") << outputs.recordingFile;
    } else if (live && sound) {
        // The sound is only measured: its stream goes nowhere.
        arguments << QStringLiteral("-f") << QStringLiteral("tee")
                  << liveItem + QStringLiteral("|[f=null:select=1]-");
    } else if (live) {
        arguments << QStringLiteral("-f") << QStringLiteral("nut") << livePipe;
    } else {
        arguments << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    }
    return arguments;
}

QStringList BuildRemuxArguments(const QString& matroska, const QString& avi,
                                const QString& frameRate) {
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                          QStringLiteral("-loglevel"),    QStringLiteral("error"),
                          QStringLiteral("-progress"),    QStringLiteral("pipe:1"),
                          QStringLiteral("-i"),           matroska,
                          QStringLiteral("-map"),         QStringLiteral("0"),
                          QStringLiteral("-c"),           QStringLiteral("copy")};
    if (!frameRate.isEmpty())
        arguments << QStringLiteral("-r") << frameRate;
    arguments << QStringLiteral("-f") << QStringLiteral("avi") << avi;
    return arguments;
}

QStringList BuildFrameRateProbeArguments(const QString& file) {
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-select_streams"),
            QStringLiteral("v:0"),
            QStringLiteral("-show_entries"),
            QStringLiteral("stream=avg_frame_rate"),
            QStringLiteral("-of"),
            QStringLiteral("csv=p=0"),
            QStringLiteral("file:") + file};
}

QString ParseFrameRate(const QByteArray& output) {
    const QString text = QString::fromLatin1(output).trimmed().section(u'\n', 0, 0).trimmed();
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2)
        return {};
    bool numeratorOk = false;
    bool denominatorOk = false;
    const qint64 numerator = parts[0].toLongLong(&numeratorOk);
    const qint64 denominator = parts[1].toLongLong(&denominatorOk);
    if (!numeratorOk || !denominatorOk || numerator <= 0 || denominator <= 0)
        return {};
    return QString::number(numerator) + u'/' + QString::number(denominator);
}

} // namespace vidora
