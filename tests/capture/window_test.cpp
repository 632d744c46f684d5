/*
 * Tests CaptureWindow against FakeCaptureDevice. The fake logs every call as a short string;
 * takeCalls returns that log and clears it, so the tests can check exactly which calls happened
 * and in what order. FakeFreeSpace lets a test set the free disk space, and a MessageRecorder
 * collects each message box as "kind: text". open builds the window the way the main window does,
 * and control finds widgets by object name. Each test sets the fake's device names, ranges and
 * figures first, then drives the window through its slots, its buttons and the keyboard.
 */
#include "FakeCaptureDevice.h"
#include "capture/CaptureFile.h"
#include "capture/CaptureWindow.h"
#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace vidora {
namespace {

using test::FakeCaptureDevice;
using test::supportedRange;

// A disk whose free space the test sets.
class FakeFreeSpace : public FreeSpace {
public:
    // The default of 100 GiB keeps the disk checks passing unless a test lowers it. bytes may be
    // empty, meaning the free space is unknown. askedFor is mutable because bytesFree is const,
    // and it records which folder each query was about.
    std::optional<qint64> bytes = 100LL * 1024 * 1024 * 1024;
    mutable QStringList askedFor;
    std::optional<qint64> bytesFree(const QString& folder) const override {
        askedFor << folder;
        return bytes;
    }
};

class CaptureWindowTest : public ::testing::Test {
protected:
    // A program folder inside the temporary folder is registered through test::ProgramFolder. The
    // test further down relies on this to check that recording into it is refused.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_programFolder = m_folder.filePath(QStringLiteral("program"));
        QDir().mkpath(m_programFolder);
        m_programFolderInUse.emplace(m_programFolder);
    }

    // The window over the fake device, opened as the main window opens it.
    std::unique_ptr<CaptureWindow> open() {
        auto window = std::make_unique<CaptureWindow>(m_device);
        // The free-space source is set before load, because load already asks it about the default
        // file's folder to fill the FreeSpace label.
        window->setFreeSpace(&m_freeSpace);
        window->load();
        return window;
    }

