// The capture window with the test pattern device, the real FFmpeg and the real player (with
// no picture output: the offscreen platform has no X windows to draw into).

#include "capture/CaptureRecording.h"
#include "capture/CaptureWindow.h"
#include "capture/SystemCaptureDevice.h"
#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/Media.h"
#include "support/Processes.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

namespace vidora {
namespace {

using test::processRuns;

// The private recording folders left in a folder (none once a recording has its file).
QStringList leftoverFolders(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".vidora-recording-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The kinds of a file's streams in order ("video", "audio").
QStringList streamKinds(const QString& file) {
    QString output;
    test::runProgram(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type"),
                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), file},
                     30000, &output);
    return output.split(u'\n', Qt::SkipEmptyParts);
}

// What FFmpeg writes on its standard output for these arguments (bounded).
QByteArray ffmpegOutput(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::SeparateChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!ffmpeg.waitForFinished(60000))
        ffmpeg.kill();
    return ffmpeg.readAllStandardOutput();
}

// The seconds at which the picture turns white (its average brightness crosses to white).
QList<double> flashTimes(const QString& file) {
    const QByteArray report = ffmpegOutput(
        {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:v"),
         QStringLiteral("-vf"),
         QStringLiteral("signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-"),
         QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    QList<double> flashes;
    double time = 0;
    bool white = false;
    for (const QByteArray& line : report.split('\n')) {
        if (line.startsWith("frame:")) {
            time = line.mid(line.indexOf("pts_time:") + 9).trimmed().toDouble();
        } else if (line.startsWith("lavfi.signalstats.YAVG=")) {
            const bool nowWhite = line.mid(23).toDouble() > 200;
            if (nowWhite && !white)
                flashes << time;
            white = nowWhite;
        }
    }
    return flashes;
}

// The seconds at which the sound beeps: its first loud sample after half a second without.
QList<double> beepTimes(const QString& file) {
    constexpr int kRate = 48000;
    const QByteArray samples = ffmpegOutput(
        {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:a"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QString::number(kRate),
         QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    const auto* values = reinterpret_cast<const qint16*>(samples.constData());
    const qsizetype count = samples.size() / 2;
    QList<double> beeps;
    qsizetype lastLoud = -kRate;
    for (qsizetype i = 0; i < count; ++i) {
        if (std::abs(int(values[i])) < 13000)
            continue;
        if (i - lastLoud > kRate / 2)
            beeps << double(i) / kRate;
        lastLoud = i;
    }
    return beeps;
}

// The seconds of a statistics label ("75 frames (0 dropped) - 3.00 sec.").
double shownSeconds(const QString& label) {
    static const QRegularExpression kLabel(
        QStringLiteral("^(\\d+) frames \\((\\d+) dropped\\) - (\\d+\\.\\d\\d) sec\\.$"));
    const QRegularExpressionMatch match = kLabel.match(label);
    return match.hasMatch() ? match.captured(3).toDouble() : -1;
}

class CaptureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        qputenv(kTestPatternVariable, "1");
        CaptureSession::Tools tools;
        tools.ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        tools.ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
        tools.player = QStringLiteral(VIDORA_PROGRAM_DIR "/mp.dll");
        tools.playerVideoOutput = QStringLiteral("null");
        ASSERT_FALSE(tools.ffmpeg.isEmpty());
        m_device = std::make_unique<SystemCaptureDevice>(nullptr, &tools);
        m_device->setJournalPath(m_folder.filePath(QStringLiteral("recordings.lst")));
        m_window = std::make_unique<CaptureWindow>(*m_device);
        m_window->setFreeSpace(&m_freeSpace);
        m_window->load();
        m_window->show();
        // The test pattern is the last device; on a computer with cameras they come first.
        auto* list = m_window->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_GE(list->count(), 1);
        if (list->count() > 1) {
            list->setCurrentIndex(list->count() - 1);
            m_window->chooseDevice(list->count() - 1);
        }
        m_text = m_window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        m_label = m_window->findChild<QLabel*>(QStringLiteral("Label2"));
    }
    void TearDown() override {
        m_window.reset();
        m_device.reset();
        qunsetenv(kTestPatternVariable);
    }

    // Starts a recording into the file and waits until it has recorded the given time.
    void recordFor(const QString& file, qint64 ms) {
        m_text->setText(file);
        m_window->startCapture();
        ASSERT_TRUE(m_device->isRecording()) << m_messages.shown.join(u'\n').toStdString();
        m_recorder = m_device->session().recorderProcessId();
        m_player = m_device->session().playerProcessId();
        EXPECT_TRUE(processRuns(m_recorder));
        // The recorded time, not the wall clock: a busy computer may run the pattern late.
        ASSERT_TRUE(test::waitFor([&] { return m_device->statistics().elapsedMs >= ms; }, 30000))
            << m_device->statistics().elapsedMs;
    }

    void expectNothingRuns() {
        EXPECT_FALSE(processRuns(m_recorder));
        EXPECT_FALSE(processRuns(m_player));
    }

    // A disk with room enough unless a test says otherwise.
    class TestFreeSpace : public FreeSpace {
    public:
        qint64 bytes = 100LL * 1024 * 1024 * 1024;
        std::optional<qint64> bytesFree(const QString&) const override { return bytes; }
    };

    // Chooses the test tone as the sound, as a person picks it in the list.
    void chooseTestTone() {
        auto* sound = m_window->findChild<QComboBox*>(QStringLiteral("SoundList"));
        const int tone = sound->findText(QStringLiteral("Test tone"));
        ASSERT_GE(tone, 0);
        sound->setCurrentIndex(tone);
        m_window->chooseSound(tone);
    }

    void clickStop() { m_window->findChild<QPushButton*>(QStringLiteral("Command2"))->click(); }

    QTemporaryDir m_folder;
    TestFreeSpace m_freeSpace;
    const test::ProgramFolder m_programFolder{QStringLiteral(VIDORA_PROGRAM_DIR)};
    test::MessageRecorder m_messages;
    std::unique_ptr<SystemCaptureDevice> m_device;
    std::unique_ptr<CaptureWindow> m_window;
    QLineEdit* m_text = nullptr;
    QLabel* m_label = nullptr;
    qint64 m_recorder = 0;
    qint64 m_player = 0;
};

TEST_F(CaptureEndToEnd, OffersTheTestPatternAndShowsItsLivePicture) {
    auto* list = m_window->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_GE(list->count(), 1);
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("Test pattern"));
    // The chosen device is connected and its picture goes to the player.
    EXPECT_TRUE(m_device->session().isRunning());
    const qint64 player = m_device->session().playerProcessId();
    EXPECT_TRUE(processRuns(player));
    EXPECT_TRUE(m_device->session().playerArguments().contains(QStringLiteral("-wid")));
    m_recorder = m_device->session().recorderProcessId();
    m_player = player;
    m_window.reset();
    expectNothingRuns();
}

TEST_F(CaptureEndToEnd, AThreeSecondRecordingLastsAsLongAsTheWindowShowed) {
    const QString file = m_folder.filePath(QStringLiteral("it's a \"take\" | [1] größer.avi"));
    recordFor(file, 3000);
    test::settle(600);
    m_window->onStatisticsTick();
    const double running = shownSeconds(m_label->text());
    EXPECT_GE(running, 3.0) << m_label->text().toStdString();
    m_window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_FALSE(m_device->isRecording());

    const double shown = shownSeconds(m_label->text());
    ASSERT_GE(shown, running) << m_label->text().toStdString();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_EQ(info.formatName, QStringLiteral("avi"));
    EXPECT_TRUE(info.hasVideo);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_NEAR(info.duration, shown, 0.5) << m_label->text().toStdString();
    EXPECT_EQ(leftoverFolders(m_folder.path()), QStringList());
    EXPECT_FALSE(processRuns(m_recorder));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
    // The live picture goes on after the recording, from a run of its own.
    EXPECT_TRUE(test::waitFor([&] { return m_device->session().isRunning(); }, 5000));
    EXPECT_NE(m_device->session().recorderProcessId(), m_recorder);
}

TEST_F(CaptureEndToEnd, ExitDuringARecordingLeavesAPlayableFileAndNoProcess) {
    const QString file = m_folder.filePath(QStringLiteral("exit.avi"));
    recordFor(file, 1500);
    m_window->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    EXPECT_FALSE(m_window->isVisible());
    expectNothingRuns();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_GE(info.duration, 1.5);
    EXPECT_NEAR(info.duration, shownSeconds(m_label->text()), 0.5);
    // Nor does a live picture come back after the window has gone.
    test::settle(300);
    EXPECT_FALSE(m_device->session().isRunning());
    EXPECT_FALSE(processRuns(m_device->session().recorderProcessId()));
}

TEST_F(CaptureEndToEnd, TheCloseBoxDuringARecordingLeavesAPlayableFileAndNoProcess) {
    const QString file = m_folder.filePath(QStringLiteral("close box.avi"));
    recordFor(file, 1500);
    m_window->close();
    expectNothingRuns();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_GE(info.duration, 1.5);
    // Nor does a live picture come back after the window has gone.
    test::settle(300);
    EXPECT_FALSE(m_device->session().isRunning());
    EXPECT_FALSE(processRuns(m_device->session().recorderProcessId()));
}

TEST_F(CaptureEndToEnd, TheRecordingGoesOnWhenTheLivePictureEnds) {
    const QString file = m_folder.filePath(QStringLiteral("no picture.avi"));
    recordFor(file, 500);
    ASSERT_TRUE(processRuns(m_player));
    ::kill(pid_t(m_player), SIGKILL);
    const qint64 before = m_device->statistics().elapsedMs;
    ASSERT_TRUE(
        test::waitFor([&] { return m_device->statistics().elapsedMs >= before + 1500; }, 30000));
    EXPECT_TRUE(m_device->isRecording());
    m_window->stopCapture();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_NEAR(info.duration, shownSeconds(m_label->text()), 0.5);
}

TEST_F(CaptureEndToEnd, AConfirmedFileIsReplacedByTheCompleteRecordingOnly) {
    const QString file = m_folder.filePath(QStringLiteral("again.avi"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the earlier recording");
    old.close();
    m_window->setSaveDialog(
        [&](QWidget*, const QString&, const QString&, const QString&) { return file; });
    m_window->browse();
    m_text->setText(file);
    m_window->startCapture();
    ASSERT_TRUE(m_device->isRecording());
    ASSERT_TRUE(test::waitFor([&] { return m_device->statistics().elapsedMs >= 1000; }, 30000));
    // While the recording runs, the earlier file is still whole.
    QFile during(file);
    ASSERT_TRUE(during.open(QIODevice::ReadOnly));
    EXPECT_EQ(during.readAll(), QByteArray("the earlier recording"));
    during.close();
    m_window->stopCapture();
    EXPECT_TRUE(test::probeMedia(file).readable);
}

TEST_F(CaptureEndToEnd, ASecondStopWhileTheFirstWaitsChangesNothing) {
    const QString file = m_folder.filePath(QStringLiteral("twice.avi"));
    recordFor(file, 1000);
    // Runs inside the first stop's wait for FFmpeg to finish the file.
    bool secondStopRan = false;
    QTimer::singleShot(0, m_device.get(), [&] {
        m_device->stopRecording();
        m_device->shutDown();
        secondStopRan = true;
    });
    m_device->stopRecording();
    EXPECT_TRUE(secondStopRan);
    EXPECT_FALSE(m_device->isRecording());
    EXPECT_EQ(m_device->errorText(), QString());
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_GE(info.duration, 1.0);
    EXPECT_EQ(leftoverFolders(m_folder.path()), QStringList());
    EXPECT_FALSE(processRuns(m_recorder));
}

TEST_F(CaptureEndToEnd, SoundAndPictureFromTwoRealTimeSourcesStayTogetherInTheAvi) {
    chooseTestTone();
    // The level meter shows the tone while the picture shows, and while it records.
    auto* meter = m_window->findChild<QProgressBar*>(QStringLiteral("SoundLevel"));
    EXPECT_TRUE(test::waitFor([&] { return meter->value() > 0; }, 10000));
    const QString file = m_folder.filePath(QStringLiteral("with sound.avi"));
    recordFor(file, 5000);
    meter->setValue(0);
    EXPECT_TRUE(test::waitFor([&] { return meter->value() > 0; }, 5000));
    clickStop();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(streamKinds(file), QStringList({"video", "audio"}));
    EXPECT_EQ(test::probeMedia(file).audioCodec, QStringLiteral("pcm_s16le"));

    // Each beep starts within 40 ms of its flash, measured in the file itself.
    const QList<double> flashes = flashTimes(file);
    const QList<double> beeps = beepTimes(file);
    ASSERT_GE(beeps.size(), 4) << beeps.size();
    ASSERT_GE(flashes.size(), 4) << flashes.size();
    for (const double beep : beeps) {
        double nearest = 1e9;
        for (const double flash : flashes)
            nearest = std::min(nearest, std::abs(flash - beep));
        EXPECT_LE(nearest, 0.040) << "beep at " << beep;
    }
    // The drift the window showed is within the same bound.
    EXPECT_LE(std::abs(m_device->statistics().soundDriftMs), 40);
    EXPECT_TRUE(m_device->statistics().hasSound);
}

TEST_F(CaptureEndToEnd, StopAfterEndsTheRecordingAtItsTime) {
    chooseTestTone();
    const QString file = m_folder.filePath(QStringLiteral("three seconds.avi"));
    m_text->setText(file);
    m_window->findChild<QLineEdit*>(QStringLiteral("StopAfter"))
        ->setText(QStringLiteral("0:00:03"));
    // The sound as MP3 this time.
    auto* format = m_window->findChild<QComboBox*>(QStringLiteral("SoundFormat"));
    format->setCurrentIndex(format->findText(QStringLiteral("MP3")));
    m_window->startCapture();
    ASSERT_TRUE(m_device->isRecording()) << m_messages.shown.join(u'\n').toStdString();
    // It ends by itself; the recorded time, not the wall clock, says when.
    ASSERT_TRUE(test::waitFor([&] { return !m_device->isRecording(); }, 60000));
    m_window->onStatisticsTick();
    EXPECT_TRUE(m_window->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_NEAR(info.duration, 3.0, 0.5);
    EXPECT_EQ(info.audioCodec, QStringLiteral("mp3"));
    EXPECT_EQ(leftoverFolders(m_folder.path()), QStringList());
}

TEST_F(CaptureEndToEnd, ADiskRunningLowStopsTheRecordingWithAPlayableFile) {
    const QString file = m_folder.filePath(QStringLiteral("low disk.avi"));
    // Room for the AVI's margin and one megabyte: the recording stops once it passes that.
    m_freeSpace.bytes = kAviRoomBytes + 1024 * 1024;
    m_text->setText(file);
    m_window->startCapture();
    ASSERT_TRUE(m_device->isRecording()) << m_messages.shown.join(u'\n').toStdString();
    ASSERT_TRUE(test::waitFor([&] { return !m_device->isRecording(); }, 60000));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(QStringLiteral("nearly full")))
        << m_messages.shown[0].toStdString();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_GT(info.duration, 0.5);
    EXPECT_EQ(leftoverFolders(m_folder.path()), QStringList());
}

TEST_F(CaptureEndToEnd, TwoRecordingsToTheDefaultNameKeepBoth) {
    const QString first = m_folder.filePath(QStringLiteral("dvcapture.avi"));
    recordFor(first, 1000);
    clickStop();
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(m_text->text(), first);
    // The box still names the first file; the second recording takes the next free name.
    m_window->startCapture();
    ASSERT_TRUE(m_device->isRecording()) << m_messages.shown.join(u'\n').toStdString();
    const QString second = m_folder.filePath(QStringLiteral("dvcapture_New.avi"));
    EXPECT_EQ(m_text->text(), second);
    ASSERT_TRUE(test::waitFor([&] { return m_device->statistics().elapsedMs >= 1000; }, 30000));
    clickStop();
    EXPECT_TRUE(test::probeMedia(first).readable);
    EXPECT_TRUE(test::probeMedia(second).readable);
    EXPECT_EQ(leftoverFolders(m_folder.path()), QStringList());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
}

// The program ends under a recording without ending it (a crash, a kill): the system ends its
// FFmpeg and its player; the next start makes the AVI of what was recorded and says so.
// How a recording is cut off: the program is killed (the system then ends its FFmpeg, which
// finishes its file), or the computer dies (FFmpeg too, in the middle of its file).
enum class CutOff { ProgramKilled, ComputerDied };

class CaptureCutOff : public ::testing::TestWithParam<CutOff> {};

TEST_P(CaptureCutOff, ARecordingCutOffBecomesItsAviAtTheNextStart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("dvcapture.avi"));
    const QString journal = folder.filePath(QStringLiteral("recordings.lst"));
    const QString program = QStringLiteral(VIDORA_PROGRAM_DIR "/");
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(VIDORA_RECORDING_HOLDER), {program, journal, file});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(test::waitFor([&] { return holder.canReadLine() || !holder.isOpen(); }, 30000));
    const QList<QByteArray> ids = holder.readLine().trimmed().split(' ');
    ASSERT_EQ(ids.size(), 2);
    const qint64 recorder = ids[0].toLongLong();
    const qint64 player = ids[1].toLongLong();
    ASSERT_TRUE(processRuns(recorder));
    ASSERT_TRUE(processRuns(player));
    // Four seconds recorded, as the program counts them.
    qint64 recordedMs = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            while (holder.canReadLine())
                recordedMs = holder.readLine().trimmed().toLongLong();
            return recordedMs >= 4000 || holder.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_GE(recordedMs, 4000);
    ASSERT_EQ(leftoverFolders(folder.path()).size(), 1);

    if (GetParam() == CutOff::ComputerDied) {
        // Frozen first, the program cannot see its FFmpeg go; then both go at once.
        ::kill(pid_t(holder.processId()), SIGSTOP);
        ::kill(pid_t(recorder), SIGKILL);
    }
    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(
        test::waitFor([&] { return !processRuns(recorder) && !processRuns(player); }, 10000))
        << "still running: " << (processRuns(recorder) ? "FFmpeg " : "")
        << (processRuns(player) ? "the player" : "");
    EXPECT_FALSE(QFile::exists(file));

    // The next start.
    QString said;
    ASSERT_EQ(test::runProgram(QStringLiteral(VIDORA_RECORDING_HOLDER),
                               {QStringLiteral("--recover"), program, journal}, 120000, &said),
              0);
    static const QRegularExpression kMessage(QStringLiteral(
        "^The recording of \\d\\d:\\d\\d was cut off; what was recorded is in dvcapture\\.avi, "
        "(\\d+) s\\.$"));
    const QRegularExpressionMatch match = kMessage.match(said.trimmed());
    EXPECT_TRUE(match.hasMatch()) << said.toStdString();
    const test::MediaInfo info = test::probeMedia(file);
    ASSERT_TRUE(info.readable) << info.error.toStdString();
    EXPECT_GE(info.duration, 3.0);
    EXPECT_EQ(streamKinds(file), QStringList({"video", "audio"}));
    EXPECT_NEAR(match.captured(1).toDouble(), info.duration, 1.0);
    EXPECT_EQ(leftoverFolders(folder.path()), QStringList());
    EXPECT_FALSE(QFile::exists(journal));

    // A start after that finds nothing more to do.
    said.clear();
    EXPECT_EQ(test::runProgram(QStringLiteral(VIDORA_RECORDING_HOLDER),
                               {QStringLiteral("--recover"), program, journal}, 60000, &said),
              0);
    EXPECT_EQ(said.trimmed(), QString());
}

INSTANTIATE_TEST_SUITE_P(CaptureWithTheProgram, CaptureCutOff,
                         ::testing::Values(CutOff::ProgramKilled, CutOff::ComputerDied),
                         [](const ::testing::TestParamInfo<CutOff>& info) {
                             return info.param == CutOff::ProgramKilled ? "ProgramKilled"
                                                                        : "ComputerDied";
                         });

} // namespace
} // namespace vidora
