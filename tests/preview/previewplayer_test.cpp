// The preview's commands, ticker and slider with a fake player that records its arguments and
// the keys it reads.

#include "FakePlayer.h"
#include "platform/ToolProcesses.h"
#include "preview/PreviewPlayer.h"
#include "preview/PreviewState.h"
#include "support/EventLoop.h"
#include "support/QtPrinters.h"
#include "support/Scripts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Checks the command lines that BuildPlayerCommandLine and the PreviewPlayer commands produce, the
// keys each command sends, and the ticker that moves the count, slider and time labels. All of it
// runs against a fake player that records its start arguments and the keys it reads, per process
// id. The Preview fixture shares one PreviewState between its PreviewPlayer and the checks, with
// the host window id fixed to kHost. Each new start first sends the previous player q, so tests
// read keys back per process and wait on runningPlayers. Ticker tests either call tick directly or
// wait on the real timer.
constexpr quint64 kHost = 41943047;
// The three texts differ only in the blanks around -vo gl2. They are compared character for
// character against the command text, so their spacing matters. Split into arguments, all three
// give kOptions.
const QString kPlayText = QStringLiteral(" -priority   abovenormal   -framedrop   -colorkey  0  "
                                         "-nokeepaspect   -framedrop   -autosync   100   -vo gl2  "
                                         "-vf   screenshot ");
const QString kFirstFrameText = QStringLiteral(" -priority   abovenormal   -framedrop   -colorkey  "
                                               "0  -nokeepaspect   -framedrop   -autosync   100   "
                                               " -vo gl2 -vf   screenshot ");
const QString kSeekText = QStringLiteral(" -priority   abovenormal   -framedrop   -colorkey  0  "
                                         "-nokeepaspect   -framedrop   -autosync   100    -vo gl2  "
                                         "-vf   screenshot ");
// The words each option text above splits into, with runs of blanks dropped; recorded argument
// lists are compared against this.
const QStringList kOptions = {"-priority",     "abovenormal", "-framedrop", "-colorkey", "0",
                              "-nokeepaspect", "-framedrop",  "-autosync",  "100",       "-vo",
                              "gl2",           "-vf",         "screenshot"};

// Members are constructed in declaration order, so state exists before player is built from it.
// Each test gets a fresh fake folder, state and player on the main window's texts.
class Preview : public ::testing::Test {
protected:
    // The host callback is set before any command runs, so each command line in these tests
    // carries -wid 41943047.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        player.setHostWindow([] { return kHost; });
    }
    // Ends the players the shared state still tracks, so no fake process from one test runs into
    // the next.
    void TearDown() override { state.endPlayers(); }

    // The program as it heads a command text: the folder path plus /mp.dll, wrapped in double
    // quotes.
    QString quotedPlayer() const { return u'"' + folder.path() + QStringLiteral("/mp.dll\""); }

    test::FakePlayerFolder folder;
    PreviewState state;
    PreviewPlayer player{state, mainWindowOptionTexts()};
};

// The file name holds a quote, double quotes, a dash inside and a non-ASCII letter. The text form
// only wraps it in double quotes, while the argument list carries it unchanged as one last
// element.
TEST(PlayerCommandLine, IsBuiltBlankForBlankAndGivesTheFileAsOneArgument) {
    const QString file = QStringLiteral("/home/jo/it's a \"-film\" ä.avi");
    // With a start of 75 the pieces come as -ss, -wid, option text, file. The program is the
    // folder joined with mp.dll, the folder already ending in a slash.
    const PlayerCommand withStart =
        BuildPlayerCommandLine(QStringLiteral("/opt/Vidora/"), 75, 4242, kSeekText, file);
    EXPECT_EQ(withStart.text,
              "\"/opt/Vidora/mp.dll\" -ss 75 -wid 4242" + kSeekText + u'"' + file + u'"');
    EXPECT_EQ(withStart.program, "/opt/Vidora/mp.dll");
    EXPECT_EQ(withStart.arguments,
              QStringList({"-ss", "75", "-wid", "4242"}) + kOptions + QStringList{file});

    // Without a start no -ss appears. An empty file still yields an empty quoted pair in the text
    // and an empty last argument.
    const PlayerCommand fromStart =
        BuildPlayerCommandLine(QStringLiteral("/opt/Vidora/"), std::nullopt, 7, kPlayText, {});
    EXPECT_EQ(fromStart.text, "\"/opt/Vidora/mp.dll\" -wid 7" + kPlayText + "\"\"");
    EXPECT_EQ(fromStart.arguments, QStringList({"-wid", "7"}) + kOptions + QStringList{""});

    // A relative name is never read as an option.
    EXPECT_EQ(
        BuildPlayerCommandLine(QStringLiteral("/a/"), 0, 1, kPlayText, "-x.avi").arguments.last(),
        "./-x.avi");
}

