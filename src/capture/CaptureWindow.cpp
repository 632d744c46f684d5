/*
 * Builds and drives the capture dialog over a CaptureDevice. The constructor lays out the controls
 * and timers, load() fills the device and sound lists and starts the timers, and each control's
 * signal runs one command method. startCapture checks the file name, the stop time and the disk
 * room, hands them to the device and starts it. stopCapture, done and the statistics tick all end
 * a recording through endRecording, which sets m_stopping and disables the window while the device
 * waits. m_recordingShown holds what the buttons show, so the tick can notice a recording that
 * ended by itself and finish it the same way.
 */
#include "capture/CaptureWindow.h"

#include "base/TextValues.h"
#include "capture/CaptureFile.h"
#include "capture/CaptureRecording.h"
#include "engine/OutputPath.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "preview/PlayerHost.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace vidora {

namespace {

// Label i names the slider whose index moveSlider passes on as CameraProperty(i), so this order
// follows that numbering.
constexpr const char* kPropertyLabels[kCameraPropertyCount] = {"Pan:", "Tilt:", "Roll:", "Zoom:"};

// The sound formats of the AVI, in list order.
struct SoundFormatRow {
    const char* caption;
    SoundFormat format;
};
// startCapture picks the format by the combo box's current index, so these rows and the items
// added in buildLayout share one order. The first row is used when no item is current.
constexpr SoundFormatRow kSoundFormats[] = {{"PCM", SoundFormat::Pcm}, {"MP3", SoundFormat::Mp3}};

const QString kDroppedStyle = QStringLiteral("color: #c00000; font-weight: bold;");

// The default SaveDialog, replaceable through setSaveDialog. A cancelled dialog returns an empty
// string, which browse takes as no change.
QString defaultSaveDialog(QWidget* parent, const QString& title, const QString& file,
                          const QString& filter) {
    // Qt's dialog asks before it returns a file that exists.
    return QFileDialog::getSaveFileName(parent, title, file, filter, nullptr,
                                        QFileDialog::DontResolveSymlinks |
                                            QFileDialog::HideNameFilterDetails |
                                            QFileDialog::DontUseNativeDialog);
}

} // namespace

// The device is held by reference and must outlive the window. load() still has to run afterwards
// to fill the lists and start the timers.
CaptureWindow::CaptureWindow(CaptureDevice& device, QWidget* parent)
    : QDialog(parent), m_device(device), m_saveDialog(defaultSaveDialog) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Capture Video From DV"));
    setModal(true);
    buildLayout();
}

CaptureWindow::~CaptureWindow() {
    // The player draws into a child of this window: it ends before its host does.
    m_statisticsTimer->stop();
    m_soundMeterTimer->stop();
    // The device is shut down here as well as in done(), which covers a window destroyed without
    // done() having run.
    m_device.shutDown();
}