    // A missing control fails the test with its name, and the null pointer is still returned.
    template <typename T> static T* control(CaptureWindow& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The space in the name checks that file names with spaces reach the device unchanged.
    QString recordingFile() const { return m_folder.filePath(QStringLiteral("my capture.avi")); }

    QTemporaryDir m_folder;
    QString m_programFolder;
    std::optional<test::ProgramFolder> m_programFolderInUse;
    FakeCaptureDevice m_device;
    FakeFreeSpace m_freeSpace;
    test::MessageRecorder m_messages;
};

// Only range 0 is made supported here, so value 0 is the only value read. A device's value is read
// only when its range is supported.
TEST_F(CaptureWindowTest, OpensWithTheInitialTextsAndTheCallsInTheirOrder) {
    m_device.names = {QStringLiteral("Camera A"), QStringLiteral("Camera B")};
    m_device.ranges[0] = supportedRange(-100, 100);
    m_device.values[0] = 20;
    const auto window = open();

    // Object names and captions are those the other tests look controls up by.
    EXPECT_EQ(window->objectName(), QStringLiteral("Form3"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Capture Video From DV"));
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), DefaultCaptureFile());
    EXPECT_EQ(DefaultCaptureFile(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
                  QStringLiteral("/dvcapture.avi"));
    EXPECT_EQ(control<QLabel>(*window, "Label2")->text(), QStringLiteral("00:00:00"));
    const char* const buttons[][2] = {{"Command1", "Start capture"},
                                      {"Command2", "Stop capture"},
                                      {"Command3", "Preview"},
                                      {"Command4", "Exit"},
                                      {"Command5", "Browse..."}};
    for (const auto& [name, caption] : buttons) {
        EXPECT_EQ(control<QPushButton>(*window, name)->text(), QString::fromLatin1(caption));
        EXPECT_TRUE(control<QPushButton>(*window, name)->isEnabled()) << name;
    }
    auto* timer = control<QTimer>(*window, "Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    auto* list = control<QComboBox>(*window, "Combo1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Camera A"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Camera B"));
    EXPECT_EQ(list->currentIndex(), 0);

    EXPECT_EQ(control<QLineEdit>(*window, "StopAfter")->text(), QString());
    auto* sound = control<QComboBox>(*window, "SoundList");
    ASSERT_EQ(sound->count(), 1);
    EXPECT_EQ(sound->itemText(0), QStringLiteral("No sound"));
    auto* format = control<QComboBox>(*window, "SoundFormat");
    ASSERT_EQ(format->count(), 2);
    EXPECT_EQ(format->itemText(0), QStringLiteral("PCM"));
    EXPECT_EQ(format->itemText(1), QStringLiteral("MP3"));
    EXPECT_EQ(control<QLabel>(*window, "Label3")->text(), QString());

    // Recordings cut off earlier are made into files first; then the sound is set before the
    // device connects, so its live picture starts once, with the sound.
    EXPECT_EQ(m_device.takeCalls(),
              QStringList({"recover", "preview window", "sound 0", "deviceName 0", "deviceName 1",
                           "disconnect", "select 0", "connect", "range 0", "value 0", "range 1",
                           "range 2", "range 3", "startup 0 0 1 0", "background #000000"}));
}

// Each recovery message from the device is shown once, as information, when the window opens.
TEST_F(CaptureWindowTest, SaysWhatBecameOfRecordingsThatWereCutOff) {
    m_device.names = {QStringLiteral("Camera")};
    m_device.recoveryMessages = {QStringLiteral("The recording of 14:02 was cut off; what was "
                                                "recorded is in dvcapture.avi, 41 min 12 s.")};
    const auto window = open();
    EXPECT_EQ(m_messages.shown,
              QStringList({"information: The recording of 14:02 was cut off; what was "
                           "recorded is in dvcapture.avi, 41 min 12 s."}));
}

// The test sets the list box and calls the chooseSound slot itself, and that slot sends the sound
// call alone.
TEST_F(CaptureWindowTest, TheChosenSoundIsRememberedForTheNextTime) {
    m_device.names = {QStringLiteral("Camera")};
    m_device.soundNames = {QStringLiteral("No sound"), QStringLiteral("Default input"),
                           QStringLiteral("Test tone")};
    {
        const auto window = open();
        auto* sound = control<QComboBox>(*window, "SoundList");
        EXPECT_EQ(sound->currentIndex(), 0);
        m_device.takeCalls();
        sound->setCurrentIndex(2);
        window->chooseSound(2);
        EXPECT_EQ(m_device.takeCalls(), QStringList({"sound 2"}));
    }
    // A new window over the same fake restores Test tone, and sends sound 2 before connect so the
    // live picture starts with it.
    const auto window = open();
    EXPECT_EQ(control<QComboBox>(*window, "SoundList")->currentText(), QStringLiteral("Test tone"));
    const QStringList calls = m_device.takeCalls();
    ASSERT_TRUE(calls.contains(QStringLiteral("sound 2")));
    EXPECT_LT(calls.indexOf(QStringLiteral("sound 2")), calls.indexOf(QStringLiteral("connect")));

    // A remembered source this computer no longer has: no sound.
    m_device.soundNames = {QStringLiteral("No sound"), QStringLiteral("Default input")};
    // The remembered source is no longer listed, so the choice falls back to entry 0, No sound.
    const auto again = open();
    EXPECT_EQ(control<QComboBox>(*again, "SoundList")->currentIndex(), 0);
}

// Choosing a device disconnects, selects and reconnects, then reads every range but only the
// values of supported properties. Sliders for unsupported properties are disabled, and the zoom
// slider takes its range of 100–500 and its value of 250.
TEST_F(CaptureWindowTest, ChoosingADeviceReconnectsAndSetsTheSliders) {
    m_device.names = {QStringLiteral("Camera A"), QStringLiteral("Zoom only")};
    m_device.ranges.fill(supportedRange(0, 10));
    const auto window = open();
    for (const char* name : {"Slider0", "Slider1", "Slider2", "Slider3"})
        EXPECT_TRUE(control<QSlider>(*window, name)->isEnabled()) << name;
    m_device.takeCalls();

    // A camera that offers zoom only.
    m_device.ranges.fill(PropertyRange{});
    m_device.ranges[3] = supportedRange(100, 500);
    m_device.values[3] = 250;
    window->chooseDevice(1);

    EXPECT_EQ(m_device.takeCalls(), QStringList({"disconnect", "select 1", "connect", "range 0",
                                                 "range 1", "range 2", "range 3", "value 3"}));
    for (const char* name : {"Slider0", "Slider1", "Slider2"})
        EXPECT_FALSE(control<QSlider>(*window, name)->isEnabled()) << name;
    auto* zoom = control<QSlider>(*window, "Slider3");
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(zoom->minimum(), 100);
    EXPECT_EQ(zoom->maximum(), 500);
    EXPECT_EQ(zoom->value(), 250);
}

// A running recording is stopped before the device disconnects, and Start becomes available again
// afterwards.
TEST_F(CaptureWindowTest, ChoosingAnotherDeviceDuringARecordingStopsItFirst) {
    m_device.names = {QStringLiteral("Camera A"), QStringLiteral("Camera B")};
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    m_device.takeCalls();
    window->chooseDevice(1);
    const QStringList calls = m_device.takeCalls();
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls.mid(0, 4),
              QStringList({"stop recording", "disconnect", "select 1", "connect"}));
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
}

