// The trimming window Form2 on its own and as the main window opens it, under the offscreen
// platform with a fake player.

#include "FakePlayer.h"
#include "app/MainWindow.h"
#include "preview/ClipTrim.h"
#include "preview/PreviewArea.h"
#include "preview/PreviewPlayer.h"
#include "preview/PreviewState.h"
#include "preview/TrimmingWindow.h"
#include "profiles/OptionSheet.h"
#include "support/EventLoop.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/Scripts.h"
#include "support/widgets/ModalWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Tests ClipTrim, which turns a job's start, end and length texts into marker positions, a clip
// duration, acceptance and a keyframe note. It also tests TrimmingWindow, which shows the same in
// named line edits and sliders, runs its own preview player into its Text4 widget and runs a
// keyframe lookup for copying cuts. Helpers find children by object name and imitate a user
// releasing a slider. TrimmingFromTheJobList opens the window from the main window's actions and
// list, acts on it from a callback run while the modal window is open, and checks what reached the
// job.
const QString kTrimmingPlayText =
    QStringLiteral(" -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   "
                   "-framedrop   -autosync   100   -vo gl2   -vf   screenshot ");

// Written as the main window's skin file; the job-list test expects the trimming window to carry
// exactly this text.
const QString kSkin = QStringLiteral("QDialog { background: #fafafa; }");

