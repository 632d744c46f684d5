// fp.dll and mp.dll from the program folder, running the real FFmpeg and MPlayer on clips made
// for each test.

#include "base/CommandLineText.h"
#include "engine/ConversionProgress.h"
#include "launcher/EncoderOutput.h"
#include "launcher/OutputFiles.h"
#include "launcher/OutputReport.h"
#include "support/EventLoop.h"
#include "support/Processes.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vidora {
namespace {

// End-to-end tests that start the two launchers as real processes under GoogleTest and judge their
// work with ffprobe, the statistics file and /proc. The helpers above the fixtures make clips with
// ffmpeg, run a tool to its end with its output merged, and read back streams, hashes, pixels and
// permission bits. LauncherTest gives a test a temporary folder and a program folder that holds
// the statistics file, and it builds the encoder's arguments from a profile's text as a command
// line would. StoppedJobTest adds a ten-second job read at playing speed, so a test can stop it
// midway. FullDiskTest adds a small tmpfs.
const QString ProgramFolder = QStringLiteral(VIDORA_PROGRAM_DIR);
const QString Encoder = ProgramFolder + "/fp.dll";
const QString Player = ProgramFolder + "/mp.dll";

// Result of runTool. When the process never starts, exitCode stays -1, crashed stays false and
// output holds Qt's error text instead of anything from the tool.
struct ToolRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray output; // standard output and error together
};

// Blocks until the tool ends: up to 10 s to start and 180 s to finish. Output is read only after
// the wait, so a test sees all of it at once, with no partial reads.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                const QString& workingFolder = {}) {
    QProcess process;
    // Error and ordinary output share one buffer, so a test can search for a launcher message and
    // an FFmpeg message in the same bytes.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(program, arguments);
    ToolRun run;
    // On a start failure the test gets the reason as output; no exit code is read from a process
    // that never ran.
    if (!process.waitForStarted(10000)) {
        run.output = process.errorString().toUtf8();
        return run;
    }
    // Standard input stays open and silent, as the program's key channel does: its end would
    // tell fp.dll that the program is gone.
    process.waitForFinished(180000);
    run.exitCode = process.exitCode();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.output = process.readAll();
    return run;
}

// A clip of testsrc pictures with a stereo tone. With redTail > 0 its last seconds are plain
// red, so a test can tell where a conversion started.
void makeClip(const QString& path, int seconds, const QString& size = "640x480", int redTail = 0) {
    // Example: seconds 11 and redTail 3 give 8 s of testsrc, then 3 s of red, under 11 s of sine
    // tone, so the red starts at 8 s.
    QStringList arguments = {"-v", "error", "-y"};
    const QString rate = QStringLiteral(":rate=25:duration=");
    arguments << "-f"
              << "lavfi"
              << "-i"
              << "testsrc=size=" + size + rate + QString::number(seconds - redTail);
    // The second video input exists only for a red tail; without one, inputs are testsrc and sine
    // only.
    if (redTail > 0) {
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << "color=c=red:size=" + size + rate + QString::number(redTail);
    }
    arguments << "-f"
              << "lavfi"
              << "-i"
              << "sine=frequency=440:sample_rate=44100:duration=" + QString::number(seconds);
    if (redTail > 0) {
        // Concatenation joins the testsrc and red pictures into a single video stream [v], and the
        // sound is taken from input 2, the sine. Without a tail, ffmpeg's own stream choice picks
        // the single video and audio inputs.
        arguments << "-filter_complex"
                  << "[0:v][1:v]concat=n=2:v=1:a=0[v]"
                  << "-map"
                  << "[v]"
                  << "-map"
                  << "2:a";
    }
    // At 25 pictures a second, -g 25 puts a key frame in every second; the sound is stereo 16-bit
    // PCM.
    arguments << "-ac"
              << "2"
              << "-c:v"
              << "mpeg4"
              << "-q:v"
              << "4"
              << "-g"
              << "25"
              << "-c:a"
              << "pcm_s16le" << path;
    // Uses ffmpeg from PATH, not the launcher, so a clip never depends on the code under test.
    const ToolRun run = runTool("ffmpeg", arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
}

// Stream and format data of a file as JSON. When ffprobe fails, its output is not JSON and the
// result is an empty object, so later lookups give empty strings and zeros.
QJsonObject probe(const QString& path) {
    const ToolRun run =
        runTool("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    return QJsonDocument::fromJson(run.output).object();
}

// The first stream of the given codec type, or an empty object when there is none; tests use that
// emptiness to prove a file has no video.
QJsonObject streamOfType(const QJsonObject& probed, const QString& type) {
    for (const QJsonValue& stream : probed["streams"].toArray()) {
        if (stream["codec_type"].toString() == type) {
            return stream.toObject();
        }
    }
    return {};
}

// ffprobe gives the duration as text; a missing duration reads as 0.
double durationOf(const QJsonObject& probed) {
    return probed["format"].toObject()["duration"].toString().toDouble();
}

// The lines of the statistics file as the progress display splits them, the last piece
// (after the final line end) dropped.
QStringList statisticsLines(const QString& path) {
    // An unreadable or absent file gives no lines, which tests read as "no statistics yet".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList pieces = QString::fromUtf8(file.readAll()).split('\n');
    // Example: "a\nb\n" splits into "a", "b" and "", and the trailing "" goes; an unfinished last
    // line without a line end goes too. An empty file splits into one "" and so gives no lines.
    pieces.removeLast();
    return pieces;
}

// SHA-256 of the whole file; empty when it cannot be read, which never equals a real hash.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The first picture of a file squeezed to one pixel: its red, green and blue.
QByteArray firstPixel(const QString& path) {
    // The picture is scaled to 1x1 and written as rgb24 to standard output, so a good result is
    // three bytes; anything else means ffmpeg failed.
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-vf", "scale=1:1", "-f",
                             "rawvideo", "-pix_fmt", "rgb24", "-"});
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

// A file's permission bits; 0 when it is not there.
unsigned modeOf(const QString& path) {
    struct stat status {};
    // The mask 07777 keeps the permission, set-id and sticky bits and drops the file type: a plain
    // file with mode 0100644 gives 0644.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the umask for the life of the object (a started tool inherits it).
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back, so the change ends with the
    // object's scope. Copies are forbidden so that only one object restores the mask.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};

// Direct children of a process, read from Linux's /proc list of the main task's children, which
// holds ids separated by spaces. Trimming drops the trailing space and line end. When the process
// is gone the file cannot be opened and the list is empty.
QList<qint64> childrenOf(qint64 processId) {
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(processId));
    QList<qint64> children;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& id : file.readAll().split(' ')) {
            if (!id.trimmed().isEmpty()) {
                children << id.trimmed().toLongLong();
            }
        }
    }
    return children;
}

using test::waitFor;