// Filling the sliders from the device must not send values back as set calls. Moving one slider
// then sets that property alone.
TEST_F(CaptureWindowTest, MovingASliderSetsItsPropertyOnly) {
    m_device.names = {QStringLiteral("Camera")};
    m_device.ranges[1] = supportedRange(-50, 50);
    m_device.values[1] = -10;
    const auto window = open();
    // Setting the sliders from the device set no property.
    EXPECT_FALSE(m_device.calls.join(u'|').contains(QStringLiteral("set ")));
    m_device.takeCalls();

    control<QSlider>(*window, "Slider1")->setValue(30);
    EXPECT_EQ(m_device.takeCalls(), QStringList({"set 1 = 30"}));
    EXPECT_EQ(m_device.values[1], 30);
}

// With no device, the call log holds only recover, preview window, sound 0, startup and
// background. Start, Stop and Preview are disabled.
TEST_F(CaptureWindowTest, WithoutADeviceOnlyBrowseAndExitWork) {
    const auto window = open();
    EXPECT_EQ(control<QComboBox>(*window, "Combo1")->count(), 0);
    EXPECT_FALSE(control<QPushButton>(*window, "Command1")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*window, "Command2")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*window, "Command3")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*window, "Command4")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*window, "Command5")->isEnabled());
    EXPECT_EQ(m_device.takeCalls(), QStringList({"recover", "preview window", "sound 0",
                                                 "startup 0 0 1 0", "background #000000"}));

    // The commands of the disabled buttons do nothing either.
    window->startCapture();
    window->preview();
    EXPECT_TRUE(m_device.takeCalls().isEmpty());

    window->show();
    control<QPushButton>(*window, "Command4")->click();
    EXPECT_FALSE(window->isVisible());
}

