// The job list in the real main window, filled by the real MPlayer through mp.dll.

#include "app/ButtonBar.h"
#include "app/FolderPicker.h"
#include "app/MainWindow.h"
#include "jobs/JobList.h"
#include "jobs/JobListStore.h"
#include "platform/Inifun.h"
#include "profiles/OptionSheet.h"
#include "support/EventLoop.h"
#include "support/Media.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace vidora;

namespace {

// Each test gets two temporary folders: m_program serves as the program folder through
// test::ProgramFolder, and m_media holds the clips, the text files and the run's output. The
// window is made only once that program folder is in place, and TearDown undoes the two in the
// opposite order.
class JobListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs without both folders.
        ASSERT_TRUE(m_program.isValid() && m_media.isValid());
        // A symbolic link puts the build's mp.dll into the temporary program folder without
        // copying it; QFile::link fails if the name is already taken.
        ASSERT_TRUE(QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/mp.dll"),
                                m_program.filePath(QStringLiteral("mp.dll"))));
        m_programFolder.emplace(m_program.path());
        m_window = std::make_unique<MainWindow>();
        m_window->show();
    }
    void TearDown() override {
        // The window goes first, while the program folder it was made under is still set; only
        // then does the ProgramFolder end, before the QTemporaryDir members are removed.
        m_window.reset();
        m_programFolder.reset();
    }
    // Starts a real run over the list and calls `check` while its first encoder works; the
    // run is cancelled then.
    void whileRunning(const std::function<void()>& check) {
        // The encoder link is made only if it is not there yet, so a second call in the same test
        // does not fail on a name that already exists.
        const QString encoder = m_program.filePath(QStringLiteral("fp.dll"));
        if (!QFileInfo::exists(encoder)) {
            ASSERT_TRUE(QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/fp.dll"), encoder));
        }
        // The output folder is written into the settings before the run starts, so the run's
        // output lands under m_media.
        WriteSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("outputfolder"),
                     m_media.filePath(QStringLiteral("out")));
        ConversionRun& run = m_window->conversionRun();
        // checked makes the callback act once: stateChanged may report Encoding again, but check
        // runs and the cancel is requested only for the first encoder.
        bool checked = false;
        const auto connection =
            QObject::connect(&run, &ConversionRun::stateChanged, [&](ConversionRun::State state) {
                if (state != ConversionRun::State::Encoding || checked)
                    return;
                checked = true;
                check();
                run.requestCancel();
            });
        // The expectations below hold only if convertNow returns after the run has ended: the
        // check and the cancel happen inside this call.
        m_window->convertNow();
        // The lambda holds checked, run and check by reference, so it is cut off before those go
        // out of scope.
        QObject::disconnect(connection);
        EXPECT_TRUE(checked) << "the run started its encoder";
        EXPECT_FALSE(run.isRunning());
    }
    // A failed generation is recorded as a test failure, but the path is returned anyway, so the
    // test goes on and fails at its own checks.
    QString clip(const QString& name, int seconds) {
        const QString path = m_media.filePath(name);
        EXPECT_TRUE(test::generateClip(path, seconds));
        return path;
    }
    // The content is plain text under whatever name the test gives, for the files the list must
    // refuse.
    QString text(const QString& name) {
        const QString path = m_media.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video");
        return path;
    }
    // Drops files on the list the way a file manager does: file URLs. Returns whether the list
    // took the drag.
    bool drop(const QStringList& paths, bool waitForProbes = true) {
        // Only file URLs are set; QUrl::fromLocalFile keeps spaces, quotes and non-ASCII letters
        // of the names as they are.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QWidget* viewport = m_window->jobListView()->viewport();
        // The enter event comes first, as in a real drag; whether the viewport accepted it is what
        // drop returns, while the list judges each file only on the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
        // With waitForProbes false the caller sees the list while it is still being probed;
        // otherwise the wait gives up after 60 seconds.
        if (waitForProbes) {
            EXPECT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
        }
        return enter.isAccepted();
    }
    // The rows come in list order, and a file added twice appears twice.
    QStringList paths() const {
        QStringList all;
        for (int row = 0; row < m_window->jobs().count(); ++row)
            all << m_window->jobs().field(row, JobField::Path);
        return all;
    }
    // An item without a value reads as an empty string, so the two cannot be told apart here.
    QString sheetValue(const ItemAddress& address) {
        OptionSheet& sheet = m_window->optionSheet();
        return sheet.GetValue(sheet.itemAt(address)).value_or(QString());
    }

    QTemporaryDir m_program;
    QTemporaryDir m_media;
    // Each recorded text begins with the kind of box, such as "information: " or "error: ", which
    // the tests compare against.
    test::MessageRecorder messages;
    std::optional<test::ProgramFolder> m_programFolder;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// Both clips arrive in drop order and only the text file is refused, named in one message that