// Finds the line edit by object name and returns its text.
QString text(QWidget* window, const char* name) {
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// Looks the slider up by object name.
QSlider* slider(QWidget* window, const char* name) {
    return window->findChild<QSlider*>(QString::fromLatin1(name));
}

// ASSERT_NE in a void helper returns only from the helper. The failure is recorded under the
// button's name, and the calling test goes on.
void click(QWidget* window, const char* name) {
    QPushButton* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The user leaves a slider at a value: it moves there, then the mouse button goes up on it.
void release(QSlider* slider, int value) {
    // setValue alone moves the slider; the mouse release after it is the step the marker tests
    // rely on to set the times.
    slider->setValue(value);
    QTest::mouseRelease(slider, Qt::LeftButton);
}

// No PreviewPlayer lives here: each window brings its own on this shared state. The message
// recorder collects the messages a window shows.
class TrimmingWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Ends any players the windows left in the shared state.
    void TearDown() override { state.endPlayers(); }

    test::FakePlayerFolder folder;
    test::MessageRecorder messages;
    PreviewState state;
};

// ClipTrim takes file, start, end and length texts. The marker range is the length in seconds, so
// 0:01:40 gives 100, and acceptance needs the end to lie strictly after the start when both are
// compared as seconds.
TEST(ClipTrim, ComparesTimesAsSecondsAndShowsTheClipDuration) {
    ClipTrim fresh({"/v/a.avi", "0:00:00", "0:01:40", "0:01:40"});
    EXPECT_EQ(fresh.caption(), "Clip Time  -  /v/a.avi");
    EXPECT_EQ(fresh.markerMaximum(), 100);
    EXPECT_EQ(fresh.startMarker(), 0);
    EXPECT_EQ(fresh.endMarker(), 100);
    EXPECT_EQ(fresh.clipText(), "0:01:40");
    EXPECT_TRUE(fresh.canAccept());

    // As texts "9:00:00" lies after "10:00:00"; as times it comes first.
    EXPECT_TRUE(ClipTrim({"f", "9:00:00", "10:00:00", "12:00:00"}).canAccept());
    ClipTrim backwards({"f", "10:00:00", "9:30:00", "12:00:00"});
    EXPECT_FALSE(backwards.canAccept());
    EXPECT_EQ(backwards.clipText(), "0:30:00"); // the amount, without its sign
    // Equal start and end give an empty clip, which is refused.
    EXPECT_FALSE(ClipTrim({"f", "0:00:05", "0:00:05", "0:01:00"}).canAccept());
    // A job whose probe found no length: nothing to trim between.
    ClipTrim unknown({"f", "0:00:00", "", ""});
    // An empty length gives a marker maximum of 0.
    EXPECT_EQ(unknown.markerMaximum(), 0);
    EXPECT_FALSE(unknown.canAccept());

    // Markers are set in seconds and may cross. End 30 then start 45 gives a clip of 15 by
    // absolute difference, which canAccept refuses.
    fresh.releaseEndMarker(30);
    fresh.releaseStartMarker(45);
    EXPECT_EQ(fresh.startText(), "0:00:45");
    EXPECT_EQ(fresh.endText(), "0:00:30");
    EXPECT_EQ(fresh.clipText(), "0:00:15");
    EXPECT_FALSE(fresh.canAccept());
    fresh.releaseEndMarker(500); // beyond the length: the marker's end
    EXPECT_EQ(fresh.endText(), "0:01:40");
    // With the end back at 100 and the start at 45 the clip is accepted again.
    EXPECT_TRUE(fresh.canAccept());
}

// With the fifth field true, ClipTrim asks for the keyframes before the start time. Its note names
// the keyframe the cut really starts at, or says a lookup is pending or failed.
TEST(ClipTrim, ACopyingCutSaysWhichKeyframeItReallyStartsAt) {
    ClipTrim copying({"f", "0:01:30", "0:02:00", "0:05:00", true});
    // Until a lookup answers, the note says that one is under way.
    EXPECT_EQ(copying.keyframeQuestion(), 90.0);
    EXPECT_EQ(copying.cutNote(), "Looking for the keyframe before 0:01:30 \u2026");
    // The answer for 90 seconds lists keyframes up to 90; the last one not after 90 is 88.4, shown
    // as 0:01:28.
    copying.takeKeyframes(90, {0.0, 42.5, 88.4});
    EXPECT_EQ(copying.keyframeQuestion(), std::nullopt);
    EXPECT_EQ(copying.cutNote(), "Starts at 0:01:28, the keyframe before 0:01:30");
    // An earlier start needs no lookup: the keyframes before it are known.
    copying.releaseStartMarker(30);
    EXPECT_EQ(copying.keyframeQuestion(), std::nullopt);
    // The keyframes known up to 90 also cover 30: 0.0 is the last one at or before it, since 42.5
    // is later.
    EXPECT_EQ(copying.cutNote(), "Starts at 0:00:00, the keyframe before 0:00:30");
    // A later one does; an answer that knows less than the one before changes nothing.
    copying.releaseStartMarker(120);
    EXPECT_EQ(copying.keyframeQuestion(), 120.0);
    // An answer for 60 covers less than the 90 already known, so the pending question for 120
    // stays.
    copying.takeKeyframes(60, {0.0, 42.5});
    EXPECT_EQ(copying.keyframeQuestion(), 120.0);
    copying.takeKeyframes(120, {0.0, 42.5, 88.4, 120.0});
    EXPECT_EQ(copying.cutNote(), ""); // on a keyframe: the cut starts where asked
    // A lookup that failed is not asked again for that start, and the note stays vague.
    copying.releaseStartMarker(200);
    copying.keyframeLookupFailed(200);
    EXPECT_EQ(copying.keyframeQuestion(), std::nullopt);
    EXPECT_EQ(copying.cutNote(), "Starts at the last keyframe before 0:03:20");
    // 210 is a different start from the failed 200, so it is asked about.
    copying.releaseStartMarker(210);
    EXPECT_EQ(copying.keyframeQuestion(), 210.0);
    // A cut from the beginning starts at the first picture.
    copying.releaseStartMarker(0);
    EXPECT_EQ(copying.keyframeQuestion(), std::nullopt);
    EXPECT_EQ(copying.cutNote(), "");

    // A profile that encodes the video again cuts where asked, and looks nothing up.
    ClipTrim encoding({"f", "0:01:30", "0:02:00", "0:05:00"});
    EXPECT_EQ(encoding.keyframeQuestion(), std::nullopt);
    EXPECT_EQ(encoding.cutNote(), "");
}

// The lookup's program is a script that records its process id in a file and then sleeps. With a
// 300 ms limit the lookup gives up and the note turns vague, and the script's process must be
// gone, checked through /proc.
TEST_F(TrimmingWindowTest, ALookupThatTakesTooLongEndsAndTheNoteSaysSoWhileTheWindowWorks) {
    TrimmingWindow encoding(state, {"/v/a.mp4", "0:00:20", "0:00:40", "0:01:00"});
    EXPECT_FALSE(encoding.keyframeLookup().isBusy());
    EXPECT_EQ(encoding.findChild<QLabel*>(QStringLiteral("CutNote"))->text(), "");

    // A lister that never answers (as ffprobe on a slow network share).
    const QString started = folder.path() + u"/started";
    // The script writes its own pid before exec replaces the shell with sleep, so that pid is the
    // sleeping process's.
    const QString lister = test::writeExecutableScript(
        folder.path() + u"/slow lister", "echo $$ > '" + started.toUtf8() + "'\nexec sleep 60\n");
    TrimmingWindow copying(state, {"/v/a.mp4", "0:00:00", "0:00:40", "0:01:00", true});
    // Program and time limit are set before the first release, which is what starts a lookup.
    copying.keyframeLookup().setProgram(lister);
    copying.keyframeLookup().setTimeLimit(300);
    QStringList notes;
    QObject::connect(&copying, &TrimmingWindow::cutNoteChanged,
                     [&notes](const QString& note) { notes << note; });
    copying.show();
    // The markers count seconds of the 60 second length, so 20 puts the start at 0:00:20.
    release(slider(&copying, "Slider1"), 20);
    EXPECT_TRUE(copying.keyframeLookup().isBusy());
    EXPECT_EQ(notes, QStringList{"Looking for the keyframe before 0:00:20 \u2026"});
    // The window answers meanwhile.
    release(slider(&copying, "Slider2"), 50);
    EXPECT_EQ(text(&copying, "Text2"), "0:00:50");
    // The second note comes only after the time limit ends the lookup.
    ASSERT_TRUE(test::waitFor([&notes] { return notes.size() == 2; }, 10000));
    EXPECT_EQ(notes.last(), "Starts at the last keyframe before 0:00:20");
    EXPECT_FALSE(copying.keyframeLookup().isBusy());
    // The lister was ended: its process is gone.
    const auto listerProcess = [&started] {
        QString pid;
        test::waitFor(
            [&] {
                QFile file(started);
                pid = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                                     : QString();
                return !pid.isEmpty();
            },
            10000);
        return pid.isEmpty() ? QString() : u"/proc/" + pid;
    };
    const QString ended = listerProcess();
    ASSERT_FALSE(ended.isEmpty());
    // A missing /proc entry means the process no longer exists.
    EXPECT_FALSE(QFile::exists(ended));

    // A window closed while its lookup runs ends it.
    QFile::remove(started);
    // A limit of a minute keeps this lookup running until the window is cancelled.
    copying.keyframeLookup().setTimeLimit(60000);
    release(slider(&copying, "Slider1"), 30);
    ASSERT_TRUE(copying.keyframeLookup().isBusy());
    const QString running = listerProcess();
    ASSERT_FALSE(running.isEmpty());
    EXPECT_TRUE(QFile::exists(running));
    // Cancel must end the running lookup and its process, not leave them to the time limit.
    click(&copying, "Command2");
    EXPECT_FALSE(copying.keyframeLookup().isBusy());
    EXPECT_FALSE(QFile::exists(running));
}

// Opening sets the preview count to 0 and the length to the job's length, whatever the state held
// before. The marker sliders get the length as maximum, and Slider3, the playing position, starts
// at 0.
TEST_F(TrimmingWindowTest, OpensWithTheJobsTimesAndItsCaption) {
    state.PreviewPosition = 12;
    TrimmingWindow window(state, {"/v/my clip.avi", "0:00:00", "0:01:40", "0:01:40"});
    EXPECT_EQ(window.windowTitle(), "Clip Time  -  /v/my clip.avi");
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(text(&window, "Text1"), "0:00:00");
    EXPECT_EQ(text(&window, "Text2"), "0:01:40");
    EXPECT_EQ(text(&window, "Text3"), "0:01:40");
    EXPECT_EQ(slider(&window, "Slider1")->maximum(), 100);
    EXPECT_EQ(slider(&window, "Slider2")->maximum(), 100);
    EXPECT_EQ(slider(&window, "Slider1")->value(), 0);
    EXPECT_EQ(slider(&window, "Slider2")->value(), 100);
    EXPECT_EQ(slider(&window, "Slider3")->value(), 0);
    EXPECT_EQ(state.PreviewPosition, 0);
    EXPECT_EQ(state.PreviewLength, 100);
    // Before a play this label has a blank after the colon; the label set by a play has none.
    EXPECT_EQ(window.findChild<QLabel*>("SkinLabel10")->text(), "Total time: 0:00:00");
    EXPECT_EQ(window.findChild<QPushButton*>("Command1")->text(), "OK");
    EXPECT_EQ(window.findChild<QPushButton*>("Command2")->text(), "Cancel");
    EXPECT_TRUE(window.findChild<QPushButton*>("Command1")->isDefault());

    // With an empty length both marker sliders have a maximum of 0.
    TrimmingWindow empty(state, {"/v/b.avi", "0:00:00", "", ""});
    EXPECT_EQ(slider(&empty, "Slider1")->maximum(), 0);
    EXPECT_EQ(slider(&empty, "Slider2")->maximum(), 0);
}

// Slider1 released at 50 sets start and clip to 0:00:50. Slider2 at 20 then gives an end of
// 0:00:20 and a clip of 0:00:30 as a distance. OK shows the error and keeps the window open; with
// the end at 80 it accepts.
TEST_F(TrimmingWindowTest, MarkersSetTheTimesWhenReleasedAndOkRefusesAnEndBeforeTheStart) {
    TrimmingWindow window(state, {"/v/a.avi", "0:00:00", "0:01:40", "0:01:40"});
    window.show();
    release(slider(&window, "Slider1"), 50);
    EXPECT_EQ(text(&window, "Text1"), "0:00:50");
    EXPECT_EQ(text(&window, "Text3"), "0:00:50");
    release(slider(&window, "Slider2"), 20);
    EXPECT_EQ(text(&window, "Text2"), "0:00:20");
    EXPECT_EQ(text(&window, "Text3"), "0:00:30");

    click(&window, "Command1");
    // One message per refused OK; the later accepted OK adds none.
    EXPECT_EQ(messages.shown, QStringList{"error: Start time or End time is error."});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);

    release(slider(&window, "Slider2"), 80);
    click(&window, "Command1");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.startText(), "0:00:50");
    EXPECT_EQ(window.endText(), "0:01:20");
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(TrimmingWindowTest, KeysIAndOSetTheMarkersToThePreviewsCount) {
    TrimmingWindow window(state, {"/v/a.avi", "0:00:00", "0:01:40", "0:01:40"});
    window.show();
    EXPECT_TRUE(slider(&window, "Slider1")->toolTip().contains("I"));
    EXPECT_TRUE(slider(&window, "Slider2")->toolTip().contains("O"));
    state.PreviewPosition = 12;
    // From whichever control holds the focus.
    QTest::keyClick(slider(&window, "Slider3"), Qt::Key_I);
    EXPECT_EQ(text(&window, "Text1"), "0:00:12");
    EXPECT_EQ(slider(&window, "Slider1")->value(), 12);
    state.PreviewPosition = 40;
    QTest::keyClick(window.findChild<QPushButton*>("cmdPlay"), Qt::Key_O);
    EXPECT_EQ(text(&window, "Text2"), "0:00:40");
    EXPECT_EQ(slider(&window, "Slider2")->value(), 40);
    EXPECT_EQ(text(&window, "Text3"), "0:00:28");
    // A count past the length sets the end of the file.
    state.PreviewPosition = 101;
    // 101 lies past the 100 second length, so the end marker goes to 0:01:40.
    QTest::keyClick(&window, Qt::Key_O);
    EXPECT_EQ(text(&window, "Text2"), "0:01:40");
}

