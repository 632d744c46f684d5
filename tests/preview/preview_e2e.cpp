// The preview and the trimming window with the real mp.dll and MPlayer, and a job trimmed in
// the trimming window converted by the real fp.dll and FFmpeg. The tests run under the
// offscreen platform, whose window ids are no X11 windows: MPlayer gets the null video output
// (a wrapper named mplayer, found first on the PATH, swaps the value of -vo for "null").

#include "FakePlayer.h"
#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "platform/Inifun.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"
#include "preview/PreviewPlayer.h"
#include "preview/PreviewState.h"
#include "preview/TrimmingWindow.h"
#include "support/EventLoop.h"
#include "support/Media.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/Scripts.h"
#include "support/widgets/ModalWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Each test gets a temporary program folder linking the built fp.dll and mp.dll, a media folder
// for generated clips, and a folder holding an mplayer wrapper that is put first on PATH.
class RealPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_program.isValid() && m_media.isValid() && m_wrapper.isValid());
        for (const char* tool : {"fp.dll", "mp.dll"})
            ASSERT_TRUE(
                QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/") + QLatin1StringView(tool),
                            m_program.filePath(QLatin1StringView(tool))));

        // The real mplayer is looked up before PATH is changed, so the wrapper execs this absolute
        // path and never itself.
        const QString mplayer = QStandardPaths::findExecutable(QStringLiteral("mplayer"));
        ASSERT_FALSE(mplayer.isEmpty()) << "MPlayer (Debian package mplayer) is not installed";
        // The wrapper copies every argument except the one after -vo, which becomes "null", and
        // adds -ao null. For example, "-vo xv a.avi" runs as "-ao null -vo null a.avi".
        test::writeExecutable(
            m_wrapper.filePath(QStringLiteral("mplayer")),
            "#!/bin/bash\n"
            "args=()\nprevious=\n"
            "for a in \"$@\"; do\n"
            "  if [ \"$previous\" = -vo ]; then args+=(null); else args+=(\"$a\"); fi\n"
            "  previous=$a\n"
            "done\n"
            "exec '" +
                mplayer.toUtf8() + "' -ao null \"${args[@]}\"\n");
        m_path = qgetenv("PATH");
        // PATH is saved first so TearDown can put it back for the next test.
        qputenv("PATH", m_wrapper.path().toUtf8() + ':' + m_path);
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QString clip(const QString& name, int seconds) {
        const QString path = m_media.filePath(name);
        QString error;
        // A failed generation is reported as a failure, but the path is still returned so the test
        // goes on to its own checks.
        EXPECT_TRUE(test::generateClip(path, seconds, QStringLiteral("160x120"), &error))
            << error.toStdString();
        return path;
    }

    QTemporaryDir m_program;
    QTemporaryDir m_media;
    QTemporaryDir m_wrapper;
    QByteArray m_path;
    // Members are built in declaration order, so m_program already exists when its path is taken
    // here.
    test::ProgramFolder m_programFolder{m_program.path()};
};

// The video times of MPlayer's status lines ("A:   5.3 V:   5.3 A-V: ..."), in order.
QList<double> videoTimes(const QByteArray& output) {
    // "V:" must follow whitespace or the line start, so the "A-V:" field is skipped. "A:   5.3 V:
    // 5.3 A-V: 0.000" yields [5.3]. The expression is static and built once.
    static const QRegularExpression status(QStringLiteral(R"((?:^|\s)V:\s*(-?[0-9]+\.[0-9]+))"));
    QList<double> times;
    auto matches = status.globalMatch(QString::fromLatin1(output));
    while (matches.hasNext())
        times << matches.next().captured(1).toDouble();
    return times;
}