// Every child widget gets this window or one of its group boxes as parent, so Qt deletes them with
// the window. The signal connections at the end are made only once all the widgets they link
// exist.
void CaptureWindow::buildLayout() {
    // The player draws into the host's own X11 window; its parents stay Qt's own (the program
    // keeps its siblings so from its start).
    m_pictureHost = new QWidget(this);
    m_pictureHost->setObjectName(QStringLiteral("vcx"));
    preparePlayerHost(m_pictureHost);
    m_pictureHost->setMinimumSize(400, 300);
    m_soundMeter = new QProgressBar(this);
    m_soundMeter->setObjectName(QStringLiteral("SoundLevel"));
    m_soundMeter->setOrientation(Qt::Vertical);
    // The meter runs from 0 to kSoundMeterSteps; onSoundMeterTick maps the sound level onto that
    // range with SoundLevelMeterValue.
    m_soundMeter->setRange(0, kSoundMeterSteps);
    m_soundMeter->setValue(0);
    m_soundMeter->setTextVisible(false);
    m_soundMeter->setFixedWidth(14);
    m_soundMeter->setToolTip(QStringLiteral("Sound level"));

    auto* cameraFrame = new QGroupBox(QStringLiteral("Camera Control"), this);
    cameraFrame->setObjectName(QStringLiteral("CameraControl"));
    auto* cameraGrid = new QGridLayout(cameraFrame);
    m_deviceList = new QComboBox(cameraFrame);
    m_deviceList->setObjectName(QStringLiteral("Combo1"));
    m_deviceList->setMinimumWidth(200);
    auto* cameraLabel = new QLabel(QStringLiteral("Camera"), cameraFrame);
    // A label names its control for screen readers.
    cameraLabel->setBuddy(m_deviceList);
    cameraGrid->addWidget(cameraLabel, 0, 0);
    cameraGrid->addWidget(m_deviceList, 0, 1);
    // One labelled slider per camera property, on grid rows 1 to kCameraPropertyCount below the
    // camera row. The lambda captures the index, so each slider reports its own property to
    // moveSlider.
    for (int i = 0; i < kCameraPropertyCount; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, cameraFrame);
        slider->setObjectName(QStringLiteral("Slider%1").arg(i));
        auto* label = new QLabel(QString::fromLatin1(kPropertyLabels[i]), cameraFrame);
        label->setBuddy(slider);
        cameraGrid->addWidget(label, i + 1, 0);
        cameraGrid->addWidget(slider, i + 1, 1);
        m_sliders[std::size_t(i)] = slider;
        connect(slider, &QSlider::valueChanged, this, [this, i] { moveSlider(i); });
    }
    // The empty row after the last slider takes the spare height, so the sliders stay packed at
    // the top.
    cameraGrid->setRowStretch(kCameraPropertyCount + 1, 1);

    auto* soundFrame = new QGroupBox(QStringLiteral("Sound"), this);
    soundFrame->setObjectName(QStringLiteral("SoundFrame"));
    auto* soundGrid = new QGridLayout(soundFrame);
    m_soundList = new QComboBox(soundFrame);
    m_soundList->setObjectName(QStringLiteral("SoundList"));
    m_soundFormatList = new QComboBox(soundFrame);
    m_soundFormatList->setObjectName(QStringLiteral("SoundFormat"));
    for (const SoundFormatRow& row : kSoundFormats)
        m_soundFormatList->addItem(QString::fromLatin1(row.caption));
    soundGrid->addWidget(new QLabel(QStringLiteral("Sound:"), soundFrame), 0, 0);
    soundGrid->addWidget(m_soundList, 0, 1);
    soundGrid->addWidget(new QLabel(QStringLiteral("Format:"), soundFrame), 1, 0);
    soundGrid->addWidget(m_soundFormatList, 1, 1);

    auto* fileFrame = new QGroupBox(QStringLiteral("Capture File"), this);
    fileFrame->setObjectName(QStringLiteral("CaptureFile"));
    auto* fileColumn = new QVBoxLayout(fileFrame);
    auto* fileRow = new QHBoxLayout;
    // Starts with DefaultCaptureFile(). m_confirmedFile stays empty, so this name is not confirmed
    // for replacement until the save dialog returns it.
    m_fileText = new QLineEdit(DefaultCaptureFile(), fileFrame);
    m_fileText->setObjectName(QStringLiteral("Text1"));
    m_browseButton = new QPushButton(QStringLiteral("Browse..."), fileFrame);
    m_browseButton->setObjectName(QStringLiteral("Command5"));
    auto* fileLabel = new QLabel(QStringLiteral("Capture File:"), fileFrame);
    fileLabel->setBuddy(m_fileText);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_fileText, 1);
    fileRow->addWidget(m_browseButton);
    m_stopAfterText = new QLineEdit(fileFrame);
    m_stopAfterText->setObjectName(QStringLiteral("StopAfter"));
    // startCapture reads this text with timeTextToSeconds. An empty field means no time limit and
    // is passed to the device as 0.
    m_stopAfterText->setPlaceholderText(QStringLiteral("H:MM:SS"));
    m_stopAfterText->setToolTip(QStringLiteral("The recording stops by itself after this time; "
                                               "empty: when you stop it."));
    m_freeSpaceLabel = new QLabel(fileFrame);
    m_freeSpaceLabel->setObjectName(QStringLiteral("FreeSpace"));
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(new QLabel(QStringLiteral("Stop after:"), fileFrame));
    stopRow->addWidget(m_stopAfterText);
    stopRow->addStretch(1);
    stopRow->addWidget(m_freeSpaceLabel);
    fileColumn->addLayout(fileRow);
    fileColumn->addLayout(stopRow);

    // No button becomes the dialog's default, so pressing Enter in a text field presses none of
    // them.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_startButton = button("Command1", "Start capture");
    m_stopButton = button("Command2", "Stop capture");
    m_previewButton = button("Command3", "Preview");
    m_exitButton = button("Command4", "Exit");
    // The Browse button was made before the lambda, so it is set here on its own.
    m_browseButton->setAutoDefault(false);

    // Shows FormatCaptureStatistics' running figures; after a recording ends it keeps that
    // recording's last figures.
    m_statisticsLabel = new QLabel(QStringLiteral("00:00:00"), this);
    m_statisticsLabel->setObjectName(QStringLiteral("Label2"));
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Capture Time:"), this));
    timeRow->addWidget(m_statisticsLabel, 1);
    m_healthLabel = new QLabel(this);
    m_healthLabel->setObjectName(QStringLiteral("Label3"));

    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {m_startButton, m_stopButton, m_previewButton, m_exitButton})
        buttonRow->addWidget(b);

    auto* side = new QVBoxLayout;
    side->addWidget(cameraFrame, 1);
    side->addWidget(soundFrame);
    side->addLayout(timeRow);
    side->addWidget(m_healthLabel);
    side->addLayout(buttonRow);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pictureHost, 1);
    top->addWidget(m_soundMeter);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(fileFrame);

    // onStatisticsTick refreshes the figures every 500 ms and notices recordings that ended by
    // themselves. The sound meter has its own 100 ms timer. Both start only in load().
    m_statisticsTimer = new QTimer(this);
    m_statisticsTimer->setObjectName(QStringLiteral("Timer1"));
    m_statisticsTimer->setInterval(kStatisticsIntervalMs);
    connect(m_statisticsTimer, &QTimer::timeout, this, &CaptureWindow::onStatisticsTick);
    m_soundMeterTimer = new QTimer(this);
    m_soundMeterTimer->setInterval(kSoundMeterIntervalMs);
    connect(m_soundMeterTimer, &QTimer::timeout, this, &CaptureWindow::onSoundMeterTick);
    connect(m_soundList, &QComboBox::activated, this, &CaptureWindow::chooseSound);

    connect(m_deviceList, &QComboBox::activated, this, &CaptureWindow::chooseDevice);
    connect(m_browseButton, &QPushButton::clicked, this, &CaptureWindow::browse);
    connect(m_startButton, &QPushButton::clicked, this, &CaptureWindow::startCapture);
    connect(m_stopButton, &QPushButton::clicked, this, &CaptureWindow::stopCapture);
    connect(m_previewButton, &QPushButton::clicked, this, &CaptureWindow::preview);
    connect(m_exitButton, &QPushButton::clicked, this, &CaptureWindow::exitWindow);
}