// cmdPlay starts the window's own player with -wid set to the native id of the Text4 widget and
// the trimming option text. The shared PreviewFile stays as the main window set it.
TEST_F(TrimmingWindowTest, ItsPreviewPlaysTheJobIntoItsOwnHost) {
    state.PreviewFile = QStringLiteral("/v/main.avi");
    TrimmingWindow window(state, {"/v/trim me.avi", "0:00:00", "0:00:50", "0:00:50"});
    window.show();
    click(&window, "cmdPlay");
    const qint64 pid = state.previewProcessId();
    ASSERT_NE(pid, 0);
    const QString host = QString::number(window.findChild<QWidget*>("Text4")->winId());
    EXPECT_EQ(state.lastCommand().text, '"' + folder.path() + "/mp.dll\" -wid " + host +
                                            kTrimmingPlayText + "\"/v/trim me.avi\"");
    EXPECT_EQ(window.findChild<QLabel*>("SkinLabel10")->text(), "Total time:0:00:50");
    EXPECT_EQ(state.PreviewFile, "/v/main.avi"); // the main window's file stays
    EXPECT_TRUE(window.player().isTickerActive());

    // Slider3 released at 50 percent of a 50 second length seeks to second 25, quitting the first
    // player.
    release(slider(&window, "Slider3"), 50);
    EXPECT_TRUE(folder.waitForKeys(pid, {"q"}));
    EXPECT_EQ(state.lastCommand().text, '"' + folder.path() + "/mp.dll\" -ss 25 -wid " + host +
                                            kTrimmingPlayText + "\"/v/trim me.avi\"");
    EXPECT_EQ(window.findChild<QLabel*>("LblCurTime")->text(), "0:00:25");
    // One tick moves the count to 26, which is 52 percent of 50.
    window.player().tick();
    EXPECT_EQ(slider(&window, "Slider3")->value(), 52);
}

