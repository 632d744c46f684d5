#include "capture/CaptureSession.h"

#include "platform/ToolProcesses.h"

#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vidora {

namespace {

// The live picture's pipe holds several pictures, so a player that is slow for a moment does
// not hold up the recording (a 320x240 picture is 115 KB; a plain pipe holds 64 KB).
constexpr int kLivePipeBytes = 1024 * 1024;

// Whether a child started next inherits the descriptor.
void setInherited(int descriptor, bool inherited) {
    ::fcntl(descriptor, F_SETFD, inherited ? 0 : FD_CLOEXEC);
}

void closeDescriptor(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// util-linux's setpriv: it sets the parent-death signal and replaces itself with the tool,
// keeping its process id and descriptors, so the system ends the tool when the program itself
// ends without ending it (a crash, a kill).
const QString& setprivProgram() {
    static const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    return setpriv;
}

// Starts a tool that the system ends with the given signal when the program ends. FFmpeg
// finishes its files on TERM; the player gets KILL, since its picture's host is gone with the
// program.
qint64 startEndingWithProgram(ToolProcess* tool, const QString& program,
                              const QStringList& arguments, const char* signalName) {
    return tool->start(setprivProgram(),
                       QStringList{QStringLiteral("--pdeathsig"), QString::fromLatin1(signalName),
                                   QStringLiteral("--"), program} +
                           arguments);
}

} // namespace

bool RunToolToEnd(const QString& program, const QStringList& arguments, int waitMs,
                  const std::function<void(const QByteArray&)>& read) {
    if (program.isEmpty())
        return false;
    ToolProcess tool;
    tool.setOutput(ToolProcess::Output::Separate);
    QObject::connect(&tool, &ToolProcess::outputRead, read);
    // Where setpriv is missing the tool still runs: its wait is bounded, and it is killed after.
    const qint64 started = setprivProgram().isEmpty()
                               ? tool.start(program, arguments)
                               : startEndingWithProgram(&tool, program, arguments, "KILL");
    if (started == 0)
        return false;
    if (!tool.waitForEnd(waitMs)) {
        tool.kill();
        return false;
    }
    return tool.exitCode() == 0 && !tool.crashed();
}

CaptureSession::CaptureSession(QObject* parent) : QObject(parent) {}

CaptureSession::~CaptureSession() {
    stop();
}

bool CaptureSession::start(const Tools& tools, const CaptureSource& source, CaptureOutputs outputs,
                           quint64 windowId, int handedOnDescriptor) {
    if (isRunning())
        stop();
    delete m_recorder;
    m_recorder = nullptr;
    delete m_player;
    m_player = nullptr;
    closeSoundReport();
    m_progress = CaptureProgressReader();
    m_sound = CaptureSoundReport();
    m_hasSound = outputs.sound.kind != SoundSourceKind::None;
    m_errorText.clear();
    m_stopping = false;
    m_playerArguments.clear();
    // No recorder is started that could outlive the program.
    if (setprivProgram().isEmpty()) {
        m_errorText = QStringLiteral("setpriv was not found; it comes with the package "
                                     "util-linux and makes FFmpeg end with the program.");
        return false;
    }

    // Both ends are closed on exec unless handed on on purpose: the player gets only the read
    // end and FFmpeg only the write end, so the player's end makes FFmpeg's writes fail (and
    // the tee muxer drop the live picture) instead of filling the pipe.
    int pipeEnds[2] = {-1, -1};
    if (windowId != 0 && ::pipe2(pipeEnds, O_CLOEXEC) == 0) {
        ::fcntl(pipeEnds[1], F_SETPIPE_SZ, kLivePipeBytes);
        setInherited(pipeEnds[0], true);
        // A player that cannot start costs the live picture only.
        if (startPlayer(tools, windowId, pipeEnds[0]) == 0)
            closeDescriptor(pipeEnds[1]);
        closeDescriptor(pipeEnds[0]);
    }
    // The sound's level report comes back on a pipe of its own, read as it arrives.
    int soundEnds[2] = {-1, -1};
    if (m_hasSound && ::pipe2(soundEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_soundReadDescriptor = soundEnds[0];
        m_soundNotifier = new QSocketNotifier(qintptr(soundEnds[0]), QSocketNotifier::Read, this);
        connect(m_soundNotifier, &QSocketNotifier::activated, this,
                &CaptureSession::readSoundReport);
        // FFmpeg opens the report by its name, which needs a descriptor that blocks.
        ::fcntl(soundEnds[1], F_SETFL, 0);
    }

    outputs.livePictureDescriptor = pipeEnds[1];
    outputs.soundReportDescriptor = soundEnds[1];
    m_recorderArguments = BuildCaptureArguments(source, outputs);

    m_recorder = new ToolProcess(this);
    m_recorder->setOutput(ToolProcess::Output::Separate);
    connect(m_recorder, &ToolProcess::outputRead, this,
            [this](const QByteArray& piece) { m_progress.feed(piece); });
    connect(m_recorder, &ToolProcess::finished, this, &CaptureSession::onRecorderFinished);
    for (const int descriptor : {pipeEnds[1], soundEnds[1], handedOnDescriptor}) {
        if (descriptor >= 0)
            setInherited(descriptor, true);
    }
    const qint64 processId =
        startEndingWithProgram(m_recorder, tools.ffmpeg, m_recorderArguments, "TERM");
    closeDescriptor(pipeEnds[1]);
    closeDescriptor(soundEnds[1]);
    if (handedOnDescriptor >= 0)
        setInherited(handedOnDescriptor, false);
    if (processId == 0) {
        m_errorText = m_recorder->errorText();
        closeSoundReport();
        stopPlayer();
        return false;
    }
    return true;
}

void CaptureSession::readSoundReport() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_soundReadDescriptor, buffer, sizeof buffer);
        if (count > 0) {
            m_sound.feed(QByteArrayView(buffer, count));
            continue;
        }
        // The report's end (FFmpeg ended) or a read error: nothing more comes.
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            closeSoundReport();
        if (count < 0 && errno == EINTR)
            continue;
        return;
    }
}

