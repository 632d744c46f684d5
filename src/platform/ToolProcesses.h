#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace vidora {

// One start of an external tool (the encoder fp.dll, the player mp.dll), the way every tool
// of the program is started: without a window, from a program path and an argument list
// (never through a shell, so any letter in a path arrives unchanged), with its standard input
// kept open as the channel its keys are written to, and with its output always read, so the
// tool never blocks on a full pipe. The last 8 KiB of its error output are kept to explain a
// failure.
//
// One object starts one tool, and whoever holds the object is the only one who sends the tool
// its keys or stops it. Destroying the object does not end a tool that still runs: the tool goes
// on (its output is still read and dropped) until it ends by itself or by a stop begun before,
// and at the latest with the program.
class ToolProcess : public QObject {
    Q_OBJECT
public:
    // Whether error output comes through outputRead together with the standard output
    // (Merged) or on its own through errorRead (Separate).
    enum class Output { Merged, Separate };
    // How a start of the tool came to its end.
    enum class Outcome { Exited, Crashed, NotStarted };
    Q_ENUM(Outcome)

    static constexpr qsizetype ErrorTailBytes = 8 * 1024;
    // The time between the steps of stop().
    static constexpr int StopStepMs = 3000;

    explicit ToolProcess(QObject* parent = nullptr);
    ~ToolProcess() override;

    void setOutput(Output output) { m_output = output; }
    // Whether the tool starts in a process group of its own (set before start), so it and the
    // programs it starts can be paused together without pausing this program.
    void setOwnProcessGroup(bool own) { m_ownProcessGroup = own; }
    // Stops the tool's process group where it is (SIGSTOP), and lets it go on (SIGCONT). Only
    // for a tool in a group of its own; false otherwise and when it does not run. A stop or a
    // kill lets a paused tool go on first, so it can end.
    bool pause();
    bool resume();
    bool isPaused() const { return m_paused; }
    // Empty: the program's own current folder.
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }

    // Starts the tool and returns its process id, or 0 when it could not be started: then its
    // run is already over (finished has been emitted with NotStarted, and errorText says why).
    // Starts at most once per object.
    qint64 start(const QString& program, const QStringList& arguments);

    qint64 processId() const { return m_processId; }
    QString program() const { return m_program; }
    bool isRunning() const;
    // Whether finished has been emitted: the tool ran and ended, or could not be started.
    bool hasEnded() const { return m_ended; }
    Outcome outcome() const { return m_outcome; }
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_outcome == Outcome::Crashed; }
    // Whether the tool ran and ended by itself with exit code 0.
    bool succeeded() const { return m_ended && m_outcome == Outcome::Exited && m_exitCode == 0; }
    QString errorText() const { return m_errorText; }
    // The last ErrorTailBytes of the error output (of all output when merged).
    QByteArray errorTail() const { return m_errorTail; }

    // Writes bytes to the tool's standard input at once; false when the tool does not run.
    bool writeInput(QByteArrayView bytes);

    // Ends the tool at once (SIGKILL) and waits until it has gone; its end is reported as any
    // other. Nothing happens when it does not run.
    void kill();
    // Asks the tool to end, in steps stepMs apart until it has ended: its quit key at once, then
    // a terminate (SIGTERM), then a kill. Returns at once; the end comes through finished. The
    // steps go on when this object is destroyed meanwhile.
    void stop(int stepMs = StopStepMs);
    // Asks the tool to end by its quit key and waits up to waitMs, other handlers running; a
    // tool that is still running then is killed (a player may hang in its output for good).
    // True when it ended by itself or on its key.
    bool quitOrKill(int waitMs);
    // Hands on at once what the tool has written and was not yet announced.
    void readPending();

    // Waits in a local event loop until the tool has ended, other handlers and timers running
    // meanwhile; a negative timeout waits as long as it takes. True when the tool has ended.
    bool waitForEnd(int timeoutMs = -1);

signals:
    void outputRead(const QByteArray& piece);
    void errorRead(const QByteArray& piece);
    // The run is over, once per start: the tool ended (Exited with exitCode, or Crashed), or it
    // could not be started (NotStarted, emitted before start returns; errorText says why).
    void finished(vidora::ToolProcess::Outcome outcome);

private:
    void readOutput();
    void readError();
    void keepErrorTail(const QByteArray& piece);
    void onFinished();
    void onErrorOccurred();
    void endWithoutStart();

    bool signalGroup(int signal);

    Output m_output = Output::Merged;
    bool m_ownProcessGroup = false;
    bool m_paused = false;
    QString m_workingDirectory;
    QString m_program;
    QProcess* m_process = nullptr;
    qint64 m_processId = 0;
    bool m_ended = false;
    Outcome m_outcome = Outcome::NotStarted;
    int m_exitCode = 0;
    QString m_errorText;
    QByteArray m_errorTail;
};

// The two tools of the program folder.
inline constexpr char16_t kPlayerFileName[] = u"mp.dll";
inline constexpr char16_t kEncoderFileName[] = u"fp.dll";

// The keys the program sends its tools, as the bytes a tool reads from a terminal when that
// key is pressed: FFmpeg and MPlayer quit on Q; MPlayer pauses and resumes on Space and steps
// back and forward on the arrows.
inline constexpr char kQuitKey[] = "q";
inline constexpr char kPauseKey[] = " ";
inline constexpr char kBackKey[] = "\x1b[D";
inline constexpr char kForwardKey[] = "\x1b[C";

} // namespace vidora
