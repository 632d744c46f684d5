// The rows of today's formats and devices convert a wide H.264/AAC clip and a 4:3 MPEG-2/MP2
// clip through the real fp.dll and FFmpeg into files that ffprobe reads with the row's
// container, codecs, profile and picture size, and that decode to their end without an error.
// The rows that copy streams hand over the source's packets unchanged.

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
#include <QHash>
#include <QSize>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace vidora;

namespace {

constexpr int kClipSeconds = 2;

struct Source {
    const char* name;
    const char* file;
    int width;
    int height;
    const char* videoCodec;
    const char* audioCodec;
    const char* arguments; // FFmpeg's, after "-y", before the file
};

const Source kWide{"wide",
                   "wide h264.mp4",
                   960,
                   540,
                   "h264",
                   "aac",
                   "-f lavfi -i testsrc2=size=960x540:rate=25:duration=2 "
                   "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 "
                   "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest"};
const Source kFourThree{"fourthree",
                        "four three mpeg2.mpg",
                        640,
                        480,
                        "mpeg2video",
                        "mp2",
                        "-f lavfi -i testsrc=size=640x480:rate=25:duration=2 "
                        "-f lavfi -i sine=frequency=330:sample_rate=48000:duration=2 -ac 2 "
                        "-c:v mpeg2video -q:v 4 -aspect 4:3 -c:a mp2 -b:a 192k -shortest"};

// What a row makes. "copy" stands for the source's own codec; an empty video codec for no
// picture. A box of 0x0 keeps the source's size.
struct Expected {
    int item;
    const char* caption;
    const char* extension;
    const char* format; // one of ffprobe's format names
    const char* videoCodec;
    const char* audioCodec;
    int boxWidth = 0;
    int boxHeight = 0;
    const char* videoProfile = ""; // "" for any
    int highestLevel = 0;          // 0 for any
    const char* videoTag = "";     // "" for any
    int sampleRate = 0;            // 0 for any
};

// clang-format off
const Expected kRows[] = {
    {103, "MP4 H.264/AAC Movie, Original Size", ".mp4", "mp4", "h264", "aac", 0, 0, "High"},
    {104, "MP4 H.264/AAC Movie, 1080p", ".mp4", "mp4", "h264", "aac", 1920, 1080, "High"},
    {105, "MP4 H.264/AAC Movie, 720p", ".mp4", "mp4", "h264", "aac", 1280, 720, "High"},
    {106, "MP4 H.265/AAC Movie (plays on Apple devices)", ".mp4", "mp4", "hevc", "aac", 0, 0, "Main", 0, "hvc1"},
    {107, "MKV H.265/Opus Movie", ".mkv", "matroska", "hevc", "opus", 0, 0, "Main", 0, "", 48000},
    {108, "WebM VP9/Opus Movie (plays in every browser)", ".webm", "webm", "vp9", "opus", 0, 0, "", 0, "", 48000},
    {109, "WebM AV1/Opus Movie", ".webm", "webm", "av1", "opus", 0, 0, "", 0, "", 48000},
    {110, "iPhone and iPad Movie, H.264 1080p", ".mp4", "mp4", "h264", "aac", 1920, 1080, "High", 42},
    {111, "Android Phone and Tablet Movie, H.264 720p", ".mp4", "mp4", "h264", "aac", 1280, 720, "Main", 41},
    {112, "Video Site Upload, 1080p", ".mp4", "mp4", "h264", "aac", 1920, 1080, "High", 0, "", 48000},
    {113, "Copy Streams to MP4 (no re-encoding)", ".mp4", "mp4", "copy", "copy"},
    {114, "Copy Streams to MKV (no re-encoding)", ".mkv", "matroska", "copy", "copy"},
    {115, "Copy the Video, Re-encode the Sound to AAC", ".mp4", "mp4", "copy", "aac"},
    {116, "Opus Audio", ".opus", "ogg", "", "opus", 0, 0, "", 0, "", 48000},
    {117, "FLAC Audio (lossless)", ".flac", "flac", "", "flac"},
    {118, "Apple Lossless Audio", ".m4a", "mp4", "", "alac"},
    {119, "Fits in 10 MB, for Chat Apps", ".mp4", "mp4", "h264", "aac", 0, 0, "High", 0, "", 48000},
    {120, "Fits in 25 MB, for E-mail", ".mp4", "mp4", "h264", "aac", 0, 0, "High", 0, "", 48000},
};
// clang-format on

// Made once per build folder; cases running side by side each write their own file first.
QString sourceFile(const Source& source, QString* error) {
    const QString folder = QCoreApplication::applicationDirPath() + u"/todays formats sources";
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(source.file));
    if (QFileInfo::exists(path))
        return path;
    const QString ownName = QStringLiteral("%1/.%2.%3")
                                .arg(folder)
                                .arg(QCoreApplication::applicationPid())
                                .arg(QString::fromLatin1(source.file));
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    arguments << QString::fromLatin1(source.arguments).split(u' ', Qt::SkipEmptyParts) << ownName;
    if (test::runProgram(QStringLiteral("ffmpeg"), arguments, 120000, error) != 0)
        return {};
    return QFile::rename(ownName, path) || QFileInfo::exists(path) ? path : QString();
}