// Starting sends the file, keep file (the target is not being replaced), stop after 0 (no limit),
// the PCM format, preview on and then start recording, in that order. Start and Preview are
// disabled while recording, and Stop is enabled.
TEST_F(CaptureWindowTest, StartCaptureRecordsIntoTheFileAndStartingAgainStops) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    m_device.takeCalls();

    control<QPushButton>(*window, "Command1")->click();
    EXPECT_EQ(m_device.takeCalls(),
              QStringList({"file " + recordingFile(), "keep file", "stop after 0",
                           "sound format pcm", "preview on", "start recording"}));
    EXPECT_FALSE(control<QPushButton>(*window, "Command1")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*window, "Command3")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*window, "Command2")->isEnabled());
    // The sound and the stop time hold while it records.
    for (const char* name : {"SoundList", "SoundFormat", "StopAfter"})
        EXPECT_FALSE(control<QWidget>(*window, name)->isEnabled()) << name;

    // "Start capture" during a recording stops it and starts no other.
    window->startCapture();
    EXPECT_EQ(m_device.takeCalls(), QStringList({"stop recording"}));
    EXPECT_FALSE(m_device.recording);
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*window, "Command3")->isEnabled());
    for (const char* name : {"SoundList", "SoundFormat", "StopAfter"})
        EXPECT_TRUE(control<QWidget>(*window, name)->isEnabled()) << name;
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
}

// When idle, Preview turns the live picture on. During a recording it stops the recording instead.
TEST_F(CaptureWindowTest, PreviewStopsARecordingOrShowsThePicture) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    m_device.takeCalls();
    window->preview();
    EXPECT_EQ(m_device.takeCalls(), QStringList({"preview on"}));

    window->startCapture();
    m_device.takeCalls();
    window->preview();
    EXPECT_EQ(m_device.takeCalls(), QStringList({"stop recording"}));
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
}

// The tick updates Label2 only while recording. stopCapture reads the final figures (260, 4,
// 10600), and later idle ticks leave that text as it is.
TEST_F(CaptureWindowTest, TheLabelFollowsTheRecordingOnlyAndKeepsItsLastText) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    auto* label = control<QLabel>(*window, "Label2");
    m_device.figures = {250, 3, 10250};
    window->onStatisticsTick();
    EXPECT_EQ(label->text(), QStringLiteral("00:00:00"));

    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    window->onStatisticsTick();
    EXPECT_EQ(label->text(), QStringLiteral("250 frames (3 dropped) - 10.25 sec."));
    m_device.figures = {251, 3, 10290};
    window->onStatisticsTick();
    EXPECT_EQ(label->text(), QStringLiteral("251 frames (3 dropped) - 10.29 sec."));

    // The figures of the finished recording stay.
    m_device.figures = {260, 4, 10600};
    window->stopCapture();
    EXPECT_EQ(label->text(), QStringLiteral("260 frames (4 dropped) - 10.60 sec."));
    m_device.figures = {0, 0, 0};
    window->onStatisticsTick();
    EXPECT_EQ(label->text(), QStringLiteral("260 frames (4 dropped) - 10.60 sec."));
}

// A tick that finds the device no longer recording restores the buttons and shows the device's
// error text as an error.
TEST_F(CaptureWindowTest, ARecordingThatEndsByItselfFreesTheButtonsAndSaysWhy) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    m_device.recording = false;
    m_device.error = QStringLiteral("The device went away.");
    window->onStatisticsTick();
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*window, "Command3")->isEnabled());
    EXPECT_EQ(m_messages.shown, QStringList({"error: The device went away."}));
}

// The save dialog is injected. It receives the title, the default capture file and the AVI filter.
// An empty answer counts as a cancel and leaves the text box as it was.
TEST_F(CaptureWindowTest, BrowseAsksForTheFileAndACancelChangesNothing) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    QStringList asked;
    QString answer = QStringLiteral("/videos/it's [my] file.avi");
    window->setSaveDialog(
        [&](QWidget*, const QString& title, const QString& file, const QString& filter) {
            asked << title << file << filter;
            return answer;
        });
    auto* text = control<QLineEdit>(*window, "Text1");
    control<QPushButton>(*window, "Command5")->click();
    EXPECT_EQ(asked,
              QStringList({"Save Video File", DefaultCaptureFile(), "Avi Video file (*.avi)"}));
    EXPECT_EQ(text->text(), answer);

    answer.clear();
    control<QPushButton>(*window, "Command5")->click();
    EXPECT_EQ(text->text(), QStringLiteral("/videos/it's [my] file.avi"));
}

