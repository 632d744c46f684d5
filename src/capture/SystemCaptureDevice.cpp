/*
 * Implements CaptureDevice on Linux with FFmpeg. At construction it lists V4L2 cameras, a FireWire
 * DV camera when one is attached and FFmpeg can read it, and the PulseAudio and ALSA sound inputs.
 * One CaptureSession runs at a time, either the live picture or a recording. startRecording stops
 * the live picture, locks a new recording folder and enters it in the journal before FFmpeg
 * starts; finishRecording hands the folder to FinishRecordingFiles and releases the lock.
 * m_stopping keeps a stop from being entered twice while the session waits for FFmpeg, and endRun
 * ends whichever run is active before the device changes or shuts down.
 */
#include "capture/SystemCaptureDevice.h"

#include "platform/Paths.h"
#include "platform/ToolProcesses.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <limits>

namespace vidora {

namespace {

// Each FFmpeg listing may wait up to 5000 ms. Building the device runs up to three of them: the
// device list and the two sound listings.
constexpr int kDeviceListWaitMs = 5000;
const QString kFireWireDevices = QStringLiteral("/sys/bus/firewire/devices");

// Tools are found on PATH. When FFmpeg is not found its path is empty, the listings return nothing
// and startRecording refuses to start.
CaptureSession::Tools systemTools() {
    CaptureSession::Tools tools;
    tools.ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    tools.ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    tools.player = AppFolder() + kPlayerFileName;
    return tools;
}

// A FireWire node that is not this computer's own controller: something is attached.
bool fireWireNodeAttached() {
    // A node whose is_local file cannot be read is skipped.
    const QDir devices(kFireWireDevices);
    for (const QString& node : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile isLocal(devices.filePath(node) + QStringLiteral("/is_local"));
        if (isLocal.open(QIODevice::ReadOnly) && isLocal.readAll().trimmed() == "0")
            return true;
    }
    return false;
}

// What FFmpeg prints for a listing; empty when it does not answer in time.
QByteArray ffmpegListing(const QString& ffmpeg, const QStringList& arguments) {
    QByteArray output;
    // Output arrives in pieces and is gathered here until the tool ends.
    RunToolToEnd(ffmpeg, arguments, kDeviceListWaitMs,
                 [&output](const QByteArray& piece) { output += piece; });
    return output;
}

// The input name, "pulse" or "alsa", picks which FFmpeg input lists its sources. Without FFmpeg
// the listing is empty, and only the sources that need no listing remain.
QByteArray soundSourceListing(const QString& ffmpeg, const char* input) {
    if (ffmpeg.isEmpty())
        return {};
    return ffmpegListing(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-sources"),
                                  QString::fromLatin1(input)});
}

} // namespace

// This order is the window's device list, so index 0, which the window connects first, is the
// first V4L2 camera when there is one. The FireWire entry's location is "auto"; the test pattern
// has none.
QList<CaptureSource> ListCaptureSources(const V4l2Kernel& kernel, bool withFireWireDv,
                                        bool withTestPattern) {
    QList<CaptureSource> sources;
    for (const V4l2Device& device : ListV4l2Devices(kernel))
        sources.append({CaptureSourceKind::V4l2, device.card, device.node});
    if (withFireWireDv)
        sources.append({CaptureSourceKind::FireWireDv, QStringLiteral("DV camera (FireWire)"),
                        QStringLiteral("auto")});
    if (withTestPattern)
        sources.append({CaptureSourceKind::TestPattern, QStringLiteral("Test pattern"), {}});
    return sources;
}