// does not mention the clips. Row 0 is the one-second AVI: Start 0:00:00, End and Video Time
// 0:00:01, and Size 640x480. The Format cell depends on the probe, so the test checks only that it
// is filled.
TEST_F(JobListWindow, ADropAddsEveryVideoAndNamesTheFilesItRefused) {
    const QString avi = clip(QStringLiteral("first clip.avi"), 1);
    const QString notes = text(QStringLiteral("notes.txt"));
    const QString mp4 = clip(QStringLiteral("second.mp4"), 1);
    EXPECT_TRUE(drop({avi, notes, mp4}));
    EXPECT_EQ(paths(), QStringList({avi, mp4}));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(u"information: Only Video files are allowed!"))
        << messages.shown[0].toStdString();
    EXPECT_TRUE(messages.shown[0].contains(notes));
    EXPECT_FALSE(messages.shown[0].contains(avi));
    const QStringList headers{"File Name", "Start",  "End",       "Size",
                              "Format",    "Status", "Video Time"};
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(m_window->jobListView()->model()->headerData(column, Qt::Horizontal).toString(),
                  headers[column]);
    const auto cell = [this](int column) {
        return m_window->jobListView()->model()->index(0, column).data().toString();
    };
    EXPECT_EQ(cell(1), QStringLiteral("0:00:00"));
    EXPECT_EQ(cell(2), QStringLiteral("0:00:01"));
    EXPECT_EQ(cell(3), QStringLiteral("640x480"));
    EXPECT_FALSE(cell(4).isEmpty());
    EXPECT_EQ(cell(6), QStringLiteral("0:00:01"));
}