TEST_F(RealPlayer, AStartAtFiveSecondsBeginsThereAndTheKeysActOnThePlayer) {
    const QString file = clip(QStringLiteral("it's a clip.avi"), 40);
    PreviewState state;
    QByteArray output;
    QObject::connect(&state, &PreviewState::playerOutput,
                     [&](const QByteArray& piece) { output += piece; });
    PreviewPlayer player(state, mainWindowOptionTexts());
    // A fixed host id of 1 is passed as -wid; the wrapper's null video output never uses it.
    player.setHostWindow([] { return quint64(1); });
    player.useOwnFile(file);
    // The length has to be set before seeking because the seek is given as a percent of it.
    state.PreviewLength = 40;

    // 12 percent of 40 s is 4.8 s, which the start command shows as -ss 5.
    player.seek(12); // 12 % of 40 s: the player starts with -ss 5
    const qint64 pid = state.previewProcessId();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(state.lastCommand().text.contains(" -ss 5 -wid 1 "));
    // Five status lines make sure playback is running. The first time must lie in [4.9, 6) to show
    // the start really was at 5 s.
    ASSERT_TRUE(test::waitFor([&] { return videoTimes(output).size() >= 5; }, 20000))
        << output.toStdString();
    const QList<double> start = videoTimes(output);
    EXPECT_GE(start.first(), 4.9);
    EXPECT_LT(start.first(), 6.0);

    // The output is cleared before each step, so a match can only come from that step.
    output.clear();
    player.pause();
    ASSERT_TRUE(test::waitFor([&] { return output.contains("PAUSE"); }, 5000));
    // The second pause resumes playback, so status lines flow again and the last one gives the
    // position before the step.
    player.pause();
    ASSERT_TRUE(test::waitFor([&] { return !videoTimes(output).isEmpty(); }, 5000));
    const double beforeStep = videoTimes(output).last();
    output.clear();
    player.forward(); // MPlayer's own step: 10 s on
    // The check allows 8 s instead of the full 10 s step, leaving room for keyframe placement and
    // timing.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<double> times = videoTimes(output);
            return !times.isEmpty() && times.last() >= beforeStep + 8;
        },
        10000))
        << beforeStep << " " << output.right(300).toStdString();
    const double afterStep = videoTimes(output).last();
    output.clear();
    player.back();
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<double> times = videoTimes(output);
            // Going back must lower the time by at least 5 s from the forward position.
            return !times.isEmpty() && times.last() <= afterStep - 5;
        },
        10000));

    player.stop();
    ASSERT_TRUE(test::waitFor([&] { return !test::processRuns(pid); }, 5000));
    // "(Quit)" in the output shows that stop ended MPlayer through its quit key rather than by
    // killing it.
    EXPECT_TRUE(output.contains("(Quit)"));
}

TEST_F(RealPlayer, ClosingTheWindowsLeavesNoPlayerRunning) {
    const QString file = clip(QStringLiteral("clip.avi"), 30);
    test::MessageRecorder messages;
    auto main = std::make_unique<MainWindow>();
    main->show();
    main->addDroppedFiles({file});
    // Adding a file starts a background probe; the video time is only known once the probe is
    // idle.
    ASSERT_TRUE(test::waitFor([&] { return !main->prober().isBusy(); }, 60000));
    ASSERT_EQ(main->jobs().field(0, JobField::VideoTime), "0:00:30");

    QByteArray output;
    QObject::connect(&main->previewState(), &PreviewState::playerOutput,
                     [&](const QByteArray& piece) { output += piece; });
    main->action(QStringLiteral("play"))->trigger();
    const qint64 mainPlayer = main->previewState().previewProcessId();
    ASSERT_TRUE(test::waitFor([&] { return output.contains("Starting playback"); }, 20000));

    // The trimming window: the main window's player quits as it opens, its own as it closes.
    qint64 trimmingPlayer = 0;
    bool trimmingPlayerStarted = false;
    // The callback runs while the trimming window is open as a modal, inside the trigger below.
    // Every check after that trigger therefore sees the window already closed.
    test::whenModalOpens([&](QWidget* window) {
        output.clear();
        QTest::mouseClick(window->findChild<QWidget*>("cmdPlay"), Qt::LeftButton);
        trimmingPlayer = main->previewState().previewProcessId();
        trimmingPlayerStarted =
            test::waitFor([&] { return output.contains("Starting playback"); }, 20000);
        window->close();
    });
    main->action(QStringLiteral("videoclip"))->trigger();
    // The main window's player must already be gone once the trimming window has opened.
    EXPECT_FALSE(test::processRuns(mainPlayer));
    EXPECT_TRUE(trimmingPlayerStarted) << output.toStdString();
    ASSERT_NE(trimmingPlayer, 0);
    // The trimming window starts a player of its own rather than reusing the main one.
    ASSERT_NE(trimmingPlayer, mainPlayer);
    EXPECT_FALSE(test::processRuns(trimmingPlayer));

    output.clear();
    main->action(QStringLiteral("play"))->trigger();
    const qint64 lastPlayer = main->previewState().previewProcessId();
    ASSERT_TRUE(test::waitFor([&] { return output.contains("Starting playback"); }, 20000));
    main->close();
    EXPECT_FALSE(test::processRuns(lastPlayer));
    // After close, the state counts no running player at all.
    EXPECT_EQ(main->previewState().runningPlayers(), 0);
}