// The main window plays and shows last frames with one text, but its first-frame and seek texts
// differ in spacing. The trimming window uses one text for play, last frames and seek, and the
// main window's seek text for its first frame.
TEST(PlayerCommandLine, EachWindowHasItsOptionTexts) {
    const PlayerOptionTexts& main = mainWindowOptionTexts();
    EXPECT_EQ(main.play, kPlayText);
    EXPECT_EQ(main.lastFrames, kPlayText);
    EXPECT_EQ(main.firstFrame, kFirstFrameText);
    EXPECT_EQ(main.seek, kSeekText);
    const PlayerOptionTexts& trimming = trimmingWindowOptionTexts();
    const QString trimmingPlay =
        QStringLiteral(" -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   "
                       "-framedrop   -autosync   100   -vo gl2   -vf   screenshot ");
    EXPECT_EQ(trimming.play, trimmingPlay);
    EXPECT_EQ(trimming.lastFrames, trimmingPlay);
    EXPECT_EQ(trimming.seek, trimmingPlay);
    EXPECT_EQ(trimming.firstFrame, kSeekText);
}

// One file is taken through the four commands. Each later start gets a new process id, and the
// process before it must have read q.
TEST_F(Preview, EveryStartHasItsCommandLineAndQuitsThePlayerBefore) {
    const QString file = QStringLiteral("/media/my clip's.avi");
    // 0:01:40 is a length of 100 seconds, which lastFrames and seek below work from.
    player.play(file, QStringLiteral("0:01:40"));
    const qint64 first = state.previewProcessId();
    ASSERT_NE(first, 0);
    EXPECT_EQ(state.PreviewFile, file);
    EXPECT_EQ(state.lastCommand().text,
              quotedPlayer() + " -wid 41943047" + kPlayText + u'"' + file + u'"');
    // The player runs in the program folder.
    EXPECT_EQ(folder.startOf(first),
              QStringList({folder.path(), "-wid", "41943047"}) + kOptions + QStringList{file});

    player.firstFrame();
    const qint64 second = state.previewProcessId();
    EXPECT_NE(second, first);
    EXPECT_TRUE(folder.waitForKeys(first, {"q"}));
    EXPECT_EQ(state.lastCommand().text,
              quotedPlayer() + " -wid 41943047" + kFirstFrameText + u'"' + file + u'"');
    EXPECT_EQ(folder.argumentsOf(second),
              QStringList({"-wid", "41943047"}) + kOptions + QStringList{file});

    player.lastFrames();
    const qint64 third = state.previewProcessId();
    EXPECT_TRUE(folder.waitForKeys(second, {"q"}));
    // The last frames show when the player starts a little before the length.
    EXPECT_EQ(state.lastCommand().text,
              quotedPlayer() + " -ss 97 -wid 41943047" + kPlayText + u'"' + file + u'"');
    // 97 is three seconds before the 100 second length.
    EXPECT_EQ(folder.argumentsOf(third).mid(0, 4), QStringList({"-ss", "97", "-wid", "41943047"}));
    // The count is set to the length itself, not to the -ss start, so the next tick goes past the
    // end.
    EXPECT_EQ(state.PreviewPosition, 100);

    // Seek takes a percentage: 25 of a 100 second length is second 25, started with the seek text.
    player.seek(25);
    const qint64 fourth = state.previewProcessId();
    EXPECT_TRUE(folder.waitForKeys(third, {"q"}));
    EXPECT_EQ(state.lastCommand().text,
              quotedPlayer() + " -ss 25 -wid 41943047" + kSeekText + u'"' + file + u'"');
    EXPECT_EQ(folder.argumentsOf(fourth).last(), file);
    // Each earlier fake quits on its q, so only the fourth stays running.
    EXPECT_TRUE(test::waitFor([&] { return state.runningPlayers() == 1; }, 5000));
}

