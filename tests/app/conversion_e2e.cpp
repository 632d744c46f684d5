// The conversion run through the real main window, the real fp.dll and FFmpeg, on clips
// generated for each test.

#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "app/ProgressPanel.h"
#include "engine/ConversionProgress.h"
#include "jobs/JobTableModel.h"
#include "launcher/OutputFiles.h"
#include "platform/Desktop.h"
#include "platform/Inifun.h"
#include "support/EventLoop.h"
#include "support/HomeGuard.h"
#include "support/Media.h"
#include "support/PersonFolders.h"
#include "support/Processes.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <utility>

using namespace vidora;

namespace {

// Gives each test three temporary folders: the program folder, the clips and the output. It also
// holds the main window, shown, with the total bar's values recorded in totals. The program folder
// is set up before any setting is written and before the window is made. TearDown releases them in
// the reverse order.
class Conversion : public ::testing::Test {
protected:
    void SetUp() override {
        // All three temporary folders must exist, since the links, the clips and the outputs all
        // go into them.
        ASSERT_TRUE(m_program.isValid() && m_media.isValid() && m_out.isValid());
        // QFile::link makes symbolic links here. The program folder then holds only what the test
        // puts there, while the built tools run from where they are.
        for (const char* tool : {"fp.dll", "mp.dll"})
            ASSERT_TRUE(
                QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/") + QLatin1StringView(tool),
                            m_program.filePath(QLatin1StringView(tool))));
        m_programFolder.emplace(m_program.path());
        setting(QStringLiteral("outputfolder"), m_out.path());
        // One job at a time unless a test asks for more.
        setting(QStringLiteral("jobsatonce"), QStringLiteral("1"));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        // Every percent the run reports is kept, so a test can compare the whole sequence of the
        // total bar, not only its last value.
        QObject::connect(&m_window->conversionRun(), &ConversionRun::totalProgressChanged,
                         [this](int percent) { totals << percent; });
        choose(2); // "Apple iPad MPEG-4 Movie(*.mp4)"
    }
    void TearDown() override {
        // The window goes first, while the program folder it was made with still exists.
        m_window.reset();
        m_programFolder.reset();
    }

    // Writes into the "set" section of the settings file at settingsFilePath(). Tests change
    // settings between two runs of the same window, and the following run follows the new value.
    void setting(const QString& key, const QString& value) {
        WriteSetting(settingsFilePath(), QStringLiteral("set"), key, value);
    }
    // Item numbers count the chooser's rows with the headings. Item 1 is the "Apple iPad" heading
    // and item 2 the first profile under it. After the selection, the window is told of the choice
    // directly.
    void choose(int itemNumber) {
        m_window->profileChooser()->selectItemNumber(itemNumber);
        m_window->onProfileChosen();
    }
    QString clip(const QString& name, int seconds) {
        const QString path = m_media.filePath(name);
        QString error;
        // A failed generation fails the test with FFmpeg's error, but the path is still returned,
        // so the steps that use it fail as well.
        EXPECT_TRUE(test::generateClip(path, seconds, QStringLiteral("640x480"), &error))
            << error.toStdString();
        return path;
    }
    // Adds the files as a drop does and waits until every probe has ended.
    void add(const QStringList& paths) {
        m_window->addDroppedFiles(paths);
        // Probes run in the background. Waiting up to a minute until the prober is idle makes sure
        // each row has its times before the test goes on.
        ASSERT_TRUE(test::waitFor([&] { return !m_window->prober().isBusy(); }, 60000));
    }
    // The job list's "Convert Again" on a row: the next run converts it though it is "OK".
    void convertAgain(int row) {
        QTreeView* view = m_window->jobListView();
        // The action works on the current row, so the row is made current first. Afterwards the
        // row's status is empty, the mark of a row the next run converts.
        view->setCurrentIndex(view->model()->index(row, 0));
        QAction* again = m_window->action(QStringLiteral("ConvertAgain1"));
        ASSERT_TRUE(again->isEnabled());
        again->trigger();
        ASSERT_EQ(status(row), QString());
    }
    QString status(int row) const {
        return JobTableModel::statusText(m_window->jobs().status(row));
    }
    QString detail(int row) const { return m_window->jobs().field(row, JobField::StatusDetail); }
    static QStringList everythingIn(const QString& folder) {
        // Hidden and system entries count too, so a private folder or temporary file left behind
        // by the encoder would show in the list.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
    // The file the encoder writes in its private folder in the output folder; empty while
    // there is none.
    QString unfinishedOutput() const {
        // A path is given only when exactly one private folder, with exactly one file in it, is
        // present. With none or several the result is empty, and QFileInfo of an empty path has
        // size 0, so the waits on it go on.
        const QStringList made = QDir(m_out.path())
                                     .entryList({QString::fromLatin1(PrivateFolderPrefix) + u'*'},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        if (made.size() != 1)
            return {};
        const QDir folder(m_out.filePath(made.first()));
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
        return files.size() == 1 ? folder.filePath(files.first()) : QString();
    }
    QString out(const QString& name) const { return m_out.filePath(name); }
    // Runs the list and, once the first job's encoder is up, does `act`; returns that
    // encoder's process id (0 when the run ended before one was up).
    qint64 runDoing(const std::function<void()>& act) {
        qint64 encoder = 0;
        ConversionRun& run = m_window->conversionRun();
        // convertNow returns only once the run has ended, as the tests read statuses right after
        // it. The 20 ms timer therefore fires during that call.
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            // Nothing is done until the run has an encoder with a process id. The timer stops
            // before `act`, so `act` runs once.
            if (!run.isRunning() || run.encoderProcessId() <= 0)
                return;
            look.stop();
            encoder = run.encoderProcessId();
            act();
        });
        look.start();
        m_window->convertNow();
        // encoder stays 0 when the run ended before an encoder was seen.
        return encoder;
    }

