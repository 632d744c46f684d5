#pragma once

#include "capture/CaptureCommandLine.h"
#include "capture/CaptureProgress.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QSocketNotifier;

namespace vidora {

class ToolProcess;

// Runs a tool to its end within the wait (it is killed after; the system ends it with the
// program too), handing what it writes on its standard output to read. True when it ended by
// itself with exit code 0.
bool RunToolToEnd(const QString& program, const QStringList& arguments, int waitMs,
                  const std::function<void(const QByteArray&)>& read);

// One run of a capture device: the FFmpeg that owns the device (recording, live picture or
// both) and the player that draws the live picture into its host window. The two are joined
// by a pipe of their own; the program never copies pictures.
class CaptureSession : public QObject {
    Q_OBJECT
public:
    struct Tools {
        QString ffmpeg;
        QString ffprobe; // finds the picture's frame rate when the AVI is made
        QString player;  // mp.dll
        QString playerVideoOutput = QStringLiteral("gl2"); // "-vo" of the player
        bool keepPreviewAspect = false;
    };

    // How long a stop waits for FFmpeg to finish its file after "q", and for the player after
    // its quit key, before ending them by force.
    static constexpr int kRecorderStopMs = 5000;
    static constexpr int kPlayerStopMs = 1000;

    explicit CaptureSession(QObject* parent = nullptr);
    ~CaptureSession() override;

    // Starts FFmpeg with these outputs (the recording file, the sound, the stop time; the pipes
    // are the session's own); with a window id the live picture is drawn into that window. Both
    // are started so that they end with the program (through util-linux's setpriv; without it
    // nothing is started). False (with errorText) when FFmpeg could not be started. A live
    // picture whose player cannot start is left out; the recording goes on without it. A
    // descriptor to hand on (>= 0) is kept open in FFmpeg: a lock that lasts as long as it runs.
    bool start(const Tools& tools, const CaptureSource& source, CaptureOutputs outputs,
               quint64 windowId, int handedOnDescriptor = -1);
    // Asks FFmpeg to end ("q": its files are complete), then the player; ends either by force
    // when it does not end in time. True when FFmpeg ended by itself with success.
    bool stop();

    bool isRunning() const;
    // FFmpeg's figures, with the sound's level and drift when the run has sound.
    CaptureStatistics statistics() const;
    QString errorText() const { return m_errorText; }
    QStringList playerArguments() const { return m_playerArguments; }
    qint64 recorderProcessId() const;
    qint64 playerProcessId() const;

signals:
    // FFmpeg ended without being asked (the device went away, the disk is full).
    void endedByItself(bool success);

private:
    qint64 startPlayer(const Tools& tools, quint64 windowId, int readDescriptor);
    void onRecorderFinished();
    void stopPlayer();
    void readSoundReport();
    void closeSoundReport();

    ToolProcess* m_recorder = nullptr;
    ToolProcess* m_player = nullptr;
    CaptureProgressReader m_progress;
    CaptureSoundReport m_sound;
    bool m_hasSound = false;
    int m_soundReadDescriptor = -1;
    QSocketNotifier* m_soundNotifier = nullptr;
    QStringList m_recorderArguments;
    QStringList m_playerArguments;
    QString m_errorText;
    bool m_stopping = false;
};

} // namespace vidora
