// The main window's preview entries with a fake player: what they play, when they are enabled,
// and that no player outlives the window.

#include "FakePlayer.h"
#include "app/MainWindow.h"
#include "preview/PlayerEmbedding.h"
#include "preview/PreviewArea.h"
#include "preview/PreviewPlayer.h"
#include "preview/PreviewState.h"
#include "support/EventLoop.h"
#include "support/PersonFolders.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Action names that must be enabled exactly while the job list holds a job.
const char* const kEntries[] = {"play", "PlaySelectedFile", "videoclip", "cuttime"};
// Object names of the preview area's start buttons, checked like the entries above.
const char* const kStartButtons[] = {"cmdPlay", "Command4", "Command5"};

// Each test gets its own fake player folder. The folder is declared before the window, so the
// window always goes first and its players end while the folder still exists.
class MainPreview : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed copy of the fake player ends the test here, before any window is built.
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<MainWindow>();
        window->show();
    }
    // Destroying the window here ends any player it started before the fixture's folder is
    // removed.
    void TearDown() override { window.reset(); }

    void addJob(const QString& path, const QString& videoTime) {
        // The video time feeds the total time label and the percent the slider shows.
        const int row = window->jobs().append(path);
        window->jobs().setField(row, JobField::VideoTime, videoTime);
    }
    // Returns null for an unknown name; callers dereference the result without a check.
    QWidget* child(const char* name) {
        return window->previewArea()->findChild<QWidget*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        QTest::mouseClick(static_cast<QPushButton*>(child(name)), Qt::LeftButton);
    }
    void select(int row) {
        QTreeView* view = window->jobListView();
        // Clicking the centre of the row's first cell selects it the way a user would.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    qint64 playerId() { return window->previewState().previewProcessId(); }
    // argumentsOf waits up to 5 s. value(15) gives an empty string when fewer arguments were
    // recorded, so a missing player compares unequal instead of crashing.
    QString playedFile() { return folder.argumentsOf(playerId()).value(15); }

    test::FakePlayerFolder folder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainPreview, EntriesFollowTheJobList) {
    const auto enabled = [&](bool expected) {
        for (const char* name : kEntries)
            EXPECT_EQ(window->action(QString::fromLatin1(name))->isEnabled(), expected) << name;
        for (const char* name : kStartButtons)
            EXPECT_EQ(child(name)->isEnabled(), expected) << name;
        EXPECT_EQ(child("Slider1")->isEnabled(), expected);
        // The keys to a running player stay at hand, whatever the list holds.
        for (const char* name : {"cmdPause", "cmdStop", "cmdBack", "cmdForward"})
            EXPECT_TRUE(child(name)->isEnabled()) << name;
    };
    // A fresh window has an empty list, so every entry starts disabled.
    enabled(false);
    addJob(QStringLiteral("/v/a.avi"), QStringLiteral("0:00:20"));
    enabled(true);
    // Removing the only job must disable the entries again, and so must clearing the list.
    window->jobs().remove(0);
    enabled(false);
    addJob(QStringLiteral("/v/a.avi"), QStringLiteral("0:00:20"));
    window->jobs().clear();
    enabled(false);
}

TEST_F(MainPreview, EveryPlayEntryPlaysTheSelectedJob) {
    // Nothing to play in an empty list.
    window->action(QStringLiteral("play"))->setEnabled(true);
    // The action is forced on, so this checks that play itself refuses an empty list: no player id
    // is set.
    window->action(QStringLiteral("play"))->trigger();
    EXPECT_EQ(playerId(), 0);

    addJob(QStringLiteral("/v/one.avi"), QStringLiteral("0:00:20"));
    addJob(QStringLiteral("/v/two words.avi"), QStringLiteral("0:01:05"));
    // With no job selected, the first one plays.
    window->action(QStringLiteral("play"))->trigger();
    // No row is selected yet, so the first job is the one played.
    EXPECT_EQ(playedFile(), "/v/one.avi");

    select(1);
    // Selecting a row sets the preview file before anything is played.
    EXPECT_EQ(window->previewState().PreviewFile, "/v/two words.avi");
    // The first player's id is kept because starting another player must send it "q".
    const qint64 first = playerId();
    window->action(QStringLiteral("PlaySelectedFile"))->trigger();
    EXPECT_EQ(playedFile(), "/v/two words.avi");
    // waitForKeys compares the whole list, so the first player read "q" and nothing else.
    EXPECT_TRUE(folder.waitForKeys(first, {"q"}));
    // The total time comes from the selected job's video time, "0:01:05".
    EXPECT_EQ(static_cast<QLabel*>(child("SkinLabel10"))->text(), "Total time:0:01:05");

    select(0);
    click("cmdPlay");
    EXPECT_EQ(playedFile(), "/v/one.avi");
    // The player is started inside the host widget: its arguments begin with -wid and the host's
    // native window id.
    const QString host = QString::number(child("Text2")->winId());
    EXPECT_EQ(folder.argumentsOf(playerId()).mid(0, 2), QStringList({"-wid", host}));

    // The labels and the slider follow the count.
    window->previewPlayer().tick();
    // Two ticks make the count 0:00:02. The slider shows percent of the 20 s job, so 2 of 20 s
    // gives 10.
    window->previewPlayer().tick();
    EXPECT_EQ(static_cast<QLabel*>(child("LblCurTime"))->text(), "0:00:02");
    EXPECT_EQ(static_cast<QSlider*>(child("Slider1"))->value(), 10);
    const qint64 playing = playerId();
    click("cmdPause");
    click("cmdForward");
    click("cmdBack");
    click("cmdStop");
    // Each button sends one key, in click order: pause "space", forward "right", back "left", stop
    // "q".
    EXPECT_TRUE(folder.waitForKeys(playing, {"space", "right", "left", "q"}));
    EXPECT_EQ(static_cast<QLabel*>(child("LblCurTime"))->text(), QString());
}