    QTemporaryDir m_program;
    QTemporaryDir m_media;
    QTemporaryDir m_out;
    test::MessageRecorder messages;
    test::DesktopRecorder desktop;
    std::optional<test::ProgramFolder> m_programFolder;
    std::unique_ptr<MainWindow> m_window;
    QList<int> totals;
};

// Takes the place of the desktop notifications while it lives, keeping each one as "title: text".
// Its destructor clears the hook again, so later code never reaches a recorder that is gone.
class NotificationRecorder : public Notifications {
public:
    NotificationRecorder() { setNotificationsForTesting(this); }
    ~NotificationRecorder() override { setNotificationsForTesting(nullptr); }
    void notify(const QString& title, const QString& text) override {
        shown << title + u": " + text;
    }
    QStringList shown;
};

using test::waitFor;

} // namespace

TEST_F(Conversion, ThreeJobsGiveValidFilesAndTheBarSequence) {
    // A space, a non-ASCII letter and an apostrophe in the names check that paths reach the
    // encoder whole.
    add({clip(QStringLiteral("one.avi"), 2), clip(QStringLiteral("two clip ü.avi"), 2),
         clip(QStringLiteral("it's three.avi"), 2)});
    ASSERT_EQ(m_window->jobs().count(), 3);
    // The run starts here through the action; the other tests call convertNow.
    m_window->action(QStringLiteral("BurnNow"))->trigger();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_EQ(status(1), QStringLiteral("OK"));
    EXPECT_EQ(status(2), QStringLiteral("OK"));
    // Each of three jobs adds a third: 33 after the first, 67 after the second, 100 after the
    // third. A second 100 and a 0 follow as the run ends and the bar goes back to empty.
    EXPECT_EQ(totals, (QList<int>{33, 67, 100, 100, 0}));
    EXPECT_EQ(messages.shown, QStringList{"information: Conversion completed!"});
    // After a completed run the output folder is opened on the desktop, which the recorder keeps
    // as "folder: <path>".
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + m_out.path()});
    EXPECT_FALSE(m_window->progressPanel()->isVisible());
    for (const char* name : {"one.mp4", "two clip ü.mp4", "it's three.mp4"}) {
        const test::MediaInfo info = test::probeMedia(out(QString::fromUtf8(name)));
        EXPECT_TRUE(info.hasVideo && info.hasAudio) << name;
        EXPECT_NEAR(info.duration, 2.0, 0.5) << name;
        EXPECT_EQ(info.width, 1024) << name; // the iPad profile's size
    }
}

TEST_F(Conversion, CancelDuringTheSecondJobStopsItsEncoder) {
    // The three jobs run in list order, so the first converts completely before the long one
    // starts.
    choose(93); // "Customized WMV Movie(*.wmv)": a long clip takes a while
    add({clip(QStringLiteral("a.mkv"), 1), clip(QStringLiteral("long.mkv"), 60),
         clip(QStringLiteral("c.mkv"), 1)});
    ConversionRun& run = m_window->conversionRun();
    qint64 encoder = 0;
    bool longJob = false;
    // The caption names the job that is starting, so longJob is true only while long.mkv converts.
    QObject::connect(&run, &ConversionRun::jobCaptionChanged,
                     [&](const QString& caption) { longJob = caption.contains(u"long.mkv"); });
    // The first tick of the long job's clock: its encoder is at work.
    QObject::connect(&run, &ConversionRun::elapsedTextChanged, [&] {
        // encoder is set at the first tick, so the Command1 button is clicked only once. The
        // statuses below show that this click cancels the run.
        if (!longJob || encoder != 0)
            return;
        encoder = run.encoderProcessId();
        EXPECT_TRUE(m_window->progressPanel()->isVisible());
        m_window->progressPanel()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_EQ(status(1), QStringLiteral("Cancel"));
    // The third job never started, so its status stays empty.
    EXPECT_EQ(status(2), QString());
    EXPECT_EQ(messages.shown, QStringList{"error: Conversion Canceled by the user!\n1 converted, "
                                          "0 failed, 1 cancelled."});
    // After a cancel, both bars are back at 0, the panel is hidden and the output folder is not
    // opened.
    EXPECT_EQ(m_window->progressPanel()->totalPercent(), 0);
    EXPECT_EQ(m_window->progressPanel()->jobPercent(), 0);
    EXPECT_FALSE(m_window->progressPanel()->isVisible());
    EXPECT_TRUE(desktop.requests.isEmpty());
    // The encoder stopped on its key, well before the long clip could be done, and the run
    // ended after it.
    ASSERT_GT(encoder, 0);
    EXPECT_FALSE(test::processRuns(encoder));
    EXPECT_TRUE(m_window->action(QStringLiteral("AddFiles"))->isEnabled());
    // The cancelled job leaves nothing, under its final name or its temporary one.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.wmv")});
}

TEST_F(Conversion, FourClipsTwoAtOnceGiveFourFilesThatPlay) {
    setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    add({clip(QStringLiteral("a.avi"), 2), clip(QStringLiteral("b clip.avi"), 2),
         clip(QStringLiteral("c.avi"), 2), clip(QStringLiteral("d.avi"), 2)});
    ConversionRun& run = m_window->conversionRun();
    int mostAtOnce = 0;
    // Sampling the count of running jobs at each state change shows that the jobsatonce value of 2
    // is reached and never passed.
    QObject::connect(&run, &ConversionRun::stateChanged,
                     [&] { mostAtOnce = std::max(mostAtOnce, run.runningJobCount()); });
    m_window->convertNow();
    EXPECT_EQ(mostAtOnce, 2);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(status(row), QStringLiteral("OK")) << row;
    for (const char* name : {"a.mp4", "b clip.mp4", "c.mp4", "d.mp4"}) {
        const test::MediaInfo info = test::probeMedia(out(QString::fromUtf8(name)));
        EXPECT_TRUE(info.hasVideo && info.hasAudio) << name;
        EXPECT_NEAR(info.duration, 2, 0.5) << name;
    }
    EXPECT_EQ(messages.shown, QStringList{"information: Conversion completed!"});
}

TEST_F(Conversion, ADeletedFileFailsItsRowAndAHiddenFileConverts) {
    const QString gone = clip(QStringLiteral("gone.avi"), 1);
    add({clip(QStringLiteral("a.avi"), 1), gone, clip(QStringLiteral(".hidden.avi"), 1)});
    ASSERT_EQ(m_window->jobs().count(), 3);
    // The file is removed after its row was added and probed, so the row has its times but the run
    // finds no file.
    ASSERT_TRUE(QFile::remove(gone));
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_EQ(status(1), QStringLiteral("Fail"));
    EXPECT_EQ(m_window->jobs().field(1, JobField::StatusDetail),
              QStringLiteral("The file is no longer there"));
    EXPECT_EQ(status(2), QStringLiteral("OK"));
    // A leading dot is dropped from the output name: ".hidden.avi" gives "hidden.mp4".
    EXPECT_TRUE(test::probeMedia(out(QStringLiteral("hidden.mp4"))).hasVideo);
    EXPECT_EQ(messages.shown, QStringList{"information: Conversion completed!\n2 converted, 1 "
                                          "failed, 0 cancelled. Point at a \"Fail\" status to "
                                          "see why."});
    EXPECT_FALSE(m_window->progressPanel()->isVisible());
    // The busy cursor is back to the arrow once the run has ended.
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Conversion, ASilentVideoThroughASoundOnlyRowSaysItHasNoSound) {
    const QString silent = m_media.filePath(QStringLiteral("silent.avi"));
    // Only a test picture is given to FFmpeg, with no sound input, so the clip has a video stream
    // only.
    ASSERT_EQ(
        test::runProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=320x240:rate=25:duration=2"),
                          QStringLiteral("-c:v"), QStringLiteral("mpeg4"), silent},
                         60000),
        0);
    choose(96); // "MP3 Audio(*.mp3)"
    add({silent, clip(QStringLiteral("tone.avi"), 1)});
    m_window->convertNow();
    // The row without sound fails with its reason under the MP3 profile, and the next row still
    // converts.
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_TRUE(m_window->jobs()
                    .field(0, JobField::StatusDetail)
                    .startsWith(u"This profile makes sound only, and the file has no sound"))
        << m_window->jobs().field(0, JobField::StatusDetail).toStdString();
    EXPECT_EQ(status(1), QStringLiteral("OK"));
    EXPECT_TRUE(test::probeMedia(out(QStringLiteral("tone.mp3"))).hasAudio);
}

