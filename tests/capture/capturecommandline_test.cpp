#include "capture/CaptureCommandLine.h"
#include "capture/CaptureFile.h"
#include "support/HomeGuard.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vidora {
namespace {

// Six-entry prefix that every expected capture and remux list begins with, so index arithmetic in
// later tests starts at 6.
const QStringList kHead = {"-hide_banner", "-nostats", "-loglevel", "error", "-progress", "pipe:1"};

// Expected input expression for the test-pattern source; each "\\," in the C++ literal becomes a
// single backslash before a comma inside the lt(mod()) expression.
const QString kTestPattern =
    QStringLiteral("testsrc=size=640x480:rate=25,drawbox=color=white:thickness=fill:"
                   "enable='lt(mod(t\\,1)\\,0.08)',realtime");
// Filter chain expected on the chosen sound, which is always input 1 and so read as "[1:a]"; it
// carries no output label, so tests append either "[sound]" or the level report.
const QString kSoundChain = QStringLiteral(
    "[1:a]aresample=async=1000:min_hard_comp=0.02:first_pts=0,asetnsamples=n=2400:p=0");
// Level-report tail that ends at "/dev/fd/", so tests append soundReportDescriptor; descriptor 8
// gives ".../dev/fd/8[sound]".
const QString kSoundReport =
    QStringLiteral(",astats=metadata=1:reset=1,ametadata=mode=print:"
                   "key=lavfi.astats.Overall.Peak_level:direct=1:file=/dev/fd/");

// With both a recording file and a live descriptor, the picture is split in two. The live branch
// is scaled to 320 wide and sent as rawvideo stream 0, and the record branch is encoded as mjpeg
// stream 1. The tee sends select=1 to the escaped file path and select=0 to pipe:7, where 7 is
// livePictureDescriptor.
TEST(CaptureCommandLine, RecordsTheTestPatternAsMjpegInMatroskaBesideTheLivePicture) {
    CaptureOutputs outputs;
    outputs.recordingFile = QStringLiteral("/videos/a b.mkv");
    outputs.livePictureDescriptor = 7;
    // The source is built as {kind, label, device}; the test pattern needs no device, so that part
    // is empty.
    const QStringList arguments =
        BuildCaptureArguments({CaptureSourceKind::TestPattern, "Test pattern", {}}, outputs);
    EXPECT_EQ(arguments,
              (kHead + QStringList{"-f", "lavfi", "-i", kTestPattern, "-filter_complex",
                                   "[0:v]split=2[live][record];[live]scale=320:-2,format=yuv420p"
                                   "[livesmall]",
                                   "-map", "[livesmall]", "-c:v:0", "rawvideo", "-map", "[record]",
                                   "-c:v:1", "mjpeg", "-q:v:1", "3", "-f", "tee",
                                   "[f=matroska:select=1]\\/videos\\/a\\ b\\.mkv|"
                                   "[f=nut:select=0:onfail=ignore]pipe:7"}));
}

// A chosen sound adds a second input, gets its own chain ending in the level report on descriptor
// 8, and becomes output stream 2, so the matroska selection widens to "1,2". Without a soundFormat
// it is stored as pcm_s16le.
TEST(CaptureCommandLine, RecordsTheChosenSoundBesideThePictureAndReportsItsLevel) {
    CaptureOutputs outputs;
    outputs.recordingFile = QStringLiteral("/v/r.mkv");
    outputs.livePictureDescriptor = 7;
    outputs.soundReportDescriptor = 8;
    outputs.sound = {SoundSourceKind::Pulse, "PulseAudio: Mic", "alsa_input.usb-mic"};
    const QStringList pcm =
        BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video0"}, outputs);
    // Device inputs (v4l2 and pulse) each get "-thread_queue_size 1024" ahead of "-f", unlike the
    // lavfi test pattern in the first test.
    EXPECT_EQ(pcm, (kHead + QStringList{"-thread_queue_size",
                                        "1024",
                                        "-f",
                                        "v4l2",
                                        "-i",
                                        "/dev/video0",
                                        "-thread_queue_size",
                                        "1024",
                                        "-f",
                                        "pulse",
                                        "-i",
                                        "alsa_input.usb-mic",
                                        "-filter_complex",
                                        "[0:v]split=2[live][record];[live]scale=320:-2,"
                                        "format=yuv420p[livesmall];" +
                                            kSoundChain + kSoundReport + "8[sound]",
                                        "-map",
                                        "[livesmall]",
                                        "-c:v:0",
                                        "rawvideo",
                                        "-map",
                                        "[record]",
                                        "-c:v:1",
                                        "mjpeg",
                                        "-q:v:1",
                                        "3",
                                        "-map",
                                        "[sound]",
                                        "-c:a",
                                        "pcm_s16le",
                                        "-f",
                                        "tee",
                                        "[f=matroska:select=1,2]\\/v\\/r\\.mkv|"
                                        "[f=nut:select=0:onfail=ignore]pipe:7"}));

    // MP3 when picked; ALSA devices and the test tone through their own inputs.
    outputs.soundFormat = SoundFormat::Mp3;
    // Only the sound kind and device change here, so the picture part of the list keeps the same
    // length as in the pcm case.
    outputs.sound = {SoundSourceKind::Alsa, "ALSA: USB", "hw:CARD=U,DEV=0"};
    const QStringList mp3 =
        BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video0"}, outputs);
    // Six head entries plus the six-entry v4l2 input put the sound input at index 12.
    EXPECT_EQ(mp3.mid(12, 6),
              (QStringList{"-thread_queue_size", "1024", "-f", "alsa", "-i", "hw:CARD=U,DEV=0"}));
    // indexOf matches whole entries only, so it skips the filter graph string that merely contains
    // "[sound]" and finds the value after "-map"; one step back lands on "-map".
    EXPECT_EQ(mp3.mid(mp3.indexOf("[sound]") - 1, 7),
              (QStringList{"-map", "[sound]", "-c:a", "libmp3lame", "-b:a", "192k", "-f"}));
    outputs.sound = {SoundSourceKind::TestTone, "Test tone", {}};
    const QStringList tone =
        BuildCaptureArguments({CaptureSourceKind::TestPattern, "Test pattern", {}}, outputs);
    // The test-pattern input ends at index 9 and the tone's "-f" sits at 14, with its source
    // expression at 17; the size check stops the test before tone[17] could read past the end.
    ASSERT_GE(tone.size(), 18);
    EXPECT_EQ(tone.mid(14, 3), (QStringList{"-f", "lavfi", "-i"}));
    EXPECT_TRUE(tone[17].startsWith("aevalsrc=")) << tone[17].toStdString();
    EXPECT_TRUE(tone[17].endsWith(",arealtime")) << tone[17].toStdString();
}

// Without a recording file there is no split: the picture is scaled straight to the live stream 0.
// The sound is still encoded as stream 1 and sent to a null sink ("-"), so its level report on
// descriptor 6 keeps running while only the picture is shown.
TEST(CaptureCommandLine, MeasuresTheSoundWhileOnlyThePictureShows) {
    CaptureOutputs outputs;
    outputs.livePictureDescriptor = 5;
    outputs.soundReportDescriptor = 6;
    outputs.sound = {SoundSourceKind::Pulse, "Default input", "default"};
    EXPECT_EQ(BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video0"}, outputs),
              (kHead + QStringList{"-thread_queue_size",
                                   "1024",
                                   "-f",
                                   "v4l2",
                                   "-i",
                                   "/dev/video0",
                                   "-thread_queue_size",
                                   "1024",
                                   "-f",
                                   "pulse",
                                   "-i",
                                   "default",
                                   "-filter_complex",
                                   "[0:v]scale=320:-2,format=yuv420p[livesmall];" + kSoundChain +
                                       kSoundReport + "6[sound]",
                                   "-map",
                                   "[livesmall]",
                                   "-c:v:0",
                                   "rawvideo",
                                   "-map",
                                   "[sound]",
                                   "-c:a",
                                   "pcm_s16le",
                                   "-f",
                                   "tee",
                                   "[f=nut:select=0:onfail=ignore]pipe:5|[f=null:select=1]-"}));
}

// "-t 3" is repeated in front of each input, not placed once. With no live descriptor the picture
// is mapped directly as "0:v" and encoded as mjpeg stream 0. The graph holds only the sound chain,
// with no report because soundReportDescriptor is unset, and the file is written as plain matroska
// without a tee or escaping.
TEST(CaptureCommandLine, AStopTimeEndsEveryInput) {
    CaptureOutputs outputs;
    outputs.recordingFile = QStringLiteral("/v/r.mkv");
    outputs.stopAfterSeconds = 3;
    outputs.sound = {SoundSourceKind::Alsa, "Default input", "default"};
    EXPECT_EQ(BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video1"}, outputs),
              (kHead + QStringList{"-t",
                                   "3",
                                   "-thread_queue_size",
                                   "1024",
                                   "-f",
                                   "v4l2",
                                   "-i",
                                   "/dev/video1",
                                   "-t",
                                   "3",
                                   "-thread_queue_size",
                                   "1024",
                                   "-f",
                                   "alsa",
                                   "-i",
                                   "default",
                                   "-filter_complex",
                                   kSoundChain + "[sound]",
                                   "-map",
                                   "0:v",
                                   "-c:v:0",
                                   "mjpeg",
                                   "-q:v:0",
                                   "3",
                                   "-map",
                                   "[sound]",
                                   "-c:a",
                                   "pcm_s16le",
                                   "-f",
                                   "matroska",
                                   "/v/r.mkv"}));
}

// Mirroring appends hflip after the format step of the live chain only. With no recording, the
// single output is nut straight to pipe:5.
TEST(CaptureCommandLine, ShowsAV4l2DeviceWithoutRecording) {
    CaptureOutputs outputs;
    outputs.livePictureDescriptor = 5;
    outputs.mirrorLivePicture = true;
    EXPECT_EQ(BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video0"}, outputs),
              (kHead + QStringList{"-f", "v4l2", "-i", "/dev/video0", "-filter_complex",
                                   "[0:v]scale=320:-2,format=yuv420p,hflip[livesmall]", "-map",
                                   "[livesmall]", "-c:v:0", "rawvideo", "-f", "nut", "pipe:5"}));
}

// Picture only and file only: no filter graph and no tee, and the path is passed as it stands,
// unescaped, even with "-" starting the file name.
TEST(CaptureCommandLine, RecordsWithoutALivePictureStraightIntoMatroska) {
    CaptureOutputs outputs;
    outputs.recordingFile = QStringLiteral("/videos/-x.mkv");
    EXPECT_EQ(BuildCaptureArguments({CaptureSourceKind::V4l2, "Cam", "/dev/video1"}, outputs),
              (kHead + QStringList{"-f", "v4l2", "-i", "/dev/video1", "-map", "0:v", "-c:v:0",
                                   "mjpeg", "-q:v:0", "3", "-f", "matroska", "/videos/-x.mkv"}));
}

// A FireWire DV source keeps its video as "copy" instead of mjpeg and maps its own audio as
// "0:a?", still selected as tee streams 1 and 2. Its input gets no thread queue size.
TEST(CaptureCommandLine, CopiesDvFromFireWireWithItsOwnSoundUnlessAnotherIsChosen) {
    CaptureOutputs outputs;
    outputs.recordingFile = QStringLiteral("/v/dv.mkv");
    outputs.livePictureDescriptor = 9;
    EXPECT_EQ(BuildCaptureArguments({CaptureSourceKind::FireWireDv, "DV", "auto"}, outputs),
              (kHead + QStringList{"-f",
                                   "iec61883",
                                   "-i",
                                   "auto",
                                   "-filter_complex",
                                   "[0:v]scale=320:-2,format=yuv420p[livesmall]",
                                   "-map",
                                   "[livesmall]",
                                   "-c:v:0",
                                   "rawvideo",
                                   "-map",
                                   "0:v",
                                   "-c:v:1",
                                   "copy",
                                   "-map",
                                   "0:a?",
                                   "-c:a",
                                   "copy",
                                   "-f",
                                   "tee",
                                   "[f=matroska:select=1,2]\\/v\\/dv\\.mkv|"
                                   "[f=nut:select=0:onfail=ignore]pipe:9"}));
    // Choosing a sound replaces the DV's own audio with the "[sound]" chain, while the tee
    // destination stays the same.
    outputs.sound = {SoundSourceKind::Pulse, "Default input", "default"};
    const QStringList chosen =
        BuildCaptureArguments({CaptureSourceKind::FireWireDv, "DV", "auto"}, outputs);
    EXPECT_FALSE(chosen.contains("0:a?"));
    EXPECT_TRUE(chosen.contains("[sound]"));
    EXPECT_TRUE(chosen.contains("[f=matroska:select=1,2]\\/v\\/dv\\.mkv|"
                                "[f=nut:select=0:onfail=ignore]pipe:9"));
}

// Remuxing copies every stream of input 0 into AVI and sets "-r" from the given rate; an empty
// rate leaves "-r" out entirely.
TEST(CaptureCommandLine, MakesTheAviByCopyingTheStreamsAtThePicturesRate) {
    EXPECT_EQ(BuildRemuxArguments("/v/.vidora-recording-abc123/recording.mkv", "/v/x.avi", "25/1"),
              (kHead + QStringList{"-i", "/v/.vidora-recording-abc123/recording.mkv", "-map", "0",
                                   "-c", "copy", "-r", "25/1", "-f", "avi", "/v/x.avi"}));
    EXPECT_FALSE(BuildRemuxArguments("/a.mkv", "/a.avi", {}).contains("-r"));
    // ParseFrameRate accepts "num/den" with a trailing newline dropped, and keeps the fraction as
    // written (30000/1001 is not reduced). Zero, empty, "N/A", a bare number, a negative or a
    // non-numeric rate yield a null QString, which callers can pass straight on as "no rate".
    EXPECT_EQ(ParseFrameRate("25/1\n"), QStringLiteral("25/1"));
    EXPECT_EQ(ParseFrameRate("30000/1001"), QStringLiteral("30000/1001"));
    for (const char* bad : {"0/0\n", "", "N/A", "25", "-25/1", "x/y"})
        EXPECT_EQ(ParseFrameRate(bad), QString()) << bad;
}

// Each ASCII punctuation mark and space in the item gets a leading backslash, and a backslash
// becomes two. Letters such as "Ü" and the emoji pass through unchanged, while the space before
// the emoji is still escaped.
TEST(CaptureCommandLine, EscapesEveryAsciiSignOfATeeItemAndKeepsOtherLetters) {
    EXPECT_EQ(EscapeTeeItem(QStringLiteral("/a|b'c\\d[e]:f g")),
              QStringLiteral("\\/a\\|b\\'c\\\\d\\[e\\]\\:f\\ g"));
    EXPECT_EQ(EscapeTeeItem(QStringLiteral("Überspielung 📼")), QStringLiteral("Überspielung\\ 📼"));
}

// Each test gets its own temporary folder with a "program" subfolder that plays the program folder
// passed to CheckCaptureFile; a failed ASSERT in SetUp stops that test.
class CaptureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_program = m_folder.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(m_program));
    }
    // Builds a path inside the temporary folder from a UTF-8 name, so names such as "größer" reach
    // the check intact.
    QString file(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_folder;
    QString m_program;
};

