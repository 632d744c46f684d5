#include "platform/ToolProcesses.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vidora {

namespace {

// Keeps the process objects of tools whose starter is gone, until each tool ends. Belongs to the
// application object, so the tools still running when the program ends are ended with it.
QObject* orphanKeeper() {
    static QPointer<QObject> keeper;
    if (!keeper && QCoreApplication::instance())
        keeper = new QObject(QCoreApplication::instance());
    return keeper;
}

void dropOutput(QProcess* process) {
    process->readAllStandardOutput();
    if (process->processChannelMode() == QProcess::SeparateChannels)
        process->readAllStandardError();
}

} // namespace

ToolProcess::ToolProcess(QObject* parent) : QObject(parent) {}

ToolProcess::~ToolProcess() {
    if (!m_process)
        return;
    // A tool left behind never stays stopped.
    resume();
    // The process object may be inside one of its own signals (a handler of finished may
    // destroy its tool), so it goes later, not with this object.
    m_process->setParent(nullptr);
    if (!isRunning()) {
        m_process->deleteLater();
        return;
    }
    // The tool goes on without its starter: its output is still read so it never blocks on a
    // full pipe, and its process object goes when the tool ends.
    QProcess* process = m_process;
    disconnect(process, nullptr, this, nullptr);
    process->setParent(orphanKeeper());
    connect(process, &QProcess::readyReadStandardOutput, process,
            [process] { dropOutput(process); });
    connect(process, &QProcess::readyReadStandardError, process,
            [process] { dropOutput(process); });
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    dropOutput(process);
}

qint64 ToolProcess::start(const QString& program, const QStringList& arguments) {
    if (m_process)
        return 0;
    m_program = program;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(m_output == Output::Merged ? QProcess::MergedChannels
                                                                : QProcess::SeparateChannels);
    if (!m_workingDirectory.isEmpty())
        m_process->setWorkingDirectory(m_workingDirectory);
    // In the child between fork and exec: only async-signal-safe calls.
    if (m_ownProcessGroup)
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ToolProcess::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ToolProcess::readError);
    connect(m_process, &QProcess::finished, this, &ToolProcess::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ToolProcess::onErrorOccurred);

    // Standard input stays an open pipe: it is the channel the tool's keys are written to.
    m_process->start(program, arguments, QIODevice::ReadWrite);
    // Only the start itself is waited for (the exec of the tool), never its run.
    if (!m_process->waitForStarted()) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
        endWithoutStart();
        return 0;
    }
    m_processId = m_process->processId();
    return m_processId;
}

bool ToolProcess::isRunning() const {
    return m_process && !m_ended && m_process->state() != QProcess::NotRunning;
}

bool ToolProcess::writeInput(QByteArrayView bytes) {
    if (!m_process || m_ended || m_process->state() != QProcess::Running)
        return false;
    if (m_process->write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    // QProcess writes only when the event loop next runs; a key must not wait for that (the
    // program may be about to end). A short wait is enough: a tool's input pipe is never full.
    m_process->waitForBytesWritten(100);
    return true;
}

bool ToolProcess::waitForEnd(int timeoutMs) {
    if (!isRunning())
        return m_processId == 0 || m_ended;
    QEventLoop loop;
    connect(this, &ToolProcess::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    const QPointer<ToolProcess> alive(this);
    loop.exec();
    return !alive || m_ended; // a handler may have destroyed this object meanwhile
}

bool ToolProcess::signalGroup(int signal) {
    if (!m_ownProcessGroup || !isRunning() || m_processId <= 0)
        return false;
    return ::kill(-static_cast<pid_t>(m_processId), signal) == 0;
}

bool ToolProcess::pause() {
    if (m_paused)
        return true;
    if (!signalGroup(SIGSTOP))
        return false;
    m_paused = true;
    return true;
}

bool ToolProcess::resume() {
    if (!m_paused)
        return true;
    m_paused = false;
    return signalGroup(SIGCONT);
}

void ToolProcess::kill() {
    if (!isRunning())
        return;
    resume();
    m_process->kill();
    // The kernel ends a killed process at once; the bound only keeps a stuck wait finite.
    m_process->waitForFinished(10000);
}

void ToolProcess::stop(int stepMs) {
    if (!isRunning())
        return;
    resume();
    writeInput(kQuitKey);
    // The steps belong to the process object, which stays while the tool runs, even when this
    // object goes; once the tool has ended they find nothing to signal.
    QProcess* process = m_process;
    QTimer::singleShot(stepMs, process, [process] { process->terminate(); });
    QTimer::singleShot(2 * stepMs, process, [process] { process->kill(); });
}

bool ToolProcess::quitOrKill(int waitMs) {
    if (!isRunning())
        return true;
    resume();
    writeInput(kQuitKey);
    if (waitForEnd(waitMs))
        return true; // also when a handler destroyed this object meanwhile
    kill();
    return false;
}

void ToolProcess::readPending() {
    if (!m_process)
        return;
    const QPointer<ToolProcess> alive(this);
    readOutput();
    if (alive && m_output == Output::Separate)
        readError();
}

void ToolProcess::readOutput() {
    const QByteArray piece = m_process->readAllStandardOutput();
    if (piece.isEmpty())
        return;
    if (m_output == Output::Merged)
        keepErrorTail(piece);
    emit outputRead(piece);
}

void ToolProcess::readError() {
    const QByteArray piece = m_process->readAllStandardError();
    if (piece.isEmpty())
        return;
    keepErrorTail(piece);
    emit errorRead(piece);
}

void ToolProcess::keepErrorTail(const QByteArray& piece) {
    m_errorTail += piece;
    if (m_errorTail.size() > ErrorTailBytes)
        m_errorTail.remove(0, m_errorTail.size() - ErrorTailBytes);
}

void ToolProcess::onFinished() {
    if (m_ended)
        return;
    // Whatever the tool wrote last comes before its end.
    const QPointer<ToolProcess> alive(this);
    readPending();
    if (!alive)
        return; // a handler destroyed this object
    m_ended = true;
    m_paused = false;
    m_outcome = m_process->exitStatus() == QProcess::CrashExit ? Outcome::Crashed : Outcome::Exited;
    m_exitCode = m_process->exitCode();
    emit finished(m_outcome);
}

void ToolProcess::onErrorOccurred() {
    // The start reports it, once the process object is tidied up.
    if (m_process->error() == QProcess::FailedToStart && m_processId == 0)
        m_errorText = m_process->errorString();
}

void ToolProcess::endWithoutStart() {
    if (m_ended)
        return;
    if (m_errorText.isEmpty())
        m_errorText = QStringLiteral("The tool could not be started: ") + m_program;
    m_ended = true;
    m_outcome = Outcome::NotStarted;
    emit finished(m_outcome);
}

} // namespace vidora