// Both my capture.avi and my capture_New.avi exist. Without confirmation from the dialog, the next
// free name is my capture_New_New.avi. It replaces the text in the box and goes to the device with
// keep file.
TEST_F(CaptureWindowTest, AnExistingFileIsReplacedOnlyWhenTheDialogConfirmedIt) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    for (const char* name : {"my capture.avi", "my capture_New.avi"}) {
        QFile existing(m_folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    auto* text = control<QLineEdit>(*window, "Text1");
    text->setText(recordingFile());
    m_device.takeCalls();

    // Not confirmed: the next free name by the program's rule, shown in the box.
    const QString next = m_folder.filePath(QStringLiteral("my capture_New_New.avi"));
    window->startCapture();
    EXPECT_TRUE(m_device.recording);
    EXPECT_EQ(text->text(), next);
    EXPECT_EQ(m_device.takeCalls().mid(0, 2), QStringList({"file " + next, "keep file"}));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
    window->stopCapture();

    // The save dialog asked (Qt's dialog does for an existing file): now it is replaced.
    window->setSaveDialog([this](QWidget*, const QString&, const QString&, const QString&) {
        return recordingFile();
    });
    window->browse();
    m_device.takeCalls();
    window->startCapture();
    EXPECT_TRUE(m_device.recording);
    EXPECT_EQ(text->text(), recordingFile());
    EXPECT_EQ(m_device.takeCalls().mid(0, 2),
              QStringList({"file " + recordingFile(), "replace file"}));
}

// 1:02:03 is 3600 + 120 + 3 = 3723 seconds. Units, minutes above 59, a sign or words are each
// refused with one message that names the Stop after box, and no recording starts.
TEST_F(CaptureWindowTest, StopAfterTakesAJobTimeOrNothing) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    auto* stopAfter = control<QLineEdit>(*window, "StopAfter");
    stopAfter->setText(QStringLiteral("1:02:03"));
    m_device.takeCalls();
    window->startCapture();
    EXPECT_TRUE(m_device.calls.contains(QStringLiteral("stop after 3723")));
    window->stopCapture();

    for (const char* bad : {"3 s", "0:61:00", "-0:00:03", "soon"}) {
        m_messages.shown.clear();
        m_device.takeCalls();
        stopAfter->setText(QString::fromLatin1(bad));
        window->startCapture();
        EXPECT_FALSE(m_device.recording) << bad;
        ASSERT_EQ(m_messages.shown.size(), 1) << bad;
        EXPECT_TRUE(m_messages.shown[0].contains(QStringLiteral("Stop after"))) << bad;
    }
}

// The health label shows drops and drift on every tick. It gets a colour style sheet only once
// frames drop, and none when the drops are 0.
TEST_F(CaptureWindowTest, ShowsDroppedFramesAndDriftInRedWhenFramesDrop) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    auto* health = control<QLabel>(*window, "Label3");
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    m_device.figures = {250, 0, 10000};
    m_device.figures.hasSound = true;
    m_device.figures.soundDriftMs = -12;
    window->onStatisticsTick();
    EXPECT_EQ(health->text(), QStringLiteral("0 frames dropped, sound drift -12 ms"));
    EXPECT_EQ(health->styleSheet(), QString());
    m_device.figures.framesDropped = 3;
    window->onStatisticsTick();
    EXPECT_EQ(health->text(), QStringLiteral("3 frames dropped, sound drift -12 ms"));
    EXPECT_TRUE(health->styleSheet().contains(QStringLiteral("color")))
        << health->styleSheet().toStdString();
}