// Files of today's web and phones: WebM and Apple's M4V, dropped or handed over on the command
// line, with a name that merely ends in the letters of an ending refused.
TEST_F(JobListWindow, WebmAndM4vFilesArriveByDropAndByTheCommandLine) {
    // FFmpeg's libvpx encoder writes two seconds of a 160x120 test picture; "-deadline realtime
    // -cpu-used 8" keeps the encode quick, and runProgram allows it two minutes.
    const QString webm = m_media.filePath(QStringLiteral("download ä.webm"));
    ASSERT_EQ(test::runProgram(QStringLiteral("ffmpeg"),
                               {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc=size=160x120:rate=25:duration=2", "-c:v", "libvpx",
                                "-deadline", "realtime", "-cpu-used", "8", webm},
                               120000),
              0);
    const QString m4v = m_media.filePath(QStringLiteral("phone clip.M4V"));
    // An MP4 clip copied under an upper-case M4V ending, so the ending has to be recognised
    // regardless of case.
    ASSERT_TRUE(QFile::copy(clip(QStringLiteral("source.mp4"), 2), m4v));
    const QString cats = text(QStringLiteral("cats"));
    EXPECT_TRUE(drop({webm, cats, m4v}));
    EXPECT_EQ(paths(), QStringList({webm, m4v}));
    // Handed-over files are appended after the dropped ones, in the order given and with
    // duplicates kept, which makes four rows. They add no message, so the count stays at the one
    // from the drop.
    m_window->addHandedOverFiles({m4v, webm});
    ASSERT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
    EXPECT_EQ(paths(), QStringList({webm, m4v, m4v, webm}));
    // Both kinds of clip last two seconds; only the size tells them apart: 160x120 for the WebM
    // and 640x480 for the copied MP4.
    for (int row = 0; row < 4; ++row) {
        const bool isWebm = paths()[row] == webm;
        EXPECT_EQ(m_window->jobs().field(row, JobField::End), QStringLiteral("0:00:02")) << row;
        EXPECT_EQ(m_window->jobs().field(row, JobField::Size),
                  isWebm ? QStringLiteral("160x120") : QStringLiteral("640x480"))
            << row;
    }
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(JobListWindow, OddNamesAreListedLikeAnyOther) {
    // FFmpeg picks the container by the ending: write an AVI, then give it the odd name.
    const QString odd = m_media.filePath(QStringLiteral("-it's a \"quoted\" clip é.STORM"));
    ASSERT_TRUE(QFile::rename(clip(QStringLiteral("plain.avi"), 1), odd));
    // The same file dropped twice is listed twice; row 1 is probed like row 0, and no message
    // appears.
    drop({odd, odd});
    EXPECT_EQ(paths(), (QStringList{odd, odd}));
    EXPECT_EQ(m_window->jobs().field(1, JobField::Size), QStringLiteral("640x480"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Without a current index the removal does nothing. With row 1 current, RemoveSelectedItem (the
// same action as RemoveSelectedFile, as the menu test checks) removes one row, and ClearAllItems
// empties the list.
TEST_F(JobListWindow, RemoveAndClearWorkOnTheSelection) {
    const QString a = clip(QStringLiteral("a.avi"), 1);
    drop({a, a, a});
    ASSERT_EQ(m_window->jobs().count(), 3);
    m_window->action(QStringLiteral("RemoveSelectedFile"))->trigger();
    EXPECT_EQ(m_window->jobs().count(), 3) << "no selection, nothing removed";
    QTreeView* view = m_window->jobListView();
    view->setCurrentIndex(view->model()->index(1, 0));
    m_window->action(QStringLiteral("RemoveSelectedItem"))->trigger();
    EXPECT_EQ(m_window->jobs().count(), 2);
    m_window->action(QStringLiteral("ClearAllItems"))->trigger();
    EXPECT_EQ(m_window->jobs().count(), 0);
}

TEST_F(JobListWindow, ClickShowsTheJobInTheSheet) {
    const QString a = clip(QStringLiteral("shown.avi"), 2);
    // Called on an empty list, the sheet keeps its name value "Auto".
    m_window->showJobInSheet(); // an empty list changes nothing
    EXPECT_EQ(sheetValue(kItemName), QStringLiteral("Auto"));
    drop({a});
    // End is set to 0:05:10, far beyond the clip's two seconds. The sheet shows that stop time as
    // stored, while the whole clip's duration stays the probed 0:00:02.
    m_window->jobs().setField(0, JobField::End, QStringLiteral("0:05:10"));
    QTreeView* view = m_window->jobListView();
    // The current index sits in column 2; any column of row 0 selects that job.
    view->setCurrentIndex(view->model()->index(0, 2));
    m_window->showJobInSheet();
    EXPECT_EQ(sheetValue(kItemName), a);
    EXPECT_EQ(sheetValue(kStartTime), QStringLiteral("0:00:00"));
    EXPECT_EQ(sheetValue(kStopTime), QStringLiteral("0:05:10"));
    EXPECT_EQ(sheetValue(kAllClipDuration), QStringLiteral("0:00:02"));
}

TEST_F(JobListWindow, DuringARunFilesAreAddedAtTheEndButNoneIsRemoved) {
    const QString a = clip(QStringLiteral("a.avi"), 1);
    const QString b = clip(QStringLiteral("b.avi"), 1);
    drop({a});
    // While the run goes on, adding stays open, but clearing, removing and converting are
    // disabled. Calling clearAllFiles and removeSelectedFile directly changes nothing either. A
    // file dropped meanwhile is appended as row 1 and waits in the same run.
    whileRunning([&] {
        EXPECT_TRUE(m_window->action(QStringLiteral("AddFiles"))->isEnabled());
        EXPECT_TRUE(m_window->action(QStringLiteral("AddFolder"))->isEnabled());
        EXPECT_FALSE(m_window->action(QStringLiteral("ClearAllFiles"))->isEnabled());
        EXPECT_FALSE(m_window->action(QStringLiteral("RemoveSelectedFile"))->isEnabled());
        EXPECT_FALSE(m_window->action(QStringLiteral("BurnNow"))->isEnabled());
        // The settings and the help stay at hand: the run has read its settings when it started.
        EXPECT_TRUE(m_window->buttonBar()->button(QStringLiteral("Image10"))->isEnabled());
        EXPECT_TRUE(m_window->buttonBar()->button(QStringLiteral("Image8"))->isEnabled());
        EXPECT_TRUE(drop({b}));
        EXPECT_EQ(paths(), (QStringList{a, b}));
        EXPECT_TRUE(m_window->conversionRun().isJobWaiting(1)) << "the new row joins the run";
        m_window->clearAllFiles();
        m_window->jobListView()->setCurrentIndex(m_window->jobListView()->model()->index(0, 0));
        m_window->removeSelectedFile();
        EXPECT_EQ(paths(), (QStringList{a, b}));
    });
    // Once the run has ended, clearing is offered again.
    EXPECT_TRUE(m_window->action(QStringLiteral("ClearAllFiles"))->isEnabled());
}

TEST_F(JobListWindow, ConvertingStaysLockedUntilEveryProbeOfEveryAddHasEnded) {
    const QString a = clip(QStringLiteral("a.avi"), 1);
    const QString b = clip(QStringLiteral("b.avi"), 1);
    QAction* convert = m_window->action(QStringLiteral("BurnNow"));
    ASSERT_TRUE(convert->isEnabled());
    // Convert locks as soon as the first add starts probing, before any probe has ended.
    drop({a, a, a}, false);
    EXPECT_FALSE(convert->isEnabled());
    // A second add while the first is still probing; the first add's runs end meanwhile.
    QCoreApplication::processEvents();
    drop({b, b, b}, false);
    bool everOfferedEarly = false;
    // The flag is checked on every probed row, so an enable that slips in between the two adds is
    // caught, not only the state at the end.
    QObject::connect(&m_window->prober(), &MediaProber::rowProbed, [&] {
        everOfferedEarly |= convert->isEnabled() && m_window->prober().isBusy();
    });
    // Converting now would meet rows without their times: it does nothing.
    m_window->convertNow();
    EXPECT_FALSE(m_window->conversionRun().isRunning());
    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
    EXPECT_FALSE(everOfferedEarly);
    EXPECT_TRUE(convert->isEnabled());
    // convertnow1 is the context menu's name for the same action as BurnNow, so both report the
    // same state.
    EXPECT_TRUE(m_window->action(QStringLiteral("convertnow1"))->isEnabled());
    ASSERT_EQ(m_window->jobs().count(), 6);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(m_window->jobs().field(row, JobField::End), QStringLiteral("0:00:01")) << row;
}

// A name holding line breaks, a named pipe and a link to /dev/zero are each refused, and all three
// are named in one error message. The one good clip is the only row, probed at 640x480. The whole
// add must end within 20 seconds, although the wait would allow 60.
TEST_F(JobListWindow, FilesThatWouldBreakTheListAreRefusedOnceAndTheOthersArrive) {
    const QString good = clip(QStringLiteral("good.avi"), 1);
    const QString forged = m_media.filePath(QStringLiteral("x\nID_LENGTH=99\n.avi"));
    QFile(forged).open(QIODevice::WriteOnly);
    const QString pipe = m_media.filePath(QStringLiteral("pipe.avi"));
    // A pipe with no writer: an open for reading would wait until some writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString zero = m_media.filePath(QStringLiteral("zero.avi"));
    // Reading /dev/zero never reaches an end, so a probe that read the whole file would not
    // finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    QElapsedTimer clock;
    clock.start();
    m_window->addDroppedFiles({forged, pipe, good, zero});
    ASSERT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
    EXPECT_LT(clock.elapsed(), 20000) << "no probe hangs on a pipe or a device";
    EXPECT_EQ(paths(), QStringList{good});
    EXPECT_EQ(m_window->jobs().field(0, JobField::Size), QStringLiteral("640x480"));
    ASSERT_EQ(messages.shown.size(), 1);
    for (const QString& refused : {forged, pipe, zero})
        EXPECT_TRUE(messages.shown[0].contains(refused)) << refused.toStdString();
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("error: These files were not added")));
}

TEST_F(JobListWindow, ClearingAndRemovingAreUndoneAndDeleteRemovesTheSelectedRow) {
    const QString a = clip(QStringLiteral("a.avi"), 1);
    const QString b = clip(QStringLiteral("b.avi"), 2);
    drop({a, b});
    // Row 1 gets a one-second trim, so the undo can be seen to restore trims and not only the
    // rows.
    m_window->jobs().setField(1, JobField::Start, QStringLiteral("0:00:01"));
    QAction* undo = m_window->action(QStringLiteral("undo"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_FALSE(undo->isEnabled());

    // Ctrl+C, pressed to copy, clears the list: Ctrl+Z brings it back with its trims.
    m_window->action(QStringLiteral("ClearAllFiles"))->trigger();
    EXPECT_EQ(m_window->jobs().count(), 0);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(paths(), (QStringList{a, b}));
    EXPECT_EQ(m_window->jobs().field(1, JobField::Start), QStringLiteral("0:00:01"));
    // Undoing the only change leaves nothing more to undo.
    EXPECT_FALSE(undo->isEnabled());

    QTreeView* view = m_window->jobListView();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // Delete goes to the focused view and removes its current row; Ctrl+Z then restores it at its
    // place.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(paths(), QStringList{b});
    undo->trigger();
    EXPECT_EQ(paths(), (QStringList{a, b}));

    // While a run goes on nothing is undone.
    m_window->action(QStringLiteral("RemoveSelectedFile"))->trigger();
    // The removal made just before would be undoable, yet the action stays disabled for the whole
    // run and is enabled again once the run has ended.
    whileRunning([&] { EXPECT_FALSE(undo->isEnabled()); });
    EXPECT_TRUE(undo->isEnabled());
}

namespace {

// Answers the folder dialog with one folder.
class OneFolder : public FolderPicker {
public:
    // The picker is in force only for the lifetime of this object: the constructor hands it over
    // and the destructor takes it back. pickFolder ignores the parent and the caption.
    explicit OneFolder(QString folder) : m_folder(std::move(folder)) {
        setFolderPickerForTesting(this);
    }
    ~OneFolder() override { setFolderPickerForTesting(nullptr); }
    QString pickFolder(QWidget*, const QString&) override { return m_folder; }

private:
    QString m_folder;
};

} // namespace

TEST_F(JobListWindow, AFolderAddsEveryVideoBelowItInNameOrderDroppedOrChosen) {
    QDir media(m_media.path());
    ASSERT_TRUE(media.mkpath(QStringLiteral("my films/sub")));
    ASSERT_TRUE(media.mkpath(QStringLiteral("my films/z sub é")));
    const QString second = clip(QStringLiteral("my films/b.avi"), 1);
    const QString notes = text(QStringLiteral("my films/notes.txt"));
    const QString first = clip(QStringLiteral("my films/a clip.mp4"), 1);
    const QString below = clip(QStringLiteral("my films/sub/c.avi"), 1);
    const QString deeper = clip(QStringLiteral("my films/z sub é/d.mp4"), 1);
    const QString more = text(QStringLiteral("my films/sub/readme.txt"));
    // A link back up would be a loop: it is not followed.
    ASSERT_TRUE(QFile::link(m_media.filePath(QStringLiteral("my films")),
                            m_media.filePath(QStringLiteral("my films/sub/loop"))));
    // Every video in the folder and in its subfolders is added in name order: "a clip.mp4",
    // "b.avi", sub/c.avi, then d.mp4 in "z sub é". Both text files are refused in one message, and
    // notes.txt is named only once. The link back up adds nothing twice.
    EXPECT_TRUE(drop({m_media.filePath(QStringLiteral("my films"))}));
    EXPECT_EQ(paths(), (QStringList{first, second, below, deeper}));
    ASSERT_EQ(messages.shown.size(), 1) << "the refused files are named in one message";
    EXPECT_TRUE(messages.shown[0].contains(notes));
    EXPECT_TRUE(messages.shown[0].contains(more));
    EXPECT_EQ(messages.shown[0].count(notes), 1);

    // clear reports whether the list was emptied; with no run going it is expected to succeed.
    ASSERT_TRUE(m_window->jobs().clear());
    messages.shown.clear();
    // From here the folder comes from the picker and not from a drop; only sub/c.avi is a video
    // there.
    OneFolder picker(m_media.filePath(QStringLiteral("my films/sub")));
    QAction* addFolder = m_window->action(QStringLiteral("AddFolder"));
    ASSERT_NE(addFolder, nullptr);
    EXPECT_EQ(m_window->action(QStringLiteral("AddFolder1")), addFolder);
    addFolder->trigger();
    EXPECT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
    EXPECT_EQ(paths(), QStringList{below});
}

TEST_F(JobListWindow, TheListAsAKilledProgramLeftItComesBackWithTheCutJobReady) {
    // Eight seconds keep the encoder busy long enough for the list to be read while it works.
    const QString a = clip(QStringLiteral("a.avi"), 8);
    const QString b = clip(QStringLiteral("b.avi"), 1);
    drop({a, b});
    // The second was converted by an earlier run: this run leaves it.
    m_window->jobs().setStatus(1, JobStatus::Succeeded, QString());
    whileRunning([&] {
        // The program dies here: the saved list is all that is left of it.
        JobList restored;
        // The store reads the file at defaultFilePath into its own list, apart from the window's.
        JobListStore store(restored, JobListStore::defaultFilePath());
        ASSERT_TRUE(store.restore());
        ASSERT_EQ(restored.count(), 2);
        EXPECT_EQ(restored.at(0).path, a);
        // The row being encoded when the program died is back to None, with its probed video time
        // of eight seconds kept.
        EXPECT_EQ(restored.at(0).status, JobStatus::None) << "the job cut off is ready again";
        EXPECT_EQ(restored.at(1).status, JobStatus::Succeeded);
        EXPECT_EQ(restored.at(0).videoTime, QStringLiteral("0:00:08"));
    });
    // A new window restores the list as the run left it, with its file of each row.
    m_window.reset();
    // Made anew, the window restores the list as the cancel left it: row 0 Cancelled, row 1 still
    // Succeeded. It does not need to be shown for that.
    m_window = std::make_unique<MainWindow>();
    EXPECT_EQ(paths(), (QStringList{a, b}));
    EXPECT_EQ(m_window->jobs().status(0), JobStatus::Cancelled);
    EXPECT_EQ(m_window->jobs().status(1), JobStatus::Succeeded);
}