TEST_F(Conversion, AStoppedEncoderIsStoppedHarderAfterCancelUntilItHasEnded) {
    choose(93); // "Customized WMV Movie(*.wmv)": a long clip takes a while
    add({clip(QStringLiteral("long.mkv"), 60)});
    ConversionRun& run = m_window->conversionRun();
    QList<qint64> stopped;
    // The window is the connection's context, so the handler is dropped when the window goes. It
    // acts only on the change to Encoding, when the encoder and its FFmpeg can be found.
    QObject::connect(&run, &ConversionRun::stateChanged, m_window.get(), [&](auto state) {
        if (state != ConversionRun::State::Encoding)
            return;
        // Once FFmpeg works, the encoder and its FFmpeg stop answering: no key, no SIGTERM.
        const auto childNamed = [](qint64 parent, const QByteArray& name) -> qint64 {
            for (const qint64 child : test::childProcesses(parent)) {
                QFile command(QStringLiteral("/proc/%1/cmdline").arg(child));
                if (command.open(QIODevice::ReadOnly) &&
                    command.readAll().split('\0').value(0).endsWith(name))
                    return child;
            }
            return 0;
        };
        // The window runs in the test's own process, so the encoder is a child of it.
        const qint64 encoder = childNamed(QCoreApplication::applicationPid(), "fp.dll");
        ASSERT_NE(encoder, 0);
        qint64 ffmpeg = 0;
        // FFmpeg may start a little after the state changes, so it is looked for for up to 10 s.
        // If it never shows, only the encoder is stopped and the count check below fails.
        EXPECT_TRUE(waitFor([&] { return (ffmpeg = childNamed(encoder, "ffmpeg")) != 0; }, 10000));
        stopped << encoder;
        if (ffmpeg != 0)
            stopped << ffmpeg;
        for (const qint64 pid : std::as_const(stopped))
            ::kill(static_cast<pid_t>(pid), SIGSTOP);
        m_window->progressPanel()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Cancel"));
    EXPECT_EQ(messages.shown, QStringList{"error: Conversion Canceled by the user!\n0 converted, "
                                          "0 failed, 1 cancelled."});
    ASSERT_EQ(stopped.size(), 2) << "fp.dll and its FFmpeg";
    for (const qint64 pid : std::as_const(stopped)) {
        // Each process has 2 s after the run returned to be gone.
        EXPECT_TRUE(waitFor([pid] { return !test::processRuns(pid); }, 2000)) << pid;
        // A tool this test stopped never outlives it.
        if (test::processRuns(pid))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    // Nothing of the cancelled job stays in the output folder, not even a hidden file.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Conversion, ARunWithoutAFolderToWriteIntoDoesNotStartAndSaysWhyOnce) {
    add({clip(QStringLiteral("a.avi"), 1)});
    QFile blocker(m_out.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file named "a file" sits where a folder is needed. Making the folder under it fails
    // with ENOTDIR, the "Not a directory" at the end of the message.
    const QString folder = blocker.fileName() + QStringLiteral("/films");
    setting(QStringLiteral("outputfolder"), folder);
    m_window->convertNow();
    EXPECT_EQ(messages.shown, QStringList{u"error: The output folder " + folder +
                                          u" cannot be made: Not a directory"});
    // The run never started, so the row has no status and files can still be added.
    EXPECT_EQ(status(0), QString());
    EXPECT_FALSE(m_window->progressPanel()->isVisible());
    EXPECT_TRUE(m_window->action(QStringLiteral("AddFiles"))->isEnabled());

    // No home folder, and the videos folder as the output folder.
    const test::PersonFolders person;
    const test::HomeGuard noHome(std::nullopt, QString());
    // An empty output folder means the videos folder. Without a home folder it cannot be found,
    // and the run must stop before making it, as the check below shows.
    setting(QStringLiteral("outputfolder"), QString());
    messages.shown.clear();
    m_window->convertNow();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(u"error: Your home folder cannot be found"));
    EXPECT_EQ(status(0), QString());
    EXPECT_FALSE(QFileInfo::exists(person.videos()));
    EXPECT_TRUE(desktop.requests.isEmpty());
}

TEST_F(Conversion, FilesHandedOverDuringARunJoinItOnceTheirTimesAreKnown) {
    const QString later = clip(QStringLiteral("handed over ü.avi"), 2);
    add({clip(QStringLiteral("a.avi"), 1)});
    // The times of the row as its job starts: the job is cut to them.
    QString endAtStart;
    QObject::connect(&m_window->conversionRun(), &ConversionRun::jobCaptionChanged, m_window.get(),
                     [&] {
                         // The caption changes as each job starts. While the list has one row, the
                         // first job is starting and the file is handed over then. At the next
                         // change the second job is starting, and its row's end time is read.
                         if (m_window->jobs().count() == 1)
                             m_window->addHandedOverFiles({later});
                         else
                             endAtStart = m_window->jobs().field(1, JobField::End);
                     });
    m_window->convertNow();
    ASSERT_EQ(m_window->jobs().count(), 2);
    EXPECT_EQ(m_window->jobs().field(1, JobField::Path), later);
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_EQ(status(1), QStringLiteral("OK"));
    // 0:00:02 shows the row had its probed length when its job started, not the 0:00:00 of a
    // length still unknown.
    EXPECT_EQ(endAtStart, QStringLiteral("0:00:02")) << "the job waited for its probe";
    const auto output = test::probeMedia(m_out.filePath(QStringLiteral("handed over ü.mp4")));
    EXPECT_TRUE(output.hasVideo);
    EXPECT_NEAR(output.duration, 2.0, 0.3);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], QStringLiteral("information: Conversion completed!"));
}

TEST_F(Conversion, AMissingTypedFolderAndAFolderWithoutItsFullPathAreMadeInTheHome) {
    const QTemporaryDir home;
    // The home folder is a temporary one for this test, so a relative output folder lands inside
    // it.
    const test::HomeGuard guard(QFile::encodeName(home.path()), QString());
    // Neither the typed folder nor its parent "new" exist yet, so the run must make both.
    const QString typed = m_out.filePath(QStringLiteral("new/it's ü"));
    setting(QStringLiteral("outputfolder"), typed);
    add({clip(QStringLiteral("a.avi"), 1)});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_TRUE(test::probeMedia(typed + QStringLiteral("/a.mp4")).hasVideo);

    // A name without a full path is taken under the home folder. The check below shows it is not
    // made in the program folder.
    setting(QStringLiteral("outputfolder"), QStringLiteral("films"));
    desktop.requests.clear();
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_TRUE(test::probeMedia(home.filePath(QStringLiteral("films/a.mp4"))).hasVideo);
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("films"))));
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + home.filePath(QStringLiteral("films"))});
}