// The order of steps matters: recovery comes first, then the preview window handle, then the sound
// source, then the device, whose connection starts the live picture, and only then the timers.
// With no device the three recording buttons stay disabled, and startCapture and preview return at
// once.
void CaptureWindow::load() {
    // Recordings cut off by a crash become files before anything else is recorded.
    for (const QString& message : m_device.recoverUnfinishedRecordings())
        messages().information(message);
    // winId() creates the host's native window if it has none yet; the device draws its live
    // picture into that window.
    m_device.setPreviewWindow(quint64(m_pictureHost->winId()));
    // The sound comes first, so the device's first live picture starts with it.
    for (int i = 0; i < m_device.soundSourceCount(); ++i)
        m_soundList->addItem(m_device.soundSourceName(i));
    // findText gives -1 when the remembered source is not listed or none was saved, and qMax turns
    // that into the first entry.
    const int remembered = m_soundList->findText(Settings().captureSound());
    m_soundList->setCurrentIndex(qMax(0, remembered));
    m_device.setSoundSource(m_soundList->currentIndex());
    const int count = m_device.deviceCount();
    for (int i = 0; i < count; ++i)
        m_deviceList->addItem(m_device.deviceName(i));
    if (count > 0) {
        m_deviceList->setCurrentIndex(0);
        // Called directly because setCurrentIndex does not emit activated, which is the only
        // signal connected to chooseDevice.
        chooseDevice(0);
    } else {
        m_startButton->setEnabled(false);
        m_stopButton->setEnabled(false);
        m_previewButton->setEnabled(false);
    }
    m_device.setStartupSettings(CaptureStartupSettings{});
    m_device.setBackgroundColour(Qt::black);
    m_statisticsTimer->start();
    m_soundMeterTimer->start();
    // Before any recording, m_bytesPerSecond is kAssumedBytesPerSecond, so the label estimates the
    // time left at that assumed rate.
    showFreeSpace(m_bytesPerSecond);
}