// Pause, forward and back send keys to the current process without starting a new one. The keys
// must arrive in the order sent, followed by the q of stop.
TEST_F(Preview, KeysReachTheRunningPlayerInOrder) {
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:30"));
    const qint64 pid = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(pid).isEmpty());
    ASSERT_TRUE(player.isTickerActive());

    player.pause();
    EXPECT_FALSE(player.isTickerActive()); // the count stops while the picture is paused
    player.forward();
    player.back();
    // A second pause switches the ticker back on.
    player.pause();
    EXPECT_TRUE(player.isTickerActive());
    state.PreviewPosition = 7;
    player.back();
    player.forward();
    EXPECT_EQ(state.PreviewPosition, 7); // the steps are the player's own: the count stays

    // Stop sends q, stops the ticker and clears both the count and the current-time label.
    player.stop();
    EXPECT_TRUE(folder.waitForKeys(pid, {"space", "right", "left", "space", "left", "right", "q"}));
    // The fake leaves once it has read q, so the process must disappear within five seconds.
    EXPECT_TRUE(test::waitFor([&] { return !test::processRuns(pid); }, 5000));
    EXPECT_FALSE(player.isTickerActive());
    EXPECT_EQ(state.PreviewPosition, 0);
    EXPECT_EQ(player.currentTimeText(), QString());
}

// The fake exits on its own for this file, which the wait on runningPlayers confirms before the
// second play.
TEST_F(Preview, PlayQuitsEvenAPlayerThatEndedAndStartsAnother) {
    player.play(QStringLiteral("/media/ends.avi"), QStringLiteral("0:00:30"));
    const qint64 ended = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(ended).isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return state.runningPlayers() == 0; }, 5000));

    // The quit key finds no player to go to; the new one starts all the same.
    player.play(QStringLiteral("/media/b.avi"), QStringLiteral("0:00:30"));
    EXPECT_NE(state.previewProcessId(), ended);
    EXPECT_EQ(folder.argumentsOf(state.previewProcessId()).last(), "/media/b.avi");
}

