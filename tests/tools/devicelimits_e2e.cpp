// Every device row, with the values its option set proposes, converts two kinds of source
// through the real fp.dll and FFmpeg into a file its device plays: checked with ffprobe against
// what the device makers published (the table below), and for H.264 against the level the
// stream must keep, whatever level it claims. A limit marked unsure is reported, not failed.
//
// The two sources, a 16:9 H.264/AAC clip and a 4:3 MPEG-4/MP3 clip of three seconds each, are
// made once per build folder.

#include "engine/EncoderCommandLine.h"
#include "profiles/Catalogue.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"
#include "support/EncoderRuns.h"
#include "support/Media.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using namespace vidora;

namespace {

// A limit and whether its source is firm. An unsure limit is reported and never fails.
struct Limit {
    // With value 0, Findings::check skips the limit, so it never fails and never adds a note.
    double value = 0; // 0: none
    // A broken unsure limit goes to the notes, and a broken sure one goes to the failures.
    bool sure = true;
};

constexpr Limit unsure(double value) {
    return {value, false};
}

// The H.264 levels the devices name, as the standard's Table A-1 gives them: macroblocks per
// picture and per second, and the video bit rate of Baseline and Main (High: 5/4 of it).
struct Level {
    int idc; // as ffprobe reports it: 30 for 3.0
    int frameMacroblocks;
    int macroblocksPerSecond;
    int kbits;
};

// Only the levels the families name are listed: 1.3, 3.0, 3.1 and 4.1. A picture of 1280x720 is 80
// x 45 = 3600 macroblocks, exactly level 3.1's limit, and at 30 fps it is 108000 per second, that
// level's rate limit too.
constexpr Level kLevels[] = {
    {13, 396, 11880, 768},
    {30, 1620, 40500, 10000},
    {31, 3600, 108000, 14000},
    {41, 8192, 245760, 50000},
};

// Returns null for an idc not in the table, including 0, and the level checks are then skipped.
const Level* levelOf(int idc) {
    for (const Level& level : kLevels) {
        if (level.idc == idc)
            return &level;
    }
    return nullptr;
}

// What a device plays of one video codec, with the sound that goes with it.
struct VideoLimits {
    const char* codec;   // ffprobe's name of the video: "h264", "mpeg4", "wmv2", "h263"
    const char* profile; // H.264 only: ffprobe's name, "Baseline" taking "Constrained Baseline"
    Limit level;         // H.264 only: the level's idc, 31 for 3.1
    bool noBPyramid;     // H.264 only: B-frames never serve as references
    Limit width;         // the largest picture
    Limit height;
    Limit frameRate;    // the highest
    Limit exactRate;    // the only one (television standards)
    Limit videoKbits;   // the video stream's ceiling; its rate over any second may reach 1.5x
    Limit audioKbits;   // the sound's highest rate
    Limit sampleRate;   // the highest
    Limit channels;     // the most
    const char* source; // where the limits come from
};

// The rows from firstRow to lastRow, both included, share the family's list of codecs.
struct Family {
    const char* name;
    int firstRow; // profile indexes, as the catalogue numbers its rows
    int lastRow;
    std::vector<VideoLimits> videos;
};

// clang-format off
const Family kFamilies[] = {
    {"Apple iPad", 0, 4, {
        {"h264", "Main", {31}, false, unsure(1280), unsure(720), {30}, {}, {}, {160}, {48000}, {2},
         "Apple, iPad technical specifications (2010): H.264 up to 720p, 30 fps, Main Profile "
         "level 3.1, AAC-LC up to 160 kbit/s, 48 kHz, stereo. 720p read as 1280x720 is unsure: "
         "the iPad's own 1024x768 is within the level's 3600 macroblocks"},
        {"mpeg4", nullptr, {}, false, {640}, {480}, {30}, {}, {2500}, {160}, {48000}, {2},
         "Apple, iPad technical specifications: MPEG-4 up to 2.5 Mbit/s, 640x480, 30 fps, Simple "
         "Profile"}}},
    {"Apple iPod (5th generation)", 5, 6, {
        {"h264", "Baseline", {13}, false, {320}, {240}, {30}, {}, {768}, {160}, {48000}, {2},
         "Apple, iPod with video technical specifications: H.264 up to 768 kbit/s, 320x240, "
         "30 fps, Baseline up to level 1.3; AAC-LC up to 160 kbit/s, 48 kHz, stereo"},
        {"mpeg4", nullptr, {}, false, {480}, {480}, {30}, {}, {2500}, {160}, {48000}, {2},
         "Apple, iPod with video technical specifications: MPEG-4 up to 2.5 Mbit/s, 480x480, "
         "30 fps, Simple Profile"}}},
    {"Apple iPod nano and classic", 7, 9, {
        {"h264", "Baseline", {30}, false, {640}, {480}, {30}, {}, unsure(1500), {160}, {48000}, {2},
         "Apple, iPod classic and nano technical specifications: H.264 up to 1.5 Mbit/s, 640x480, "
         "30 fps, low-complexity Baseline (the later classic: 2.5 Mbit/s, Baseline level 3.0)"},
        {"mpeg4", nullptr, {}, false, {640}, {480}, {30}, {}, {2500}, {160}, {48000}, {2},
         "Apple, iPod classic technical specifications: MPEG-4 up to 2.5 Mbit/s, 640x480, "
         "30 fps, Simple Profile"}}},
    {"Apple iPhone and iPod touch", 10, 14, {
        {"h264", "Baseline", {30}, false, {640}, {480}, {30}, {}, {2500}, {160}, {48000}, {2},
         "Apple, iPhone technical specifications (2007): H.264 up to 2.5 Mbit/s, 640x480, 30 fps, "
         "Baseline up to level 3.0; AAC-LC up to 160 kbit/s, 48 kHz, stereo"},
        {"mpeg4", nullptr, {}, false, {640}, {480}, {30}, {}, {2500}, {160}, {48000}, {2},
         "Apple, iPhone technical specifications: MPEG-4 up to 2.5 Mbit/s, 640x480, 30 fps, "
         "Simple Profile"}}},
    {"Apple TV", 15, 17, {
        {"h264", "Main", unsure(31), false, {1280}, {720}, unsure(30), {}, unsure(5000),
         unsure(320), {48000}, {2},
         "Apple, Apple TV (1st generation) technical specifications: H.264 1280x720 at 24 fps, "
         "progressive Main Profile; 640x480 at 30. Level 3.1 and 5 Mbit/s are not Apple's words"},
        {"mpeg4", nullptr, {}, false, {720}, {432}, {30}, {}, unsure(3000), unsure(320), {48000},
         {2},
         "Apple, Apple TV technical specifications: MPEG-4 720x432, 30 fps, Simple Profile; "
         "3 Mbit/s from memory of the sheet"}}},
    {"Google Android", 18, 22, {
        {"h264", "Baseline", unsure(30), false, unsure(854), unsure(480), {30}, {}, {}, {}, {48000},
         {2},
         "Android developers, Supported media formats: H.264 decoding in the Baseline profile; "
         "the phones of these rows (Nexus One, Xperia X10, Desire) show up to 854x480. The level "
         "is not stated: 3.0 is the one that holds their screens"}}},
    {"Sharp IS01", 23, 23, {
        {"h264", "Baseline", unsure(31), false, unsure(960), unsure(480), {30}, {}, {}, {}, {48000},
         {2},
         "Android developers, Supported media formats: Baseline; the IS01's screen is 960x480, "
         "more than level 3.0 holds"}}},
    {"Sony PSP", 24, 26, {
        {"h264", "Main", {30}, true, unsure(720), unsure(480), {30}, {}, {}, {}, {48000}, {2},
         "Sony, PSP system software 3.30 notes and x264's PSP guidance: H.264 Main Profile level "
         "3.0 without B-pyramid, 29.97 fps; 720x480 with that software, 480x272 before"},
        {"mpeg4", nullptr, {}, false, unsure(480), unsure(272), {30}, {}, unsure(768), {}, {48000},
         {2},
         "Sony, PSP video playback: MPEG-4 Simple Profile; 480x272 and 768 kbit/s are unsure"}}},
    {"Sony PS3", 27, 30, {
        {"h264", "High", {41}, false, {1920}, {1080}, {}, {}, {}, {}, {48000}, unsure(6),
         "Sony, PS3 playable content: H.264 High Profile up to level 4.1, 1920x1080"}}},
    {"Sony Walkman", 31, 34, {
        {"h264", "Baseline", {13}, false, {320}, {240}, {30}, {}, {768}, unsure(320), {48000}, {2},
         "Sony, NWZ-A810/S610 series specifications: AVC Baseline Profile level 1.3, up to "
         "768 kbit/s, 320x240, 30 fps"},
        {"mpeg4", nullptr, {}, false, {320}, {240}, {30}, {}, unsure(768), unsure(320), {48000},
         {2},
         "Sony, NWZ-A810 specifications: MPEG-4 Simple Profile, 320x240, 30 fps; the 768 kbit/s "
         "of the AVC and WMV lines is unsure for MPEG-4"},
        {"wmv2", nullptr, {}, false, {320}, {240}, {30}, {}, {768}, unsure(192), {48000}, {2},
         "Sony, NWZ-A810 specifications: WMV9 Simple/Main Profile up to 768 kbit/s, 320x240, "
         "30 fps (the row makes WMV 8, which the players also read)"}}},
    {"Microsoft Zune", 35, 39, {
        {"wmv2", nullptr, {}, false, unsure(720), unsure(480), {30}, {}, unsure(3000), {}, {48000},
         {2},
         "Microsoft, Zune specifications: WMV Main and Simple Profile, up to 720x480 at 30 fps "
         "with the later firmware; rates from memory"},
        {"mpeg4", nullptr, {}, false, unsure(720), unsure(480), {30}, {}, unsure(2500), {}, {48000},
         {2},
         "Microsoft, Zune specifications: MPEG-4 Part 2 Simple Profile up to 2.5 Mbit/s, "
         "720x480, 30 fps, with the later firmware"}}},
    {"Microsoft Xbox 360", 63, 66, {
        {"h264", "High", {41}, false, {1920}, {1080}, {30}, {}, unsure(10000), {}, {48000},
         unsure(6),
         "Microsoft, Xbox 360 supported video formats: H.264 Baseline, Main and High up to level "
         "4.1, 1920x1080 at 30 fps, 10 Mbit/s"},
        {"mpeg4", nullptr, {}, false, unsure(1280), unsure(720), {30}, {}, unsure(5000), {}, {48000},
         unsure(6),
         "Microsoft, Xbox 360 supported video formats: MPEG-4 Part 2 Simple and Advanced Simple, "
         "5 Mbit/s, 1280x720, 30 fps"},
        {"wmv2", nullptr, {}, false, unsure(1280), unsure(720), {30}, {}, unsure(15000), {},
         {48000}, unsure(6),
         "Microsoft, Xbox 360 supported video formats: WMV 7, 8, 9, 1280x720, 30 fps, 15 Mbit/s"}}},
    {"3GPP phones", 69, 71, {
        {"h263", nullptr, {}, false, unsure(176), unsure(144), unsure(15), {}, {128}, {}, {8000},
         {1},
         "3GPP TS 26.234: H.263 Profile 0 level 10 (64 kbit/s) and level 45 (128 kbit/s) at "
         "QCIF, 15 fps; many phones also play CIF, so the size is unsure"},
        {"mpeg4", nullptr, {}, false, unsure(176), unsure(144), unsure(15), {}, {128}, {}, {8000},
         {1},
         "3GPP TS 26.234: MPEG-4 Visual Simple Profile level 0b, 128 kbit/s at QCIF"}}},
    {"DVD-Video NTSC", 87, 87, {
        {"mpeg2video", nullptr, {}, false, {720}, {480}, {}, {30000.0 / 1001}, {9800}, {448},
         {48000}, {6},
         "DVD Forum, DVD-Video book (as summarised in FFmpeg's ntsc-dvd target): 720x480 at "
         "29.97 fps, video up to 9.8 Mbit/s, AC-3 at 48 kHz"}}},
    {"DVD-Video PAL", 88, 88, {
        {"mpeg2video", nullptr, {}, false, {720}, {576}, {}, {25}, {9800}, {448}, {48000}, {6},
         "DVD Forum, DVD-Video book: 720x576 at 25 fps, video up to 9.8 Mbit/s"}}},
};
// clang-format on

const VideoLimits* limitsOf(int row, const QString& codec) {
    // Returns the entry of the first family holding the row that lists the output's codec. A row
    // in no family, or a codec its family does not list, gives null, and the test then checks no
    // device limit.
    for (const Family& family : kFamilies) {
        if (row < family.firstRow || row > family.lastRow)
            continue;
        for (const VideoLimits& video : family.videos) {
            if (codec == QLatin1StringView(video.codec))
                return &video;
        }
    }
    return nullptr;
}

// The rows a device plays: every profile row of the device families and the DVD rows.
constexpr int kLastDeviceRow = 85;
// These rows lie past kLastDeviceRow and are added by number, with no check of their kind.
constexpr int kDvdRows[] = {87, 88};

// Each source is made by FFmpeg from generated test pictures and a sine tone.
struct Source {
    const char* name;
    const char* ending;
    const char* arguments; // FFmpeg's, after "-y"
};

// clang-format off
const Source kSources[] = {
    {"wide", ".mp4",
     "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=3 "
     "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 "
     "-ac 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest"},
    {"square", ".avi",
     "-f lavfi -i testsrc=size=640x480:rate=25:duration=3 "
     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 "
     "-ac 2 -c:v mpeg4 -q:v 5 -c:a libmp3lame -shortest"},
};
// clang-format on

// The source, made when this build folder has none yet. Cases run side by side in processes of
// their own: each writes under a name of its own and renames.
QString sourceFile(const Source& source, QString* error) {
    // The files are kept beside the test program, so later runs from the same build folder reuse
    // them.
    const QString folder = QCoreApplication::applicationDirPath() + u"/device sources";
    QDir().mkpath(folder);
    const QString path =
        folder + u'/' + QLatin1StringView(source.name) + QLatin1StringView(source.ending);
    // An existing file counts as complete, because a copy gets this name only when it is renamed
    // after FFmpeg succeeds.
    if (QFileInfo::exists(path))
        return path;
    // A hidden name that holds this process's id, for example .wide.12345.mp4, so cases running in
    // parallel never write to the same file.
    const QString ownName = QStringLiteral("%1/.%2.%3%4")
                                .arg(folder, QLatin1StringView(source.name))
                                .arg(QCoreApplication::applicationPid())
                                .arg(QLatin1StringView(source.ending));
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    // The text is split on blanks, which works because no single argument in kSources holds a
    // blank.
    arguments << QString::fromLatin1(source.arguments).split(u' ', Qt::SkipEmptyParts) << ownName;
    // On failure the own copy is removed. QFile::rename fails when the target exists, so if
    // another process renamed its copy first, that copy is returned.
    if (test::runProgram(QStringLiteral("ffmpeg"), arguments, 120000, error) != 0 ||
        !QFile::rename(ownName, path)) {
        QFile::remove(ownName);
        return QFileInfo::exists(path) ? path : QString();
    }
    return path;
}

// What ffprobe tells of an output's streams and video packets.
struct Probe {
    // The first video stream and the first audio stream; an object stays empty when the file has
    // no stream of that kind.
    QJsonObject video;
    QJsonObject audio;
    std::vector<std::pair<double, qint64>> packets; // decoding time, bytes
};

// Runs ffprobe with JSON output for the streams and for each packet's stream, times and size. On a
// nonzero exit the output goes to error and an empty Probe is returned.
Probe probe(const QString& path, QString* error) {
    QString output;
    const int code =
        test::runProgram(QStringLiteral("ffprobe"),
                         {QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-show_streams"), QStringLiteral("-show_entries"),
                          QStringLiteral("packet=stream_index,codec_type,pts_time,"
                                         "dts_time,size"),
                          QStringLiteral("-of"), QStringLiteral("json"), path},
                         60000, &output);
    Probe result;
    if (code != 0) {
        *error = output;
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(output.toUtf8()).object();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == u"video" && result.video.isEmpty())
            result.video = stream;
        else if (type == u"audio" && result.audio.isEmpty())
            result.audio = stream;
    }
    // This is -1 when there is no video stream, so no packet is kept.
    const int videoIndex = result.video.value(QStringLiteral("index")).toInt(-1);
    for (const QJsonValue& value : root.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject packet = value.toObject();
        if (packet.value(QStringLiteral("stream_index")).toInt() != videoIndex)
            continue;
        bool ok = false;
        // ffprobe gives times as strings. A missing or unreadable decoding time falls back to the
        // presentation time, and a packet with neither is dropped.
        double time = packet.value(QStringLiteral("dts_time")).toString().toDouble(&ok);
        if (!ok)
            time = packet.value(QStringLiteral("pts_time")).toString().toDouble(&ok);
        if (ok)
            result.packets.emplace_back(
                time, packet.value(QStringLiteral("size")).toString().toLongLong());
    }
    // Sorted by time, because videoRates takes the first and last packets as the ends and scans
    // forward one second from each packet.
    std::sort(result.packets.begin(), result.packets.end());
    return result;
}