// Both checks must pass: an attached FireWire node and an iec61883 input among FFmpeg's devices.
// The node check runs first, so FFmpeg is not started when nothing is attached.
bool FireWireDvAvailable(const QString& ffmpeg) {
    if (ffmpeg.isEmpty() || !fireWireNodeAttached())
        return false;
    return ffmpegListing(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-devices")})
        .contains(" iec61883 ");
}

// Example: the line "* hw:1,0 [USB Audio]" gives ("hw:1,0", "USB Audio"). The first two characters
// are dropped, the name ends at the first " [", and the description runs to the last "]". A line
// with no name before the bracket, or no closing bracket after it, is skipped.
QList<std::pair<QString, QString>> ParseFfmpegSources(const QByteArray& output) {
    QList<std::pair<QString, QString>> sources;
    for (const QByteArray& rawLine : output.split('\n')) {
        // Only the list's own lines are indented (or marked "*"); its heading is not.
        if (!rawLine.startsWith("  ") && !rawLine.startsWith("* "))
            continue;
        const QString line = QString::fromUtf8(rawLine.mid(2)).trimmed();
        const qsizetype open = line.indexOf(QStringLiteral(" ["));
        const qsizetype close = line.lastIndexOf(u']');
        if (open <= 0 || close < open)
            continue;
        sources.append({line.left(open), line.mid(open + 2, close - open - 2)});
    }
    return sources;
}

// The list always starts with "No sound", so index 0 is a valid choice even with no input. A
// "Default input" follows, from PulseAudio when it lists any source and from ALSA otherwise, and
// then each named source.
QList<SoundSource> ListSoundSources(const QByteArray& pulseSources, const QByteArray& alsaSources,
                                    bool withTestTone) {
    const auto pulse = ParseFfmpegSources(pulseSources);
    const auto alsa = ParseFfmpegSources(alsaSources);
    QList<SoundSource> sources{{SoundSourceKind::None, QStringLiteral("No sound"), {}}};
    const QString defaultName = QStringLiteral("Default input");
    if (!pulse.isEmpty())
        sources.append({SoundSourceKind::Pulse, defaultName, QStringLiteral("default")});
    else if (!alsa.isEmpty())
        sources.append({SoundSourceKind::Alsa, defaultName, QStringLiteral("default")});
    for (const auto& [name, description] : pulse)
        sources.append(
            {SoundSourceKind::Pulse, QStringLiteral("PulseAudio: ") + description, name});
    for (const auto& [name, description] : alsa) {
        // ALSA's "null" device records silence; "default" is offered above.
        if (name != QStringLiteral("null") && name != QStringLiteral("default"))
            sources.append({SoundSourceKind::Alsa, QStringLiteral("ALSA: ") + description, name});
    }
    if (withTestTone)
        sources.append({SoundSourceKind::TestTone, QStringLiteral("Test tone"), {}});
    return sources;
}

// Null arguments select the real V4L2 kernel and the tools found on PATH. endedByItself is acted
// on only during a recording; a live picture that ends is left stopped.
SystemCaptureDevice::SystemCaptureDevice(std::unique_ptr<V4l2Kernel> kernel,
                                         const CaptureSession::Tools* tools, QObject* parent)
    : QObject(parent), m_kernel(kernel ? std::move(kernel) : std::make_unique<SystemV4l2Kernel>()),
      m_tools(tools ? *tools : systemTools()) {
    // The test pattern and the test tone are offered only when this variable is exactly "1".
    const bool testPattern = qEnvironmentVariable(kTestPatternVariable) == QStringLiteral("1");
    m_sources = ListCaptureSources(*m_kernel, FireWireDvAvailable(m_tools.ffmpeg), testPattern);
    m_soundSources = ListSoundSources(soundSourceListing(m_tools.ffmpeg, "pulse"),
                                      soundSourceListing(m_tools.ffmpeg, "alsa"), testPattern);
    connect(&m_session, &CaptureSession::endedByItself, this, [this](bool success) {
        if (!m_recording)
            return;
        // The session's figures are taken first, because finishRecording builds on them and adds
        // the file size.
        m_lastStatistics = m_session.statistics();
        finishRecording(success);
    });
}

// Any recording is ended first, so its file is finished before the device goes away.
SystemCaptureDevice::~SystemCaptureDevice() {
    shutDown();
}

QString SystemCaptureDevice::deviceName(int index) const {
    return index >= 0 && index < m_sources.size() ? m_sources[index].name : QString();
}

QString SystemCaptureDevice::soundSourceName(int index) const {
    return index >= 0 && index < m_soundSources.size() ? m_soundSources[index].name : QString();
}

// QList::value gives a default SoundSource when the index is out of range.
SoundSource SystemCaptureDevice::selectedSound() const {
    return m_soundSources.value(m_soundIndex);
}

// Choosing the current index again does nothing, so the live picture is not restarted without
// need.
void SystemCaptureDevice::setSoundSource(int index) {
    if (index < 0 || index >= m_soundSources.size() || index == m_soundIndex)
        return;
    m_soundIndex = index;
    // The live picture starts again with the new sound; a recording keeps the sound it has.
    if (!m_recording && m_session.isRunning()) {
        m_session.stop();
        showLivePicture();
    }
}

RemuxTools SystemCaptureDevice::remuxTools() const {
    return {m_tools.ffmpeg, m_tools.ffprobe};
}

QStringList RecoverCutOffRecordings() {
    const CaptureSession::Tools tools = systemTools();
    return RecoverUnfinishedRecordings({tools.ffmpeg, tools.ffprobe},
                                       RecordingJournal(RecordingJournal::defaultPath()));
}

QStringList SystemCaptureDevice::recoverUnfinishedRecordings() {
    return RecoverUnfinishedRecordings(remuxTools(), m_journal);
}

const CaptureSource* SystemCaptureDevice::selectedSource() const {
    return m_selected >= 0 && m_selected < m_sources.size() ? &m_sources[m_selected] : nullptr;
}

// Choosing the same index keeps the running session. The index is not checked here; for an index
// out of range selectedSource returns null, which then blocks connecting.
void SystemCaptureDevice::setSelectedDevice(int index) {
    if (index == m_selected)
        return;
    // Another device: the run of the one before ends first.
    endRun();
    m_selected = index;
}

void SystemCaptureDevice::setConnected(bool connected) {
    if (!connected) {
        endRun();
        m_connected = false;
        return;
    }
    // Connecting succeeds only for a valid selection. previewOnConnect from the start-up settings
    // turns the live picture on before it is shown.
    m_connected = selectedSource() != nullptr;
    if (m_settings.previewOnConnect)
        m_preview = true;
    showLivePicture();
}

void SystemCaptureDevice::setStartupSettings(const CaptureStartupSettings& settings) {
    m_settings = settings;
    // The aspect setting goes into the tools passed to each session start, so it takes effect with
    // the next run.
    m_tools.keepPreviewAspect = settings.keepPreviewAspect;
}

// Turning the preview off during a recording leaves the recording's session running.
void SystemCaptureDevice::setPreview(bool on) {
    m_preview = on;
    if (on)
        showLivePicture();
    else if (!m_recording)
        m_session.stop();
}

// Every condition must hold, including a window handle from setPreviewWindow. A running session is
// never restarted here, so callers stop it first when something changes.
void SystemCaptureDevice::showLivePicture() {
    const CaptureSource* source = selectedSource();
    if (!m_connected || !m_preview || !source || m_previewWindow == 0 || m_session.isRunning())
        return;
    // Without a live picture the window still works; why is kept in errorText.
    CaptureOutputs outputs;
    outputs.mirrorLivePicture = m_settings.mirrorPreview;
    outputs.sound = selectedSound();
    if (!m_session.start(m_tools, *source, outputs, m_previewWindow))
        m_errorText = m_session.errorText();
}

// A call during a recording returns true without starting a second run. Every failure after the
// folder is made undoes what was done: the lock, the folder and the journal entry. The live
// picture then comes back.
bool SystemCaptureDevice::startRecording() {
    m_errorText.clear();
    const CaptureSource* source = selectedSource();
    if (!m_connected || !source) {
        m_errorText = QStringLiteral("No capture device is connected.");
        return false;
    }
    if (m_recording)
        return true;
    if (m_tools.ffmpeg.isEmpty()) {
        m_errorText = QStringLiteral("FFmpeg was not found; it comes with the package ffmpeg.");
        return false;
    }
    if (m_captureFile.isEmpty()) {
        m_errorText = QStringLiteral("Choose the file to record into.");
        return false;
    }
    // The device has one owner: the live picture's run ends, the recording's run shows it.
    m_session.stop();
    // The place holds the new folder, the target file, the replace flag and the start time in UTC.
    m_place = {MakeRecordingFolder(m_captureFile), m_captureFile, m_replaceCaptureFile,
               QDateTime::currentDateTimeUtc()};
    if (m_place.folder.isEmpty() || !m_lock.take(m_place.folder)) {
        RemoveRecordingFolder(m_place.folder);
        m_errorText =
            QStringLiteral("The folder of %1 cannot hold the recording.").arg(m_captureFile);
        showLivePicture();
        return false;
    }
    // Entered before FFmpeg writes anything, so no crash can leave a recording nobody finds.
    // A list that cannot be written costs only that finding; the recording goes on.
    m_journal.add(m_place);
    CaptureOutputs outputs;
    outputs.recordingFile = RecordingMatroskaFile(m_place.folder);
    outputs.mirrorLivePicture = m_settings.mirrorPreview;
    outputs.sound = selectedSound();
    outputs.soundFormat = m_soundFormat;
    outputs.stopAfterSeconds = m_stopAfterSeconds;
    // Without preview, the recording runs with window 0 and shows no picture; the lock's
    // descriptor goes to the session.
    if (!m_session.start(m_tools, *source, outputs, m_preview ? m_previewWindow : 0,
                         m_lock.descriptor())) {
        m_errorText = m_session.errorText();
        m_lock.release();
        RemoveRecordingFolder(m_place.folder);
        m_journal.remove(m_place.folder);
        showLivePicture();
        return false;
    }
    // recordedFile and the last figures are cleared only once the run has started, so a failed
    // start keeps those of the recording before.
    m_recording = true;
    m_recordedFile.clear();
    m_lastStatistics = {};
    return true;
}

void SystemCaptureDevice::stopRecording() {
    if (!m_recording || m_stopping)
        return;
    endRecordingRun();
    // The live picture comes back once the caller is done: a window that stops the recording
    // on its way out (and then shuts the device down) starts no player it would end at once.
    QTimer::singleShot(0, this, &SystemCaptureDevice::showLivePicture);
}

// Shared by stopRecording and endRun.
void SystemCaptureDevice::endRecordingRun() {
    // The stop waits for FFmpeg to finish the file, events running meanwhile: a second stop
    // then would find the file already given its name and report nothing recorded.
    if (m_stopping)
        return;
    // The guard is cleared before finishing, and the statistics are read after the session has
    // stopped, as the final figures.
    m_stopping = true;
    const bool success = m_session.stop();
    m_stopping = false;
    m_lastStatistics = m_session.statistics();
    finishRecording(success);
}

// Shared by a requested stop and a session that ended by itself. The size is taken before
// FinishRecordingFiles, while the Matroska file is still in the folder. Example: a failed run that
// left no file gives "The recording ended early. … Nothing was recorded into …". An empty
// errorText means the run succeeded and the file was finished without a problem.
void SystemCaptureDevice::finishRecording(bool success) {
    m_recording = false;
    m_lastStatistics.recordedBytes = QFileInfo(RecordingMatroskaFile(m_place.folder)).size();
    const FinishedRecording finished = FinishRecordingFiles(remuxTools(), m_place);
    m_lock.release();
    // A recording left in its folder stays listed, for the next start to try again.
    if (finished.file != RecordingMatroskaFile(m_place.folder))
        m_journal.remove(m_place.folder);
    m_recordedFile = finished.file;
    QStringList problems;
    if (!success)
        problems
            << QStringLiteral("The recording ended early. %1").arg(m_session.errorText()).trimmed();
    if (finished.file.isEmpty())
        problems << QStringLiteral("Nothing was recorded into %1.").arg(m_place.target);
    else if (!finished.problem.isEmpty())
        problems << finished.problem +
                        QStringLiteral(" What was recorded is in %1.").arg(finished.file);
    else if (!success)
        problems << QStringLiteral("What was recorded is in %1.").arg(finished.file);
    m_errorText = problems.join(u' ');
}

// A recording is finished first so its file is complete; then any live picture stops.
void SystemCaptureDevice::endRun() {
    if (m_recording)
        endRecordingRun();
    m_session.stop();
}

bool SystemCaptureDevice::isRecording() const {
    return m_recording;
}

// During a recording, the byte count is the Matroska file's size now. After one, the last figures
// are kept, while the sound level comes from the live picture, or minus infinity when no session
// is running.
CaptureStatistics SystemCaptureDevice::statistics() const {
    if (!m_recording) {
        // The recording's figures as it ended, with the sound of the live picture now.
        CaptureStatistics statistics = m_lastStatistics;
        const CaptureStatistics live = m_session.statistics();
        statistics.hasSound = statistics.hasSound || live.hasSound;
        statistics.soundLevelDb = m_session.isRunning() && live.hasSound
                                      ? live.soundLevelDb
                                      : -std::numeric_limits<double>::infinity();
        return statistics;
    }
    CaptureStatistics statistics = m_session.statistics();
    statistics.recordedBytes = QFileInfo(RecordingMatroskaFile(m_place.folder)).size();
    return statistics;
}

// Only V4L2 sources have camera properties; any other kind gives a default range.
PropertyRange SystemCaptureDevice::propertyRange(CameraProperty property) const {
    const CaptureSource* source = selectedSource();
    if (!source || source->kind != CaptureSourceKind::V4l2)
        return {};
    return V4l2PropertyRange(*m_kernel, source->location, property);
}

int SystemCaptureDevice::propertyValue(CameraProperty property) const {
    const CaptureSource* source = selectedSource();
    if (!source || source->kind != CaptureSourceKind::V4l2)
        return 0;
    // A value that cannot be read gives 0.
    return V4l2PropertyValue(*m_kernel, source->location, property).value_or(0);
}

void SystemCaptureDevice::setPropertyValue(CameraProperty property, int value) {
    const CaptureSource* source = selectedSource();
    if (source && source->kind == CaptureSourceKind::V4l2)
        SetV4l2PropertyValue(*m_kernel, source->location, property, value);
}

// Disconnecting as well means no later showLivePicture, such as the one stopRecording schedules,
// starts a player.
void SystemCaptureDevice::shutDown() {
    endRun();
    m_connected = false;
}

} // namespace vidora