// Cancel, the close box and OK all quit the window's player, stop its ticker and clear trimFile.
// With markers at 0 and 50 the OK is accepted and closes the window.
TEST_F(TrimmingWindowTest, ClosingQuitsItsPlayerAndForgetsTheFile) {
    for (const char* how : {"Command2", "close box", "Command1"}) {
        TrimmingWindow window(state, {"/v/a.avi", "0:00:00", "0:00:50", "0:00:50"});
        window.show();
        click(&window, "cmdPlay");
        const qint64 pid = state.previewProcessId();
        ASSERT_FALSE(folder.startOf(pid).isEmpty()) << how;
        EXPECT_EQ(window.trimFile(), "/v/a.avi");
        if (QByteArray(how) == "close box")
            window.close();
        else
            click(&window, how);
        EXPECT_FALSE(window.isVisible()) << how;
        EXPECT_FALSE(window.player().isTickerActive()) << how;
        // The first key the player read must be q.
        EXPECT_EQ(folder.keysOf(pid).value(0), "q") << how;
        EXPECT_FALSE(test::processRuns(pid)) << how;
        EXPECT_EQ(window.trimFile(), QString()) << how;
    }
}

// Closing waits for the stubborn player. A timer fired 200 ms in tries to play, seek and set the
// start marker during that wait, and none of it may take effect. A player started after the close
// is still ended when the window is destroyed.
TEST_F(TrimmingWindowTest, WhileItWaitsForItsPlayerToQuitItTakesNoClickAndLeavesNoPlayer) {
    qint64 startedWhileClosing = 0;
    {
        // This player ignores its quit key: closing waits for it up to a second, then kills it.
        TrimmingWindow window(state, {"/v/stubborn.avi", "0:00:00", "0:00:50", "0:00:50"});
        window.show();
        click(&window, "cmdPlay");
        const qint64 pid = state.previewProcessId();
        ASSERT_FALSE(folder.startOf(pid).isEmpty());
        // This fires while the Cancel click is still in its quit wait, so the window gets these
        // inputs while it is closing.
        QTimer::singleShot(200, [&] {
            click(&window, "cmdPlay");
            release(slider(&window, "Slider3"), 50);
            QTest::keyClick(&window, Qt::Key_I);
            // Records a new process id if any start happened, else 0.
            startedWhileClosing = state.previewProcessId() == pid ? 0 : state.previewProcessId();
        });
        click(&window, "Command2");
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(startedWhileClosing, 0) << "a player started into the closing window";
        EXPECT_EQ(text(&window, "Text1"), "0:00:00");
        EXPECT_FALSE(test::processRuns(pid));
        EXPECT_EQ(state.runningPlayers(), 0);

        // Whatever else starts a player into the host, the window's end ends it.
        window.player().play(QStringLiteral("/v/stubborn.avi"), QStringLiteral("0:00:50"));
        startedWhileClosing = state.previewProcessId();
        ASSERT_FALSE(folder.startOf(startedWhileClosing).isEmpty());
    }
    // The window's destruction at the closing brace has ended the player started into it.
    EXPECT_FALSE(test::processRuns(startedWhileClosing));
    EXPECT_EQ(state.runningPlayers(), 0);
}