// Base fixture: one temporary folder per test, with a program folder inside it whose name has a
// space and a non-ASCII letter, so paths with both reach the tools.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing or non-executable launcher stops the test here, before any clip is made.
        ASSERT_TRUE(QFileInfo(Encoder).isExecutable()) << Encoder.toStdString();
        ASSERT_TRUE(QFileInfo(Player).isExecutable()) << Player.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/program folder ä";
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The statistics file lives inside the program folder, so listings of the temporary folder
        // show only "program folder ä" in its place.
        m_statistics = m_folder + "/curconvert.log";
    }

    // The encoder's command line of the program for a profile part whose output is "OUT".
    QStringList encoderLine(const QString& input, const QString& profilePart,
                            const QString& output) const {
        // Example: the part ' -f mp3 "OUT"' with output /t/a.mp3 becomes the text "<Encoder>" -i
        // "<input>" -f mp3 "/t/a.mp3" -threads  2 -vstats_file "<statistics>".
        QString part = profilePart;
        part.replace("OUT", output);
        // The threads and statistics options come after the output path, just as in the text the
        // program builds, so the launcher receives options behind its output.
        const QString text = '"' + Encoder + "\" -i \"" + input + '"' + part +
                             " -threads  2 -vstats_file \"" + m_statistics + '"';
        // Splitting the text with the program's own rules keeps quoted paths with spaces and
        // apostrophes as single arguments.
        QStringList arguments = vidora::splitCommandLine(text);
        // The first piece is the encoder's own path; QProcess takes the program apart from its
        // arguments.
        arguments.removeFirst();
        return arguments;
    }

    // A started encoder with the given arguments; its standard output and error are discarded.
    void startEncoder(QProcess& process, const QStringList& arguments) {
        // Output goes to the null device so a long job never fills a pipe nobody reads. Standard
        // input stays a pipe, so a test can still send keys with write.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(Encoder, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Waits until the encoder has written statistics, so it is really encoding.
    void waitUntilEncoding() {
        // Polls for up to 30 s; a statistics line appears only once FFmpeg has encoded at least
        // one picture.
        ASSERT_TRUE(waitFor([&] { return !statisticsLines(m_statistics).isEmpty(); }, 30000));
    }

    // Removed with everything in it when the fixture ends, which also cleans up private folders
    // left by killed jobs.
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_statistics;
};

// One row of a video profile and what ffprobe must report for the file it makes.
struct VideoShape {
    const char* name;
    const char* profilePart; // "OUT" stands for the output path
    const char* ending;
    const char* videoCodec;
    // The size as ffprobe reports it, which need not be the size asked for: the row that asks for
    // 720x405 expects 720x406.
    int width;
    int height;
    const char* audioCodec; // "" for none
    // The expected rate, which may differ from the profile's -ar: FlashAt48000 asks for 48000 and
    // expects 44100. A value of 0 skips the check.
    int sampleRate;
};

// Profile rows of each shape, some with values a user may choose that the tool must fit.
const VideoShape VideoShapes[] = {
    {"iPadX264",
     " -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6 "
     "  -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 3 -s 1024x768 -aspect 4:3 -acodec "
     "libfaac \"OUT\"",
     ".mp4", "h264", 1024, 768, "aac", 44100},
    {"iPodXvid",
     " -f mp4 -vcodec  libxvid  -aspect 4:3   -ab 64000  -ac 2 -ar 44100 -b 512000 -r 25 -ss 0 "
     "-t 3 -s 320x240 -aspect 4:3 -acodec libfaac \"OUT\"",
     ".mp4", "mpeg4", 320, 240, "aac", 44100},
    {"iPhoneX264At720x405",
     " -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6 "
     "  -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 3 -s 720x405 -aspect 16:9 -acodec "
     "libfaac \"OUT\"",
     ".mp4", "h264", 720, 406, "aac", 44100},
    {"Psp",
     " -f psp -vcodec   mpeg4  -ab 64000  -ac 2 -ar 24000 -b 512000 -r 29.97 -ss 0 -t 3 -s "
     "368x208 -aspect 4:3 -acodec libfaac \"OUT\"",
     ".mp4", "mpeg4", 368, 208, "aac", 24000},
    {"WindowsMedia", "  -vcodec wmv2 -b 768000 -r 25 -ss 0 -t 3 -s 320x240 -acodec wmav2 \"OUT\"",
     ".wmv", "wmv2", 320, 240, "wmav2", 44100},
    {"WiiMjpegPcm",
     "   -vcodec mjpeg  -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 3 -s 720x480 "
     "-aspect 4:3 -acodec pcm_s16le \"OUT\"",
     ".avi", "mjpeg", 720, 480, "pcm_s16le", 44100},
    {"Phone3gp",
     "   -vcodec h263  -f 3gp -ac 1 -ar 8000 -ab 12.2k    -b 64000 -r 15 -ss 0 -t 3 -s 176x144 "
     "-aspect 4:3 -acodec libfaac \"OUT\"",
     ".3gp", "h263", 176, 144, "aac", 8000},
    {"Phone3g2",
     " -f 3g2  -vcodec h263  -ac 1 -ar 8000 -ab 12.2k    -b 64000 -r 15 -ss 0 -t 3 -s 176x144 "
     "-aspect 4:3 -acodec libfaac \"OUT\"",
     ".3g2", "h263", 176, 144, "aac", 8000},
    {"FlashAt48000",
     "  -ab 64000  -ac 2 -ar 48000 -b 512000 -r 25 -ss 0 -t 3 -s 320x240 -acodec libmp3lame "
     "\"OUT\"",
     ".flv", "flv1", 320, 240, "mp3", 44100},
    {"SwfAt24000",
     "  -ab 64000  -ac 2 -ar 24000 -b 512000 -r 25 -ss 0 -t 3 -s 320x240 -acodec libmp3lame "
     "\"OUT\"",
     ".swf", "flv1", 320, 240, "mp3", 22050},
    {"DvdPal", " -target pal-dvd  -b 8000000 -r 25 -ss 0 -t 3 -s 720x576 \"OUT\"", ".mpg",
     "mpeg2video", 720, 576, "ac3", 48000},
    {"Mpeg1At8Fps",
     "   -vcodec mpeg1video  -ab 224000  -ac 2 -ar 8000 -b 1152000 -r 8 -ss 0 -t 3 -s 352x240 "
     "-acodec mp2 \"OUT\"",
     ".mpg", "mpeg1video", 352, 240, "mp2", 16000},
    {"CustomAviAc3At22050",
     " -f avi   -vcodec   mpeg4  -ab 128000  -ac 2 -ar 22050 -b 768000 -r 25 -ss 0 -t 3 -s "
     "1080x720 -aspect 16:9 -acodec ac3 \"OUT\"",
     ".avi", "mpeg4", 1080, 720, "ac3", 32000},
    {"AudioDisabled",
     " -f mp4  -vcodec  mpeg4  -ab 128000  -ac 2 -ar 44100 -b 512000 -r 25 -ss 0 -t 3 -s 320x240 "
     "-aspect 4:3 -acodec libfaac -an  \"OUT\"",
     ".mp4", "mpeg4", 320, 240, "", 0},
};

