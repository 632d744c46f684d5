#pragma once

#include "capture/CaptureCommandLine.h"
#include "capture/CaptureDevice.h"
#include "capture/CaptureRecording.h"
#include "capture/CaptureSession.h"
#include "capture/V4l2Devices.h"

#include <QList>
#include <QObject>
#include <memory>

namespace vidora {

// The environment variable that adds the test pattern device to the list when it is "1".
inline constexpr char kTestPatternVariable[] = "VIDORA_CAPTURE_TEST_PATTERN";

// The capture devices of this computer, in list order: the V4L2 capture devices, a DV camera on
// FireWire where one is attached and FFmpeg reads FireWire, and the test pattern when asked for.
QList<CaptureSource> ListCaptureSources(const V4l2Kernel& kernel, bool withFireWireDv,
                                        bool withTestPattern);

// The sources FFmpeg lists for one of its inputs ("ffmpeg -sources pulse"): lines
// "  NAME [DESCRIPTION] (TYPES)", the default one marked "*" in front. Name and description.
QList<std::pair<QString, QString>> ParseFfmpegSources(const QByteArray& output);

// The sound list, in order: "No sound", the system's default input (PulseAudio's when it has
// sources, else ALSA's when it has devices), each PulseAudio/PipeWire source and each ALSA
// capture device by its description, and the test tone when asked for.
QList<SoundSource> ListSoundSources(const QByteArray& pulseSources, const QByteArray& alsaSources,
                                    bool withTestTone);

// Whether a DV camera may be on FireWire: a FireWire node other than this computer's own, and an
// FFmpeg with the iec61883 input.
bool FireWireDvAvailable(const QString& ffmpeg);

// The program's capture control on this computer. While connected, one FFmpeg owns the device
// and writes the live picture (drawn by the player into the preview window), and during a
// recording the AVI too. A recording is written under a temporary name and gets its own name
// when FFmpeg has finished it.
class SystemCaptureDevice final : public QObject, public CaptureDevice {
    Q_OBJECT
public:
    // The V4L2 kernel and the tools default to this computer's; the list is made at once.
    explicit SystemCaptureDevice(std::unique_ptr<V4l2Kernel> kernel = nullptr,
                                 const CaptureSession::Tools* tools = nullptr,
                                 QObject* parent = nullptr);
    ~SystemCaptureDevice() override;

    int deviceCount() const override { return int(m_sources.size()); }
    QString deviceName(int index) const override;
    void setSelectedDevice(int index) override;
    void setConnected(bool connected) override;
    void setStartupSettings(const CaptureStartupSettings& settings) override;
    // The live picture's host is black already; the colour of the control is not needed.
    void setBackgroundColour(const QColor&) override {}
    void setPreviewWindow(quint64 windowId) override { m_previewWindow = windowId; }
    void setPreview(bool on) override;
    int soundSourceCount() const override { return int(m_soundSources.size()); }
    QString soundSourceName(int index) const override;
    void setSoundSource(int index) override;
    void setSoundFormat(SoundFormat format) override { m_soundFormat = format; }
    void setStopAfter(qint64 seconds) override { m_stopAfterSeconds = seconds; }
    void setReplaceCaptureFile(bool replace) override { m_replaceCaptureFile = replace; }
    QString recordedFile() const override { return m_recordedFile; }
    QStringList recoverUnfinishedRecordings() override;
    void setCaptureFile(const QString& path) override { m_captureFile = path; }
    bool startRecording() override;
    void stopRecording() override;
    bool isRecording() const override;
    CaptureStatistics statistics() const override;
    QString errorText() const override { return m_errorText; }
    PropertyRange propertyRange(CameraProperty property) const override;
    int propertyValue(CameraProperty property) const override;
    void setPropertyValue(CameraProperty property, int value) override;
    void shutDown() override;

    const CaptureSession& session() const { return m_session; }
    // The list of unfinished recordings (the program's own by default).
    void setJournalPath(const QString& path) { m_journal = RecordingJournal(path); }
    // The private folder of the recording in progress; empty when none runs.
    QString recordingFolder() const { return m_recording ? m_place.folder : QString(); }

private:
    const CaptureSource* selectedSource() const;
    void showLivePicture();
    // Ends the device's run, a recording first (its file finished), without a new live picture.
    void endRun();
    void endRecordingRun();
    void finishRecording(bool success);
    SoundSource selectedSound() const;
    RemuxTools remuxTools() const;

    std::unique_ptr<V4l2Kernel> m_kernel;
    CaptureSession::Tools m_tools;
    QList<CaptureSource> m_sources;
    QList<SoundSource> m_soundSources;
    int m_soundIndex = 0;
    SoundFormat m_soundFormat = SoundFormat::Pcm;
    qint64 m_stopAfterSeconds = 0;
    bool m_replaceCaptureFile = false;
    RecordingJournal m_journal{RecordingJournal::defaultPath()};
    RecordingLock m_lock;
    UnfinishedRecording m_place; // the recording in progress
    CaptureSession m_session;
    CaptureStartupSettings m_settings;
    quint64 m_previewWindow = 0;
    int m_selected = -1;
    bool m_connected = false;
    bool m_preview = false;
    bool m_recording = false;
    bool m_stopping = false; // a recording's stop waits for its end
    QString m_captureFile;
    QString m_recordedFile;
    QString m_errorText;
    CaptureStatistics m_lastStatistics;
};

// Makes the files of the recordings a crash of the program or of the machine cut off (see
// RecoverUnfinishedRecordings), with the system's FFmpeg; what to tell the person, a line each.
QStringList RecoverCutOffRecordings();

} // namespace vidora
