/*
 * These tests check how MainWindow starts from a settings.dat in a program folder of its own. They
 * cover which profile row is chosen, the option values that row brings, how the property sheet
 * shows and edits them, and that closing stores the row for the next start. They also check that a
 * FIFO at the settings path does not hang the start, and that a cut-off recording is reported
 * once. Each test writes the settings before it constructs MainWindow, because the tests expect
 * the stored profile in effect right after construction.
 */
#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "app/PropertySheet.h"
#include "capture/CaptureRecording.h"
#include "platform/Inifun.h"
#include "profiles/OptionSheetModel.h"
#include "support/ProgramFolder.h"
#include "support/Recorders.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace vidora;

namespace {

// Each test starts the window from a program folder of its own.
class MainWindowStart : public ::testing::Test {
protected:
    // The ProgramFolder is made only once the folder is known valid; the optional lets it be built
    // here rather than at member initialisation.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_programFolder.emplace(m_folder.path());
    }

    QString settingsFile() const { return m_folder.filePath(QStringLiteral("settings.dat")); }
    // WriteOnly truncates, so each call replaces the whole file. A failing ASSERT here returns
    // only from this helper.
    void writeSettings(const QByteArray& content) {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // An item with no value reads as "<missing>", so a failed expectation shows that rather than
    // an empty string.
    static QString value(MainWindow& window, const ItemAddress& address) {
        OptionSheet& sheet = window.optionSheet();
        return sheet.GetValue(sheet.itemAt(address)).value_or(QStringLiteral("<missing>"));
    }

    QTemporaryDir m_folder;
    std::optional<test::ProgramFolder> m_programFolder;
};

} // namespace

// With no profile stored, "CONVERT NOW" gives a file that nearly every player plays.
TEST_F(MainWindowStart, FirstStartChoosesTheCommonMp4RowWithItsOptionSet) {
    // Two cases must give the same default: no settings file at all, and a profile key with an
    // empty value.
    for (const QByteArray& stored : {QByteArray(), QByteArray("[set]\nprofile=\n")}) {
        SCOPED_TRACE(stored.toStdString());
        // Removed each round so the first case really starts without a file.
        QFile::remove(settingsFile());
        if (!stored.isEmpty())
            writeSettings(stored);
        MainWindow window;
        EXPECT_EQ(window.profileChooser()->selectedCaption(),
                  QStringLiteral("Customized MP4 Movie(*.mp4)"));
        EXPECT_EQ(value(window, kVideoCodec), QStringLiteral("x264"));
        EXPECT_EQ(value(window, kAudioCodec), QStringLiteral("aac"));
        // At the source's own size.
        EXPECT_EQ(value(window, kVideoSize), QStringLiteral("Original"));
        // Closing writes the chosen row back; 94 is the item number the default row is stored
        // under.
        window.close();
        EXPECT_EQ(ReadSetting(settingsFile(), QStringLiteral("set"), QStringLiteral("profile")),
                  QStringLiteral("94"));
    }
}

TEST_F(MainWindowStart, RestoresTheStoredProfileWithItsOptionSetBeforeShowing) {
    // The section is written "[Set]" here and "[set]" elsewhere; the stored row must still be
    // found.
    writeSettings("[Set]\nprofile=26\n");
    MainWindow window;
    // The row and its options are in place while the window is still hidden.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.profileChooser()->selectedCaption(),
              QStringLiteral("Sony PSP MPEG-4 Movie(*.mp4)"));
    EXPECT_EQ(value(window, kVideoCodec), QStringLiteral("mpeg4"));
    EXPECT_EQ(value(window, kVideoSize), QStringLiteral("368x208"));

    // The sheet's display properties are on: a value lists its choices, and switching the
    // grid or the shading off changes the picture.
    auto* shown = qobject_cast<OptionSheetModel*>(window.propertySheet()->model());
    ASSERT_TRUE(shown);
    const QModelIndex codec = shown->indexOf(window.optionSheet().itemAt(kVideoCodec));
    EXPECT_EQ(codec.data(Qt::ToolTipRole).toString(), QStringLiteral("mpeg4"));
    PropertySheet* sheet = window.propertySheet();
    // A fixed size keeps the grabs comparable pixel for pixel.
    sheet->resize(400, 400);
    const QImage asStarted = sheet->grab().toImage();
    sheet->setGridLines(false);
    EXPECT_NE(sheet->grab().toImage(), asStarted) << "no grid lines";
    // Turning the grid back on restores the first picture exactly, which shows the window started
    // with grid lines on.
    sheet->setGridLines(true);
    EXPECT_EQ(sheet->grab().toImage(), asStarted);
    sheet->setShadedCategories(false);
    EXPECT_NE(sheet->grab().toImage(), asStarted) << "no shaded categories";
}