// GoogleTest prints a parameter with this in failure messages, so a failing row is named instead
// of dumped as bytes.
void PrintTo(const VideoShape& shape, std::ostream* stream) {
    *stream << shape.name;
}

// Runs WritesThePictureSoundAndStatistics once for each row of VideoShapes.
class VideoShapeTest : public LauncherTest, public ::testing::WithParamInterface<VideoShape> {};

TEST_P(VideoShapeTest, WritesThePictureSoundAndStatistics) {
    const VideoShape& shape = GetParam();
    // A double quote cannot stand in a path of the command line's text, so none is used here.
    const QString input = m_dir.path() + "/it's a -clip ä.avi";
    makeClip(input, 3);
    // The output goes to a folder of its own; its name keeps the same awkward characters and adds
    // the row's ending.
    const QString output = m_dir.path() + "/out folder/it's a -clip ä_New" + shape.ending;
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/out folder"));

    // Run from the program folder, the way the program starts the encoder.
    const ToolRun run = runTool(Encoder, encoderLine(input, shape.profilePart, output),
                                QProcessEnvironment::systemEnvironment(), m_folder);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Nothing stood after the output file where FFmpeg would have ignored it.
    EXPECT_FALSE(run.output.contains("Trailing option")) << run.output.toStdString();

    // ffprobe, not the launcher, decides codec, size and rate, so the checks hold whatever FFmpeg
    // wrote.
    const QJsonObject probed = probe(output);
    const QJsonObject video = streamOfType(probed, "video");
    EXPECT_EQ(video["codec_name"].toString(), shape.videoCodec);
    EXPECT_EQ(video["width"].toInt(), shape.width);
    EXPECT_EQ(video["height"].toInt(), shape.height);
    const QJsonObject audio = streamOfType(probed, "audio");
    EXPECT_EQ(audio["codec_name"].toString(), shape.audioCodec);
    // Rows without sound have an empty audioCodec, which matches the empty stream object, and a
    // rate of 0, which skips this.
    if (shape.sampleRate > 0) {
        EXPECT_EQ(audio["sample_rate"].toString().toInt(), shape.sampleRate);
    }
    if (QString(shape.ending) != ".swf") { // an SWF file states no duration
        EXPECT_NEAR(durationOf(probed), 3.0, 0.5);
    }

    const QStringList lines = statisticsLines(m_statistics);
    ASSERT_FALSE(lines.isEmpty());
    // The last statistics line must report about the whole 3 s clip, not a point partway through.
    EXPECT_NEAR(encodedSecondsOfStatsLine(lines.last()), 3.0, 0.5) << lines.last().toStdString();
}