// The main window's side: what it does before, while and after the window is open.
class TrimmingFromTheJobList : public TrimmingWindowTest {
protected:
    // Writes the skin into the fake folder so it exists when the main window is built. Then adds
    // two jobs of 100 seconds each and selects the second.
    void SetUp() override {
        TrimmingWindowTest::SetUp();
        QDir(folder.path()).mkpath(QStringLiteral("skins"));
        QFile skin(folder.path() + "/skins/frmmain.skn");
        ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
        skin.write(kSkin.toUtf8());
        skin.close();
        main = std::make_unique<MainWindow>();
        main->show();
        for (const QString& name :
             {QStringLiteral("/v/first.avi"), QStringLiteral("/v/second.avi")}) {
            const int row = main->jobs().append(name);
            main->jobs().setField(row, JobField::Start, QStringLiteral("0:00:00"));
            main->jobs().setField(row, JobField::End, QStringLiteral("0:01:40"));
            main->jobs().setField(row, JobField::VideoTime, QStringLiteral("0:01:40"));
        }
        select(1);
    }
    // Resets the main window before the base tear-down ends the players.
    void TearDown() override {
        main.reset();
        TrimmingWindowTest::TearDown();
    }

    // Makes the given row the list's current index.
    void select(int row) {
        QTreeView* view = main->jobListView();
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // Opens the trimming window from this entry; `inside` acts on it while it is open.
    void openWith(const std::function<void()>& open,
                  const std::function<void(TrimmingWindow*)>& inside) {
        // The callback is registered before open() runs, and ran shows afterwards whether a
        // trimming window appeared. The callback also closes the window if inside left it open.
        bool ran = false;
        test::whenModalOpens([&](QWidget* modal) {
            auto* window = qobject_cast<TrimmingWindow*>(modal);
            ran = window != nullptr;
            if (window)
                inside(window);
            if (modal->isVisible())
                modal->close();
        });
        open();
        EXPECT_TRUE(ran) << "no trimming window opened";
    }
    // Reads one field of a job row as text.
    QString field(int row, JobField which) { return main->jobs().field(row, which); }

    std::unique_ptr<MainWindow> main;
};

// The videoclip action opens the window for the selected second job, quitting the main preview's
// player and resetting its count. OK with markers 10 and 70 writes 0:00:10 and 0:01:10 into that
// job only.
TEST_F(TrimmingFromTheJobList, OkWritesTheTimesIntoTheSelectedJob) {
    main->previewPlayer().play(QStringLiteral("/v/first.avi"), QStringLiteral("0:01:40"));
    const qint64 mainPlayer = main->previewState().previewProcessId();
    main->previewState().PreviewPosition = 30;
    openWith([&] { main->action(QStringLiteral("videoclip"))->trigger(); },
             [&](TrimmingWindow* window) {
                 EXPECT_EQ(window->windowTitle(), "Clip Time  -  /v/second.avi");
                 EXPECT_EQ(window->styleSheet(), kSkin); // skinned like the main window
                 // The main window's player got its quit key; the count starts afresh.
                 EXPECT_TRUE(folder.waitForKeys(mainPlayer, {"q"}));
                 EXPECT_FALSE(main->previewPlayer().isTickerActive());
                 EXPECT_EQ(main->previewState().PreviewPosition, 0);
                 EXPECT_EQ(main->previewState().PreviewLength, 100);
                 release(slider(window, "Slider1"), 10);
                 release(slider(window, "Slider2"), 70);
                 click(window, "Command1");
             });
    // The length field keeps its value, and the first job is untouched.
    EXPECT_EQ(field(1, JobField::Start), "0:00:10");
    EXPECT_EQ(field(1, JobField::End), "0:01:10");
    EXPECT_EQ(field(1, JobField::VideoTime), "0:01:40");
    EXPECT_EQ(field(0, JobField::End), "0:01:40");
    // The option sheet shows the job's new times.
    OptionSheet& sheet = main->optionSheet();
    EXPECT_EQ(sheet.GetValue(sheet.itemAt(kStartTime)), "0:00:10");
    EXPECT_EQ(sheet.GetValue(sheet.itemAt(kStopTime)), "0:01:10");
}

// Both the cuttime and videoclip actions open the window. Leaving it by Cancel or the close box
// discards the moved markers.
TEST_F(TrimmingFromTheJobList, CancelAndTheCloseBoxLeaveTheJobAlone) {
    const auto moveMarkers = [](TrimmingWindow* window) {
        release(slider(window, "Slider1"), 10);
        release(slider(window, "Slider2"), 70);
    };
    openWith([&] { main->action(QStringLiteral("cuttime"))->trigger(); },
             [&](TrimmingWindow* window) {
                 moveMarkers(window);
                 click(window, "Command2");
             });
    openWith([&] { main->action(QStringLiteral("videoclip"))->trigger(); },
             [&](TrimmingWindow* window) {
                 moveMarkers(window);
                 window->close();
             });
    EXPECT_EQ(field(1, JobField::Start), "0:00:00");
    EXPECT_EQ(field(1, JobField::End), "0:01:40");
}

// A click then a double click on the first row: the click makes that job the preview's file, and
// the double click opens the window for it. Escape then closes the window.
TEST_F(TrimmingFromTheJobList, ADoubleClickOpensItForThatJob) {
    QTreeView* view = main->jobListView();
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    openWith(
        [&] {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&](TrimmingWindow* window) {
            EXPECT_EQ(window->windowTitle(), "Clip Time  -  /v/first.avi");
            QTest::keyClick(window, Qt::Key_Escape);
        });
    // The click made the job's file the preview's.
    EXPECT_EQ(main->previewState().PreviewFile, "/v/first.avi");
}

} // namespace