// With an 8 second length, each tick adds one second and the slider shows the count as a rounded
// percentage. The ticker switches off once the count reaches the length.
TEST_F(Preview, TickerMovesTheSliderAndTheTimeUntilTheLength) {
    QSignalSpy slider(&player, &PreviewPlayer::sliderValueChanged);
    QSignalSpy total(&player, &PreviewPlayer::totalTimeChanged);
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:08"));
    EXPECT_EQ(player.totalTimeText(), "Total time:0:00:08");
    // One total-time signal per play, carrying the label text shown.
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(state.PreviewLength, 8);
    EXPECT_EQ(state.PreviewPosition, 0);

    QList<int> values;
    QStringList times;
    // The cap of 20 keeps the loop finite if the ticker never switched off; the expected list
    // shows it stops after the eighth tick.
    while (player.isTickerActive() && times.size() < 20) {
        player.tick();
        values << player.sliderValue();
        times << player.currentTimeText();
    }
    // 1/8 is 12.5 %: halves go to the even neighbour.
    EXPECT_EQ(values, QList<int>({12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(times.first(), "0:00:01");
    EXPECT_EQ(times.last(), "0:00:08");
    // One slider signal per tick, eight in all.
    EXPECT_EQ(slider.size(), 8);
}

// The real timer is used rather than tick. The first count must not arrive before
// TickerIntervalMs, allowing 50 ms of slack.
TEST_F(Preview, TheTickerRunsEverySecond) {
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:30"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(test::waitFor([&] { return state.PreviewPosition >= 1; }, 3000));
    EXPECT_GE(clock.elapsed(), PreviewPlayer::TickerIntervalMs - 50);
    // A loaded machine may let more ticks pass before this looks: the labels follow the count.
    const qint32 position = state.PreviewPosition;
    // The label is checked against whatever count was reached, as h:mm:ss with a zero hour.
    EXPECT_EQ(player.currentTimeText(),
              QString::asprintf("0:%02d:%02d", position / 60, position % 60));
    // The count over the 30 s length, in percent (never a half here).
    EXPECT_EQ(player.sliderValue(), (position * 100 + 15) / 30);
}

// Seek to 100 percent puts the count at the length, stops the ticker and neither starts a player
// nor sends a key. Seek below 100 starts a new player but leaves the ticker as it was.
TEST_F(Preview, SeekingAtTheEndStopsTheTickerAndLeavesThePlayerAlone) {
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:10"));
    const qint64 pid = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(pid).isEmpty());

    player.seek(100);
    // 100 percent of a 10 second length is 10.
    EXPECT_EQ(state.PreviewPosition, 10);
    EXPECT_EQ(player.currentTimeText(), "0:00:10");
    EXPECT_FALSE(player.isTickerActive());
    EXPECT_EQ(state.previewProcessId(), pid);
    // The 200 ms pause gives any key that might have been sent time to arrive before the empty
    // list is checked.
    test::settle(200);
    EXPECT_EQ(folder.keysOf(pid), QStringList());

    // Anywhere before the end: a new start there; the ticker keeps its state (off here).
    player.seek(33);
    EXPECT_EQ(state.PreviewPosition, 3); // 3.3 rounded
    EXPECT_NE(state.previewProcessId(), pid);
    EXPECT_FALSE(player.isTickerActive());
    // 33 percent of 10 seconds is 3.3, passed to the player as -ss 3.
    EXPECT_EQ(folder.argumentsOf(state.previewProcessId()).mid(0, 2), QStringList({"-ss", "3"}));
}

// lastFrames sets the count to the length and keeps the ticker on. The next tick steps to 41, past
// the 40 second length, and switches the ticker off without moving the slider.
TEST_F(Preview, LastFramesStopsTheTickerAtItsFirstTick) {
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:40"));
    // One tick first gives the slider a value to compare with after lastFrames.
    player.tick();
    const int slider = player.sliderValue();
    player.lastFrames();
    EXPECT_EQ(state.PreviewPosition, 40);
    EXPECT_TRUE(player.isTickerActive());
    player.tick();
    EXPECT_FALSE(player.isTickerActive());
    EXPECT_EQ(player.sliderValue(), slider); // 41/40 lies beyond 100 %
    EXPECT_EQ(player.currentTimeText(), "0:00:41");

    // A file shorter than the lead starts at 0.
    player.play(QStringLiteral("/media/b.avi"), QStringLiteral("0:00:02"));
    player.lastFrames();
    // A 2 second length less the three second lead would be -1; the start is held at 0.
    EXPECT_EQ(folder.argumentsOf(state.previewProcessId()).mid(0, 2), QStringList({"-ss", "0"}));
}

// An empty time still starts a player but gives a length of 0. The first tick counts to 1 and
// stops the ticker, and the slider stays at 0.
TEST_F(Preview, AnEmptyVideoTimeHasNoLength) {
    player.play(QStringLiteral("/media/a.avi"), QString());
    EXPECT_NE(state.previewProcessId(), 0);
    // The label keeps its prefix with nothing after it.
    EXPECT_EQ(player.totalTimeText(), "Total time:");
    EXPECT_EQ(state.PreviewLength, 0);
    player.tick();
    EXPECT_FALSE(player.isTickerActive());
    EXPECT_EQ(player.sliderValue(), 0);
    EXPECT_EQ(player.currentTimeText(), "0:00:01");
}

// Before any play the state's file is empty, so firstFrame starts a player with an empty quoted
// name and an empty last argument.
TEST_F(Preview, StartsBeforeAnyPlayShowAnEmptyFileName) {
    player.firstFrame();
    EXPECT_TRUE(state.lastCommand().text.endsWith(kFirstFrameText + "\"\""));
    EXPECT_EQ(folder.argumentsOf(state.previewProcessId()).last(), QString());
}

// The hour is not limited to one digit. 10:00:00 parses to 36000 seconds, and 50 percent seeks to
// second 18000, shown as 5:00:00.
TEST_F(Preview, LongRecordingsKeepTheirTimeTexts) {
    player.play(QStringLiteral("/media/night.avi"), QStringLiteral("10:00:00"));
    EXPECT_EQ(state.PreviewLength, 36000);
    player.seek(50);
    EXPECT_EQ(player.currentTimeText(), "5:00:00");
    EXPECT_EQ(folder.argumentsOf(state.previewProcessId()).mid(0, 2),
              QStringList({"-ss", "18000"}));
    state.PreviewPosition = 35998;
    // A tick from 35998 gives 35999, shown as 9:59:59. Its share of 36000 is 99.997 percent, which
    // rounds to 100.
    player.tick();
    EXPECT_EQ(player.currentTimeText(), "9:59:59");
    EXPECT_EQ(player.sliderValue(), 100);
}

// Removing the program makes the next start fail, so the state keeps the old process id. Seek
// still sets the count (50 percent of 30 is 15), and the ticker counts on from there.
TEST_F(Preview, APlayerThatCannotStartLeavesTheIdAndTheTickerCounts) {
    player.play(QStringLiteral("/media/a.avi"), QStringLiteral("0:00:30"));
    const qint64 pid = state.previewProcessId();
    ASSERT_TRUE(QFile::remove(folder.path() + "/mp.dll"));
    player.seek(50);
    EXPECT_EQ(state.previewProcessId(), pid);
    EXPECT_EQ(state.PreviewPosition, 15);
    // Whatever state seek left the ticker in, it is switched on here so tick counts.
    player.setTickerActive(true);
    player.tick();
    EXPECT_EQ(state.PreviewPosition, 16);
}

// endPlayers on one PreviewPlayer touches only players started into its own host. It sends q,
// waits QuitWaitMs, then kills those still running, while another host's player gets nothing.
TEST_F(Preview, EndingThePlayersOfAHostQuitsThemAndKillsWhatStaysDeaf) {
    // A player that ignores its quit key.
    const QString file = QStringLiteral("/media/stubborn.avi");
    player.play(file, QStringLiteral("0:00:30"));
    const qint64 deafPid = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(deafPid).isEmpty());

    // Another host's player, which is not touched. Its start sends the deaf one its quit key
    // in vain: both run.
    PreviewPlayer other(state, trimmingWindowOptionTexts());
    other.setHostWindow([] { return quint64(99); });
    other.useOwnFile(QStringLiteral("/media/b.avi"));
    other.firstFrame();
    const qint64 otherPid = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(otherPid).isEmpty());
    EXPECT_EQ(state.PreviewFile, file); // the other plays its own file
    EXPECT_TRUE(folder.waitForKeys(deafPid, {"q"}));
    // runningPlayers with no argument counts over all hosts; with a host id it counts only that
    // host's players.
    ASSERT_EQ(state.runningPlayers(), 2);

    QElapsedTimer clock;
    clock.start();
    player.endPlayers();
    // The elapsed time shows the deaf player was given the full quit wait before the kill, and the
    // upper bound shows no longer wait followed.
    EXPECT_GE(clock.elapsed(), PreviewState::QuitWaitMs - 50);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(test::processRuns(deafPid));
    EXPECT_EQ(state.runningPlayers(kHost), 0);
    EXPECT_EQ(state.runningPlayers(99), 1);
    // This endPlayers sent the other host's player no key at all.
    EXPECT_TRUE(folder.keysOf(otherPid).isEmpty());
    EXPECT_FALSE(player.isTickerActive());

    // A player that quits on its key is waited for, not killed.
    other.endPlayers();
    // Its only key is the q from its own host's endPlayers, after which it quits without a kill.
    EXPECT_EQ(folder.keysOf(otherPid), QStringList{"q"});
    EXPECT_EQ(state.runningPlayers(), 0);
}