// Reads ffprobe's rational rates, so 30000/1001 gives about 29.97. Text without exactly one slash,
// or with a zero denominator, is read as a plain number, so 0/0 gives 0.
double fraction(const QString& text) {
    const QStringList parts = text.split(u'/');
    if (parts.size() == 2 && parts[1].toDouble() != 0)
        return parts[0].toDouble() / parts[1].toDouble();
    return text.toDouble();
}

// The video's average rate over the file and its highest over any one second, in bit/s.
std::pair<double, double> videoRates(const Probe& probe, double frameRate) {
    // With no packets both rates are 0, which stays under every ceiling.
    if (probe.packets.empty())
        return {0, 0};
    qint64 total = 0;
    for (const auto& packet : probe.packets)
        total += packet.second;
    const double frameTime = frameRate > 0 ? 1 / frameRate : 0;
    // The span from the first packet to the last, plus one frame: 75 packets at 25 fps, from 0 to
    // 2.96 s, give 3.0 s. With a frame rate of 0 the span alone is used.
    const double seconds = probe.packets.back().first - probe.packets.front().first + frameTime;
    double highest = 0;
    // For each packet, sums its bytes and those of every packet that starts less than one second
    // later. The largest sum, in bits, is the highest rate over one second.
    for (std::size_t first = 0; first < probe.packets.size(); ++first) {
        qint64 window = 0;
        for (std::size_t i = first;
             i < probe.packets.size() && probe.packets[i].first < probe.packets[first].first + 1;
             ++i)
            window += probe.packets[i].second;
        highest = std::max(highest, 8.0 * static_cast<double>(window));
    }
    return {seconds > 0 ? 8.0 * static_cast<double>(total) / seconds : 0, highest};
}

