#include "engine/EncoderCommandLine.h"

#include "base/TextValues.h"
#include "launcher/LauncherOptions.h"
#include "launcher/PictureFit.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"
#include "profiles/Catalogue.h"

#include <array>

namespace vidora {

namespace {

struct CodecName {
    const char* value;
    const char* name;
};

// The sheet's codec names and what the encoder is told; anything else passes unchanged.
constexpr std::array<CodecName, 9> kVideoCodecs{{
    {"xvid", "libxvid  -aspect 4:3 "},
    {"x264", "libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6 "},
    {"mpeg4", "mpeg4"},
    {"WMV V9", "wmv2"},
    {"WMV V8", "wmv2"},
    {"mjpeg", "mjpeg"},
    {"h263", "h263"},
    {"mpeg1", "mpeg1video"},
    {"mpeg2", "mpeg2video"},
}};

// "amr_nb" goes to the AAC encoder: the profiles that offer it always got AAC audio.
constexpr std::array<CodecName, 12> kAudioCodecs{{
    {"aac", "libfaac"},
    {"mp3", "libmp3lame"},
    {"WMA9", "wmav2"},
    {"WMA8", "wmav2"},
    {"pcm", "pcm_s16le"},
    {"amr_nb", "libfaac"},
    {"faac", "libfaac"},
    {"ac3", "ac3"},
    {"ogg", "libvorbis"},
    {"wav", "pcm_s16le"},
    {"WMA", "wmav2"},
    {"mp2", "mp2"},
}};

template <std::size_t N>
QString mapCodec(const std::array<CodecName, N>& table, const QString& value) {
    for (const CodecName& codec : table)
        if (value == QLatin1StringView(codec.value))
            return QLatin1StringView(codec.name);
    return value;
}

} // namespace

bool makesSoundOnly(ProfileIndex profileIndex) {
    const ProfileRow* row = Catalogue::row(profileIndex);
    return row && (row->shape.shape == Shape::AudioOnly || row->shape.shape == Shape::Wma ||
                   row->shape.shape == Shape::EncodedSound);
}

bool aspectRatioApplies(ProfileIndex profileIndex, const QString& videoSize) {
    const ProfileRow* row = Catalogue::row(profileIndex);
    if (!row || videoSize == u"Original")
        return false;
    switch (row->shape.shape) {
    case Shape::VideoAudio:
    case Shape::WindowsMediaAspect:
    case Shape::ThreeGp:
    case Shape::ThreeG2:
        return true;
    default:
        return false;
    }
}

namespace {

// Collects the command-line text and, from the same pieces, the arguments the encoder gets:
// blanks of the literal pieces separate arguments (runs of blanks count as one), and a
// quoted path joins the argument it stands in, whatever letters it holds.
class CommandBuilder {
public:
    void literal(const QString& text) {
        m_text += text;
        for (QChar c : text) {
            if (c == u' ') {
                endArgument();
            } else {
                m_current += c;
                m_inArgument = true;
            }
        }
    }
    void quoted(const QString& path) {
        m_text += u'"' + path + u'"';
        m_current += path;
        m_inArgument = true;
    }
    EncoderCommand finish() {
        endArgument();
        EncoderCommand command;
        command.text = m_text;
        command.program = m_arguments.takeFirst();
        command.arguments = m_arguments;
        return command;
    }

private:
    void endArgument() {
        if (!m_inArgument)
            return;
        m_arguments << m_current;
        m_current.clear();
        m_inArgument = false;
    }