// State keys go only to the process started last. stopAll sends q to each player still running,
// including one that ignores it.
TEST_F(Preview, KeysGoToTheLatestPlayerAndStopAllQuitsEveryPlayer) {
    player.play(QStringLiteral("/media/stubborn.avi"), QStringLiteral("0:00:30"));
    const qint64 first = state.previewProcessId();
    ASSERT_FALSE(folder.startOf(first).isEmpty());
    // Its quit key goes to the first player, which ignores it: two players run.
    state.PreviewFile = QStringLiteral("/media/b.avi");
    player.firstFrame();
    const qint64 second = state.previewProcessId();
    ASSERT_NE(second, first);
    ASSERT_FALSE(folder.startOf(second).isEmpty());
    ASSERT_TRUE(folder.waitForKeys(first, {"q"}));

    // Pause and forward reach only the second player; the first still holds just the q it got when
    // the second started.
    state.sendKey(kPauseKey);
    state.sendKey(kForwardKey);
    EXPECT_TRUE(folder.waitForKeys(second, {"space", "right"}));
    EXPECT_EQ(folder.keysOf(first), QStringList{"q"});
    ASSERT_EQ(state.runningPlayers(), 2);

    state.stopAll();
    EXPECT_TRUE(folder.waitForKeys(second, {"space", "right", "q"}));
    // The first player now holds two q keys and still runs, so one player remains once the second
    // has quit.
    EXPECT_TRUE(folder.waitForKeys(first, {"q", "q"}));
    EXPECT_TRUE(test::waitFor([&] { return state.runningPlayers() == 1; }, 5000));

    // Once the latest player has ended, a key goes nowhere, not to an earlier one.
    state.sendKey(kBackKey);
    state.stopAll();
    // stopAll still reaches the first player, which gets its third q.
    EXPECT_TRUE(folder.waitForKeys(first, {"q", "q", "q"}));
    EXPECT_EQ(state.runningPlayers(), 1);
}

} // namespace