// Breaks of limits: sure ones fail the case, unsure ones are only told.
struct Findings {
    QStringList failures;
    QStringList notes;

    // A limit that was kept, or one with value 0, adds nothing. Otherwise the text goes to the
    // failures or the notes, depending on whether the limit is sure.
    void check(bool kept, const Limit& limit, const QString& what) {
        if (kept || limit.value == 0)
            return;
        (limit.sure ? failures : notes) << what;
    }
    void checkAtMost(double value, const Limit& limit, const QString& what) {
        // The small tolerance stops a value that equals the limit, but was computed in floating
        // point, from counting as a break; the text reads, for example, width 1920 over 1280.
        check(value <= limit.value + 1e-6, limit,
              QStringLiteral("%1 %2 over %3").arg(what).arg(value).arg(limit.value));
    }
};

struct DeviceCase {
    int row = 0;
    int source = 0; // index into kSources
    QString label;
};

// gtest prints a case by its label in its messages.
void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.label.toStdString();
}

// Every profile row up to kLastDeviceRow, plus the DVD rows, each paired with both sources and
// labelled like row12_wide.
std::vector<DeviceCase> deviceCases() {
    std::vector<int> rows;
    for (int row = 0; row <= kLastDeviceRow; ++row) {
        if (Catalogue::row(ProfileIndex(row))->kind == RowKind::Profile)
            rows.push_back(row);
    }
    rows.insert(rows.end(), std::begin(kDvdRows), std::end(kDvdRows));
    std::vector<DeviceCase> cases;
    for (int row : rows) {
        for (int source = 0; source < static_cast<int>(std::size(kSources)); ++source)
            cases.push_back({row, source,
                             QStringLiteral("row%1_%2")
                                 .arg(row)
                                 .arg(QLatin1StringView(kSources[source].name))});
    }
    return cases;
}