// A null pointer brings back the system's free-space source. Only the address is kept, so the
// object passed in must outlive the window.
void CaptureWindow::setFreeSpace(const FreeSpace* freeSpace) {
    m_freeSpace = freeSpace ? freeSpace : &m_systemFreeSpace;
}

void CaptureWindow::chooseSound(int index) {
    m_device.setSoundSource(index);
    // Kept for the next time; a failed write costs only that.
    Settings().setCaptureSound(m_soundList->itemText(index));
}

// Choosing the same index again still reconnects. The device is disconnected before the selection
// changes, so the old device's run ends first.
void CaptureWindow::chooseDevice(int index) {
    // Another device ends the recording of the one before, finished as "Stop capture" does.
    if (m_recordingShown)
        stopCapture();
    m_device.setConnected(false);
    m_device.setSelectedDevice(index);
    m_device.setConnected(true);
    // Guards moveSlider: setRange and setValue below emit valueChanged, which would otherwise
    // write the values just read back to the camera.
    m_updatingSliders = true;
    for (int i = 0; i < kCameraPropertyCount; ++i) {
        const auto property = CameraProperty(i);
        QSlider* slider = m_sliders[std::size_t(i)];
        const PropertyRange range = m_device.propertyRange(property);
        slider->setEnabled(range.supported());
        // An unsupported property leaves its slider disabled, still holding the range and value of
        // the device before.
        if (!range.supported())
            continue;
        slider->setRange(range.minimum, range.maximum);
        slider->setValue(m_device.propertyValue(property));
    }
    m_updatingSliders = false;
}

// property is the slider's index in m_sliders, taken as a CameraProperty value.
void CaptureWindow::moveSlider(int property) {
    if (m_updatingSliders)
        return;
    m_device.setPropertyValue(CameraProperty(property), m_sliders[std::size_t(property)]->value());
}

// The dialog proposes the current text, and a cancel leaves both the text and the confirmed file
// as they were. Only a name returned here counts as confirmed, so editing the text afterwards ends
// the confirmation.
void CaptureWindow::browse() {
    const QString file = m_saveDialog(this, QStringLiteral("Save Video File"), m_fileText->text(),
                                      QStringLiteral("Avi Video file (*.avi)"));
    if (file.isEmpty())
        return;
    m_fileText->setText(file);
    m_confirmedFile = file;
}