TEST_F(Conversion, HeaderRowFailsEveryJob) {
    // A heading is not a profile. Every job fails, but the run still goes through all of them and
    // ends with one summary message.
    choose(1); // "Apple iPad" heading
    add({clip(QStringLiteral("a.avi"), 1), clip(QStringLiteral("b.avi"), 1)});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_EQ(status(1), QStringLiteral("Fail"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(u"information: Conversion completed!\n0 converted, 2 "
                                             u"failed, 0 cancelled."));
}

TEST_F(Conversion, ExistingOutputsGetNewNamesOrAreOverwritten) {
    add({clip(QStringLiteral("clip.avi"), 1)});
    QFile existing(out(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("an older file");
    existing.close();

    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    // By default an existing file is kept and the new one gets "_New" before its extension. The
    // older file keeps its bytes.
    EXPECT_TRUE(test::probeMedia(out(QStringLiteral("clip_New.mp4"))).hasVideo);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("an older file"));
    existing.close();

    // With "existedfile" set to 1 the output replaces clip.mp4 itself, and no "clip_New_New.mp4"
    // is made from the earlier "clip_New.mp4".
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_TRUE(test::probeMedia(out(QStringLiteral("clip.mp4"))).hasVideo);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("clip_New_New.mp4"))));
}

TEST_F(Conversion, WithoutAnOutputFolderTheVideosFolderGetsTheFiles) {
    const test::PersonFolders person;
    setting(QStringLiteral("outputfolder"), QString());
    add({clip(QStringLiteral("a.avi"), 1)});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_TRUE(test::probeMedia(QDir(person.videos()).filePath(QStringLiteral("a.mp4"))).hasVideo);
    // With the videos folder in use, nothing is written into the program folder.
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("a.mp4"))));
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + person.videos()});
}

