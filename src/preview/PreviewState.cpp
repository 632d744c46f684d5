/*
 * Builds the preview player's command line and owns the player processes that the previews start.
 * BuildPlayerCommandLine makes a display text and an argument list from the same pieces, with
 * option texts taken from one window's PlayerOptionTexts. startPlayer launches a ToolProcess and
 * records it with its host window in m_players; the process's finished signal removes the record
 * again and emits playerEnded. sendKey reaches only the latest player, while stopAll and
 * endPlayers reach every running one, endPlayers sharing one QuitWaitMs budget before it kills;
 * the destructor kills whatever remains.
 */
#include "preview/PreviewState.h"

#include "base/TextValues.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <limits>

namespace vidora {

namespace {

// Where the player's start options differ, they differ in blanks only.
const QString kMainPlay = QStringLiteral(
    " -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100   -vo gl2  -vf   screenshot ");
// Splitting on blanks when the arguments are made erases the extra spaces, so this text and
// kMainPlay give the same argument list; only PlayerCommand::text tells them apart.
const QString kMainFirstFrame = QStringLiteral(
    " -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100    -vo gl2 -vf   screenshot ");
const QString kMainSeek = QStringLiteral(
    " -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100    -vo gl2  -vf   screenshot ");
const QString kTrimmingPlay = QStringLiteral(
    " -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100   -vo gl2   -vf   screenshot ");
const QString kTrimmingFirstFrame = QStringLiteral(
    " -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100    -vo gl2  -vf   screenshot ");

} // namespace

PlayerCommand BuildPlayerCommandLine(const QString& appFolder, std::optional<qint32> startSeconds,
                                     quint64 hostWindow, const QString& optionText,
                                     const QString& file) {
    PlayerCommand command;
    // The folder and the player's file name are joined without a separator, so appFolder must
    // already end with one.
    command.program = appFolder + kPlayerFileName;
    command.text = u'"' + command.program + u'"';
    // An optional that holds 0 still adds "-ss 0"; only an empty optional leaves the start time
    // out.
    if (startSeconds) {
        command.text += QStringLiteral(" -ss ") + QString::number(*startSeconds);
        command.arguments << QStringLiteral("-ss") << QString::number(*startSeconds);
    }
    command.text += QStringLiteral(" -wid ") + QString::number(hostWindow);
    command.arguments << QStringLiteral("-wid") << QString::number(hostWindow);
    // No blank is added before the quoted file, so optionText must end with one; with kMainPlay
    // and a.avi the text ends in: -vf   screenshot "a.avi".
    command.text += optionText + u'"' + file + u'"';
    // Qt::SkipEmptyParts drops the empty pieces that runs of blanks would give, so " -vo gl2  -vf
    // " becomes "-vo", "gl2", "-vf".
    command.arguments << optionText.split(u' ', Qt::SkipEmptyParts);
    // An empty file stays an empty argument; "clip.avi" becomes "./clip.avi", and an absolute path
    // passes unchanged. Only the argument list gets the prefix: the text keeps the file as given.
    const bool relative = !file.isEmpty() && QDir::isRelativePath(file);
    command.arguments << (relative ? QStringLiteral("./") + file : file);
    return command;
}

const PlayerOptionTexts& mainWindowOptionTexts() {
    // The function-local static is built on the first call and shared by every caller. The field
    // order is play, firstFrame, lastFrames, seek, so the last-frames start reuses the play text.
    static const PlayerOptionTexts texts{kMainPlay, kMainFirstFrame, kMainPlay, kMainSeek};
    return texts;
}

const PlayerOptionTexts& trimmingWindowOptionTexts() {
    // In the trimming window both the last-frames start and the seek start reuse the play text.
    static const PlayerOptionTexts texts{kTrimmingPlay, kTrimmingFirstFrame, kTrimmingPlay,
                                         kTrimmingPlay};
    return texts;
}

qint32 previewSeconds(const QString& timeText) {
    const std::optional<qint64> seconds = timeTextToSeconds(timeText);
    if (!seconds)
        return 0;
    // A longer time is capped rather than wrapped: 3,000,000,000 seconds comes out as
    // 2,147,483,647.
    return static_cast<qint32>(std::min<qint64>(*seconds, std::numeric_limits<qint32>::max()));
}

PreviewState::PreviewState(QObject* parent) : QObject(parent) {}

PreviewState::~PreviewState() {
    // No quit key here: whatever still runs is killed, so no player outlives its state.
    // A killed player's end takes it off the list, so the loop walks a copy.
    const QList<Player> players = m_players;
    for (const Player& player : players)
        player.process->kill();
}

qint64 PreviewState::startPlayer(const PlayerCommand& command, quint64 hostWindow) {
    m_lastCommand = command;
    // Parented to this state, so a process object still around is destroyed along with the state.
    auto* process = new ToolProcess(this);
    process->setWorkingDirectory(AppFolder());
    connect(process, &ToolProcess::outputRead, this, &PreviewState::playerOutput);
    // hostWindow is captured by value so that the signal can still name the host after the record
    // has left m_players.
    connect(process, &ToolProcess::finished, this,
            [this, process, hostWindow](ToolProcess::Outcome outcome) {
                // deleteLater only schedules the deletion, so the object disappears when control
                // returns to the event loop; the QPointers in endPlayers turn null at that point.
                process->deleteLater();
                // A player that never started never drew into its host.
                if (outcome == ToolProcess::Outcome::NotStarted)
                    return;
                // Records are matched by process pointer, so the record is gone before listeners
                // hear playerEnded and runningPlayers no longer counts it.
                m_players.removeIf(
                    [process](const Player& player) { return player.process == process; });
                // Clearing m_current makes sendKey do nothing until the next successful start;
                // m_currentProcessId keeps the old id.
                if (m_current == process)
                    m_current = nullptr;
                emit playerEnded(hostWindow);
            });
    // A pid of 0 means the start failed. m_lastCommand is already set, so lastCommand() reports a
    // failed start too.
    const qint64 pid = process->start(command.program, command.arguments);
    if (pid == 0)
        return 0;
    m_current = process;
    m_currentProcessId = pid;
    // A process is recorded only once it has started, and playerStarted follows the recording.
    m_players.append({process, hostWindow});
    emit playerStarted(hostWindow);
    return pid;
}

QList<PreviewState::Player> PreviewState::playersOf(std::optional<quint64> hostWindow) const {
    QList<Player> players;
    // A record whose process has stopped but whose finished handler has not run yet is left out.
    for (const Player& player : m_players)
        if ((!hostWindow || player.hostWindow == *hostWindow) && player.process->isRunning())
            players << player;
    return players;
}

void PreviewState::sendKey(QByteArrayView key) {
    if (m_current)
        m_current->writeInput(key);
}

void PreviewState::stopAll() {
    // playersOf returns a filtered copy, so a player that finishes during the loop does not
    // disturb it. Nothing waits here for the players to exit.
    for (const Player& player : playersOf(std::nullopt))
        player.process->writeInput(kQuitKey);
}

int PreviewState::runningPlayers(std::optional<quint64> hostWindow) const {
    return static_cast<int>(playersOf(hostWindow).size());
}

void PreviewState::endPlayers(std::optional<quint64> hostWindow) {
    // The process objects go after their end, maybe while this waits: each is watched.
    QList<QPointer<ToolProcess>> players;
    // The QPointers are checked before each use because a finished handler can run, and its
    // deleteLater take effect, while an earlier player is being waited for.
    for (const Player& player : playersOf(hostWindow))
        players << player.process;
    // With no running player nothing is sent and no waiting starts.
    if (players.isEmpty())
        return;
    // Every player gets the quit key before the first wait, so all of them quit at the same time.
    for (const QPointer<ToolProcess>& player : std::as_const(players))
        player->writeInput(kQuitKey);
    QElapsedTimer clock;
    clock.start();
    for (const QPointer<ToolProcess>& player : std::as_const(players)) {
        // All waits share one QuitWaitMs budget. If the first player takes 700 ms, the second may
        // wait 300 ms and any later one 0 ms; std::max keeps the value from going negative.
        const qint64 left = std::max<qint64>(0, QuitWaitMs - clock.elapsed());
        if (!player || player->waitForEnd(static_cast<int>(left)))
            continue;
        // A player that did not quit in time may hang in its output for good; only a kill ends
        // it.
        player->kill();
    }
}

} // namespace vidora