void CaptureSession::closeSoundReport() {
    delete m_soundNotifier;
    m_soundNotifier = nullptr;
    closeDescriptor(m_soundReadDescriptor);
}

CaptureStatistics CaptureSession::statistics() const {
    CaptureStatistics statistics = m_progress.statistics();
    statistics.hasSound = m_hasSound;
    if (m_hasSound) {
        statistics.soundLevelDb = m_sound.levelDb();
        statistics.soundDriftMs = m_sound.driftMs();
    }
    return statistics;
}

qint64 CaptureSession::startPlayer(const Tools& tools, quint64 windowId, int readDescriptor) {
    m_playerArguments = {
        QStringLiteral("-wid"), QString::number(windowId), QStringLiteral("-really-quiet"),
        QStringLiteral("-nosound"), QStringLiteral("-nolirc"), QStringLiteral("-nomouseinput"),
        QStringLiteral("-nocache"),
        // Each picture is shown as it arrives: a live picture has no clock to keep.
        QStringLiteral("-benchmark"), QStringLiteral("-vo"), tools.playerVideoOutput,
        QStringLiteral("-demuxer"), QStringLiteral("lavf")};
    if (!tools.keepPreviewAspect)
        m_playerArguments << QStringLiteral("-nokeepaspect");
    m_playerArguments << QStringLiteral("/dev/fd/%1").arg(readDescriptor);
    m_player = new ToolProcess(this);
    return startEndingWithProgram(m_player, tools.player, m_playerArguments, "KILL");
}

bool CaptureSession::stop() {
    m_stopping = true;
    bool success = false;
    // FFmpeg's quit key: it finishes its files (the AVI gets its index) and ends.
    if (m_recorder) {
        m_recorder->quitOrKill(kRecorderStopMs);
        success = m_recorder->succeeded();
    }
    stopPlayer();
    // What FFmpeg wrote before it ended is still in the pipe.
    if (m_soundReadDescriptor >= 0)
        readSoundReport();
    closeSoundReport();
    return success;
}

void CaptureSession::stopPlayer() {
    if (m_player)
        m_player->quitOrKill(kPlayerStopMs);
}

bool CaptureSession::isRunning() const {
    return m_recorder && m_recorder->isRunning();
}

qint64 CaptureSession::recorderProcessId() const {
    return m_recorder ? m_recorder->processId() : 0;
}

qint64 CaptureSession::playerProcessId() const {
    return m_player ? m_player->processId() : 0;
}

void CaptureSession::onRecorderFinished() {
    // A recorder that could not start is start()'s answer, not an end of a recording.
    if (m_stopping || m_recorder->outcome() == ToolProcess::Outcome::NotStarted)
        return;
    if (m_soundReadDescriptor >= 0)
        readSoundReport();
    closeSoundReport();
    const bool success = m_recorder->succeeded();
    if (!success) {
        const QString tail = QString::fromLocal8Bit(m_recorder->errorTail()).trimmed();
        m_errorText = tail.section(u'\n', -1);
    }
    stopPlayer();
    emit endedByItself(success);
}

} // namespace vidora