TEST_F(Conversion, AReadOnlyProgramFolderStillConverts) {
    const test::PersonFolders person;
    // As after a system-wide install: the program folder is someone else's, and its files
    // only readable and runnable.
    m_programFolder.reset();
    m_programFolder.emplace(m_program.path(), test::ProgramFolder::Access::ReadOnly);
    // With settings.dat gone and the folder unwritable, settings go to the person's data folder.
    // The setting written next, and the checks below, find them there.
    ASSERT_TRUE(QFile::remove(m_program.filePath(QStringLiteral("settings.dat"))));
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Write permission is taken away from the owner too, so the program cannot create files in the
    // folder.
    ASSERT_TRUE(QFile::setPermissions(m_program.path(), readable));
    setting(QStringLiteral("outputfolder"), m_out.path());
    add({clip(QStringLiteral("a.avi"), 2)});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"))
        << m_window->jobs().field(0, JobField::StatusDetail).toStdString();
    EXPECT_TRUE(test::probeMedia(out(QStringLiteral("a.mp4"))).hasVideo);
    // The statistics and the settings went to the person's data folder.
    EXPECT_FALSE(
        ReadLastLineOfFile(person.programData() + QStringLiteral("/curconvert.log")).isEmpty());
    EXPECT_EQ(ReadSetting(person.programData() + QStringLiteral("/settings.dat"),
                          QStringLiteral("set"), QStringLiteral("outputfolder")),
              m_out.path());
    // Closing writes the profile there too, while the folders are still the test's.
    m_window->close();
    m_window.reset();
    // Only the two links remain: neither the statistics, the settings nor the profile were written
    // into the program folder.
    EXPECT_EQ(QDir(m_program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"fp.dll", "mp.dll"}));
    EXPECT_EQ(ReadSetting(person.programData() + QStringLiteral("/settings.dat"),
                          QStringLiteral("set"), QStringLiteral("profile")),
              QStringLiteral("2"));
    // Write permission comes back so QTemporaryDir can remove the folder when the test ends.
    QFile::setPermissions(m_program.path(), readable | QFile::WriteOwner);
}

TEST_F(Conversion, StartAndEndTimesTrimTheJob) {
    add({clip(QStringLiteral("long.avi"), 8)});
    // Times are h:mm:ss text. Starting at 2 s and ending at 5 s cuts the 8 s clip to about 3 s.
    m_window->jobs().setField(0, JobField::Start, QStringLiteral("0:00:02"));
    m_window->jobs().setField(0, JobField::End, QStringLiteral("0:00:05"));
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_NEAR(test::probeMedia(out(QStringLiteral("long.mp4"))).duration, 3.0, 0.5);
}

TEST_F(Conversion, EncoderErrorFailsTheJobAndTellsWhy) {
    const QString fake = m_media.filePath(QStringLiteral("not a video.avi"));
    QFile text(fake);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a video\n");
    text.close();
    const QString empty = m_media.filePath(QStringLiteral("empty.mp4"));
    // A zero-byte file with a video extension.
    QFile(empty).open(QIODevice::WriteOnly);
    add({fake, clip(QStringLiteral("good.avi"), 1), empty});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_EQ(status(1), QStringLiteral("OK"));
    EXPECT_EQ(status(2), QStringLiteral("Fail"));
    // A text file and an empty file both fail with the same reason, and the good clip between them
    // still converts.
    for (int row : {0, 2})
        EXPECT_TRUE(m_window->jobs()
                        .field(row, JobField::StatusDetail)
                        .startsWith(u"No video or audio found in this file"))
            << m_window->jobs().field(row, JobField::StatusDetail).toStdString();
    EXPECT_EQ(totals, (QList<int>{33, 100, 0}));
    QFile unchanged(fake);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    // The input of a failed job is left byte for byte as it was.
    EXPECT_EQ(unchanged.readAll(), QByteArray("this is not a video\n"));
}

TEST_F(Conversion, AClipConvertsToItsTrueEnd) {
    // The list shows whole seconds: 3.448 s reads 0:00:03, 0.4 s reads 0:00:00.
    QStringList clips;
    for (const char* length : {"3.448", "0.4"}) {
        // The length goes into both the file name and FFmpeg's duration, so "len3.448.avi" is
        // 3.448 s long.
        const QString path =
            m_media.filePath(QStringLiteral("len%1.avi").arg(QLatin1StringView(length)));
        ASSERT_EQ(test::runProgram(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                    QStringLiteral("error"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=320x240:rate=25:duration=%1")
                                        .arg(QLatin1StringView(length)),
                                    QStringLiteral("-c:v"), QStringLiteral("mpeg4"), path},
                                   60000),
                  0);
        clips << path;
    }
    add(clips);
    ASSERT_EQ(m_window->jobs().field(0, JobField::End), QStringLiteral("0:00:03"));
    // A 0.4 s clip reads 0:00:00, which the job must not take as an empty cut.
    ASSERT_EQ(m_window->jobs().field(1, JobField::End), QStringLiteral("0:00:00"));
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    EXPECT_EQ(status(1), QStringLiteral("OK"));
    // The output name ends at the input name's first dot: "len3.448.avi" gives "len3.mp4".
    EXPECT_NEAR(test::probeMedia(out(QStringLiteral("len3.mp4"))).duration, 3.448, 0.1);
    const test::MediaInfo shortOne = test::probeMedia(out(QStringLiteral("len0.mp4")));
    EXPECT_TRUE(shortOne.hasVideo);
    EXPECT_NEAR(shortOne.duration, 0.4, 0.1);
}