// ffprobe's "key=value" lines: the format's under "format.", each stream's under
// "<codec_type>." (the first stream of a type).
std::map<QString, QString> probe(const QString& path) {
    QString output;
    test::runProgram(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-show_entries"),
                      QStringLiteral("format=format_name,duration:stream=codec_type,codec_name,"
                                     "profile,level,width,height,codec_tag_string,sample_rate,"
                                     "pix_fmt,sample_aspect_ratio"),
                      QStringLiteral("-of"), QStringLiteral("default=nw=0"), path},
                     60000, &output);
    std::map<QString, QString> facts;
    std::map<QString, QString> section;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        if (text == u"[STREAM]" || text == u"[FORMAT]") {
            section.clear();
        } else if (text == u"[/STREAM]" || text == u"[/FORMAT]") {
            const QString prefix =
                text == u"[/FORMAT]" ? QStringLiteral("format") : section[u"codec_type"_qs];
            for (const auto& [key, value] : section)
                facts.try_emplace(prefix + u'.' + key, value);
        } else if (const qsizetype equals = text.indexOf(u'='); equals > 0) {
            section[text.left(equals)] = text.mid(equals + 1);
        }
    }
    return facts;
}

struct Packet {
    double seconds;
    QString hash;
};

// The packets of the first stream of a type, with their times, from FFmpeg's framemd5 list.
std::vector<Packet> timedPackets(const QString& path, const QString& stream) {
    QString output;
    test::runProgram(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-i"), path, QStringLiteral("-map"), u"0:" + stream + u":0",
                      QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                      QStringLiteral("framemd5"), QStringLiteral("-")},
                     60000, &output);
    std::vector<Packet> packets;
    double timeBase = 0;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"#tb 0:")) {
            const QStringList fraction = line.mid(6).trimmed().split(u'/');
            if (fraction.size() == 2)
                timeBase = fraction[0].toDouble() / fraction[1].toDouble();
            continue;
        }
        const QStringList fields = line.split(u',');
        if (line.startsWith(u'#') || fields.size() != 6)
            continue;
        packets.push_back({fields[2].trimmed().toDouble() * timeBase, fields[5].trimmed()});
    }
    return packets;
}

// The packets' hashes of the first stream of a type, in order.
QStringList packetHashes(const QString& path, const QString& stream) {
    QStringList hashes;
    for (const Packet& packet : timedPackets(path, stream))
        hashes << packet.hash;
    return hashes;
}

// The size a picture of the source's has once scaled into the box: its shape kept, never
// enlarged, sides even.
QSize boxedSize(const Source& source, const Expected& row) {
    if (row.boxWidth == 0 || (source.width <= row.boxWidth && source.height <= row.boxHeight))
        return {source.width, source.height};
    const double scale =
        std::min(double(row.boxWidth) / source.width, double(row.boxHeight) / source.height);
    const auto even = [](double side) { return int(side / 2) * 2; };
    return {even(source.width * scale), even(source.height * scale)};
}