TEST_F(MainWindowStart, StoredProfilesThatNameNoRowSelectNothing) {
    // Zero, text, a number past the last row, a negative number and a fraction all leave item 0
    // selected, and the sheet keeps its default 29.97 frame rate.
    for (const char* stored : {"0", "abc", "121", "-1", "12.5"}) {
        SCOPED_TRACE(stored);
        writeSettings(QByteArray("[set]\nprofile=") + stored + "\n");
        MainWindow window;
        EXPECT_EQ(window.profileChooser()->selectedItemNumber(), 0);
        EXPECT_EQ(value(window, kVideoFramerate), QStringLiteral("29.97"));
    }
    // 101 still names a row and selects it.
    writeSettings("[set]\nprofile=101\n");
    MainWindow last;
    EXPECT_EQ(last.profileChooser()->selectedCaption(), QStringLiteral("M4A Audio(*.m4a)"));
    // The rows of today's formats are stored by their item numbers too.
    writeSettings("[set]\nprofile=119\n");
    MainWindow fits;
    EXPECT_EQ(fits.profileChooser()->selectedCaption(),
              QStringLiteral("Fits in 10 MB, for Chat Apps"));
    EXPECT_EQ(value(fits, kVideoBitrate), QStringLiteral("10 MB"));
}

TEST_F(MainWindowStart, ClosingRemembersTheChosenRowForTheNextStart) {
    writeSettings("[set]\noutputfolder=/tmp/out\nprofile=5\n");
    {
        MainWindow window;
        window.show();
        window.profileChooser()->selectItemNumber(97);
        // The signal carries 96 for item 97 and runs the window's handler as a pick in the list
        // would, loading the row's options (ogg).
        emit window.profileChooser()->activated(96);
        EXPECT_EQ(value(window, kAudioCodec), QStringLiteral("ogg"));
        window.close();
    }
    EXPECT_EQ(ReadSetting(settingsFile(), QStringLiteral("set"), QStringLiteral("profile")),
              QStringLiteral("97"));
    // Saving the profile leaves the other keys of the section as they were.
    EXPECT_EQ(ReadSetting(settingsFile(), QStringLiteral("set"), QStringLiteral("outputfolder")),
              QStringLiteral("/tmp/out"));
    MainWindow again;
    EXPECT_EQ(again.profileChooser()->selectedCaption(), QStringLiteral("OGG Vorbis Audio(*.ogg)"));
    EXPECT_EQ(value(again, kAudioCodec), QStringLiteral("ogg"));
}