// The lambda names each instance after its row, as in
// Rows/VideoShapeTest.WritesThePictureSoundAndStatistics/iPadX264.
INSTANTIATE_TEST_SUITE_P(Rows, VideoShapeTest, ::testing::ValuesIn(VideoShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// One audio-only profile row, its file ending and the codec ffprobe must report.
struct AudioShape {
    const char* name;
    const char* profilePart;
    const char* ending;
    const char* audioCodec;
};

const AudioShape AudioShapes[] = {
    {"Mp3", "  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame \"OUT\"", ".mp3",
     "mp3"},
    {"Ogg", "  -ab 320000  -ac 2 -ar 8000  -vn -f  ogg -acodec  libvorbis \"OUT\"", ".ogg",
     "vorbis"},
    {"Wave", "  -ab 128000  -ac 2 -ar 44100  -vn -f  wav -acodec  pcm_s16le \"OUT\"", ".wav",
     "pcm_s16le"},
    {"Aac", "  -ab 128000  -ac 2 -ar 44100  -vn -acodec  libfaac \"OUT\"", ".aac", "aac"},
    {"Wma", " -acodec wmav2 -vn \"OUT\"", ".wma", "wmav2"},
    {"M4a", "  -ab 128000  -ac 2 -ar 44100  -vn -acodec  libfaac \"OUT\"", ".m4a", "aac"},
};

void PrintTo(const AudioShape& shape, std::ostream* stream) {
    *stream << shape.name;
}

// Runs WritesTheSoundAndStatisticsLinesOfItsOwn once for each AudioShapes row.
class AudioShapeTest : public LauncherTest, public ::testing::WithParamInterface<AudioShape> {};

TEST_P(AudioShapeTest, WritesTheSoundAndStatisticsLinesOfItsOwn) {
    const AudioShape& shape = GetParam();
    const QString input = m_dir.path() + "/clip ä.avi";
    makeClip(input, 3, "320x240");
    const QString output = m_dir.path() + "/clip ä_New" + shape.ending;
    {
        // The last line of an earlier job.
        QFile earlier(m_statistics);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // A stale line at 99 s sits in the statistics file before the job starts.
        earlier.write(
            "frame=  999 q= 2.0 f_size=  1234 s_size=   456kB time= 99.000 br=  987.6kbits/s "
            "avg_br=  365.0kbits/s type= P\n");
    }

    // No working folder is given; the statistics path is absolute anyway.
    const ToolRun run = runTool(Encoder, encoderLine(input, shape.profilePart, output));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QJsonObject probed = probe(output);
    EXPECT_EQ(streamOfType(probed, "audio")["codec_name"].toString(), shape.audioCodec);
    // The profiles carry -vn, so the clip's video must not reach the output.
    EXPECT_TRUE(streamOfType(probed, "video").isEmpty());
    EXPECT_NEAR(durationOf(probed), 3.0, 0.5);

    const QStringList lines = statisticsLines(m_statistics);
    ASSERT_FALSE(lines.isEmpty());
    // The seconds must never fall from one line to the next. Had the stale line stayed first, 99
    // followed by roughly 0.1 would fail here; had it stayed last, the check near 3 s below would
    // fail. So the job's lines must stand alone.
    double previous = 0;
    for (const QString& line : lines) {
        const double seconds = encodedSecondsOfStatsLine(line);
        EXPECT_GE(seconds, previous) << line.toStdString();
        previous = seconds;
    }
    EXPECT_NEAR(encodedSecondsOfStatsLine(lines.last()), 3.0, 0.5) << lines.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, AudioShapeTest, ::testing::ValuesIn(AudioShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// A job slowed to playing speed must write several lines as it goes, not one line at the end.
TEST_F(LauncherTest, AudioJobReportsProgressWhileItRuns) {
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 4, "160x120");
    // -re makes FFmpeg read at playing speed, so the job lasts about four seconds.
    QStringList arguments = encoderLine(
        input, "  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame \"OUT\"",
        m_dir.path() + "/clip.mp3");
    // Put first so that it comes before -i and applies to the input.
    arguments.prepend("-re");
    const ToolRun run = runTool(Encoder, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = statisticsLines(m_statistics);
    // About four seconds of work gives at least four lines.
    ASSERT_GE(lines.size(), 4);
    // The second line must fall between 0 and 3 s, so it was written midway and not after the
    // whole clip was done.
    EXPECT_GT(encodedSecondsOfStatsLine(lines[1]), 0);
    EXPECT_LT(encodedSecondsOfStatsLine(lines[1]), 3.0);
    EXPECT_NEAR(encodedSecondsOfStatsLine(lines.last()), 4.0, 0.5);
}

// A video profile on a file with only sound.
TEST_F(LauncherTest, VideoRowOnASoundFileStillReportsProgress) {
    const QString input = m_dir.path() + "/song ä.mp3";
    // The sound file is made directly with ffmpeg: 3 s of tone, stereo, MP3 chosen by the ending.
    const ToolRun made = runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                            "sine=frequency=440:duration=3", "-ac", "2", input});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QString output = m_dir.path() + "/song ä_New.mp4";
    const ToolRun run = runTool(
        Encoder,
        encoderLine(input,
                    " -f mp4 -vcodec  mpeg4  -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 "
                    "-t 3 -s 320x240 -aspect 4:3 -acodec libfaac \"OUT\"",
                    output));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // No picture, so FFmpeg writes no statistics; the launcher does.
    EXPECT_TRUE(streamOfType(probe(output), "video").isEmpty());
    const QStringList lines = statisticsLines(m_statistics);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_NEAR(encodedSecondsOfStatsLine(lines.last()), 3.0, 0.5);
}

// Whether a trim start picks the right part of the input, told apart by the colour of the first
// picture.
TEST_F(LauncherTest, TrimStartIsKeptWhenItSeeksBeforeTheInput) {
    const QString input = m_dir.path() + "/red end.avi";
    // 11 s with the last 3 s red: testsrc runs from 0 to 8 s and red from 8 to 11 s.
    makeClip(input, 11, "320x240", 3);
    // START is replaced per run; -ss and -t stand after -i in the profile text, as in the other
    // rows.
    const char* part = " -f mp4 -vcodec  mpeg4  -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 "
                       "-ss START -t 3 -s 320x240 -aspect 4:3 -acodec libfaac \"OUT\"";

    const QString late = m_dir.path() + "/late.mp4";
    // Starting at 8 with 3 s to take must give exactly the red tail.
    ToolRun run = runTool(Encoder, encoderLine(input, QString(part).replace("START", "8"), late));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_NEAR(durationOf(probe(late)), 3.0, 0.5);
    EXPECT_NEAR(encodedSecondsOfStatsLine(statisticsLines(m_statistics).last()), 3.0, 0.5);
    // Three bytes as firstPixel gives them; strong red with little green or blue means the output
    // began inside the red tail.
    const QByteArray latePixel = firstPixel(late);
    ASSERT_EQ(latePixel.size(), 3);
    EXPECT_GT(quint8(latePixel[0]), 200);
    EXPECT_LT(quint8(latePixel[1]), 60);
    EXPECT_LT(quint8(latePixel[2]), 60);

    const QString early = m_dir.path() + "/early.mp4";
    run = runTool(Encoder, encoderLine(input, QString(part).replace("START", "0"), early));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Starting at 0 gives a testsrc picture, so its first pixel must differ from the red one.
    EXPECT_NE(firstPixel(early), latePixel);
}

// Output paths that are the input under another spelling must be refused before anything is
// written.
TEST_F(LauncherTest, NeverWritesOntoItsInputWhateverTheSpelling) {
    const QString input = m_dir.path() + "/in put ä.avi";
    makeClip(input, 1, "160x120");
    // A symbolic link beside the input points at it, as a fourth spelling.
    ASSERT_TRUE(QFile::link(input, m_dir.path() + "/link.avi"));
    // The hash and time taken before the runs are compared at the end to prove the input was
    // untouched.
    const QByteArray before = fileHash(input);
    const QDateTime modified = QFileInfo(input).lastModified();
    const char* wmv = "  -vcodec wmv2 -b 768000 -r 25 -ss 0 -t 1 -s 320x240 -acodec wmav2 \"OUT\"";

    struct Spelling {
        const char* name;
        QString output;
        QString workingFolder;
    };
    // Each spelling leads to the input: through the link, relative to a working folder, with
    // doubled slashes, and through the parent folder and back.
    const QList<Spelling> spellings = {
        {"symbolic link", m_dir.path() + "/link.avi", {}},
        {"./", "./in put ä.avi", m_dir.path()},
        {"doubled slashes", m_dir.path().replace("/", "//") + "//in put ä.avi", {}},
        {"..", m_dir.path() + "/../" + QFileInfo(m_dir.path()).fileName() + "/in put ä.avi", {}},
    };
    for (const Spelling& spelling : spellings) {
        const ToolRun run =
            runTool(Encoder, encoderLine(input, wmv, spelling.output),
                    QProcessEnvironment::systemEnvironment(), spelling.workingFolder);
        EXPECT_NE(run.exitCode, 0) << spelling.name;
        // The refusal must be a single line from the launcher, with no FFmpeg output after it.
        EXPECT_TRUE(run.output.startsWith("fp.dll: will not write")) << run.output.toStdString();
        EXPECT_EQ(run.output.count('\n'), 1) << run.output.toStdString();
    }

    // The statistics file is written too, so it may not be the input either.
    QStringList arguments = encoderLine(input, wmv, m_dir.path() + "/out.wmv");
    // The last argument is the statistics path, following -vstats_file; here it is set to the link
    // to the input, relative to the working folder.
    arguments.last() = "./link.avi";
    const ToolRun run =
        runTool(Encoder, arguments, QProcessEnvironment::systemEnvironment(), m_dir.path());
    EXPECT_NE(run.exitCode, 0);
    // A bad statistics path must stop the job before the output is begun.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/out.wmv"));

    EXPECT_EQ(fileHash(input), before);
    EXPECT_EQ(QFileInfo(input).lastModified(), modified);
    // The link is still a link, so it was neither followed and replaced nor removed.
    EXPECT_TRUE(QFileInfo(m_dir.path() + "/link.avi").isSymLink());
}

// An existing output is replaced without FFmpeg asking about it on standard input.
TEST_F(LauncherTest, ExistingOutputIsReplacedWithoutAQuestion) {
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 1, "160x120");
    const QString output = m_dir.path() + "/clip.mp3";
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Standard input stays open and silent, as the program's key channel does.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input stays an open pipe that is never written to, so a question from FFmpeg would
    // hang until the timeout.
    process.start(
        Encoder,
        encoderLine(input,
                    "  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame \"OUT\"",
                    output));
    ASSERT_TRUE(process.waitForFinished(60000)) << "FFmpeg waits for an answer";
    EXPECT_EQ(process.exitCode(), 0);
    // More than 1000 bytes proves the three-byte old file was replaced by real sound.
    EXPECT_GT(QFileInfo(output).size(), 1000);

    // A read-only file that is replaced stays read-only.
    ASSERT_TRUE(old.remove());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The old file is made read-only before the run with the overwrite policy.
    ASSERT_EQ(::chmod(QFile::encodeName(output).constData(), 0444), 0);
    const ToolRun run = runTool(
        Encoder, QStringList{"--vidora-existing=overwrite"} +
                     encoderLine(input,
                                 "  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame "
                                 "\"OUT\"",
                                 output));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_GT(QFileInfo(output).size(), 1000);
    // The new file keeps 0444, the mode of the file it replaced.
    EXPECT_EQ(modeOf(output), 0444u);
}

// A job of the iPad row that reads its 10 s source at playing speed, so it is still at work
// when a test stops it.
class StoppedJobTest : public LauncherTest {
protected:
    // Every test of this fixture gets a 10 s clip and an output path in a folder that starts
    // empty.
    void SetUp() override {
        LauncherTest::SetUp();
        m_input = m_dir.path() + "/long ä.avi";
        makeClip(m_input, 10, "320x240");
        m_output = m_dir.path() + "/out folder/it's long ä.mp4";
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/out folder"));
    }

    // The file FFmpeg writes in the private folder fp.dll made for the output; empty while
    // there is none.
    QString temporary() const {
        // Looks for directories, hidden ones included, whose names start with the private prefix.
        // The path is returned only when there is exactly one; with none or several it is empty,
        // and an empty path has size 0, so waits on it go on.
        const QDir folder(m_dir.path() + "/out folder");
        const QStringList made = folder.entryList({QString::fromLatin1(PrivateFolderPrefix) + '*'},
                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return made.size() == 1 ? folder.filePath(made.first()) + "/out.mp4" : QString();
    }

    // The iPad profile cut to 10 s at 320x240, with -re in front so the job takes about ten
    // seconds.
    QStringList longJob() const {
        QStringList arguments = encoderLine(
            m_input,
            " -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 "
            "-qcomp 0.6   -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 10 -s 320x240 "
            "-aspect 4:3 -acodec libfaac \"OUT\"",
            m_output);
        arguments.prepend("-re");
        return arguments;
    }

    // Starts the long job and waits until FFmpeg writes in its private folder.
    void startLongJob(QProcess& process) {
        // Two waits follow: one for statistics, then one for FFmpeg's file in the private folder
        // to grow past 0 bytes.
        startEncoder(process, longJob());
        waitUntilEncoding();
        ASSERT_TRUE(waitFor([&] { return QFileInfo(temporary()).size() > 0; }, 10000));
        EXPECT_FALSE(QFileInfo::exists(m_output)) << "written under its final name";
        const QFileInfo folder(QFileInfo(temporary()).path());
        EXPECT_TRUE(folder.isHidden());
        // Only the owner may enter the private folder.
        EXPECT_EQ(modeOf(folder.filePath()), 0700u);
    }

    // The id of FFmpeg under a launcher, which must have exactly one child. When there is none it
    // gives 0, which callers reject with ASSERT_GT.
    qint64 encoderOf(qint64 launcher) {
        const QList<qint64> children = childrenOf(launcher);
        EXPECT_EQ(children.size(), 1);
        return children.isEmpty() ? 0 : children.first();
    }

    // Nothing of a stopped job is left in the output folder, nor under the final name.
    void expectNothingLeft() {
        // The hidden flag makes a left-over private folder, whose name starts with a dot, show in
        // the listing.
        EXPECT_FALSE(QFileInfo::exists(m_output));
        EXPECT_EQ(QDir(m_dir.path() + "/out folder")
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }

    QString m_input;
    QString m_output;
};

// The quit key sent through the launcher must end the job within a second and remove its partial
// work.
TEST_F(StoppedJobTest, QuitKeyCancelsWithinASecondAndLeavesNothing) {
    QProcess process;
    // Started: FFmpeg is writing the output in its private folder.
    ASSERT_NO_FATAL_FAILURE(startLongJob(process));

    QElapsedTimer timer;
    timer.start();
    // Sent to the launcher's standard input; the launcher's key channel is what carries it on.
    process.write("q");
    ASSERT_TRUE(process.waitForFinished(5000));
    // One second from the key to the end of both processes.
    EXPECT_LE(timer.elapsed(), 1000);
    // FFmpeg ends with 0 on its quit key; the job was not done, though.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), StoppedExitCode);
    expectNothingLeft();
}

// SIGTERM to the launcher must reach FFmpeg, and FFmpeg's exit code must come back through the
// launcher.
TEST_F(StoppedJobTest, TerminateReachesFfmpegAndItsCodeComesBack) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startLongJob(process));
    process.terminate(); // SIGTERM to fp.dll
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255); // FFmpeg's code when a signal stopped it
    expectNothingLeft();
}