// A clip of the job: from `start` for `seconds`, or the whole file for 0 seconds.
struct Clip {
    int start = 0;
    int seconds = 0;
};

test::EncoderRun convert(const Expected& row, const QString& input, const QString& folder,
                         const std::function<void(OptionSheet&)>& change = {}, Clip clip = {}) {
    const ProfileIndex index = Catalogue::profileIndex(row.item);
    const auto options = test::optionsOfRow(index, [&](OptionSheet& sheet) {
        if (change)
            change(sheet);
        return true;
    });
    if (!options)
        return {};
    EncoderJob job;
    job.profileIndex = index;
    job.inputPath = input;
    job.startSeconds = clip.start;
    job.durationSeconds = clip.seconds > 0 ? clip.seconds : kClipSeconds + 1;
    job.wholeFile = clip.seconds == 0;
    job.outputPath =
        QDir(folder).filePath(u"-it's ü out" + Catalogue::outputExtension(*Catalogue::row(index)));
    job.programFolder = QStringLiteral(VIDORA_PROGRAM_DIR);
    job.statsFolder = folder;
    job.threads = 2;
    return test::runEncoderJob(job, *options, 600000);
}

// Decodes every stream to the end; the errors FFmpeg reports on the way.
QString decodingErrors(const QString& path) {
    QString output;
    const int code =
        test::runProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                          QStringLiteral("-")},
                         120000, &output);
    return code == 0 ? output.trimmed() : QStringLiteral("exit %1: %2").arg(code).arg(output);
}

struct Case {
    Expected row;
    const Source* source;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Expected& row : kRows)
        for (const Source* source : {&kWide, &kFourThree})
            all.push_back({row, source});
    return all;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << "item " << c.row.item << " on " << c.source->name;
}

class TodaysFormats : public ::testing::TestWithParam<Case> {};

} // namespace

TEST(TodaysFormatsRows, FollowTheOlderRowsWithTheirOwnExtensions) {
    const ProfileRow* header = Catalogue::row(Catalogue::profileIndex(102));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->kind, RowKind::Header);
    EXPECT_TRUE(Catalogue::outputExtension(*header).isEmpty());
    for (const Expected& row : kRows) {
        const ProfileRow* found = Catalogue::row(Catalogue::profileIndex(row.item));
        ASSERT_NE(found, nullptr) << row.item;
        EXPECT_STREQ(found->caption, row.caption);
        EXPECT_EQ(found->kind, RowKind::Profile);
        EXPECT_EQ(Catalogue::outputExtension(*found), QLatin1StringView(row.extension));
    }
    EXPECT_EQ(Catalogue::rowCount(), std::size(kRows) + 102) << "every row of the family";
}