// While recording, this command stops instead of starting. The file is checked twice: first as
// typed, then under the name actually used, passing whether that name was confirmed in the save
// dialog.
void CaptureWindow::startCapture() {
    if (m_deviceList->count() == 0)
        return;
    if (m_device.isRecording()) {
        stopCapture();
        return;
    }
    QString file = m_fileText->text();
    if (const QString problem = CheckCaptureFile(file, AppFolder(), true); !problem.isEmpty()) {
        messages().error(problem);
        return;
    }
    const QString stopAfterText = m_stopAfterText->text().trimmed();
    // An H:MM:SS text such as 0:30:00 becomes a number of seconds, and an empty field becomes 0. A
    // text that timeTextToSeconds rejects gives no value and stops the start.
    const std::optional<qint64> stopAfter =
        stopAfterText.isEmpty() ? std::optional<qint64>(0) : timeTextToSeconds(stopAfterText);
    if (!stopAfter) {
        messages().error(QStringLiteral("\"Stop after\" takes a time such as 0:30:00, or "
                                        "nothing to record until you stop."));
        return;
    }
    // A file confirmed in the save dialog is replaced; any other that exists stays, and the
    // recording takes the next free name.
    const bool confirmed = file == m_confirmedFile;
    if (!confirmed) {
        // An empty result keeps the typed name.
        const QString freeName = FreeRecordingName(file, false, directoryEntryExists);
        if (!freeName.isEmpty())
            file = freeName;
    }
    if (const QString problem = CheckCaptureFile(file, AppFolder(), confirmed);
        !problem.isEmpty()) {
        messages().error(problem);
        return;
    }
    // No value means the free room cannot be told, and the recording then starts without this
    // check. Passing 0 recorded bytes asks whether the disk is already too small before anything
    // is recorded.
    const std::optional<qint64> freeBytes = m_freeSpace->bytesFree(QFileInfo(file).absolutePath());
    if (freeBytes && DiskRoomRunsOut(*freeBytes, 0)) {
        messages().error(QStringLiteral("The disk of %1 is too full to record: a recording "
                                        "needs room for itself and its AVI.")
                             .arg(file));
        return;
    }
    // The field shows the name actually used, because showFreeSpace and stopWhenDiskRunsOut read
    // the folder from this field.
    m_fileText->setText(file);
    m_device.setCaptureFile(file);
    m_device.setReplaceCaptureFile(confirmed);
    m_device.setStopAfter(*stopAfter);
    m_device.setSoundFormat(kSoundFormats[qMax(0, m_soundFormatList->currentIndex())].format);
    // Preview is turned on before the start, so the device hands the recording its live picture
    // window.
    m_device.setPreview(true);
    // If the start fails, the buttons stay idle and the device's errorText says why.
    if (!m_device.startRecording()) {
        messages().error(QStringLiteral("The recording could not be started. ") +
                         m_device.errorText());
        return;
    }
    setRecordingButtons(true);
}

// This also runs when no recording is shown, from Preview, a device change or the tick.
// endRecording then only stops the device and shows nothing, and the buttons return to idle in
// either case.
void CaptureWindow::stopCapture() {
    // A click handled while endRecording waits returns here, so the buttons and a pending close
    // are not handled before that stop is done.
    if (m_stopping)
        return;
    endRecording();
    setRecordingButtons(false);
    // Asked for while the recording ended; after the command that ended it has finished.
    if (m_closeAfterStop)
        QTimer::singleShot(0, this, &QWidget::close);
}

// While recording, Preview ends the recording, and the device brings the live picture back
// afterwards. Otherwise it only turns the live picture on.
void CaptureWindow::preview() {
    if (m_deviceList->count() == 0)
        return;
    if (m_device.isRecording())
        stopCapture();
    else
        m_device.setPreview(true);
}

// For a QDialog, reject() leads to done(), where the recording and the device are finished.
void CaptureWindow::exitWindow() {
    reject();
}

void CaptureWindow::done(int result) {
    // While a stop is in progress, the close is only noted. stopCapture then closes the window
    // with a zero-delay timer once that stop returns, and this reaches done() again.
    if (m_stopping) {
        m_closeAfterStop = true;
        return;
    }
    // The buttons are not reset here, since the window is about to close.
    endRecording();
    m_closeAfterStop = false; // a close asked for meanwhile is this one
    m_statisticsTimer->stop();
    m_soundMeterTimer->stop();
    m_device.shutDown();
    QDialog::done(result);
}