// FFmpeg is killed under a running launcher, which must still clean up and report the signal.
TEST_F(StoppedJobTest, AKilledFfmpegLeavesNothing) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startLongJob(process));
    const qint64 encoder = encoderOf(process.processId());
    ASSERT_GT(encoder, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(encoder), SIGKILL), 0);
    ASSERT_TRUE(process.waitForFinished(5000));
    // Reported as a shell would: 128 + 9 = 137.
    EXPECT_EQ(process.exitCode(), 128 + SIGKILL);
    expectNothingLeft();
}

// The launcher is killed and cannot clean up, so its FFmpeg must end too without the output
// appearing under its final name.
TEST_F(StoppedJobTest, FfmpegEndsWhenTheLauncherIsKilledAndNothingHasTheFinalName) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startLongJob(process));
    const qint64 encoder = encoderOf(process.processId());
    // The kernel's short name of the child confirms it is FFmpeg itself, not a shell or another
    // wrapper.
    QFile name(QStringLiteral("/proc/%1/comm").arg(encoder));
    ASSERT_TRUE(name.open(QIODevice::ReadOnly));
    EXPECT_EQ(name.readAll().trimmed(), "ffmpeg");

    // SIGKILL to the launcher; it can neither forward a signal nor remove anything.
    process.kill();
    ASSERT_TRUE(process.waitForFinished(5000));
    // Both have ended: nobody is left who could still name the output.
    ASSERT_TRUE(waitFor([&] { return !test::processRuns(encoder); }, 3000));
    EXPECT_FALSE(QFileInfo::exists(m_output));
    // What a killed launcher leaves is the program's to remove, in the folder it was told of.
    EXPECT_TRUE(QFileInfo::exists(temporary()));
}