// Without sound the meter is 0 and disabled. With sound, −30 dB sets it to 50, half its range
// here.
TEST_F(CaptureWindowTest, TheLevelMeterFollowsTheSound) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    auto* meter = control<QProgressBar>(*window, "SoundLevel");
    window->onSoundMeterTick();
    EXPECT_EQ(meter->value(), 0);
    EXPECT_FALSE(meter->isEnabled());
    m_device.figures.hasSound = true;
    m_device.figures.soundLevelDb = -30;
    window->onSoundMeterTick();
    EXPECT_TRUE(meter->isEnabled());
    EXPECT_EQ(meter->value(), 50);
}

// The free space is set for 3 h 10 min 30 s at the assumed rate, counting bytes twice plus the AVI
// room. The text truncates to 3 h 10 min and asks about the default file's folder.
TEST_F(CaptureWindowTest, TellsHowLongTheDiskLastsAndStopsWhileTheAviStillFits) {
    m_device.names = {QStringLiteral("Camera")};
    // 3 h 10 min at the assumed rate, counting the AVI made afterwards.
    m_freeSpace.bytes = kAviRoomBytes + 2 * kAssumedBytesPerSecond * (190 * 60 + 30);
    const auto window = open();
    auto* freeSpace = control<QLabel>(*window, "FreeSpace");
    EXPECT_EQ(freeSpace->text(), QStringLiteral("Free space for about 3 h 10 min"));
    ASSERT_FALSE(m_freeSpace.askedFor.isEmpty());
    EXPECT_EQ(m_freeSpace.askedFor.last(), QFileInfo(DefaultCaptureFile()).absolutePath());

    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    ASSERT_TRUE(m_device.recording);
    m_device.figures = {250, 0, 10000};
    m_device.figures.recordedBytes = 10 * 1024 * 1024;
    window->onStatisticsTick();
    EXPECT_TRUE(m_device.recording);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    // 1 byte less than the recording once more and the AVI's room: it stops, and says why.
    m_freeSpace.bytes = m_device.figures.recordedBytes + kAviRoomBytes - 1;
    window->onStatisticsTick();
    EXPECT_FALSE(m_device.recording);
    EXPECT_TRUE(m_device.calls.contains(QStringLiteral("stop recording")));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(QStringLiteral("nearly full")));
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());

    // Nor does a recording start on a disk that holds no AVI.
    m_messages.shown.clear();
    // Before any recording, less than kAviRoomBytes free refuses the start with one message.
    m_freeSpace.bytes = kAviRoomBytes - 1;
    window->startCapture();
    EXPECT_FALSE(m_device.recording);
    EXPECT_EQ(m_messages.shown.size(), 1);
}

// Each case is refused with one message and no recording: a file in the program folder (existing
// or new), a folder that does not exist, a relative path, and an empty box.
TEST_F(CaptureWindowTest, RecordingIntoTheProgramFolderOrAMissingFolderFailsWithAMessage) {
    m_device.names = {QStringLiteral("Camera")};
    const auto window = open();
    const QString cases[] = {m_programFolder + QStringLiteral("/settings.dat"),
                             m_programFolder + QStringLiteral("/new.avi"),
                             m_folder.filePath(QStringLiteral("missing/new.avi")),
                             QStringLiteral("relative.avi"), QString()};
    for (const QString& file : cases) {
        m_messages.shown.clear();
        control<QLineEdit>(*window, "Text1")->setText(file);
        window->startCapture();
        EXPECT_FALSE(m_device.recording) << file.toStdString();
        EXPECT_EQ(m_messages.shown.size(), 1) << file.toStdString();
    }
}

// When the device refuses to start, its error text is shown and Start stays enabled.
TEST_F(CaptureWindowTest, AFailedStartSaysWhyAndLeavesTheButtons) {
    m_device.names = {QStringLiteral("Camera")};
    m_device.startFails = true;
    m_device.error = QStringLiteral("FFmpeg is missing.");
    const auto window = open();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(QStringLiteral("FFmpeg is missing.")));
}