TEST_P(TodaysFormats, ConvertsIntoWhatTheRowNames) {
    const Expected& row = GetParam().row;
    const Source& source = *GetParam().source;
    QString error;
    const QString input = sourceFile(source, &error);
    ASSERT_FALSE(input.isEmpty()) << error.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const test::EncoderRun run = convert(row, input, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.commandText.toStdString() << "\n"
                               << run.output.right(3000).toStdString();
    auto facts = probe(run.file);
    const auto fact = [&facts](const char* key) { return facts[QString::fromLatin1(key)]; };
    SCOPED_TRACE(run.commandText.toStdString());

    EXPECT_TRUE(fact("format.format_name").split(u',').contains(QLatin1StringView(row.format)))
        << fact("format.format_name").toStdString();
    EXPECT_NEAR(fact("format.duration").toDouble(), kClipSeconds, 0.25);
    EXPECT_EQ(decodingErrors(run.file), QString());

    const QString videoCodec = QLatin1StringView(row.videoCodec) == u"copy"
                                   ? QString::fromLatin1(source.videoCodec)
                                   : QString::fromLatin1(row.videoCodec);
    EXPECT_EQ(fact("video.codec_name"), videoCodec);
    if (!videoCodec.isEmpty()) {
        const QSize size = boxedSize(source, row);
        EXPECT_EQ(fact("video.width").toInt(), size.width());
        EXPECT_EQ(fact("video.height").toInt(), size.height());
        if (videoCodec == u"h264" || videoCodec == u"hevc") {
            EXPECT_EQ(fact("video.pix_fmt"), QStringLiteral("yuv420p"));
        }
    }
    if (*row.videoProfile != '\0') {
        EXPECT_EQ(fact("video.profile"), QLatin1StringView(row.videoProfile));
    }
    if (row.highestLevel > 0) {
        EXPECT_GT(fact("video.level").toInt(), 0);
        EXPECT_LE(fact("video.level").toInt(), row.highestLevel);
    }
    if (*row.videoTag != '\0') {
        EXPECT_EQ(fact("video.codec_tag_string"), QLatin1StringView(row.videoTag));
    }

    QString audioCodec = QLatin1StringView(row.audioCodec) == u"copy"
                             ? QString::fromLatin1(source.audioCodec)
                             : QString::fromLatin1(row.audioCodec);
    // MP4 names MPEG audio of every layer alike; readers take MP2 for MP3 there (the packets
    // are compared below).
    if (audioCodec == u"mp2" && QLatin1StringView(row.format) == u"mp4")
        audioCodec = QStringLiteral("mp3");
    EXPECT_EQ(fact("audio.codec_name"), audioCodec);
    if (row.sampleRate > 0) {
        EXPECT_EQ(fact("audio.sample_rate").toInt(), row.sampleRate);
    }

    // Copied streams are the source's packets, unchanged.
    for (const char* stream : {"v", "a"}) {
        const bool copied =
            QLatin1StringView(stream == std::string_view("v") ? row.videoCodec : row.audioCodec) ==
            u"copy";
        if (!copied)
            continue;
        const QStringList original = packetHashes(input, QLatin1StringView(stream));
        ASSERT_FALSE(original.isEmpty());
        // Every packet of the source in its order. A reader of the source leaves out a packet
        // that starts before its time zero (AAC's priming), which another container keeps.
        const QStringList written = packetHashes(run.file, QLatin1StringView(stream));
        EXPECT_TRUE(written.join(u',').contains(original.join(u','))) << stream;
        EXPECT_LE(written.size(), original.size() + 1) << stream;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TodaysFormats, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "item" + std::to_string(info.param.row.item) + "_" +
                                    info.param.source->name;
                         });

// A job of its own folder on a generated source.
class TodaysFormatsJob : public ::testing::Test {
protected:
    QString sourceOf(const Source& source) {
        QString error;
        const QString path = sourceFile(source, &error);
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        EXPECT_TRUE(folder.isValid());
        return folder.isValid() ? path : QString();
    }
    QTemporaryDir folder;
};

// A picture is scaled into the chosen box whole: a 4:3 picture in a 16:9 box takes the box's
// height and its own shape, with no bars.
TEST_F(TodaysFormatsJob, APictureKeepsItsShapeInTheBoxWithoutBars) {
    const QString input = sourceOf(kFourThree);
    ASSERT_FALSE(input.isEmpty());
    const test::EncoderRun run = convert(kRows[2], input, folder.path(), [](OptionSheet& sheet) {
        sheet.SetValue(sheet.itemAt(kVideoSize), QStringLiteral("640x360"));
    });
    ASSERT_EQ(run.exitCode, 0) << run.output.right(3000).toStdString();
    auto facts = probe(run.file);
    EXPECT_EQ(facts[u"video.width"_qs], QStringLiteral("480"));
    EXPECT_EQ(facts[u"video.height"_qs], QStringLiteral("360"));
    EXPECT_EQ(facts[u"video.sample_aspect_ratio"_qs], QStringLiteral("1:1"));
}

// A minute of a 1280x720 picture full of noise, which takes every bit it is given.
const Source kNoisyMinute{
    "noisy",
    "noisy minute 720p.mp4",
    1280,
    720,
    "h264",
    "aac",
    "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=60,noise=alls=40:allf=t "
    "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 -ac 2 "
    "-c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p -c:a aac "
    "-shortest"};

TEST_F(TodaysFormatsJob, TenMegabytesOfAMinuteFillTheSizeWithoutGoingOver) {
    const QString input = sourceOf(kNoisyMinute);
    ASSERT_FALSE(input.isEmpty());
    const Expected fits{119, "Fits in 10 MB, for Chat Apps", ".mp4", "mp4", "h264", "aac"};
    ASSERT_STREQ(Catalogue::row(Catalogue::profileIndex(fits.item))->caption, fits.caption);
    QString target;
    const test::EncoderRun run = convert(fits, input, folder.path(), [&target](OptionSheet& sheet) {
        target = sheet.itemAt(kVideoBitrate)->value();
    });
    EXPECT_EQ(target, QStringLiteral("10 MB"));
    ASSERT_EQ(run.exitCode, 0) << run.output.right(3000).toStdString();
    const qint64 size = QFileInfo(run.file).size();
    std::printf("FITS| 60 s of 1280x720 into 10 MB: %.3f MB\n", size / 1e6);
    EXPECT_GE(size, 9'400'000);
    EXPECT_LE(size, 10'000'000);
    auto facts = probe(run.file);
    EXPECT_NEAR(facts[u"format.duration"_qs].toDouble(), 60, 0.5);
    // Nothing of the two passes is left beside the file.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("-it's ü out.mp4"), QStringLiteral("curconvert.log")}));
}

namespace {

// Where the output's packets begin in the source's: they must follow each other there as in
// the output. -1 when the output's are not a run of the source's.
int runInSource(const std::vector<Packet>& source, const std::vector<Packet>& output) {
    if (output.empty())
        return -1;
    for (std::size_t at = 0; at + output.size() <= source.size(); ++at) {
        if (source[at].hash != output.front().hash)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < output.size() && same; ++i)
            same = source[at + i].hash == output[i].hash;
        if (same)
            return int(at);
    }
    return -1;
}

} // namespace

