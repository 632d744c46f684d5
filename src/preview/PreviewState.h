#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vidora {

class ToolProcess;

// One start of the preview player: the command-line text as written blank for blank, and the
// program and arguments the player actually receives, made from the same pieces (the file
// arrives as one argument whatever letters it holds).
struct PlayerCommand {
    QString text;
    QString program;
    QStringList arguments;
};

// The player command line of a preview start:
//   a double quote, the program folder's "mp.dll", a double quote;
//   only when starting at a time: " -ss " and the whole seconds;
//   " -wid " and the host window's id, in decimal;
//   the option text (it begins and ends with a blank);
//   the file between double quotes.
// A relative file is given as "./file", so that the player never reads "-x.avi" as an option.
PlayerCommand BuildPlayerCommandLine(const QString& appFolder, std::optional<qint32> startSeconds,
                                     quint64 hostWindow, const QString& optionText,
                                     const QString& file);

// The option texts of one window's starts. They hold the same options and differ only in the
// blanks between them.
struct PlayerOptionTexts {
    QString play;
    QString firstFrame;
    QString lastFrames;
    QString seek;
};
const PlayerOptionTexts& mainWindowOptionTexts();
const PlayerOptionTexts& trimmingWindowOptionTexts();

// Seconds of a job time text; 0 for a text that is no time (an empty Video Time), and at most
// what a 32-bit count holds.
qint32 previewSeconds(const QString& timeText);

// The preview state the main window's preview and the trimming window share, with the players
// it started. The player of the latest start is the one the preview's keys go to.
//
// Every player started here belongs to this object and to the host window it draws into: a
// host must not go away while its player still draws (MPlayer's gl output then hangs for
// good), so endPlayers() tells them to quit, waits for them up to a second and kills what is
// left. Destroying the state kills whatever still runs.
class PreviewState : public QObject {
    Q_OBJECT
public:
    static constexpr int QuitWaitMs = 1000;

    explicit PreviewState(QObject* parent = nullptr);
    ~PreviewState() override;

    QString PreviewFile;
    qint32 PreviewPosition = 0;
    qint32 PreviewLength = 0;
    // The process id of the latest player that started; 0 before the first.
    qint64 previewProcessId() const { return m_currentProcessId; }

    // Starts the player in the program folder, without waiting for it; it becomes the one the
    // keys go to. A player that cannot be started leaves the earlier one in its place and
    // returns 0.
    qint64 startPlayer(const PlayerCommand& command, quint64 hostWindow);

    // Writes a key (kQuitKey, kPauseKey, ...) to the latest player, without waiting for it to
    // react; nothing is sent when that player no longer runs.
    void sendKey(QByteArrayView key);
    // The quit key to every player that still runs, without waiting for them (before a
    // conversion, so no player competes with the encoder).
    void stopAll();

    // Ends the players drawing into this host (with no host given: every player): the quit
    // key, a wait of up to QuitWaitMs for all of them, then a kill. Events are handled while it
    // waits.
    void endPlayers(std::optional<quint64> hostWindow = std::nullopt);

    // The command of the latest start, whether the player started or not.
    PlayerCommand lastCommand() const { return m_lastCommand; }

    // Players started here that still run (into this host, or into any).
    int runningPlayers(std::optional<quint64> hostWindow = std::nullopt) const;

signals:
    // A player was started into this host.
    void playerStarted(quint64 hostWindow);
    // A player that drew into this host has ended.
    void playerEnded(quint64 hostWindow);
    // What the players print (MPlayer's "Starting playback...", its status lines).
    void playerOutput(const QByteArray& piece);

private:
    struct Player {
        ToolProcess* process;
        quint64 hostWindow;
    };
    QList<Player> playersOf(std::optional<quint64> hostWindow) const;

    QList<Player> m_players;
    // The latest player that started; null once it has ended.
    ToolProcess* m_current = nullptr;
    qint64 m_currentProcessId = 0;
    PlayerCommand m_lastCommand;
};

} // namespace vidora