// wasRecording is read before the stop, since stopping clears the device's recording state. The
// final statistics then fill the labels and set m_bytesPerSecond, which is the rate for the
// free-space estimate until the next recording ends.
void CaptureWindow::endRecording() {
    if (m_stopping)
        return;
    const bool wasRecording = m_recordingShown || m_device.isRecording();
    // Events run while the device waits for the recording's end: no click may start another
    // stop (which would find the file already finished) or anything else meanwhile.
    m_stopping = true;
    // The whole window is disabled rather than single controls, so no input reaches any of its
    // children meanwhile.
    setEnabled(false);
    m_device.stopRecording();
    setEnabled(true);
    m_stopping = false;
    if (!wasRecording)
        return;
    m_recordingShown = false;
    // The figures of the finished recording, as it ended; the label keeps them.
    const CaptureStatistics statistics = m_device.statistics();
    showRecordingFigures(statistics);
    m_bytesPerSecond = RecordingBytesPerSecond(statistics);
    // The recording may have got another name when it was made (one appeared meanwhile).
    if (!m_device.recordedFile().isEmpty() &&
        QFileInfo(m_device.recordedFile()).suffix() == QFileInfo(m_fileText->text()).suffix())
        m_fileText->setText(m_device.recordedFile());
    // The estimate is recomputed for the folder of the name now shown, at the finished recording's
    // rate.
    showFreeSpace(m_bytesPerSecond);
    // The device's errorText gathers why the recording did not end well; it is empty when it ended
    // well.
    if (!m_device.errorText().isEmpty())
        messages().error(m_device.errorText());
}

// Stop and Exit are left as they are; only starting, previewing and the choices fixed at the start
// are locked during a recording.
void CaptureWindow::setRecordingButtons(bool recording) {
    m_recordingShown = recording;
    m_startButton->setEnabled(!recording);
    m_previewButton->setEnabled(!recording);
    // What a recording was started with holds until it ends.
    for (QWidget* choice :
         std::initializer_list<QWidget*>{m_soundList, m_soundFormatList, m_stopAfterText})
        choice->setEnabled(!recording);
}

void CaptureWindow::showRecordingFigures(const CaptureStatistics& statistics) {
    m_statisticsLabel->setText(FormatCaptureStatistics(statistics));
    m_healthLabel->setText(FormatRecordingHealth(statistics));
    // Any dropped frame turns the health text red and bold; an empty style sheet returns it to the
    // default look.
    m_healthLabel->setStyleSheet(statistics.framesDropped > 0 ? kDroppedStyle : QString());
}

// When the free room cannot be told, the label is emptied rather than left showing an old
// estimate.
void CaptureWindow::showFreeSpace(qint64 bytesPerSecond) {
    const std::optional<qint64> freeBytes =
        m_freeSpace->bytesFree(QFileInfo(m_fileText->text()).absolutePath());
    m_freeSpaceLabel->setText(freeBytes ? FormatFreeSpaceTime(*freeBytes, bytesPerSecond)
                                        : QString());
}

// Runs on each statistics tick during a recording, with the bytes recorded so far. stopCapture
// finishes the recording before this message is shown, so any message from the stop itself comes
// first.
bool CaptureWindow::stopWhenDiskRunsOut(const CaptureStatistics& statistics) {
    const std::optional<qint64> freeBytes =
        m_freeSpace->bytesFree(QFileInfo(m_fileText->text()).absolutePath());
    if (!freeBytes || !DiskRoomRunsOut(*freeBytes, statistics.recordedBytes))
        return false;
    stopCapture();
    messages().error(QStringLiteral("The disk is nearly full: the recording was stopped while "
                                    "there was still room to make its AVI, %1.")
                         .arg(m_fileText->text()));
    return true;
}

// Skipped while endRecording waits, since the device's stop is still running. During a recording
// the free-space estimate is updated only if the disk check did not stop it.
void CaptureWindow::onStatisticsTick() {
    if (m_stopping)
        return;
    if (m_device.isRecording()) {
        const CaptureStatistics statistics = m_device.statistics();
        showRecordingFigures(statistics);
        if (!stopWhenDiskRunsOut(statistics))
            showFreeSpace(RecordingBytesPerSecond(statistics));
        return;
    }
    // The recording ended without being asked (its stop time, the device went away).
    if (m_recordingShown)
        stopCapture();
}

// Also runs without a recording; the device then reports the live picture's sound level. With no
// sound, the meter is disabled and shown empty.
void CaptureWindow::onSoundMeterTick() {
    const CaptureStatistics statistics = m_device.statistics();
    m_soundMeter->setEnabled(statistics.hasSound);
    m_soundMeter->setValue(statistics.hasSound ? SoundLevelMeterValue(statistics.soundLevelDb) : 0);
}

} // namespace vidora