// Closing the launcher's standard input must stop the job with the same code as the quit key.
TEST_F(StoppedJobTest, TheEndOfTheKeyChannelStopsTheJob) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startLongJob(process));
    const qint64 encoder = encoderOf(process.processId());
    process.closeWriteChannel(); // as when the program's end closes the pipe
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), StoppedExitCode);
    // FFmpeg is gone too by the time the launcher has ended.
    EXPECT_TRUE(!test::processRuns(encoder));
    expectNothingLeft();
}

// The program that starts the encoder ends while the job runs: a shell stands in for it,
// holding the encoder's standard input as the program does.
TEST_F(StoppedJobTest, TheEncoderEndsWithTheProgramThatStartedIt) {
    // Two rounds: a program killed outright and a program that receives SIGTERM.
    for (int signalNumber : {SIGKILL, SIGTERM}) {
        QProcess program;
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        // coproc runs the launcher as the shell's child, with its standard input and output on
        // pipes the shell holds; "bash" fills $0, so "$@" is the launcher and the job's arguments.
        // When the shell ends, its pipe ends close.
        program.start("bash",
                      QStringList{"-c", "coproc ENCODER { exec \"$@\"; }; wait", "bash", Encoder} +
                          longJob());
        ASSERT_TRUE(program.waitForStarted(10000));
        waitUntilEncoding();
        ASSERT_TRUE(waitFor([&] { return QFileInfo(temporary()).size() > 0; }, 10000));
        // The shell's only child is the launcher; its only child is FFmpeg.
        const QList<qint64> launchers = childrenOf(program.processId());
        ASSERT_EQ(launchers.size(), 1);
        const qint64 encoder = encoderOf(launchers.first());
        ASSERT_GT(encoder, 0);
        ASSERT_GT(program.processId(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(5000));
        // Both the launcher and FFmpeg must be gone within 6 s of the shell's end.
        EXPECT_TRUE(waitFor(
            [&] { return !test::processRuns(launchers.first()) && !test::processRuns(encoder); },
            6000))
            << "signal " << signalNumber;
        expectNothingLeft();
        // Removing the statistics file makes waitUntilEncoding in the next round wait for fresh
        // lines, not the lines of this round.
        QFile::remove(m_statistics);
    }
}

// An output file that already exists keeps its old contents through a failed job and a cancelled
// one, and is replaced only when a job finishes.
TEST_F(StoppedJobTest, AnExistingFileIsReplacedOnlyByACompleteOne) {
    const QByteArray old = "an older file under the overwrite policy";
    const auto writeOld = [&] {
        QFile file(m_output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    };
    const auto contents = [&] {
        QFile file(m_output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The old file must survive both stopped jobs below.
    writeOld();
    {
        QProcess process;
        startEncoder(process, longJob());
        waitUntilEncoding();
        const qint64 encoder = encoderOf(process.processId());
        ASSERT_GT(encoder, 0);
        ::kill(static_cast<pid_t>(encoder), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(contents(), old) << "after a failed job";
    }
    {
        QProcess process;
        startEncoder(process, longJob());
        waitUntilEncoding();
        // The quit key cancels the second job.
        process.write("q");
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(contents(), old) << "after a cancelled job";
    }
    // Neither stopped job left a private folder behind.
    EXPECT_EQ(temporary(), QString());

    QStringList whole = longJob();
    whole.removeFirst(); // at full speed
    // Runs to completion at full speed and must replace the old file.
    const ToolRun run = runTool(Encoder, whole);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_NEAR(durationOf(probe(m_output)), 10.0, 0.5);
    // Only the final file remains; no private folder or partial file stays beside it.
    EXPECT_EQ(QDir(m_dir.path() + "/out folder")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(m_output).fileName()});
}

// A job whose folder holds, at the first names its private folder would get, a link to a file
// elsewhere and a file of the person's own: neither is touched and the job succeeds.
TEST_F(LauncherTest, TheOutputIsWrittenInAPrivateFolderPastALinkAndAPersonsFile) {
    // A fixed seed, passed through the environment, makes the private folder names predictable, so
    // the test can occupy them in advance.
    const std::uint64_t seed = 4711;
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 1, "160x120");
    const QString outFolder = m_dir.path() + "/out";
    ASSERT_TRUE(QDir().mkpath(outFolder));
    // Helpers that write bytes to a path and read them back; an unreadable file reads as "(none)"
    // so it cannot match any expected text.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QString victim = m_dir.path() + "/notes.txt";
    write(victim, "a text file outside the output folder");
    // At the first names a private folder would get, and at the hidden names beside the
    // outputs that anyone could guess.
    const QString first = outFolder + '/' + QString::fromStdString(privateFolderName(seed, 0));
    const QString second = outFolder + '/' + QString::fromStdString(privateFolderName(seed, 1));
    // The first name holds a link to a file outside the output folder, and the second holds a
    // plain file, so the launcher must skip both and use the third.
    ASSERT_TRUE(QFile::link(victim, first));
    write(second, "the person's own file");
    // Hidden part names beside the outputs are taken as well, one by a link and one by a file.
    ASSERT_TRUE(QFile::link(victim, outFolder + "/.clip.part.avi"));
    write(outFolder + "/.other.part.avi", "another file of the person's");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PrivateNameSeedVariable, QString::number(seed));
    // Tools inherit the mask of 027, so a new file made with 0666 gets 0666 & ~027 = 0640.
    const Umask mask(027);
    // Two jobs in a row; each must use the third name again, which shows the first job removed its
    // private folder.
    for (const QString name : {"clip.avi", "other.avi"}) {
        const ToolRun run = runTool(
            Encoder,
            QStringList{"--vidora-existing=new"} +
                encoderLine(input, " -vcodec mpeg4 -acodec mp2 \"OUT\"", outFolder + '/' + name),
            environment);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(streamOfType(probe(outFolder + '/' + name), "video").contains("codec_name"));
        EXPECT_EQ(modeOf(outFolder + '/' + name), 0640u) << "a new file's mode under umask 027";
        // FFmpeg wrote in the third name, which is gone again.
        const QByteArray folderLine = QByteArray(PrivateFolderLine.data()) +
                                      QByteArray(privateFolderName(seed, 2).c_str()) +
                                      QByteArray("\n");
        EXPECT_TRUE(run.output.contains(folderLine)) << run.output.toStdString();
        const QByteArray nameLine = QByteArray(WrittenAsLine.data()) + name.toUtf8() + '\n';
        // The launcher's last line names the output as written, here under the name asked for.
        EXPECT_TRUE(run.output.endsWith(nameLine)) << run.output.toStdString();
    }
    // Neither the link targets nor the person's files were written or removed.
    EXPECT_EQ(contents(victim), "a text file outside the output folder");
    EXPECT_EQ(contents(second), "the person's own file");
    EXPECT_EQ(contents(outFolder + "/.other.part.avi"), "another file of the person's");
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo(outFolder + "/.clip.part.avi").isSymLink());
    // The listing includes hidden and system entries, so a left-over private folder or part file
    // would show up here.
    EXPECT_EQ(QDir(outFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot),
              (QStringList{".clip.part.avi", ".other.part.avi", QFileInfo(first).fileName(),
                           QFileInfo(second).fileName(), "clip.avi", "other.avi"}));
}

// An output name of exactly the folder's name limit must convert, and a name one byte longer must
// fail with the launcher's reason.
TEST_F(LauncherTest, TheLongestNameConvertsAndALongerOneFailsWithItsReason) {
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 1, "160x120");
    // The name limit of the file system under the temporary folder, in bytes.
    const long limit = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    // Example: a limit of 255 gives 251 "a" letters plus ".mp3", which is 255 bytes.
    const QString longest = m_dir.path() + '/' + QString(limit - 4, 'a') + ".mp3";
    const QString part = "  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame \"OUT\"";
    const ToolRun fits = runTool(Encoder, encoderLine(input, part, longest));
    ASSERT_EQ(fits.exitCode, 0) << fits.output.toStdString();
    EXPECT_GT(QFileInfo(longest).size(), 1000);

    // Taken, under "Add _New": the next name would pass the limit.
    const ToolRun again =
        runTool(Encoder, QStringList{"--vidora-existing=new"} + encoderLine(input, part, longest));
    // The second run must fail because no name can be found, and must say so.
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains(OutputNameTooLongWords.data())) << again.output.toStdString();
    // One byte longer than the limit: with 255, that is 256.
    const QString tooLong = m_dir.path() + "/b" + QFileInfo(longest).fileName();
    const ToolRun longer = runTool(Encoder, encoderLine(input, part, tooLong));
    EXPECT_NE(longer.exitCode, 0);
    // The reason names the path in quotes, encoded as the file system sees it, and ends the
    // output.
    const QByteArray reason = QByteArray("fp.dll: ") + QByteArray(OutputNameTooLongWords.data()) +
                              QByteArray(": \"") + QFile::encodeName(tooLong) + QByteArray("\"\n");
    EXPECT_TRUE(longer.output.endsWith(reason)) << longer.output.toStdString();
    // Nothing partial or hidden was left by either failed run.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(longest).fileName(), "clip.avi", "program folder ä"}));
}

