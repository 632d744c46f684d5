// Starting tools, sending them keys and stopping them, with small tool scripts that show what
// they receive.

#include "platform/ToolProcesses.h"
#include "support/EventLoop.h"
#include "support/Processes.h"
#include "support/QtPrinters.h"
#include "support/Scripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/resource.h>

using namespace vidora;
using vidora::test::settle;
using vidora::test::waitFor;

namespace {

// Total processor time of this test process, user plus system, in seconds: each microsecond part
// is divided by 1e6 and added to its whole seconds.
double cpuSecondsOfThisProcess() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// A started tool with everything it wrote to its standard output.
struct StartedTool {
    // Held through a pointer so that a test can destroy the ToolProcess while the tool still runs,
    // as the orphaned tool below does.
    std::unique_ptr<ToolProcess> tool = std::make_unique<ToolProcess>();
    QByteArray output;
    qint64 pid = 0;

    // The output handler is connected before the tool starts, so no early bytes are lost; pid
    // stays 0 when start fails.
    void start(const QString& program, const QStringList& arguments = {}) {
        QObject::connect(tool.get(), &ToolProcess::outputRead,
                         [this](const QByteArray& piece) { output += piece; });
        pid = tool->start(program, arguments);
    }
};

class ToolProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vidora tools' -XXXXXX");
        ASSERT_TRUE(m_dir->isValid());
    }

    // A tool script in its own folder under the test folder, made executable.
    QString writeTool(const QString& folder, const QString& name, const QByteArray& body) {
        // Each tool gets its own folder, so several scripts in one test can share the name mp.dll
        // or fp.dll.
        QDir(m_dir->path()).mkpath(folder);
        return test::writeExecutableScript(m_dir->filePath(folder + u'/' + name), body);
    }

    // A tool that writes back every byte it reads as a key.
    QString echoTool(const QString& folder, const QString& name) {
        // exec replaces the shell with cat, which copies standard input to standard output until
        // the input ends.
        return writeTool(folder, name, "exec cat");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

TEST_F(ToolProcesses, KeysArriveAsTerminalBytesOnTheInputOfTheirOwnToolOnly) {
    StartedTool player;
    player.start(echoTool("player", "mp.dll"));
    ASSERT_NE(player.pid, 0);
    StartedTool encoder;
    encoder.start(echoTool("encoder", "fp.dll"));
    ASSERT_NE(encoder.pid, 0);

    // The player gets back, pause, forward and quit, interleaved with the encoder's quit, so a key
    // routed to the wrong tool would change both outputs.
    EXPECT_TRUE(player.tool->writeInput(kBackKey));
    EXPECT_TRUE(player.tool->writeInput(kPauseKey));
    EXPECT_TRUE(player.tool->writeInput(kForwardKey));
    EXPECT_TRUE(encoder.tool->writeInput(kQuitKey));
    EXPECT_TRUE(player.tool->writeInput(kQuitKey));

    // Each tool echoes all it got: anything sent to the wrong one would show in its output.
    const QByteArray expected = "\x1b[D \x1b[Cq";
    // expected holds the bytes of kBackKey, kPauseKey, kForwardKey and kQuitKey in the order sent;
    // waiting on the size first lets every piece arrive before the exact comparison.
    EXPECT_TRUE(waitFor([&] { return player.output.size() >= expected.size(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return !encoder.output.isEmpty(); }, 5000));
    EXPECT_EQ(player.output, expected);
    EXPECT_EQ(encoder.output, QByteArray("q"));
}

TEST_F(ToolProcesses, AToolThatHasEndedGetsNoKeys) {
    const QString output = m_dir->filePath("received");
    StartedTool first;
    // The script copies one input byte into the file named by its first argument and then exits
    // with 0.
    first.start(writeTool("player", "mp.dll", "head -c 1 > \"$1\""), {output});
    ASSERT_NE(first.pid, 0);
    EXPECT_TRUE(first.tool->writeInput(kQuitKey));
    ASSERT_TRUE(first.tool->waitForEnd(5000));
    EXPECT_EQ(first.tool->exitCode(), 0);
    EXPECT_TRUE(first.tool->succeeded());
    QFile received(output);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    // The file holds exactly q, the byte that kQuitKey sent.
    EXPECT_EQ(received.readAll(), QByteArray("q"));

    // Nothing is written anywhere once it has ended.
    EXPECT_FALSE(first.tool->writeInput(kPauseKey));
    EXPECT_FALSE(first.tool->isRunning());
}

TEST_F(ToolProcesses, AKeyToAToolThatClosedItsInputDoesNotHarmTheProgram) {
    StartedTool deaf;
    // The script closes its standard input, reports it, then becomes a 2-second sleep, so the tool
    // stays alive with nobody reading its input pipe.
    deaf.start(writeTool("deaf", "mp.dll", "exec 0<&-\necho closed\nexec sleep 2"));
    ASSERT_NE(deaf.pid, 0);
    ASSERT_TRUE(waitFor([&] { return deaf.output == "closed\n"; }, 5000));
    // A write into a pipe nobody reads must neither end this program nor wait forever.
    deaf.tool->writeInput(kQuitKey);
    deaf.tool->writeInput(kPauseKey);
    // After both writes the tool must still be running, and it ends on its own once the sleep is
    // over, well within the 10-second wait.
    settle(100);
    EXPECT_TRUE(deaf.tool->isRunning());
    EXPECT_TRUE(deaf.tool->waitForEnd(10000));
}

TEST_F(ToolProcesses, AToolGoesOnWhenItsStarterIsGoneAndItsOutputIsStillRead) {
    const QString output = m_dir->filePath("received");
    // It waits for one key, then writes much more than a pipe holds, to both outputs.
    const QString program = writeTool("player", "mp.dll",
                                      "head -c 1 > \"$1\"\n"
                                      "head -c 1000000 /dev/zero\n"
                                      "head -c 1000000 /dev/zero >&2");
    // Separate mode gives standard error its own pipe, so both pipes must be drained for the
    // script to finish its two megabyte writes.
    auto tool = std::make_unique<ToolProcess>();
    tool->setOutput(ToolProcess::Output::Separate);
    const qint64 pid = tool->start(program, {output});
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(tool->writeInput(kPauseKey));
    // Destroying the object right after the key is sent leaves the tool running with no
    // ToolProcess; its pid is the only handle left.
    tool.reset();

    // Nobody listens to its output any more, and yet it does not block on it: it ends.
    EXPECT_TRUE(waitFor([&] { return !test::processRuns(pid); }, 10000));
    QFile received(output);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    // The pause key arrived as a single space byte before the object went away.
    EXPECT_EQ(received.readAll(), QByteArray(" "));
}

TEST_F(ToolProcesses, AStopGoesFromTheQuitKeyToTerminateToKillUntilTheToolHasEnded) {
    // The stop steps are 500 ms apart; the timing checks accept an end up to 50 ms before each
    // step's due time.
    constexpr int stepMs = 500;
    // One quits on its key, one ignores the key but ends on a terminate (with its own code),
    // one ignores both.
    StartedTool listening;
    listening.start(writeTool("listening", "fp.dll", "head -c 1 >/dev/null"));
    StartedTool terminable;
    terminable.start(
        writeTool("terminable", "fp.dll", "trap 'exit 5' TERM\nwhile :; do sleep 0.05; done"));
    StartedTool stubborn;
    stubborn.start(writeTool("stubborn", "fp.dll", "trap '' TERM\nwhile :; do sleep 0.05; done"));
    StartedTool orphaned;
    // Runs the same script as stubborn, but its object is destroyed right after stop, so only its
    // pid can show that it ends.
    orphaned.start(writeTool("orphaned", "fp.dll", "trap '' TERM\nwhile :; do sleep 0.05; done"));
    for (const StartedTool* tool : {&listening, &terminable, &stubborn, &orphaned})
        ASSERT_NE(tool->pid, 0);

    QElapsedTimer clock;
    clock.start();
    // Milliseconds from the stop calls to each watched tool's finished signal, in watched order;
    // -1 marks a tool that has not ended yet.
    QList<qint64> endedAfter(3, -1);
    const QList<StartedTool*> watched = {&listening, &terminable, &stubborn};
    for (int i = 0; i < watched.size(); ++i)
        QObject::connect(watched[i]->tool.get(), &ToolProcess::finished,
                         [&endedAfter, &clock, i] { endedAfter[i] = clock.elapsed(); });
    for (StartedTool* tool : {&listening, &terminable, &stubborn, &orphaned})
        tool->tool->stop(stepMs);
    // The steps go on without the object that began them.
    orphaned.tool.reset();

    // All three watched tools must report their end within 10 s.
    ASSERT_TRUE(waitFor([&] { return !endedAfter.contains(-1); }, 10000));
    // Ended on its key: a terminate would have ended it by that signal.
    EXPECT_EQ(listening.tool->outcome(), ToolProcess::Outcome::Exited);
    EXPECT_EQ(listening.tool->exitCode(), 0);

    EXPECT_EQ(terminable.tool->outcome(), ToolProcess::Outcome::Exited);
    EXPECT_EQ(terminable.tool->exitCode(), 5);
    // The terminate came only after the first step, so at least 450 ms in.
    EXPECT_GE(endedAfter[1], stepMs - 50);

    EXPECT_EQ(stubborn.tool->outcome(), ToolProcess::Outcome::Crashed);
    // For a tool ended by a signal, exitCode holds the signal number; the kill came after the
    // second step, so not before 950 ms.
    EXPECT_EQ(stubborn.tool->exitCode(), SIGKILL);
    EXPECT_GE(endedAfter[2], 2 * stepMs - 50);

    // The orphaned tool is checked by pid because its object is gone; its end shows the later
    // steps still ran.
    EXPECT_TRUE(waitFor([&] { return !test::processRuns(orphaned.pid); }, 5000));
    // A stop of a tool that has ended does nothing.
    listening.tool->stop(stepMs);
    // The exit code is still 0, so the second stop replaced neither the outcome nor the code.
    EXPECT_EQ(listening.tool->exitCode(), 0);
}

TEST_F(ToolProcesses, OutputIsAlwaysReadAndItsErrorTailKept) {
    // 20 KiB of noise on the error output, then the reason; the standard output on its own.
    const QString program = writeTool("encoder", "fp.dll",
                                      "head -c 20000 /dev/zero | tr '\\000' 'x' >&2\n"
                                      "head -c 2000000 /dev/zero\n"
                                      "printf 'the reason it failed\\n' >&2\nexit 4");
    // The script writes 20000 x's to standard error, two million zero bytes to standard output,
    // then a 21-byte reason to standard error, and exits with 4.
    ToolProcess tool;
    tool.setOutput(ToolProcess::Output::Separate);
    qsizetype outputBytes = 0;
    QByteArray errorBytes;
    QList<ToolProcess::Outcome> outcomes;
    QObject::connect(&tool, &ToolProcess::outputRead,
                     [&](const QByteArray& piece) { outputBytes += piece.size(); });
    QObject::connect(&tool, &ToolProcess::errorRead,
                     [&](const QByteArray& piece) { errorBytes += piece; });
    QObject::connect(&tool, &ToolProcess::finished,
                     [&](ToolProcess::Outcome outcome) { outcomes << outcome; });
    ASSERT_NE(tool.start(program, {}), 0);
    EXPECT_TRUE(tool.isRunning());
    ASSERT_TRUE(tool.waitForEnd(20000));

    EXPECT_EQ(outcomes, QList<ToolProcess::Outcome>{ToolProcess::Outcome::Exited});
    EXPECT_EQ(tool.exitCode(), 4);
    EXPECT_FALSE(tool.crashed());
    EXPECT_FALSE(tool.succeeded());
    EXPECT_FALSE(tool.isRunning());
    EXPECT_EQ(outputBytes, 2000000);
    // All 20000 + 21 error bytes reach errorRead, while errorTail is capped at ErrorTailBytes and
    // keeps the last bytes, so it ends in x's followed by the reason.
    EXPECT_EQ(errorBytes.size(), 20000 + 21);
    EXPECT_EQ(tool.errorTail().size(), ToolProcess::ErrorTailBytes);
    EXPECT_TRUE(tool.errorTail().endsWith("xxxthe reason it failed\n"));
}

TEST_F(ToolProcesses, MergedOutputKeepsTheTailOfBothAndComesWhollyBeforeTheEnd) {
    // There is no setOutput call here, so the default mode sends standard error through outputRead
    // together with standard output.
    ToolProcess tool;
    QByteArray output;
    QByteArray outputAtTheEnd;
    QObject::connect(&tool, &ToolProcess::outputRead,
                     [&](const QByteArray& piece) { output += piece; });
    // Copying output inside the finished handler shows that every piece, including the one written
    // after the 0.3-second sleep, arrived before the end was signalled.
    QObject::connect(&tool, &ToolProcess::finished, [&] { outputAtTheEnd = output; });
    ASSERT_NE(tool.start(writeTool("t", "fp.dll",
                                   "echo out\necho err >&2\nsleep 0.3\nprintf 'last words'\n"
                                   "exit 1"),
                         {}),
              0);
    ASSERT_TRUE(tool.waitForEnd(5000));
    // Standard output and error come through one pipe, in the order written.
    EXPECT_EQ(outputAtTheEnd, QByteArray("out\nerr\nlast words"));
    // In merged mode errorTail keeps the merged stream, standard output included.
    EXPECT_EQ(tool.errorTail(), QByteArray("out\nerr\nlast words"));
    EXPECT_EQ(tool.exitCode(), 1);
}

TEST_F(ToolProcesses, ArgumentsAndWorkingFolderArriveUnchanged) {
    // The tool's folder name holds an apostrophe, double quotes and a non-ASCII letter, so the
    // program path must reach the system unchanged.
    const QString program = writeTool("it's a \"tool\" \xc3\xbc", "fp.dll",
                                      "pwd\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done");
    const QString folder = m_dir->filePath("work dir");
    QDir().mkpath(folder);
    StartedTool tool;
    tool.tool->setWorkingDirectory(folder);
    // The script prints its working folder, then each argument in brackets, so an empty argument
    // shows as [] and the two blanks stay visible.
    tool.start(program, {"-i", "/clips/my clip's \"best\".avi", "-leading", "", "two  blanks",
                         QString::fromUtf8("\xc3\xbcml\xc3\xa4ut")});
    ASSERT_NE(tool.pid, 0);
    ASSERT_TRUE(tool.tool->waitForEnd(5000));
    EXPECT_EQ(QString::fromUtf8(tool.output),
              folder + QString::fromUtf8("\n[-i]\n[/clips/my clip's \"best\".avi]\n[-leading]\n[]\n"
                                         "[two  blanks]\n[\xc3\xbcml\xc3\xa4ut]\n"));
}

TEST_F(ToolProcesses, AMissingToolEndsAtOnceLikeARunWithItsReason) {
    ToolProcess tool;
    QList<ToolProcess::Outcome> outcomes;
    QString reasonAtTheEnd;
    QObject::connect(&tool, &ToolProcess::finished, [&](ToolProcess::Outcome outcome) {
        outcomes << outcome;
        reasonAtTheEnd = tool.errorText();
    });
    QElapsedTimer clock;
    clock.start();
    // The path lies inside a folder that does not exist; start returns 0 as the pid, and within 2
    // s.
    EXPECT_EQ(tool.start(m_dir->filePath("Vidora/fp.dll"), {"-i", "x"}), 0);
    EXPECT_LT(clock.elapsed(), 2000);
    // The end came before start returned.
    EXPECT_EQ(outcomes, QList<ToolProcess::Outcome>{ToolProcess::Outcome::NotStarted});
    EXPECT_FALSE(reasonAtTheEnd.isEmpty());
    EXPECT_EQ(tool.errorText(), reasonAtTheEnd);
    EXPECT_TRUE(tool.hasEnded());
    EXPECT_FALSE(tool.succeeded());
    EXPECT_EQ(tool.processId(), 0);
    EXPECT_FALSE(tool.isRunning());
    EXPECT_TRUE(tool.waitForEnd(1000)); // nothing to wait for
    EXPECT_FALSE(tool.writeInput(kQuitKey));
    // A stop on a tool that never started emits no second finished signal, as the count below
    // shows.
    tool.stop(10);
    settle(50);
    EXPECT_EQ(outcomes.size(), 1);

    // One object starts one tool.
    EXPECT_EQ(tool.start("/bin/true", {}), 0);
    // The refused start emits no finished signal either.
    EXPECT_EQ(outcomes.size(), 1);
}

TEST_F(ToolProcesses, AToolEndedBySignalIsNoSuccess) {
    StartedTool tool;
    // The shell sends SIGSEGV to itself after one line of output.
    tool.start(writeTool("crash", "fp.dll", "echo going\nkill -SEGV $$"));
    ASSERT_NE(tool.pid, 0);
    ASSERT_TRUE(tool.tool->waitForEnd(5000));
    EXPECT_EQ(tool.output, QByteArray("going\n"));
    // Ending by a signal counts as Crashed, and the line printed before it was still delivered.
    EXPECT_EQ(tool.tool->outcome(), ToolProcess::Outcome::Crashed);
    EXPECT_TRUE(tool.tool->crashed());
    EXPECT_EQ(tool.tool->exitCode(), SIGSEGV);
    EXPECT_FALSE(tool.tool->succeeded());
}

TEST_F(ToolProcesses, AHandlerMayDestroyTheToolObjectWhenTheToolEnds) {
    auto tool = std::make_unique<ToolProcess>();
    int exitCode = -1;
    // The handler reads exitCode before resetting the pointer, since the object is gone after
    // reset; the test needs deletion inside the finished signal to work.
    QObject::connect(tool.get(), &ToolProcess::finished, [&] {
        exitCode = tool->exitCode();
        tool.reset();
    });
    ASSERT_NE(tool->start(writeTool("t", "fp.dll", "echo bye\nexit 3"), {}), 0);
    EXPECT_TRUE(waitFor([&] { return !tool; }, 5000));
    EXPECT_EQ(exitCode, 3);
    settle(100); // lets the process object go
}

TEST_F(ToolProcesses, WaitingForAToolLetsOtherHandlersRunWithoutUsingTheProcessor) {
    ToolProcess tool;
    ASSERT_NE(tool.start(writeTool("t", "fp.dll", "exec sleep 1"), {}), 0);
    bool timerFired = false;
    // The timer can only fire during waitForEnd if other handlers run while it waits; it records
    // whether the tool was still running at 100 ms.
    QTimer::singleShot(100, [&] { timerFired = tool.isRunning(); });
    EXPECT_FALSE(tool.waitForEnd(50)); // times out while it still runs
    QElapsedTimer clock;
    clock.start();
    // Processor time before and after about a second of waiting must differ by under 0.2 s, so the
    // wait blocks instead of busily polling.
    const double cpuBefore = cpuSecondsOfThisProcess();
    EXPECT_TRUE(tool.waitForEnd(5000));
    EXPECT_LT(cpuSecondsOfThisProcess() - cpuBefore, 0.2);
    // sleep 1 minus the first 50 ms wait leaves roughly 950 ms, so at least 800 ms must pass.
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(tool.hasEnded());
    EXPECT_TRUE(tool.succeeded());
}

} // namespace