TEST_F(Conversion, NoOutputReplacesAnotherInputOfTheList) {
    // The output goes into the folder of the inputs, with overwriting allowed.
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    setting(QStringLiteral("outputfolder"), m_media.path());
    choose(92); // "Customized AVI Movie(*.avi)"
    const QString original = clip(QStringLiteral("clip.avi"), 1);
    const QString second = clip(QStringLiteral("clip.v2.avi"), 1);
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // "clip.v2.avi" also gives the output name "clip.avi", the name of the first listed input. So
    // both jobs would write over a listed file, and both fail instead.
    add({original, second});
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_EQ(status(1), QStringLiteral("Fail"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the listed clip.avi is untouched";
}

TEST_F(Conversion, AKilledEncoderFailsTheJobWithTheSignal) {
    add({clip(QStringLiteral("long.avi"), 60), clip(QStringLiteral("after.avi"), 1)});
    ConversionRun& run = m_window->conversionRun();
    bool unfinishedFileSeen = false;
    QObject::connect(&run, &ConversionRun::jobCaptionChanged, [&](const QString& caption) {
        // singleShot lets the caption handler return before the wait. The run then goes on and the
        // encoder writes while waitFor spins the event loop.
        if (caption.contains(u"long.avi"))
            QTimer::singleShot(0, m_window.get(), [&] {
                // The encoder writes in its private folder, which the run removes after the
                // encoder was killed.
                unfinishedFileSeen =
                    waitFor([&] { return QFileInfo(unfinishedOutput()).size() > 0; }, 20000);
                // SIGKILL cannot be caught. The encoder ends at once with signal 9, which the
                // row's detail reports.
                if (run.encoderProcessId() > 0)
                    ::kill(static_cast<pid_t>(run.encoderProcessId()), SIGKILL);
            });
    });
    m_window->convertNow();
    EXPECT_TRUE(unfinishedFileSeen);
    // The killed job's private folder is gone, and only the second job's output remains.
    EXPECT_EQ(everythingIn(m_out.path()), QStringList{QStringLiteral("after.mp4")});
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_TRUE(m_window->jobs()
                    .field(0, JobField::StatusDetail)
                    .startsWith(u"The encoder was stopped (signal 9)"))
        << m_window->jobs().field(0, JobField::StatusDetail).toStdString();
    EXPECT_EQ(status(1), QStringLiteral("OK"));
}

TEST_F(Conversion, TheEndIsToldInTheMessageAndOnTheDesktopWhenTheWindowIsNotActive) {
    // The recorder lives through both runs, so it keeps every notification either run sends.
    NotificationRecorder notifications;
    const QString broken = m_media.filePath(QStringLiteral("broken.avi"));
    QFile(broken).open(QIODevice::WriteOnly);
    add({clip(QStringLiteral("good.avi"), 1), broken});
    const QString expected = QStringLiteral("Conversion completed!\n1 converted, 1 failed, 0 "
                                            "cancelled. Point at a \"Fail\" status to see why.");
    // With the converter's window active, the message alone tells the end and no desktop
    // notification is sent.
    QApplication::setActiveWindow(m_window.get());
    m_window->convertNow();
    EXPECT_EQ(messages.shown, QStringList{u"information: " + expected});
    EXPECT_TRUE(notifications.shown.isEmpty()) << "the person is looking at the window";

    // The person keeps working in another window. On the offscreen platform showing the
    // progress panel activates the converter's window, so the focus is taken back each time.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // The handler lives as long as `elsewhere`, so it is dropped when that widget goes at the end
    // of the test.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &elsewhere,
                     [&elsewhere](QWindow* focused) {
                         if (focused != elsewhere.windowHandle())
                             QApplication::setActiveWindow(&elsewhere);
                     });
    // The first row is "OK" from the run before, and only Convert Again makes the next run convert
    // it.
    convertAgain(0);
    m_window->convertNow();
    EXPECT_FALSE(m_window->isActiveWindow());
    // The notification's title is the program's name, and its text is the message's.
    EXPECT_EQ(notifications.shown, QStringList{u"Vidora: " + expected});
}

TEST_F(Conversion, ThePanelShowsTheTimeLeftAndTheTitleTheTotal) {
    add({clip(QStringLiteral("long.avi"), 60), clip(QStringLiteral("b.avi"), 10)});
    ProgressPanel* panel = m_window->progressPanel();
    QString timeLeft;
    QString title;
    QObject::connect(&m_window->conversionRun(), &ConversionRun::jobCaptionChanged, [&] {
        // The wait is queued after the caption handler. Once the panel shows a time left, both
        // texts are taken and the run is cancelled, so the 60 s clip need not finish.
        QTimer::singleShot(0, m_window.get(), [&] {
            waitFor([&] { return !panel->timeLeftText().isEmpty(); }, 20000);
            timeLeft = panel->timeLeftText();
            title = m_window->windowTitle();
            m_window->conversionRun().requestCancel();
        });
    });
    m_window->convertNow();
    // "0:00:12 (all jobs 0:00:13)": this job's and the run's.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+:\\d\\d:\\d\\d \\(all jobs \\d+:\\d\\d:\\d\\d\\)$"))
            .match(timeLeft)
            .hasMatch())
        << timeLeft.toStdString();
    // The title carries the run's total percent while it runs, here 0 with the first job just
    // begun.
    EXPECT_EQ(title, QStringLiteral("0% - Vidora"));
    // After the run the title is the program's name alone, and the time left is empty.
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vidora"));
    EXPECT_TRUE(panel->timeLeftText().isEmpty());
}