    QString m_text;
    QStringList m_arguments;
    QString m_current;
    bool m_inArgument = false;
};

// What the program tells fp.dll beside the encoder's own line, in front of it; fp.dll takes
// these off before FFmpeg sees the line, and the command-line text does not show them. Told the
// row, fp.dll fits the file to that row's device.
QStringList leadingLauncherOptions(const EncoderJob& job, qint64 targetBytes) {
    LauncherOptions options;
    options.replaceExisting = job.replaceExisting;
    options.profileItem = Catalogue::itemNumber(job.profileIndex);
    options.targetBytes = targetBytes;
    QStringList arguments;
    for (const std::string& argument : launcherArguments(options))
        arguments << QString::fromStdString(argument);
    return arguments;
}

// The Video Bitrate item of a row that encodes by quality: "CRF 23".
constexpr QLatin1StringView kQualityPrefix{"CRF "};

// The filter that scales the picture into a box ("1920x1080"); empty for "Original" or a value
// that is no size.
QString boxFilter(const QString& size) {
    const QStringList sides = size.split(u'x');
    bool widthRead = false;
    bool heightRead = false;
    const int width = sides.size() == 2 ? sides[0].toInt(&widthRead) : 0;
    const int height = sides.size() == 2 ? sides[1].toInt(&heightRead) : 0;
    if (!widthRead || !heightRead || width < 2 || height < 2)
        return {};
    return QString::fromStdString(boxScaleFilter(width, height));
}

} // namespace

std::optional<JobOptions> JobOptions::fromValues(const OptionValues& values) {
    const auto audioBitrate = toInt16(values.audioBitrate);
    const auto audioChannels = toInt16(values.audioChannel);
    if (!audioBitrate || !audioChannels)
        return std::nullopt;
    JobOptions options;
    options.videoCodec = MapVideoCodec(values.videoCodec);
    options.aspectRatio = values.aspectRatio;
    options.videoSize = values.videoSize;
    options.videoBitrate = values.videoBitrate;
    options.frameRate = values.frameRate == u"Auto" ? QStringLiteral("25") : values.frameRate;
    options.audioCodec = MapAudioCodec(values.audioCodec);
    options.disableAudio = values.disableAudio == u"No" ? QString() : QStringLiteral(" -an ");
    options.audioBitrate = *audioBitrate;
    options.sampleRate = values.sampleRate;
    options.audioChannels = *audioChannels;
    return options;
}

QString MapVideoCodec(const QString& value) {
    return mapCodec(kVideoCodecs, value);
}

QString MapAudioCodec(const QString& value) {
    return mapCodec(kAudioCodecs, value);
}

qint64 targetBytesOf(const QString& videoBitrate) {
    constexpr QLatin1StringView kMegabytes{"MB"};
    const QString value = videoBitrate.trimmed();
    if (!value.endsWith(kMegabytes))
        return 0;
    bool read = false;
    const double megabytes = value.chopped(kMegabytes.size()).trimmed().toDouble(&read);
    return read && megabytes > 0 && megabytes < 1e6 ? qint64(megabytes * 1e6) : 0;
}

QString StatsFileName(const QString& programFolder, int slot) {
    if (slot <= 0)
        return joinPath(programFolder, QStringLiteral("curconvert.log"));
    return joinPath(programFolder, QStringLiteral("curconvert%1.log").arg(slot + 1));
}

bool usesSeveralCores(ProfileIndex profileIndex, const QString& videoCodec) {
    if (makesSoundOnly(profileIndex))
        return false;
    const QString encoder = MapVideoCodec(videoCodec).toLower();
    for (const char* name : {"264", "265", "hevc", "vp9", "av1", "aom", "svt"})
        if (encoder.contains(QLatin1StringView(name)))
            return true;
    return false;
}

std::optional<EncoderCommand>
BuildEncoderCommandLine(const EncoderJob& job, const JobOptions& options, ProfileTable rows) {
    const ProfileRow* row = Catalogue::row(job.profileIndex, rows);
    if (!row)
        return std::nullopt;
    const Shape shape = row->shape.shape;
    const QString shapeText = QLatin1StringView(row->shape.text);

    CommandBuilder line;
    const auto audioBlock = [&] {
        line.literal(u"  -ab " + QString::number(options.audioBitrate) + u"000  -ac " +
                     QString::number(options.audioChannels) + u" -ar " + options.sampleRate);
    };
    const auto videoBlock = [&] {
        line.literal(u" -b " + options.videoBitrate + u"000 -r " + options.frameRate + u" -ss " +
                     QString::number(job.startSeconds));
        if (!job.wholeFile)
            line.literal(u" -t " + QString::number(job.durationSeconds));
        line.literal(u" -s " + options.videoSize);
    };
    const auto aspectBlock = [&] { line.literal(u" -aspect " + options.aspectRatio); };
    const auto codecBlock = [&] { line.literal(u" -acodec " + options.audioCodec); };
    const auto output = [&] { line.quoted(job.outputPath); };
    // The rows of today's formats: the clip's times, the row's text, what the sheet chose.
    const auto timesBlock = [&] {
        // FFmpeg leaves out copied video before its first keyframe after an output's -ss, even
        // -ss 0: a clip from the start names none.
        if (job.startSeconds != 0)
            line.literal(u" -ss " + QString::number(job.startSeconds));
        if (!job.wholeFile)
            line.literal(u" -t " + QString::number(job.durationSeconds));
    };
    const auto qualityBlock = [&] {
        const QString value = options.videoBitrate.trimmed();
        if (value.startsWith(kQualityPrefix))
            line.literal(u" -crf " + value.mid(kQualityPrefix.size()).trimmed());
        else if (targetBytesOf(value) == 0) // for a size, fp.dll works out the bit rate
            line.literal(u" -b:v " + value + u"000");
        if (const QString filter = boxFilter(options.videoSize); !filter.isEmpty())
            line.literal(u" -vf " + filter);
        if (options.frameRate != u"Original")
            line.literal(u" -r " + options.frameRate);
    };
    const auto soundBlock = [&] {
        if (!options.disableAudio.isEmpty()) {
            line.literal(QStringLiteral(" -an"));
            return;
        }
        line.literal(u" -b:a " + QString::number(options.audioBitrate) + u"000 -ac " +
                     QString::number(options.audioChannels) + u" -ar " + options.sampleRate);
    };
    const auto switchBlankOutput = [&] {
        line.literal(options.disableAudio + u' ');
        output();
    };
    const auto blankSwitchOutput = [&] {
        line.literal(u' ' + options.disableAudio);
        output();
    };

    line.quoted(joinPath(job.programFolder, QString::fromUtf16(kEncoderFileName)));
    // Copied packets keep their times, and some containers (MPEG program streams) leave them
    // out of pictures that other containers must have them for.
    if (shape == Shape::CopiedStreams || shape == Shape::CopiedVideo)
        line.literal(QStringLiteral(" -fflags +genpts"));
    line.literal(QStringLiteral(" -i "));
    line.quoted(job.inputPath);

    switch (shape) {
    case Shape::VideoAudio:
    case Shape::VideoAudioNoAspect:
        line.literal(shapeText + options.videoCodec);
        audioBlock();
        videoBlock();
        if (shape == Shape::VideoAudio)
            aspectBlock();
        codecBlock();
        switchBlankOutput();
        break;
    case Shape::ContainerVideo:
        audioBlock();
        videoBlock();
        codecBlock();
        switchBlankOutput();
        break;
    case Shape::WindowsMedia:
    case Shape::WindowsMediaAspect:
        line.literal(u"  -vcodec " + options.videoCodec);
        videoBlock();
        if (shape == Shape::WindowsMediaAspect)
            aspectBlock();
        codecBlock();
        blankSwitchOutput();
        break;
    case Shape::ThreeGp:
    case Shape::ThreeG2:
        if (shape == Shape::ThreeGp)
            line.literal(u"   -vcodec " + options.videoCodec +
                         u"  -f 3gp -ac 1 -ar 8000 -ab 12.2k   ");
        else
            line.literal(u" -f 3g2  -vcodec " + options.videoCodec +
                         u"  -ac 1 -ar 8000 -ab 12.2k   ");
        videoBlock();
        aspectBlock();
        codecBlock();
        switchBlankOutput();
        break;
    case Shape::Dvd:
        line.literal(shapeText);
        videoBlock();
        switchBlankOutput();
        break;
    case Shape::AudioOnly:
        audioBlock();
        line.literal(shapeText);
        output();
        break;
    case Shape::Wma:
        codecBlock();
        line.literal(QStringLiteral(" -vn "));
        output();
        break;
    case Shape::EncodedVideo:
    case Shape::CopiedVideo:
    case Shape::CopiedStreams:
    case Shape::EncodedSound:
        timesBlock();
        if (shape == Shape::EncodedSound)
            line.literal(QStringLiteral(" -vn"));
        line.literal(shapeText);
        if (shape == Shape::EncodedVideo)
            qualityBlock();
        if (shape != Shape::CopiedStreams)
            soundBlock();
        line.literal(QStringLiteral(" "));
        output();
        break;
    }

    // The count as the settings hold it ("2", "2.5"): one of zero or more with a leading blank,
    // a negative one with its sign. A stored "-0" is zero.
    const double threads = job.threads == 0 ? 0.0 : job.threads;
    line.literal(u" -threads " + (threads >= 0 ? QStringLiteral(" ") : QString()) +
                 QString::number(threads, 'g', 15));
    line.literal(QStringLiteral(" -vstats_file "));
    line.quoted(StatsFileName(job.statsFolder.isEmpty() ? job.programFolder : job.statsFolder,
                              job.statsSlot));
    EncoderCommand command = line.finish();
    const qint64 targetBytes =
        shape == Shape::EncodedVideo ? targetBytesOf(options.videoBitrate) : 0;
    command.arguments = leadingLauncherOptions(job, targetBytes) + command.arguments;
    return command;
}

} // namespace vidora