// When FFmpeg ends with 0 but wrote no streams, the launcher must report a failure and remove the
// empty file.
TEST_F(LauncherTest, ARunThatEncodedNothingFailsAndLeavesNothing) {
    const QString input = m_dir.path() + "/short.avi";
    makeClip(input, 1, "160x120");
    const QString output = m_dir.path() + "/short.mp4";
    // A start beyond the clip's end: FFmpeg writes a file without streams and ends with 0,
    // without a word when its streams have headers.
    const ToolRun run = runTool(
        Encoder, encoderLine(input,
                             " -f mp4 -vcodec  mpeg4  -ab 128000  -ac 2 -ar 44100 -b 512000 -r 25 "
                             "-ss 5 -t 1 -s 320x240 -aspect 4:3 -acodec libfaac \"OUT\"",
                             output));
    // The launcher's code, not FFmpeg's 0, decides the result.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.endsWith("no file was written\n")) << run.output.toStdString();
    // Neither the output nor a private folder remains.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"program folder ä", "short.avi"}));
}

// A small disk of its own, filled while a job writes to it. Needs root and tmpfs.
class FullDiskTest : public StoppedJobTest {
protected:
    // Mounts a 2 MB tmpfs inside the temporary folder. Without root, or where mounting fails, the
    // test is skipped.
    void SetUp() override {
        StoppedJobTest::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "filling a disk needs a tmpfs of its own, which only root can mount";
        }
        m_disk = m_dir.path() + "/small disk";
        ASSERT_TRUE(QDir().mkpath(m_disk));
        const ToolRun mount = runTool("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", m_disk});
        if (mount.exitCode != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.output.trimmed().toStdString();
        }
        // Marks the mount so TearDown unmounts only what was mounted.
        m_mounted = true;
    }
    // Runs before the fixture's members are destroyed, so the tmpfs is unmounted before the
    // temporary folder is removed.
    void TearDown() override {
        if (m_mounted) {
            runTool("umount", {m_disk});
        }
    }
    QString m_disk;
    bool m_mounted = false;
};

TEST_F(FullDiskTest, AFullDiskLeavesNoBrokenOrEmptyFile) {
    // 1.7 of the 2 MB are taken; the 10 s job writes about 1 MB.
    {
        QFile filler(m_disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // 1700 * 1024 = 1,740,800 bytes of the 2,097,152, which leaves about 350 KB free.
        ASSERT_EQ(filler.write(QByteArray(1700 * 1024, 'x')), 1700 * 1024);
    }
    QStringList arguments = longJob();
    arguments.removeFirst(); // at full speed
    const QString output = m_disk + "/clip.mp4";
    // The same job, but writing its output onto the small disk.
    arguments.replaceInStrings(m_output, output);
    const ToolRun first = runTool(Encoder, arguments);
    EXPECT_NE(first.exitCode, 0) << first.output.right(2000).toStdString();
    EXPECT_TRUE(first.output.contains("No space left on device"))
        << first.output.right(2000).toStdString();
    // The failed job must leave no file under its final name.
    EXPECT_FALSE(QFileInfo::exists(output));

    // Now the disk is full to the last byte, and the next job cannot even begin its file.
    {
        QFile rest(m_disk + "/rest");
        ASSERT_TRUE(rest.open(QIODevice::WriteOnly));
        // Writes 4 KB blocks until a write or flush fails, which fills the disk to its last free
        // block.
        while (rest.write(QByteArray(4096, 'x')) == 4096 && rest.flush()) {
        }
    }
    const ToolRun second = runTool(Encoder, arguments);
    EXPECT_NE(second.exitCode, 0);
    // Only the two filler files remain: no empty or broken file of either job is left.
    EXPECT_EQ(QDir(m_disk).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "rest"}));
}