// Exit, the close box and Esc each stop the recording first. Exit and Esc also shut the device
// down.
TEST_F(CaptureWindowTest, ExitTheCloseBoxAndTheWindowsEndEachStopTheRecording) {
    m_device.names = {QStringLiteral("Camera")};
    {
        const auto window = open();
        window->show();
        control<QLineEdit>(*window, "Text1")->setText(recordingFile());
        window->startCapture();
        m_device.takeCalls();
        control<QPushButton>(*window, "Command4")->click();
        EXPECT_FALSE(window->isVisible());
        const QStringList calls = m_device.takeCalls();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.first(), QStringLiteral("stop recording"));
        EXPECT_TRUE(calls.contains(QStringLiteral("shut down")));
        EXPECT_FALSE(m_device.recording);
    }
    {
        const auto window = open();
        window->show();
        control<QLineEdit>(*window, "Text1")->setText(recordingFile());
        window->startCapture();
        m_device.takeCalls();
        window->close(); // the close box
        const QStringList calls = m_device.takeCalls();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.first(), QStringLiteral("stop recording"));
        EXPECT_FALSE(m_device.recording);
    }
    {
        // Esc leaves the window as "Exit" does.
        m_device.figures = {75, 0, 3000};
        const auto window = open();
        window->show();
        control<QLineEdit>(*window, "Text1")->setText(recordingFile());
        window->startCapture();
        m_device.takeCalls();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(m_device.takeCalls(), QStringList({"stop recording", "shut down"}));
        EXPECT_FALSE(m_device.recording);
        EXPECT_EQ(control<QLabel>(*window, "Label2")->text(),
                  QStringLiteral("75 frames (0 dropped) - 3.00 sec."));
    }
    {
        // Destroying a window that is not recording sends only shut down.
        const auto window = open();
        m_device.takeCalls();
    }
    EXPECT_EQ(m_device.takeCalls(), QStringList({"shut down"}));
}

// stopWaitMs makes the fake's stop take 300 ms. The single-shot timer fires during that stop. Its
// clicks, Esc, tick and close must all be ignored: only one stop runs at a time, no browse dialog
// opens and the window stays visible. The close asked for meanwhile is carried out once the stop
// ends, which brings the shut down.
TEST_F(CaptureWindowTest, WhileARecordingEndsTheWindowTakesNoOtherCommand) {
    m_device.names = {QStringLiteral("Camera")};
    m_device.stopWaitMs = 300;
    const auto window = open();
    int browsed = 0;
    window->setSaveDialog([&](QWidget*, const QString&, const QString&, const QString&) {
        ++browsed;
        return QString();
    });
    window->show();
    control<QLineEdit>(*window, "Text1")->setText(recordingFile());
    window->startCapture();
    m_device.takeCalls();
    bool visibleDuringStop = false;
    QTimer::singleShot(50, window.get(), [&] {
        for (const char* name : {"Command2", "Command1", "Command3", "Command4", "Command5"})
            QTest::mouseClick(control<QPushButton>(*window, name), Qt::LeftButton);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        window->onStatisticsTick();
        window->close(); // the close box
        visibleDuringStop = window->isVisible();
    });
    control<QPushButton>(*window, "Command2")->click();
    EXPECT_EQ(m_device.mostStopsAtOnce, 1);
    EXPECT_EQ(browsed, 0);
    EXPECT_TRUE(visibleDuringStop);
    EXPECT_EQ(m_device.takeCalls(), QStringList({"stop recording"}));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(control<QPushButton>(*window, "Command1")->isEnabled());
    // The close asked for meanwhile follows the stop.
    EXPECT_TRUE(test::waitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_TRUE(m_device.takeCalls().contains(QStringLiteral("shut down")));
}

} // namespace
} // namespace vidora