TEST_F(MainWindowStart, SheetShowsValuesAndHandsEditsBackToTheModel) {
    // Item 0 chooses no row, so the codec stays at the sheet's default "xvid".
    writeSettings("[set]\nprofile=0\n"); // no row: the sheet keeps its defaults
    MainWindow window;
    auto* shown = qobject_cast<OptionSheetModel*>(window.propertySheet()->model());
    ASSERT_TRUE(shown);
    OptionSheet& sheet = window.optionSheet();
    OptionItem* codec = sheet.itemAt(kVideoCodec);
    OptionItem* name = sheet.itemAt(kItemName);
    ASSERT_TRUE(codec && name);
    const QModelIndex codecValue = shown->indexOf(codec);
    ASSERT_TRUE(codecValue.isValid());
    EXPECT_EQ(codecValue.data().toString(), QStringLiteral("xvid"));
    EXPECT_TRUE(codecValue.flags() & Qt::ItemIsEditable);
    // The name item shows in the sheet but cannot be edited there.
    EXPECT_FALSE(shown->indexOf(name).flags() & Qt::ItemIsEditable);

    // What the editor does on a pick.
    EXPECT_TRUE(shown->setData(codecValue, QStringLiteral("x264")));
    EXPECT_EQ(sheet.GetValue(codec), QStringLiteral("x264"));
    // The other direction: a change made on the sheet shows through the same model index without a
    // new lookup.
    sheet.SetValue(codec, QStringLiteral("mpeg4"));
    EXPECT_EQ(codecValue.data().toString(), QStringLiteral("mpeg4"));
    EXPECT_EQ(shown->rowCount(), 4);
}

// A settings file that is a pipe would block the start before any window showed.
TEST_F(MainWindowStart, ASettingsFileThatIsAPipeStartsLikeNoSettingsAndStaysAPipe) {
    // Opening a FIFO for reading blocks until a writer appears; the 10-second bound below catches
    // a start that tries.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    QElapsedTimer clock;
    clock.start();
    {
        MainWindow window;
        window.show();
        EXPECT_EQ(window.profileChooser()->selectedCaption(),
                  QStringLiteral("Customized MP4 Movie(*.mp4)"));
        window.close();
    }
    EXPECT_LT(clock.elapsed(), 10000);
    // Closing writes settings, yet the FIFO must still be there rather than replaced by a regular
    // file.
    EXPECT_FALSE(QFileInfo(settingsFile()).isFile()) << "the pipe was not replaced";
}

// A recording a crash cut off before anything was written: the start tells of it once and
// clears its folder; a recording another program still holds is left alone.
TEST_F(MainWindowStart, ARecordingCutOffByACrashIsToldOfAtTheStart) {
    test::MessageRecorder messages;
    QTemporaryDir videos;
    ASSERT_TRUE(videos.isValid());
    const QString target = videos.filePath(QStringLiteral("dvcapture.avi"));
    const QString cutOff = MakeRecordingFolder(target);
    // Two recording folders for the same target: one plays the cut-off recording, the other one
    // that is still running.
    const QString held = MakeRecordingFolder(target);
    ASSERT_FALSE(cutOff.isEmpty());
    ASSERT_FALSE(held.isEmpty());
    const RecordingJournal journal(RecordingJournal::defaultPath());
    const QDateTime started = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(journal.add({cutOff, target, false, started}));
    ASSERT_TRUE(journal.add({held, target, false, started}));
    // Holding the lock on `held` stands for another program still recording into it, so recovery
    // must skip it.
    RecordingLock stillRecording;
    ASSERT_TRUE(stillRecording.take(held));

    MainWindow window;
    window.recoverCutOffRecordings();
    // The time in the message is the journal's UTC start time shown in local time as HH:mm.
    EXPECT_EQ(messages.shown, QStringList{u"information: The recording of " +
                                          started.toLocalTime().toString(QStringLiteral("HH:mm")) +
                                          u" was cut off before anything was recorded."});
    EXPECT_FALSE(QFileInfo::exists(cutOff));
    EXPECT_TRUE(QFileInfo::exists(held));
    // Only the cut-off entry is removed; the held one stays listed.
    ASSERT_EQ(journal.entries().size(), 1);
    EXPECT_EQ(journal.entries().first().folder, held);

    messages.shown.clear();
    // A second recovery finds nothing left to report, so the message appears once.
    window.recoverCutOffRecordings();
    EXPECT_EQ(messages.shown, QStringList());
    window.close();
}