// An empty QString means accepted. Quotes, a pipe, brackets, a leading dash and non-ASCII letters
// in the name must not cause a refusal.
TEST_F(CaptureFileTest, AcceptsANewFileInAWritableFolderWhateverItsName) {
    for (const char* name :
         {"dvcapture.avi", "it's a \"take\" | [1].avi", "-dash.avi", "Aufnahme größer.avi"})
        EXPECT_EQ(CheckCaptureFile(file(name), m_program, false), QString()) << name;
}

// An existing file is refused unless the third argument allows overwriting. Even with overwriting
// allowed, an empty or relative path, a folder, a missing parent folder or anything inside the
// program folder is refused.
TEST_F(CaptureFileTest, RefusesWhatCannotOrMustNotBeWritten) {
    QFile existing(file("old.avi"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_NE(CheckCaptureFile(file("old.avi"), m_program, false), QString());
    EXPECT_EQ(CheckCaptureFile(file("old.avi"), m_program, true), QString());

    EXPECT_NE(CheckCaptureFile(QString(), m_program, true), QString());
    EXPECT_NE(CheckCaptureFile(QStringLiteral("relative.avi"), m_program, true), QString());
    EXPECT_NE(CheckCaptureFile(m_folder.path(), m_program, true), QString());
    EXPECT_NE(CheckCaptureFile(file("missing/x.avi"), m_program, true), QString());
    EXPECT_NE(CheckCaptureFile(m_program + QStringLiteral("/settings.dat"), m_program, true),
              QString());
    // The program folder reached through a link is the program folder still.
    ASSERT_TRUE(QFile::link(m_program, file("link")));
    EXPECT_NE(CheckCaptureFile(file("link/fp.dll"), m_program, true), QString());
}

// Owner read and execute only; when the process can still write there, the check cannot be
// exercised and the test is skipped.
TEST_F(CaptureFileTest, RefusesAFolderThatCannotBeWritten) {

    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with rights that write anywhere";
    EXPECT_NE(CheckCaptureFile(locked + QStringLiteral("/x.avi"), m_program, true), QString());
}

// The default is "dvcapture.avi" directly inside the platform's Movies location.
TEST_F(CaptureFileTest, TheDefaultFileIsInTheVideosFolder) {
    EXPECT_EQ(QFileInfo(DefaultCaptureFile()).fileName(), QStringLiteral("dvcapture.avi"));
    EXPECT_EQ(QFileInfo(DefaultCaptureFile()).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

// With the home folder held unset for this scope, no default is given; the checks look at the
// filesystem root, where a path built on an empty home would land.
TEST_F(CaptureFileTest, WithoutAHomeFolderThereIsNoDefaultFileAndNoFolderIsMade) {
    const test::HomeGuard noHome(std::nullopt, QString());
    EXPECT_EQ(DefaultCaptureFile(), QString());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Videos")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dvcapture.avi")));
}

} // namespace
} // namespace vidora