class DeviceRows : public ::testing::TestWithParam<DeviceCase> {};

} // namespace

TEST_P(DeviceRows, MakeAFileTheDevicePlays) {
    const DeviceCase& c = GetParam();
    const Source& kind = kSources[c.source];
    QString error;
    const QString source = sourceFile(kind, &error);
    ASSERT_FALSE(source.isEmpty()) << error.toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The temporary folder is the job's program folder; it holds a link to the built fp.dll and
    // receives the output.
    ASSERT_TRUE(QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/fp.dll"),
                            QDir(folder.path()).filePath(QStringLiteral("fp.dll"))));
    const QString caption = QString::fromLatin1(Catalogue::row(ProfileIndex(c.row))->caption);

    // The options the row's option set proposes, with no change by the test.
    const auto options = test::optionsOfRow(ProfileIndex(c.row));
    ASSERT_TRUE(options);
    EncoderJob job;
    job.profileIndex = ProfileIndex(c.row);
    job.inputPath = source;
    job.durationSeconds = 3;
    job.outputPath =
        QDir(folder.path()).filePath(u"device clip" + Catalogue::outputExtension(caption));
    job.programFolder = folder.path();
    job.threads = 1;
    const test::EncoderRun run = test::runEncoderJob(job, *options);
    // Only the last 3000 characters of the run's output are printed, after the command line.
    ASSERT_EQ(run.exitCode, 0) << run.commandText.toStdString() << "\n"
                               << run.output.right(3000).toStdString();
    const Probe result = probe(job.outputPath, &error);
    ASSERT_FALSE(result.video.isEmpty()) << error.toStdString();

    const QString codec = result.video.value(QStringLiteral("codec_name")).toString();
    const int width = result.video.value(QStringLiteral("width")).toInt();
    const int height = result.video.value(QStringLiteral("height")).toInt();
    // r_frame_rate comes as a fraction, for example 25/1.
    const double frameRate =
        fraction(result.video.value(QStringLiteral("r_frame_rate")).toString());
    const auto [averageRate, highestSecond] = videoRates(result, frameRate);

    Findings findings;
    // Hardware players look for MPEG-4 Part 2 in AVI under the Xvid or DivX code.
    if (codec == u"mpeg4" && job.outputPath.endsWith(u".avi")) {
        const QString tag = result.video.value(QStringLiteral("codec_tag_string")).toString();
        // Any other code, or an empty one, fails the case whatever the device.
        if (tag != u"XVID" && tag != u"DX50")
            findings.failures << u"AVI tag " + tag;
    }

    const VideoLimits* limits = limitsOf(c.row, codec);
    if (limits != nullptr) {
        findings.checkAtMost(width, limits->width, QStringLiteral("width"));
        findings.checkAtMost(height, limits->height, QStringLiteral("height"));
        findings.checkAtMost(frameRate, limits->frameRate, QStringLiteral("frame rate"));
        // This applies only to families with one fixed rate. NTSC DVD needs 30000/1001 within
        // 1e-6, so 29.97 written as a decimal, which is about 3e-5 off, would fail.
        findings.check(
            limits->exactRate.value == 0 || std::abs(frameRate - limits->exactRate.value) < 1e-6,
            limits->exactRate, QStringLiteral("frame rate %1").arg(frameRate, 0, 'g', 8));
        const Limit ceiling = limits->videoKbits;
        findings.checkAtMost(averageRate / 1000, ceiling, QStringLiteral("video kbit/s"));
        // The busiest second may reach 1.5 times the ceiling and keeps the ceiling's sureness: 768
        // kbit/s allows 1152 in one second.
        findings.checkAtMost(highestSecond / 1000, {ceiling.value * 1.5, ceiling.sure},
                             QStringLiteral("video kbit/s over one second"));
        if (!result.audio.isEmpty()) {
            // The devices name the encoder's nominal rate; FFmpeg's AAC encoder asked for
            // 160 kbit/s averages 160.3 over three seconds.
            findings.checkAtMost(
                result.audio.value(QStringLiteral("bit_rate")).toString().toDouble() / 1000 / 1.01,
                limits->audioKbits, QStringLiteral("audio kbit/s (less 1%)"));
            findings.checkAtMost(
                result.audio.value(QStringLiteral("sample_rate")).toString().toDouble(),
                limits->sampleRate, QStringLiteral("sample rate"));
            findings.checkAtMost(result.audio.value(QStringLiteral("channels")).toInt(),
                                 limits->channels, QStringLiteral("channels"));
        }
    }

    // These checks run only for H.264 output that has limits.
    if (codec == u"h264" && limits != nullptr) {
        const QString profile = result.video.value(QStringLiteral("profile")).toString();
        const QString wanted = QLatin1StringView(limits->profile);
        const bool baseline = wanted == u"Baseline";
        // The limit of 1 is sure and nonzero, so a wrong profile always fails. A device that wants
        // Baseline also accepts Constrained Baseline.
        findings.check(profile == wanted || (baseline && profile == u"Constrained Baseline"),
                       {1, true}, u"profile " + profile);
        if (baseline && result.video.value(QStringLiteral("has_b_frames")).toInt() != 0)
            findings.failures << QStringLiteral("B-frames in a Baseline stream");
        const int claimed = result.video.value(QStringLiteral("level")).toInt();
        // The claimed level must not be above the device's: a claim of 30 against a limit of 31
        // passes.
        findings.checkAtMost(claimed, limits->level, QStringLiteral("level"));
        // The stream keeps the device's level whatever it claims.
        if (const Level* level = levelOf(static_cast<int>(limits->level.value))) {
            // Sizes round up to whole 16-pixel macroblocks: 854x480 gives 54 x 30 = 1620, exactly
            // level 3.0's limit, and 1920x1080 gives 120 x 68 = 8160.
            const int macroblocks = ((width + 15) / 16) * ((height + 15) / 16);
            // High Profile may use 5/4 of the table's rate, so level 4.1's 50000 becomes 62500
            // kbit/s.
            const double levelKbits = level->kbits * (profile == u"High" ? 1.25 : 1.0);
            // These checks take the sureness of the device's level, so under an unsure level they
            // only add notes, even though the table values are exact.
            findings.checkAtMost(macroblocks, {double(level->frameMacroblocks), limits->level.sure},
                                 QStringLiteral("macroblocks per picture"));
            findings.checkAtMost(macroblocks * frameRate,
                                 {double(level->macroblocksPerSecond), limits->level.sure},
                                 QStringLiteral("macroblocks per second"));
            findings.checkAtMost(averageRate / 1000, {levelKbits, limits->level.sure},
                                 QStringLiteral("level kbit/s"));
            findings.checkAtMost(highestSecond / 1000, {levelKbits * 1.5, limits->level.sure},
                                 QStringLiteral("level kbit/s over one second"));
        }
        // x264 writes its settings into the stream; "b_pyramid=0" says no B-frame is a reference.
        if (limits->noBPyramid) {
            // Searches the whole file for the settings text x264 writes. A stream without that
            // text fails, because its B-pyramid setting cannot be read.
            QFile file(job.outputPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (!bytes.contains("x264 - core"))
                findings.failures << QStringLiteral("no x264 settings in the stream");
            else if (!bytes.contains("b_pyramid=0"))
                findings.failures << QStringLiteral("B-pyramid");
        }
    }

    // Writes one DEVICE| line per case to stdout, flushed at once, whether the case passes or
    // fails; unsure breaks appear in brackets.
    std::printf(
        "DEVICE| %-16s | %-46s | %-10s | %4dx%-4d | %6.3f fps | %7.0f kbit/s | %s%s\n",
        qPrintable(c.label), qPrintable(caption), qPrintable(codec), width, height, frameRate,
        averageRate / 1000,
        findings.failures.isEmpty() ? "PASS" : qPrintable(u"FAIL " + findings.failures.join(u"; ")),
        findings.notes.isEmpty() ? ""
                                 : qPrintable(u" (unsure: " + findings.notes.join(u"; ") + u')'));
    std::fflush(stdout);
    // Only sure breaks fail the case. The message adds the family's source for its limits and the
    // command line.
    EXPECT_TRUE(findings.failures.isEmpty()) << findings.failures.join(u"; ").toStdString() << "\n"
                                             << (limits ? limits->source : "") << "\n"
                                             << run.commandText.toStdString();
}

// Each case is named by its label, so a gtest filter can pick a case by row and source.
INSTANTIATE_TEST_SUITE_P(EveryDeviceRow, DeviceRows, ::testing::ValuesIn(deviceCases()),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             return info.param.label.toStdString();
                         });