TEST_F(Conversion, TwoInputsOfOneNameGiveTwoOutputsUnderEitherPolicy) {
    ASSERT_TRUE(QDir(m_media.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(m_media.path()).mkpath(QStringLiteral("b")));
    add({clip(QStringLiteral("a/clip.avi"), 1), clip(QStringLiteral("b/clip.avi"), 3)});
    // "Overwrite the existed file", then "Add _New", each into an empty folder.
    for (const char* policy : {"1", "0"}) {
        SCOPED_TRACE(policy);
        for (const QString& name : everythingIn(m_out.path()))
            ASSERT_TRUE(QFile::remove(out(name)));
        setting(QStringLiteral("existedfile"), QString::fromLatin1(policy));
        m_window->convertNow();
        EXPECT_EQ(status(0), QStringLiteral("OK"));
        EXPECT_EQ(status(1), QStringLiteral("OK"));
        // Under either policy the second "clip.avi" is written as "clip_New.mp4" and never
        // replaces the first job's output of the same run. The lengths of 1 s and 3 s tell the two
        // apart.
        EXPECT_EQ(everythingIn(m_out.path()), (QStringList{"clip.mp4", "clip_New.mp4"}));
        EXPECT_NEAR(test::probeMedia(out(QStringLiteral("clip.mp4"))).duration, 1.0, 0.5);
        EXPECT_NEAR(test::probeMedia(out(QStringLiteral("clip_New.mp4"))).duration, 3.0, 0.5);
    }
    // Where the policy would have replaced the first job's output, the row says which name the
    // second one got.
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    for (const QString& name : everythingIn(m_out.path()))
        ASSERT_TRUE(QFile::remove(out(name)));
    m_window->convertNow();
    // Only the renamed row gets a detail, telling the name its output took instead.
    EXPECT_EQ(detail(0), QString());
    EXPECT_EQ(detail(1), QStringLiteral("Written as clip_New.mp4"));
}

TEST_F(Conversion, AFileThatAppearsAtTheOutputsNameDuringTheJobIsKept) {
    add({clip(QStringLiteral("long.avi"), 15)});
    bool written = false;
    QObject::connect(&m_window->conversionRun(), &ConversionRun::jobCaptionChanged, [&] {
        QTimer::singleShot(0, m_window.get(), [&] {
            // Once the encoder is at work, the person saves a file under the output's name.
            if (!waitFor([&] { return QFileInfo(unfinishedOutput()).size() > 0; }, 20000))
                return;
            QFile file(out(QStringLiteral("long.mp4")));
            // NewOnly fails when the name is already taken, so written is true only if this file
            // was made before the job's output took the name.
            written = file.open(QIODevice::NewOnly) && file.write("saved meanwhile") > 0;
        });
    });
    m_window->convertNow();
    ASSERT_TRUE(written) << "the encoder had ended before the file could be saved";
    EXPECT_EQ(status(0), QStringLiteral("OK")) << detail(0).toStdString();
    // The output finds the name taken at its end and takes the "_New" name instead of replacing
    // the file.
    EXPECT_EQ(detail(0), QStringLiteral("Written as long_New.mp4"));
    QFile kept(out(QStringLiteral("long.mp4")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("saved meanwhile"));
    EXPECT_NEAR(test::probeMedia(out(QStringLiteral("long_New.mp4"))).duration, 15.0, 1.0);
    EXPECT_EQ(everythingIn(m_out.path()), (QStringList{"long.mp4", "long_New.mp4"}));
}

TEST_F(Conversion, TheLongestNameConvertsAndALongerOneFailsWithItsReason) {
    // 251 letters and ".mp4" are the 255 bytes a file name may have here; 252 are one too many.
    const QString longest = QString(251, u'a');
    const QString longer = QString(252, u'b');
    // Both inputs' own names have 255 bytes; a QuickTime file may end in ".qt".
    const QString second = m_media.filePath(longer + u".qt");
    // The clip is generated under a short name and then renamed to the long one.
    ASSERT_TRUE(QFile::rename(clip(QStringLiteral("b.mov"), 1), second));
    add({clip(longest + u".avi", 1), second});
    ASSERT_EQ(m_window->jobs().count(), 2) << messages.shown.join(u'\n').toStdString();
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK")) << detail(0).toStdString();
    EXPECT_TRUE(test::probeMedia(out(longest + u".mp4")).hasVideo);
    EXPECT_EQ(status(1), QStringLiteral("Fail"));
    // The second job fails with the reason in its detail, and no file of it is left in the output
    // folder, as the check at the end shows.
    EXPECT_EQ(detail(1), QStringLiteral("The output name would be too long"));
    // Taken now: its "_New" name would be too long as well.
    convertAgain(0);
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    EXPECT_EQ(detail(0), QStringLiteral("The output name would be too long"));
    EXPECT_EQ(everythingIn(m_out.path()), QStringList{longest + u".mp4"});
}

namespace {

// A clip made by FFmpeg from its generated sources; `codecs` are FFmpeg's arguments that choose
// what it writes.
QString makeClip(const QTemporaryDir& folder, const QString& name, int seconds,
                 const QStringList& codecs, bool sound = true) {
    const QString path = folder.filePath(name);
    // testsrc gives the picture. When sound is wanted, sine is a second input. `codecs` come after
    // the inputs and before the output path, so FFmpeg takes them as options of the output.
    QStringList arguments{QStringLiteral("-nostdin"),
                          QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds)};
    if (sound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=sample_rate=48000:duration=%1").arg(seconds);
    // Up to 120 s is given for FFmpeg to write the clip.
    EXPECT_EQ(
        test::runProgram(QStringLiteral("ffmpeg"), arguments + codecs + QStringList{path}, 120000),
        0);
    return path;
}

} // namespace

// DVD and camcorder files: MPlayer tells no length for an MPEG program stream.
TEST_F(Conversion, AProgramStreamShowsItsLengthAndConvertsWholeThroughThreeRows) {
    // mpeg2video with ac3 in the vob format gives an MPEG program stream like a DVD's.
    const QString source =
        makeClip(m_media, QStringLiteral("camcorder.mpg"), 12,
                 {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"),
                  QStringLiteral("ac3"), QStringLiteral("-f"), QStringLiteral("vob")});
    add({source});
    // Both the end and the video time show the full 12 s.
    EXPECT_EQ(m_window->jobs().field(0, JobField::End), QStringLiteral("0:00:12"));
    EXPECT_EQ(m_window->jobs().field(0, JobField::VideoTime), QStringLiteral("0:00:12"));
    // "Customized MP4", "Customized AVI", "Flash Video Movie".
    for (const auto& [item, name] : {std::pair{94, "camcorder.mp4"}, std::pair{92, "camcorder.avi"},
                                     std::pair{83, "camcorder.flv"}}) {
        choose(item);
        m_window->convertNow();
        EXPECT_EQ(status(0), QStringLiteral("OK"))
            << item << m_window->jobs().field(0, JobField::StatusDetail).toStdString();
        EXPECT_NEAR(test::probeMedia(out(QLatin1StringView(name))).duration, 12.0, 0.5) << name;
    }
}

// A raw stream tells its length to nobody: the list shows 0:00:00 and the job converts it all.
TEST_F(Conversion, AFileOfUnknownLengthConvertsWhole) {
    // libx264 with no sound, written to ".h264", is a raw stream with no container.
    const QString source = makeClip(m_media, QStringLiteral("raw.h264"), 5,
                                    {QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                     QStringLiteral("-preset"), QStringLiteral("ultrafast")},
                                    false);
    add({source});
    // The unknown length shows as 0:00:00, and the job must then convert everything rather than
    // nothing.
    ASSERT_EQ(m_window->jobs().field(0, JobField::End), QStringLiteral("0:00:00"));
    choose(94);
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("OK"))
        << m_window->jobs().field(0, JobField::StatusDetail).toStdString();
    EXPECT_NEAR(test::probeMedia(out(QStringLiteral("raw.mp4"))).duration, 5.0, 0.5);
}

// An encoder that stops early and still says it succeeded: the job fails with what was
// written, and the file is kept beside the one it was to replace, which stays as it was.
TEST_F(Conversion, AShortOutputFailsAndIsKeptBesideTheExistingFile) {
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    // The script runs FFmpeg by the full path found here, before PATH changes, so it never calls
    // itself.
    const QString realEncoder = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(realEncoder.isEmpty());
    // The stand-in asks FFmpeg for 3 seconds whatever length it was given.
    QFile standIn(tools.filePath(QStringLiteral("ffmpeg")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    // For each original argument the loop shifts one off the front and appends it at the back,
    // writing 3 instead where the argument before it was -t. For example, "-i x -t 10 out" becomes
    // "-i x -t 3 out".
    standIn.write("#!/bin/sh\nprevious=\nfor argument; do\n  shift\n"
                  "  if [ \"$previous\" = -t ]; then set -- \"$@\" 3; "
                  "else set -- \"$@\" \"$argument\"; fi\n  previous=$argument\ndone\nexec '" +
                  realEncoder.toUtf8() + "' \"$@\"\n");
    standIn.close();
    ASSERT_TRUE(standIn.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The tools folder goes in front of PATH, so the first ffmpeg found on PATH is the script. The
    // guard restores PATH when the test ends, even after a failed ASSERT returns early.
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

    // Overwriting is allowed, yet the short output must not replace ten.mp4.
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    QFile existing(out(QStringLiteral("ten.mp4")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("a file of the person's");
    existing.close();
    add({makeClip(m_media, QStringLiteral("ten.avi"), 10,
                  {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                   QStringLiteral("mp2")})});
    ASSERT_EQ(m_window->jobs().field(0, JobField::End), QStringLiteral("0:00:10"));
    choose(94);
    m_window->convertNow();
    EXPECT_EQ(status(0), QStringLiteral("Fail"));
    const QString detail = m_window->jobs().field(0, JobField::StatusDetail);
    EXPECT_TRUE(detail.startsWith(u"The output is shorter than the clip: 3 s of 10 s"))
        << detail.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("a file of the person's"));
    // The short output is kept under the "_New" name, while the person's ten.mp4 keeps its bytes.
    EXPECT_NEAR(test::probeMedia(out(QStringLiteral("ten_New.mp4"))).duration, 3.0, 0.3);
}

TEST_F(Conversion, ClosingDuringARunAsksAndNoLetsItGoOn) {
    choose(93); // "Customized WMV Movie(*.wmv)": a long clip takes a while
    add({clip(QStringLiteral("long.mkv"), 8)});
    // The recorder answers No to every question.
    messages.answer = false;
    bool closed = true;
    runDoing([&] {
        // The close box, then Exit (Ctrl+X): both ask, and No keeps the window.
        closed = m_window->close();
        m_window->action(Command::Exit)->trigger();
    });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(m_window->isVisible());
    // The run went on to its end and the job converted.
    EXPECT_EQ(status(0), QStringLiteral("OK"));
    const QString asked = QStringLiteral("question: A conversion is running. Stop it and quit?");
    EXPECT_EQ(messages.shown.mid(0, 2), (QStringList{asked, asked}));
    // Without a run the window closes without a question.
    messages.shown.clear();
    // Without a run, close() succeeds and asks nothing.
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Conversion, ClosingDuringARunWithYesStopsTheEncoderAndCloses) {
    choose(93);
    add({clip(QStringLiteral("long.mkv"), 60)});
    messages.answer = true;
    // Yes closes the window, and the encoder seen by runDoing must be gone within 5 s.
    const qint64 encoder = runDoing([&] { m_window->close(); });
    EXPECT_EQ(messages.shown.value(0),
              QStringLiteral("question: A conversion is running. Stop it and quit?"));
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_GT(encoder, 0);
    EXPECT_TRUE(waitFor([&] { return !test::processRuns(encoder); }, 5000));
}

TEST_F(Conversion, ARequestToEndClosesDuringARunWithoutAsking) {
    choose(93);
    add({clip(QStringLiteral("long.mkv"), 60)});
    // endAtOnce closes the window during a run without asking, and its encoder ends as well.
    const qint64 encoder = runDoing([&] { m_window->endAtOnce(); });
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u"; ").toStdString();
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_GT(encoder, 0);
    EXPECT_TRUE(waitFor([&] { return !test::processRuns(encoder); }, 5000));
}

TEST_F(Conversion, TabFromTheChooserReachesConvertNowAndSpaceStartsTheRun) {
    add({clip(QStringLiteral("a.avi"), 1)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    m_window->profileChooser()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Presses Tab at most 20 times, stopping once the focus reaches the widget named Image11,
    // which the test's name calls Convert Now. On an empty list, value() gives an empty string, so
    // the loop starts.
    for (int press = 0; press < 20 && reached.value(reached.size() - 1) != u"Image11"; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    ASSERT_EQ(reached.value(reached.size() - 1), QStringLiteral("Image11"))
        << reached.join(u", ").toStdString();
    bool started = false;
    QObject::connect(&m_window->conversionRun(), &ConversionRun::runningChanged,
                     [&](bool on) { started = started || on; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // started keeps any true from runningChanged. The wait ends once the run has started and
    // stopped again.
    ASSERT_TRUE(waitFor([&] { return started && !m_window->conversionRun().isRunning(); }, 60000));
    EXPECT_EQ(status(0), QStringLiteral("OK"));
}