TEST_F(RealPlayer, AJobTrimmedInTheTrimmingWindowConvertsToItsClip) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Converted files go to this temporary folder through the settings file.
    WriteSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("outputfolder"),
                 out.path());
    const QString file = clip(QStringLiteral("long clip.avi"), 30);
    test::MessageRecorder messages;
    test::DesktopRecorder desktop;
    MainWindow main;
    main.show();
    main.profileChooser()->selectItemNumber(2); // "Apple iPad MPEG-4 Movie(*.mp4)"
    main.onProfileChosen();
    main.addDroppedFiles({file});
    ASSERT_TRUE(test::waitFor([&] { return !main.prober().isBusy(); }, 60000));
    // The job's end starts out at the clip's full length.
    ASSERT_EQ(main.jobs().field(0, JobField::End), "0:00:30");

    test::whenModalOpens([&](QWidget* window) {
        auto* start = window->findChild<QSlider*>("Slider1");
        // The trimming window's slider counts seconds: 6 gives a start of 0:00:06 on release.
        start->setValue(6);
        QTest::mouseRelease(start, Qt::LeftButton);
        // The end marker by the key O, at the preview's count.
        main.previewState().PreviewPosition = 18;
        QTest::keyClick(window, Qt::Key_O);
        QTest::mouseClick(window->findChild<QWidget*>("Command1"), Qt::LeftButton);
    });
    main.action(QStringLiteral("videoclip"))->trigger();
    ASSERT_EQ(main.jobs().field(0, JobField::Start), "0:00:06");
    ASSERT_EQ(main.jobs().field(0, JobField::End), "0:00:18");

    // convertNow has finished when the status is read on the next line.
    main.convertNow();
    EXPECT_EQ(main.jobs().status(0), JobStatus::Succeeded)
        << main.jobs().field(0, JobField::StatusDetail).toStdString();
    const test::MediaInfo info = test::probeMedia(out.filePath(QStringLiteral("long clip.mp4")));
    EXPECT_TRUE(info.hasVideo) << info.error.toStdString();
    // 18 − 6 gives 12 s, with 0.5 s allowed for encoding.
    EXPECT_NEAR(info.duration, 12.0, 0.5);
    EXPECT_TRUE(messages.shown.contains("information: Conversion completed!"))
        << messages.shown.join(u'|').toStdString();
}

// The note of a copying cut comes from ffprobe in the background: the window shows that it is
// looking, then the keyframe; a lookup for a start changed meanwhile never shows.
TEST_F(RealPlayer, TheKeyframeNoteOfACopyingCutArrivesWithoutHoldingTheWindow) {
    // The name begins with "-" and holds an apostrophe and a non-ASCII letter, so the path has to
    // reach the tools unchanged.
    const QString file = m_media.filePath(QStringLiteral("-it's a ü clip.mp4"));
    QString error;
    // -g 100000 and -sc_threshold 0 stop ffmpeg from placing keyframes itself, so the 60 s video
    // has keyframes only at 0, 17 and 34 s.
    ASSERT_EQ(test::runProgram(
                  QStringLiteral("ffmpeg"),
                  QStringLiteral("-nostdin -v error -y -f lavfi -i "
                                 "testsrc2=size=320x180:rate=25:duration=60 -c:v libx264 "
                                 "-preset ultrafast -g 100000 -sc_threshold 0 -force_key_frames "
                                 "0,17,34 -pix_fmt yuv420p")
                          .split(u' ')
                      << file,
                  120000, &error),
              0)
        << error.toStdString();
    PreviewState state;
    // The window opens with a start of 0:00:20.
    TrimmingWindow window(state, {file, "0:00:20", "0:00:40", "0:01:00", true});
    QStringList notes;
    QObject::connect(&window, &TrimmingWindow::cutNoteChanged,
                     [&notes](const QString& note) { notes << note; });
    const auto* note = window.findChild<QLabel*>(QStringLiteral("CutNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Looking for the keyframe before 0:00:20 \u2026");
    ASSERT_TRUE(test::waitFor([&notes] { return !notes.isEmpty(); }, 30000));
    // 17 s is the last keyframe at or before the 20 s start.
    EXPECT_EQ(notes, QStringList{"Starts at 0:00:17, the keyframe before 0:00:20"});

    // A later start is looked up; moved back before the answer, the lookup ends unanswered
    // and the known keyframes say it at once.
    auto* start = window.findChild<QSlider*>(QStringLiteral("Slider1"));
    start->setValue(40);
    QTest::mouseRelease(start, Qt::LeftButton);
    // 40 s lies past every keyframe known so far, so a lookup starts.
    EXPECT_TRUE(window.keyframeLookup().isBusy());
    start->setValue(10);
    QTest::mouseRelease(start, Qt::LeftButton);
    // 0 and 17 s are known and 0 is the last one before 10 s, so moving back answers at once and
    // ends the pending lookup.
    EXPECT_FALSE(window.keyframeLookup().isBusy());
    EXPECT_EQ(note->text(), "Starts at 0:00:00, the keyframe before 0:00:10");
    // Asked again, the later start gets its own answer, and only that one.
    start->setValue(40);
    QTest::mouseRelease(start, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&window] { return !window.keyframeLookup().isBusy(); }, 30000));
    // The abandoned lookup for 40 s never adds an answer; only the second lookup's "0:00:34"
    // appears.
    EXPECT_EQ(notes, QStringList({"Starts at 0:00:17, the keyframe before 0:00:20",
                                  "Looking for the keyframe before 0:00:40 \u2026",
                                  "Starts at 0:00:00, the keyframe before 0:00:10",
                                  "Looking for the keyframe before 0:00:40 \u2026",
                                  "Starts at 0:00:34, the keyframe before 0:00:40"}));
}

} // namespace