// A minute of 1280x720 with keyframes at 0, 17 and 34 s only.
const Source kSparseKeyframes{"sparse",
                              "sparse keyframes.mp4",
                              1280,
                              720,
                              "h264",
                              "aac",
                              "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=60 "
                              "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 "
                              "-ac 2 -c:v libx264 -preset ultrafast -g 100000 -sc_threshold 0 "
                              "-force_key_frames 0,17,34 -pix_fmt yuv420p -c:a aac -shortest"};

TEST_F(TodaysFormatsJob, ACopyingCutStartsAtTheKeyframeBeforeTheStartWithTheSourcesPackets) {
    const QString input = sourceOf(kSparseKeyframes);
    ASSERT_FALSE(input.isEmpty());
    const Expected copyRow{113,   "Copy Streams to MP4 (no re-encoding)", ".mp4", "mp4", "copy",
                           "copy"};
    ASSERT_EQ(Catalogue::row(Catalogue::profileIndex(copyRow.item))->shape.shape,
              Shape::CopiedStreams);
    const test::EncoderRun run = convert(copyRow, input, folder.path(), {}, {20, 20});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString cut = run.file;

    // From the keyframe at 17 s to the chosen end at 40 s.
    auto facts = probe(cut);
    EXPECT_NEAR(facts[u"format.duration"_qs].toDouble(), 23, 0.1);

    const std::vector<Packet> sourceVideo = timedPackets(input, QStringLiteral("v"));
    const std::vector<Packet> cutVideo = timedPackets(cut, QStringLiteral("v"));
    ASSERT_GT(cutVideo.size(), 500u);
    const int videoAt = runInSource(sourceVideo, cutVideo);
    ASSERT_GE(videoAt, 0) << "the cut's video packets are not the source's";
    EXPECT_NEAR(sourceVideo[std::size_t(videoAt)].seconds, 17.0, 0.001);
    EXPECT_NEAR(cutVideo.front().seconds, 0.0, 0.001);

    const std::vector<Packet> sourceSound = timedPackets(input, QStringLiteral("a"));
    const std::vector<Packet> cutSound = timedPackets(cut, QStringLiteral("a"));
    const int soundAt = runInSource(sourceSound, cutSound);
    ASSERT_GE(soundAt, 0) << "the cut's sound packets are not the source's";
    EXPECT_NEAR(sourceSound[std::size_t(soundAt)].seconds, 17.0, 0.05);
}