// An FFmpeg error must come back through the launcher with FFmpeg's exit code and its text.
TEST_F(LauncherTest, ExitCodeIsFfmpegs) {
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 1, "160x120");
    const QStringList arguments = encoderLine(
        input,
        "  -vcodec no_such_codec -b 768000 -r 25 -ss 0 -t 1 -s 320x240 -acodec wmav2 \"OUT\"",
        m_dir.path() + "/out.wmv");
    const ToolRun launched = runTool(Encoder, arguments);
    // The same arguments run straight through ffmpeg; -y keeps ffmpeg from asking about an
    // existing file.
    QStringList direct = arguments;
    direct.prepend("-y");
    const ToolRun ffmpeg = runTool("ffmpeg", direct);
    EXPECT_NE(ffmpeg.exitCode, 0);
    // The launcher passes on whatever code ffmpeg gives, and ends normally itself.
    EXPECT_EQ(launched.exitCode, ffmpeg.exitCode);
    EXPECT_FALSE(launched.crashed);

    // FFmpeg's error output reaches the program unchanged after the launcher's line about the
    // private folder, and nothing comes on standard output.
    QProcess process;
    // Channels stay separate here, so standard error and standard output can be checked apart.
    process.start(Encoder, arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardError();
    // The launcher's own line ends at the first line end; everything after it must be FFmpeg's.
    const qsizetype firstLineEnd = output.indexOf('\n');
    EXPECT_TRUE(output.startsWith(PrivateFolderLine.data())) << output.toStdString();
    const QByteArray errors = output.mid(firstLineEnd + 1);
    // From the banner to the final error, FFmpeg's text arrives unchanged.
    EXPECT_TRUE(errors.startsWith("ffmpeg version ")) << errors.toStdString();
    EXPECT_TRUE(errors.endsWith("Unknown encoder 'no_such_codec'\n")) << errors.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

// With no tools on PATH, each launcher must end with 127 and one line that names the package to
// install.
TEST_F(LauncherTest, MissingToolsNameTheirPackage) {
    const QString emptyFolder = m_dir.path() + "/empty bin";
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PATH holds only an empty folder, so neither ffmpeg nor mplayer can be found.
    environment.insert("PATH", emptyFolder);
    const QString input = m_dir.path() + "/none.avi";

    const ToolRun encoder =
        runTool(Encoder, encoderLine(input, " -acodec wmav2 -vn \"OUT\"", m_dir.path() + "/x.wma"),
                environment);
    // The input does not exist, yet the missing tool is what gets reported.
    EXPECT_EQ(encoder.exitCode, 127);
    EXPECT_EQ(encoder.output, "fp.dll: ffmpeg not found; install the Debian package ffmpeg\n");

    // Same check for the player launcher.
    const ToolRun player = runTool(Player, {"-identify", "-vo", "null", input}, environment);
    EXPECT_EQ(player.exitCode, 127);
    EXPECT_EQ(player.output, "mp.dll: mplayer not found; install the Debian package mplayer\n");
}

// The player launcher must accept the -priority option and its value, with MPlayer still
// identifying the clip.
TEST_F(LauncherTest, PlayerIdentifiesWithThePriorityDropped) {
    const QString input = m_dir.path() + "/it's a -clip ä.avi";
    makeClip(input, 2);
    // A run like a crop-detection probe: 1 s of video, no sound, null output.
    const ToolRun probeRun =
        runTool(Player, {"-priority", "abovenormal", "-identify", "-benchmark", "-nosound", "-vo",
                         "null", "-vf", "cropdetect", "-endpos", "1", input});
    EXPECT_EQ(probeRun.exitCode, 0) << probeRun.output.toStdString();
    EXPECT_FALSE(probeRun.output.contains("Unknown option"));
    EXPECT_TRUE(probeRun.output.contains("\nID_VIDEO_WIDTH=640\n"));
    EXPECT_TRUE(probeRun.output.contains("\nID_VIDEO_HEIGHT=480\n"));
    // Length of the 2 s clip as MPlayer identifies it.
    EXPECT_TRUE(probeRun.output.contains("\nID_LENGTH=2.00\n")) << probeRun.output.toStdString();

    // -frames 0 identifies the file without playing any picture.
    const ToolRun quick = runTool(Player, {"-priority", "abovenormal", "-identify", "-vo", "null",
                                           "-ao", "null", "-frames", "0", input});
    EXPECT_EQ(quick.exitCode, 0);
    EXPECT_TRUE(quick.output.contains("\nID_VIDEO_FORMAT=FMP4\n"));
}

// The player launcher must become MPlayer itself, keeping its process, and must take keys from
// standard input.
TEST_F(LauncherTest, PlayerIsMplayerItselfAndTakesKeysOnStandardInput) {
    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 12, "160x120");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Player, {"-priority", "abovenormal", "-vo", "null", "-ao", "null", input});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(waitFor(
        [&] {
            // peek leaves the bytes in the buffer, so the readAll after quitting still sees all
            // output from the start.
            process.waitForReadyRead(50);
            return process.peek(1 << 20).contains("Starting playback");
        },
        10000));

    // The running executable of the started process is MPlayer's binary, so the launcher replaced
    // itself instead of starting a child.
    const QString executable =
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.processId())).symLinkTarget();
    EXPECT_EQ(executable, QFileInfo(QStandardPaths::findExecutable("mplayer")).canonicalFilePath());

    QElapsedTimer timer;
    timer.start();
    process.write("q");
    ASSERT_TRUE(process.waitForFinished(5000));
    // "q" on standard input must end playback within a second, and MPlayer reports the quit.
    EXPECT_LE(timer.elapsed(), 1000);
    EXPECT_TRUE(process.readAll().contains("(Quit)"));
}

// The preview options must open a video output on an X server; the test is skipped without Xvfb.
TEST_F(LauncherTest, PlayerPreviewOutputOpensOnAnXServer) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "Xvfb (Debian package xvfb) is not installed";
    }
    // A display number between 90 and 489 chosen from the test's process id: pid 12345 gives 90 +
    // 345 = 435. Numbers whose socket or lock file exist are skipped.
    int display = 90 + int(QCoreApplication::applicationPid() % 400);
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))) {
        ++display;
    }
    QProcess server;
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(xvfb, {QStringLiteral(":%1").arg(display), "-nolisten", "tcp", "-screen", "0",
                        "800x600x24"});
    ASSERT_TRUE(server.waitForStarted(5000));
    // The server is ready once its socket appears; it listens on that socket only.
    ASSERT_TRUE(waitFor(
        [&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); },
        10000));

    const QString input = m_dir.path() + "/clip.avi";
    makeClip(input, 2, "160x120");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QStringLiteral(":%1").arg(display));
    // Five pictures with the preview's options, on the new display and with silent sound.
    const ToolRun run = runTool(Player,
                                {"-priority", "abovenormal", "-framedrop", "-colorkey", "0",
                                 "-nokeepaspect", "-autosync", "100", "-vo", "gl2", "-vf",
                                 "screenshot", "-ao", "null", "-frames", "5", input},
                                environment);
    // The server is stopped before the checks so that a failed check does not leave it running.
    server.terminate();
    server.waitForFinished(5000);

    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The first output of the list this build has; "gl2" alone would give "gl_tiled" or none.
    EXPECT_TRUE(run.output.contains("VO: [gl]") || run.output.contains("VO: [xv]") ||
                run.output.contains("VO: [x11]"))
        << run.output.toStdString();
    // No video output failed to open along the way.
    EXPECT_FALSE(run.output.contains("Error opening/initializing the selected video_out"));
}

} // namespace
} // namespace vidora