// Only the release seeks: 40 on a 100 s job restarts the player with -ss 40.
TEST_F(MainPreview, TheSlidersReleaseSeeks) {
    addJob(QStringLiteral("/v/one.avi"), QStringLiteral("0:01:40"));
    click("cmdPlay");
    auto* slider = static_cast<QSlider*>(child("Slider1"));
    slider->setValue(40);
    QTest::mouseRelease(slider, Qt::LeftButton);
    EXPECT_EQ(folder.argumentsOf(playerId()).mid(0, 2), QStringList({"-ss", "40"}));
    EXPECT_EQ(static_cast<QLabel*>(child("LblCurTime"))->text(), "0:00:40");
}

TEST_F(MainPreview, TheLoadingPictureGivesWayWhileAPlayerDraws) {
    addJob(QStringLiteral("/v/one.avi"), QStringLiteral("0:01:40"));
    // The loading picture is a label inside the host widget.
    QLabel* picture = child("Text2")->findChild<QLabel*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    click("cmdPlay");
    const qint64 first = playerId();
    ASSERT_FALSE(folder.startOf(first).isEmpty());
    EXPECT_FALSE(picture->isVisible());
    // A new start replaces the player: the picture stays away while the next one draws.
    click("Command4");
    // Command4 starts a new player, which ends the first one. The test waits for that exit and
    // settles the event loop briefly before looking at the picture.
    ASSERT_TRUE(test::waitFor([&] { return !test::processRuns(first); }, 5000));
    test::settle(50);
    EXPECT_FALSE(picture->isVisible());
    click("cmdStop");
    // Only once no player draws does the picture come back.
    EXPECT_TRUE(test::waitFor([&] { return picture->isVisible(); }, 5000));
}

TEST_F(MainPreview, NoPlayerOutlivesTheWindow) {
    addJob(QStringLiteral("/v/one.avi"), QStringLiteral("0:01:40"));
    click("cmdPlay");
    const qint64 pid = playerId();
    ASSERT_FALSE(folder.startOf(pid).isEmpty());
    // The close box: the player is ended before its host goes.
    window->close();
    EXPECT_FALSE(test::processRuns(pid));
    EXPECT_EQ(folder.keysOf(pid), QStringList{"q"});

    // The second window is never shown; destroying it alone must end its player.
    window = std::make_unique<MainWindow>();
    addJob(QStringLiteral("/v/one.avi"), QStringLiteral("0:01:40"));
    click("cmdPlay");
    const qint64 second = playerId();
    ASSERT_FALSE(folder.startOf(second).isEmpty());
    window.reset();
    EXPECT_FALSE(test::processRuns(second));
}

TEST_F(MainPreview, AConversionQuitsThePlayerFirst) {
    const test::PersonFolders person;
    test::MessageRecorder messages;
    test::DesktopRecorder desktop;
    addJob(QStringLiteral("/v/gone.avi"), QStringLiteral("0:01:40"));
    click("cmdPlay");
    const qint64 pid = playerId();
    ASSERT_FALSE(folder.startOf(pid).isEmpty());
    // The job's file does not exist, so the conversion fails its row. The player, started before,
    // must still receive "q" and exit.
    window->action(QStringLiteral("BurnNow"))->trigger();
    // The missing file fails its row and the run ends; the player was told to quit as the run
    // began.
    EXPECT_EQ(messages.shown, QStringList{"information: Conversion completed!\n0 converted, 1 "
                                          "failed, 0 cancelled. Point at a \"Fail\" status to "
                                          "see why."});
    EXPECT_TRUE(folder.waitForKeys(pid, {"q"}));
    EXPECT_TRUE(test::waitFor([&] { return !test::processRuns(pid); }, 5000));
}

TEST_F(MainPreview, OnlyTheHostHasANativeWindowOfItsOwn) {
    QWidget* host = child("Text2");
    // Asking for winId gives the host a native window.
    EXPECT_NE(host->winId(), 0u);
    // Its parents up to the main window stay Qt's own, whatever the application's settings.
    int parents = 0;
    // The walk stops at the first top-level widget. An internalWinId of 0 shows that a parent was
    // not made native along with the host.
    for (QWidget* parent = host->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget(), ++parents)
        EXPECT_EQ(parent->internalWinId(), 0u) << parent->objectName().toStdString();
    // At least one parent lies between the host and the main window, so the loop really checked
    // something.
    EXPECT_GE(parents, 1);
}

TEST(PlayerEmbedding, AWaylandSessionAsksForXcbUnlessAPlatformWasChosen) {
    const auto platform = [](std::initializer_list<std::pair<const char*, const char*>> values) {
        QProcessEnvironment environment;
        for (const auto& [key, value] : values)
            environment.insert(QString::fromLatin1(key), QString::fromLatin1(value));
        return embeddingPlatform(environment);
    };
    // A Wayland session, detected by WAYLAND_DISPLAY or XDG_SESSION_TYPE, with an X display asks
    // for "xcb".
    EXPECT_EQ(platform({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), "xcb");
    EXPECT_EQ(platform({{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}), "xcb");
    // An explicit QT_QPA_PLATFORM leaves the choice alone, giving an empty result.
    EXPECT_EQ(
        platform(
            {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}),
        "");
    // Without XWayland there is no X11 to ask for.
    EXPECT_EQ(platform({{"WAYLAND_DISPLAY", "wayland-0"}}), "");
    // An X11 session needs nothing, so the result is empty as well.
    EXPECT_EQ(platform({{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}), "");
}

} // namespace
