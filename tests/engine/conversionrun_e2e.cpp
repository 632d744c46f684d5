// The conversion run against a fake encoder script standing where fp.dll stands (fake_fp.sh):
// it records its arguments, writes a statistics line, and ends as the input's name asks. The
// tests follow the run through its signals; the progress timer ticks fast, each tick one second.

#include "engine/ConversionRun.h"
#include "engine/ExpectedSize.h"
#include "jobs/JobTableModel.h"
#include "platform/Inifun.h"
#include "platform/Paths.h"
#include "profiles/Catalogue.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"
#include "support/EventLoop.h"
#include "support/HomeGuard.h"
#include "support/Media.h"
#include "support/PersonFolders.h"
#include "support/Processes.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/Scripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vidora;

namespace {

// The progress timer of the tests that follow it: each tick counts as a second.
constexpr int kFastTickMs = 10;

// Path of the fake encoder script in the source tree. SetUp copies it into each test's temporary
// program folder under the name fp.dll, so every run launches it as its encoder.
const QString kFakeEncoder = QStringLiteral(VIDORA_SOURCE_DIR "/tests/engine/fake_fp.sh");

// One row of the fake job list. The default times give a 3-second clip (0:00:00 to 0:00:03), and
// the percentages the tests expect depend on that length: 1 s of 3 reads as 33. The run fills
// status, detail, progress and privateFolder through FakeContext.
struct Job {
    explicit Job(QString file, QString from = QStringLiteral("0:00:00"),
                 QString to = QStringLiteral("0:00:03"))
        : path(std::move(file)), start(std::move(from)), end(std::move(to)) {}
    QString path;
    QString start;
    QString end;
    QString length; // the file's full length; empty: the probe found none
    // The text JobTableModel::statusText gives for jobStatus, such as "OK", "Fail" or "Cancel". It
    // is empty after the run has cleared the row, and it stays empty for a row the run never
    // reached.
    QString status;
    QString detail;
    QList<int> progress;   // every percent the run told
    QString privateFolder; // the encoder's private folder, as the run told it
    JobStatus jobStatus = JobStatus::None;
};

// The bytes of every file below a folder.
qint64 bytesBelow(const QString& folder) {
    // Walks every subfolder and counts hidden files as well, so files the encoder writes under
    // hidden names add to the total the pause test watches.
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += files.nextFileInfo().size();
    return total;
}

// A RunContext that keeps the job list in a plain vector. Each row the run passes is used directly
// as an index into jobs, so every row must be below jobCount(). The constructor fills the option
// sheet with its initial values before any test changes it.
class FakeContext : public RunContext {
public:
    FakeContext() { fillInitialSheet(sheet); }
    int jobCount() const override { return static_cast<int>(jobs.size()); }
    QString jobPath(int row) const override { return jobs[row].path; }
    QString jobStart(int row) const override { return jobs[row].start; }
    QString jobEnd(int row) const override { return jobs[row].end; }
    QString jobVideoTime(int row) const override { return jobs[row].length; }
    // Stores both the status and its text. It appends "row:status" entries such as "0:Processing"
    // to statusLog, and the tests compare that log in order to see each row's sequence of states.
    void setJobStatus(int row, JobStatus jobStatus, const QString& detail) override {
        const QString status = JobTableModel::statusText(jobStatus);
        jobs[row].status = status;
        jobs[row].jobStatus = jobStatus;
        jobs[row].detail = detail;
        // The run's first step clears every row; the log keeps what comes after.
        if (!status.isEmpty())
            statusLog << QStringLiteral("%1:%2").arg(row).arg(status);
    }
    JobStatus jobStatus(int row) const override { return jobs[row].jobStatus; }
    // A row listed in probing is not ready. The run must wait on such a row until jobBecameReady
    // is called, as ARowAddedDuringTheRunWaitsForItsTimesThenJoinsIt checks.
    bool isJobReady(int row) const override { return !probing.contains(row); }
    // Appends each call instead of keeping the last one, so a test can ask whether a given percent
    // was ever shown for the row.
    void setJobProgress(int row, int percent) override { jobs[row].progress << percent; }
    void setJobPrivateFolder(int row, const QString& folder) override {
        jobs[row].privateFolder = folder;
    }
    // itemNumber is one more than the profile index that choose() was given. A test may set a
    // value that names no catalogue row, and the run must then fail each job with "No profile is
    // selected".
    int selectedItemNumber() const override { return itemNumber; }
    QString selectedCaption() const override {
        // Gives an empty caption when the item number names no row, instead of dereferencing a
        // null row.
        const ProfileRow* row = Catalogue::row(Catalogue::profileIndex(itemNumber));
        return row ? QString::fromLatin1(row->caption) : QString();
    }
    // Reads the sheet anew on each call, so a value a test changes between runs, such as the audio
    // bitrate, applies to the next run.
    std::optional<OptionValues> optionValues() const override { return readOptionValues(sheet); }
    // Sets the item number and the sheet's option set together, so they always name the same
    // profile. For example, choose(1) gives itemNumber 2 and the option set of profile index 1.
    void choose(int profileIndex) {
        itemNumber = profileIndex + 1;
        applyOptionSet(sheet, ProfileIndex(profileIndex));
    }

    std::vector<Job> jobs;
    QList<int> probing; // rows whose times are not known yet
    int itemNumber = 0;
    OptionSheet sheet;
    QStringList statusLog;
};

// The fixture gives each test three temporary folders. The program folder holds the fp.dll copy,
// the settings, the statistics files and the args.<input> files the script writes. The inputs
// folder holds the source clips, and the outputs folder is the default output folder. Every signal
// the tests read is recorded into the lists below.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test at once if any temporary folder could not be made, before anything is
        // written into it.
        ASSERT_TRUE(m_program.isValid() && m_inputs.isValid() && m_outputs.isValid());
        // Kept in an optional so that a test can put a read-only program folder in its place, as
        // AReadOnlyProgramFolderGetsNoStatisticsFile does.
        m_programFolder.emplace(m_program.path());
        // The run launches whatever file is named fp.dll, so the copied script takes that name.
        ASSERT_TRUE(
            test::copyExecutable(kFakeEncoder, m_program.filePath(QStringLiteral("fp.dll"))));
        // The run reads its settings from the settings file at each start. For that reason a test
        // may change a setting between two runs.
        setting(QStringLiteral("outputfolder"), m_outputs.path());
        // One job at a time unless a test asks for more.
        setting(QStringLiteral("jobsatonce"), QStringLiteral("1"));
        context.choose(1); // "Apple iPad MPEG-4 Movie(*.mp4)"
        connect();
    }

    // Each recorder appends every emission, so a test can check both the order of the values and
    // how many times each one came.
    void connect() {
        QObject::connect(&run, &ConversionRun::totalProgressChanged,
                         [this](int percent) { totals << percent; });
        QObject::connect(&run, &ConversionRun::trackProgressChanged,
                         [this](int percent) { tracks << percent; });
        QObject::connect(&run, &ConversionRun::panelVisibleChanged,
                         [this](bool visible) { panel << visible; });
        QObject::connect(&run, &ConversionRun::jobCaptionChanged,
                         [this](const QString& caption) { captions << caption; });
        // The array is indexed by the integer value of summary.ending, so its order must follow
        // the ending values' declaration. Each entry becomes "word: text", for example "completed:
        // Conversion completed!".
        QObject::connect(&run, &ConversionRun::runEnded, [this](const RunSummary& summary) {
            static const char* const endings[] = {"completed", "cancelled", "abandoned", "refused"};
            ends << QString::fromLatin1(endings[static_cast<int>(summary.ending)]) + u": " +
                        summary.text();
        });
    }
    // Calls `act` each time the run's encoder for the input of this name has started.
    void whenEncoding(const QString& inputName, const std::function<void()>& act) {
        // The latest caption has to contain the input's name. This relies on jobCaptionChanged
        // coming before stateChanged(Encoding) for each job. value() returns an empty string when
        // there are no captions, so nothing matches before the first one. Each call adds one more
        // connection that stays until it is disconnected.
        QObject::connect(&run, &ConversionRun::stateChanged,
                         [this, inputName, act](ConversionRun::State state) {
                             if (state == ConversionRun::State::Encoding &&
                                 captions.value(captions.size() - 1).contains(inputName))
                                 act();
                         });
    }
    // Writes one statistics line as the encoder would.
    void writeStatistics(const QByteArray& line) const {
        // Opening with WriteOnly truncates the file, so it holds only this one line. This is the
        // statistics file of the first encoder slot when the program folder can be written.
        QFile stats(m_program.filePath(QStringLiteral("curconvert.log")));
        ASSERT_TRUE(stats.open(QIODevice::WriteOnly));
        stats.write(line);
    }
    void setting(const QString& key, const QString& value) {
        // Writes the key under the "set" section of the settings file the run reads. Values are
        // stored as text, and how the run reads them is what several tests check, such as "2.5
        // threads" or "yes".
        WriteSetting(settingsFilePath(), QStringLiteral("set"), key, value);
    }
    QString input(const QString& name) {
        // Creates a 4-byte file whose content is "clip". A name with a subfolder needs that
        // subfolder to exist first. Tests later compare the content with "clip" to prove that no
        // output was written over an input.
        const QString path = m_inputs.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clip");
        return path;
    }
    void addJobs(const QStringList& names) {
        // Every job added here keeps the default 3-second times of Job.
        for (const QString& name : names)
            context.jobs.emplace_back(input(name));
    }
    QString output(const QString& name) const { return m_outputs.filePath(name); }
    QStringList argumentsOf(const QString& inputName) const {
        // Reads the args.<name> file the script writes, which holds one argument per line. An
        // empty list means the encoder never ran for an input of that file name. The file is keyed
        // by file name only, and each run rewrites it: in TheEncoderIsTold… its first line changes
        // from one run to the next.
        QFile file(m_program.filePath(u"args." + inputName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList statuses() const {
        QStringList all;
        for (const Job& job : context.jobs)
            all << job.status;
        return all;
    }

    QTemporaryDir m_program;
    std::optional<test::ProgramFolder> m_programFolder;
    QTemporaryDir m_inputs;
    QTemporaryDir m_outputs;
    FakeContext context;
    // Declared after context, so the run is built after the context it refers to and destroyed
    // before it.
    ConversionRun run{context};
    // The run shows no message itself: the window does, from what runEnded tells.
    test::MessageRecorder messages;
    // Records what the run asks of the desktop instead of acting on it. It keeps "folder: <path>",
    // "power off" and "suspend" requests, and the keep-awake inhibitions.
    test::DesktopRecorder desktop;
    QStringList ends;
    QStringList captions;
    QList<int> totals;
    QList<int> tracks;
    QList<bool> panel;
};

} // namespace

TEST_F(Run, EmptyListDoesNothing) {
    // With no rows the run returns at once. It shows no panel, emits no end and stays Idle.
    run.run();
    EXPECT_TRUE(panel.isEmpty());
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_TRUE(desktop.requests.isEmpty());
    EXPECT_EQ(run.state(), ConversionRun::State::Idle);
}

TEST_F(Run, ThreeJobsSucceedWithTheirBarSequence) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK", "OK"}));
    EXPECT_EQ(context.statusLog, (QStringList{"0:Processing", "0:OK", "1:Processing", "1:OK",
                                              "2:Processing", "2:OK"}));
    // Each converted job sends the rounded share of jobs done: 1/3 is 33, 2/3 is 67 and 3/3 is
    // 100. The end of the run then sends 100 once more, followed by a reset to 0.
    EXPECT_EQ(totals, (QList<int>{33, 67, 100, 100, 0}));
    // The first job's bar starts at 0 and is filled to 100 when the job ends.
    EXPECT_EQ(tracks.mid(0, 2), (QList<int>{0, 100}));
    EXPECT_EQ(panel, (QList<bool>{true, false}));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!"});
    // Only a completed run asks the desktop to open the output folder.
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + m_outputs.path()});
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        EXPECT_TRUE(QFile::exists(output(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(run.isRunning());
    EXPECT_TRUE(messages.shown.isEmpty()) << "the window tells the end";
}

TEST_F(Run, ItsStatesFollowTheJobsAndEveryJobEndsOnce) {
    // fail.avi makes the encoder fail. gone.avi is listed but never created, so its row fails
    // before any encoder starts.
    addJobs({QStringLiteral("a.avi"), QStringLiteral("fail.avi"), QStringLiteral("c.avi")});
    context.jobs.emplace_back(m_inputs.filePath(QStringLiteral("gone.avi")));
    QList<ConversionRun::State> states;
    QObject::connect(&run, &ConversionRun::stateChanged,
                     [&states](ConversionRun::State state) { states << state; });
    QStringList ended;
    QObject::connect(&run, &ConversionRun::jobEnded,
                     [&ended](int row, JobOutcome outcome, const QString&) {
                         ended << QStringLiteral("%1:%2").arg(row).arg(static_cast<int>(outcome));
                     });
    QList<bool> running;
    QObject::connect(&run, &ConversionRun::runningChanged, [&running](bool on) { running << on; });
    run.run();
    using S = ConversionRun::State;
    // Four Preparing states but only three Encoding, because gone.avi fails while it is being
    // prepared and never reaches the encoder.
    EXPECT_EQ(states, (QList<S>{S::Preparing, S::Encoding, S::Preparing, S::Encoding, S::Preparing,
                                S::Encoding, S::Preparing, S::Ended}));
    // Each row ends exactly once. Outcome 0 is given for the two converted rows and outcome 1 for
    // the failed ones.
    EXPECT_EQ(ended, (QStringList{"0:0", "1:1", "2:0", "3:1"}));
    // runningChanged goes on once and off once for the whole run, not once per job.
    EXPECT_EQ(running, (QList<bool>{true, false}));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!\n2 converted, 2 failed, 0 "
                                "cancelled. Point at a \"Fail\" status to see why."});
    // A new run starts from Ended.
    states.clear();
    // Replaces the whole list, so the second run has one row. This shows that a run can start
    // again from the Ended state.
    context.jobs = {Job(input(QStringLiteral("a.avi")))};
    run.run();
    EXPECT_EQ(states, (QList<S>{S::Preparing, S::Encoding, S::Ended}));
}

TEST_F(Run, TotalBarIsTheShareOfJobsDoneRoundedOnce) {
    QStringList six;
    for (int i = 0; i < 6; ++i)
        six << QStringLiteral("s%1.avi").arg(i);
    addJobs(six);
    // With six jobs the shares are 16.67, 33.33, 50, 66.67, 83.33 and 100. Each value is rounded
    // on its own from the count of jobs done, so the errors never add up.
    run.run();
    // Adding a rounded share per job gave 17, 34, 51, 68, 85, 102.
    EXPECT_EQ(totals, (QList<int>{17, 33, 50, 67, 83, 100, 100, 0}));

    context.jobs.clear();
    totals.clear();
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight << QStringLiteral("e%1.avi").arg(i);
    addJobs(eight);
    // With eight jobs the halves fall at 12.5, 37.5, 62.5 and 87.5. These give 12, 38, 62 and 88.
    run.run();
    // Halves go to the even number.
    EXPECT_EQ(totals, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100, 100, 0}));
}

TEST_F(Run, NamesOutputsAfterTheInputAndKeepsExistingFiles) {
    // The output's name ends at the input's first dot, so my.clip.avi gives my.mp4.
    addJobs({QStringLiteral("my.clip.avi")});
    for (const char* existing : {"my.mp4", "my_New.mp4"}) {
        QFile file(output(QString::fromLatin1(existing)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Under the default policy, "_New" is added until a name is free. my.mp4 and my_New.mp4 are
    // taken, so the output is my_New_New.mp4, and the existing files keep their content.
    run.run();
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("my_New_New.mp4"))));
    QFile kept(output(QStringLiteral("my.mp4")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    // With existedfile set to 1, the encoder is given my.mp4 itself to overwrite.
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    run.run();
    EXPECT_TRUE(
        argumentsOf(QStringLiteral("my.clip.avi")).contains(output(QStringLiteral("my.mp4"))));
}

TEST_F(Run, TheEncoderIsToldThePolicyAndNoJobReplacesAnOutputOfTheRun) {
    // Two inputs with one base name, under "Overwrite the existed file": the first may replace
    // a file from before the run, the second may not replace the first one's output.
    addJobs({QStringLiteral("clip.avi"), QStringLiteral("clip.mkv")});
    QFile before(output(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("from before the run");
    before.close();
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    // The second input shares the base name clip, so its output has to move aside from the name
    // the first job has just written.
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK"}));
    const QStringList first = argumentsOf(QStringLiteral("clip.avi"));
    const QStringList second = argumentsOf(QStringLiteral("clip.mkv"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The first argument tells the script the policy for an existing file.
    EXPECT_EQ(first.first(), QStringLiteral("--vidora-existing=overwrite"));
    EXPECT_TRUE(first.contains(output(QStringLiteral("clip.mp4"))));
    EXPECT_EQ(second.first(), QStringLiteral("--vidora-existing=new"));
    EXPECT_TRUE(second.contains(output(QStringLiteral("clip_New.mp4"))));
    // The detail stays empty when the planned name was used. It names the file when the output had
    // to be written under another name.
    EXPECT_EQ(context.jobs[0].detail, QString());
    EXPECT_EQ(context.jobs[1].detail, QStringLiteral("Written as clip_New.mp4"));

    // A new run may replace what the last one made.
    run.run();
    EXPECT_EQ(argumentsOf(QStringLiteral("clip.avi")).first(),
              QStringLiteral("--vidora-existing=overwrite"));
    EXPECT_TRUE(
        argumentsOf(QStringLiteral("clip.avi")).contains(output(QStringLiteral("clip.mp4"))));

    // Setting the policy back to 0 changes the first argument to "new" on the next run.
    setting(QStringLiteral("existedfile"), QStringLiteral("0"));
    run.run();
    EXPECT_EQ(argumentsOf(QStringLiteral("clip.avi")).first(),
              QStringLiteral("--vidora-existing=new"));
}

TEST_F(Run, ALongOutputFolderIsUsedWhole) {
    // A sibling whose name is a prefix of the long one must stay empty.
    const QString prefix = m_outputs.filePath(QString(120, u'f'));
    const QString folder = prefix + QStringLiteral(" and the rest of a long name");
    ASSERT_GT(folder.size(), 140);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(prefix.left(127)));
    setting(QStringLiteral("outputfolder"), folder);
    addJobs({QStringLiteral("a.avi")});
    run.run();
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.mp4")));
    EXPECT_TRUE(QDir(prefix.left(127)).isEmpty());
}

TEST_F(Run, ReadsThreadsAndUsesTheVideosFolderWithoutAnOutputFolder) {
    // PersonFolders gives the test person's folders, whose Videos folder is expected to receive
    // outputs when no output folder is set.
    const test::PersonFolders person;
    // An output folder of spaces only counts as no output folder at all.
    setting(QStringLiteral("outputfolder"), QStringLiteral("   "));
    setting(QStringLiteral("thread"), QStringLiteral("2.5 threads"));
    addJobs({QStringLiteral("a.avi")});
    run.run();
    EXPECT_TRUE(QFile::exists(QDir(person.videos()).filePath(QStringLiteral("a.mp4"))));
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("a.mp4"))));
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + person.videos()});
    const QStringList arguments = argumentsOf(QStringLiteral("a.avi"));
    const qsizetype threads = arguments.indexOf(QStringLiteral("-threads"));
    ASSERT_GE(threads, 0);
    // The count as stored: the encoder, not the run, makes a whole count of it.
    EXPECT_EQ(arguments.value(threads + 1), QStringLiteral("2.5"));
}

TEST_F(Run, AReadOnlyProgramFolderGetsNoStatisticsFile) {
    const test::PersonFolders person;
    // The writable program folder is released first, then put back read-only.
    m_programFolder.reset();
    m_programFolder.emplace(m_program.path(), test::ProgramFolder::Access::ReadOnly);
    setting(QStringLiteral("outputfolder"), m_outputs.path());
    addJobs({QStringLiteral("a.avi")});
    run.run();
    EXPECT_EQ(statuses(), QStringList{"OK"});
    const QStringList arguments = argumentsOf(QStringLiteral("a.avi"));
    // With a read-only program folder, the last argument names a statistics file under the
    // person's program data folder instead.
    EXPECT_EQ(arguments.last(), person.programData() + QStringLiteral("/curconvert.log"));
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("curconvert.log"))));
}

TEST_F(Run, HeaderRowFailsEveryJobAndStillCompletes) {
    // choose(0) gives item number 1, a heading row, so the run has no output profile for any job.
    context.choose(0); // "Apple iPad", a family heading
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail"}));
    EXPECT_FALSE(context.jobs[0].detail.isEmpty());
    // Failed jobs add no share to the total, so only the end's 100 and the reset to 0 appear.
    EXPECT_EQ(totals, (QList<int>{100, 0}));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!\n0 converted, 2 "
                                "failed, 0 cancelled. Point at a \"Fail\" status to "
                                "see why."});
}

TEST_F(Run, AFileGoneSinceItWasAddedFailsItsRowAndTheRunGoesOn) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("gone.avi"), QStringLiteral("folder.avi"),
             QStringLiteral("d.avi")});
    ASSERT_TRUE(QFile::remove(context.jobs[1].path));
    ASSERT_TRUE(QFile::remove(context.jobs[2].path));
    // A folder now stands where folder.avi was, so the name exists but is not a file. The run
    // fails that row the same way as a removed file.
    ASSERT_TRUE(QDir().mkdir(context.jobs[2].path));
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "Fail", "Fail", "OK"}));
    EXPECT_EQ(context.jobs[1].detail, QStringLiteral("The file is no longer there"));
    EXPECT_EQ(context.jobs[2].detail, QStringLiteral("The file is no longer there"));
    EXPECT_TRUE(argumentsOf(QStringLiteral("gone.avi")).isEmpty()) << "no encoder for it";
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!\n2 converted, 2 "
                                "failed, 0 cancelled. Point at a \"Fail\" status to "
                                "see why."});
    // a.avi sends 25 (1 of 4) and d.avi sends 50 (2 of 4). Then come the end's 100 and 0.
    EXPECT_EQ(totals, (QList<int>{25, 50, 100, 0}));
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + m_outputs.path()});
}

TEST_F(Run, AHiddenFileConvertsUnderItsNameAfterTheDot) {
    // The leading dots are dropped and the name runs to the next dot, so ".hidden.avi" gives
    // "hidden" and "..two dots.avi" gives "two dots".
    addJobs({QStringLiteral(".hidden.avi"), QStringLiteral("..two dots.avi")});
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK"}));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("hidden.mp4"))));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("two dots.mp4"))));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!"});
}

TEST_F(Run, EncoderErrorFailsTheJobAndShowsWhy) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("fail.avi")});
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "Fail"}));
    // The reason, then the encoder's own last word: not its banner, not "Conversion failed!".
    EXPECT_EQ(context.jobs[1].detail,
              QStringLiteral("The encoder failed (exit code 1)\nUnknown encoder 'nothing'"));
    EXPECT_EQ(totals, (QList<int>{50, 100, 0})); // the failed job adds nothing
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!\n1 converted, 1 "
                                "failed, 0 cancelled. Point at a \"Fail\" status to "
                                "see why."});
}

TEST_F(Run, UnusableOptionValuesFailTheJob) {
    // "lots" is not a number for the audio bitrate. In the same run, row b also has an end time
    // that is not a time.
    OptionItem* bitrate = context.sheet.itemAt(kAudioBitrate);
    context.sheet.SetValue(bitrate, QStringLiteral("lots"));
    addJobs({QStringLiteral("a.avi")});
    context.jobs.emplace_back(input(QStringLiteral("b.avi")), QStringLiteral("0:00:00"),
                              QStringLiteral("soon"));
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail"}));
    context.sheet.SetValue(bitrate, QStringLiteral("128"));
    // Both rows of the second run must fail as well: an input name with no extension, and an end
    // far beyond any clip.
    context.jobs = {Job(input(QStringLiteral("noextension"))),
                    Job(input(QStringLiteral("far.avi")), QStringLiteral("0:00:00"),
                        QStringLiteral("999999999:00:00"))};
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail"}));
}

TEST_F(Run, NeverWritesOntoItsInput) {
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    // The "/./" makes the output folder differ from the inputs folder as a string while naming the
    // same place. clip.mp4 would then be written over its own input under the overwrite policy, so
    // the run has to compare real locations.
    setting(QStringLiteral("outputfolder"), m_inputs.path() + QStringLiteral("/./"));
    addJobs({QStringLiteral("clip.mp4")});
    run.run();
    EXPECT_EQ(statuses(), QStringList{"Fail"});
    QFile original(m_inputs.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("clip"));
    EXPECT_TRUE(argumentsOf(QStringLiteral("clip.mp4")).isEmpty()) << "the encoder never started";
}

TEST_F(Run, TrimmedTimesGiveStartAndDuration) {
    addJobs({QStringLiteral("a.avi")});
    context.jobs[0].start = QStringLiteral("0:01:30");
    context.jobs[0].end = QStringLiteral("0:03:00");
    run.run();
    const QStringList arguments = argumentsOf(QStringLiteral("a.avi"));
    // -ss is the start in seconds: 0:01:30 is 90. -t is the length: 0:03:00 minus 0:01:30 is also
    // 90.
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-ss")) + 1), QStringLiteral("90"));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-t")) + 1), QStringLiteral("90"));
}

TEST_F(Run, CancelDuringTheSecondJobStopsItsEncoderByItsKey) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("wait.avi"), QStringLiteral("c.avi")});
    QList<ConversionRun::State> states;
    // wait.avi keeps encoding until it is told to stop, which gives the test time to act during
    // the second job.
    whenEncoding(QStringLiteral("wait.avi"), [this, &states] {
        // A second start while the run goes on is ignored.
        run.run();
        // Connected only after the ignored start, so the states list holds only what the cancel
        // brings about.
        QObject::connect(&run, &ConversionRun::stateChanged,
                         [&states](ConversionRun::State state) { states << state; });
        run.requestCancel();
    });
    run.run();
    // c.avi never started, so its row keeps the empty status from the clearing step.
    EXPECT_EQ(statuses(), (QStringList{"OK", "Cancel", ""}));
    EXPECT_EQ(ends, QStringList{"cancelled: Conversion Canceled by the user!\n1 converted, "
                                "0 failed, 1 cancelled."});
    EXPECT_EQ(totals.last(), 0);
    EXPECT_EQ(tracks.last(), 0);
    EXPECT_EQ(panel, (QList<bool>{true, false}));
    // A cancelled run opens no folder.
    EXPECT_TRUE(desktop.requests.isEmpty());
    EXPECT_EQ(states, (QList<ConversionRun::State>{ConversionRun::State::Stopping,
                                                   ConversionRun::State::Ended}));
    // The encoder got "q" and had ended by itself when the run ended.
    EXPECT_TRUE(QFile::exists(m_program.filePath(QStringLiteral("stopped.wait.avi"))));
}

TEST_F(Run, AutomaticShutDownOnlyForOne) {
    addJobs({QStringLiteral("a.avi")});
    // "yes" is not a number, so no shutdown is asked for. Only the value 1 asks for the power to
    // go off.
    setting(QStringLiteral("autoshut"), QStringLiteral("yes"));
    run.run();
    EXPECT_FALSE(desktop.requests.contains(QStringLiteral("power off")));
    setting(QStringLiteral("autoshut"), QStringLiteral("1"));
    desktop.requests.clear();
    run.run();
    EXPECT_EQ(desktop.requests.value(0), QStringLiteral("power off"));
}

TEST_F(Run, ProgressTickReadsTheStatisticsFile) {
    // With each tick counting as a second, the labels read 0:00:01 and 0:00:02 after two ticks.
    run.setProgressInterval(kFastTickMs);
    // A 95-second job whose encoder has done 10 s; the stand-in writes no statistics itself.
    context.jobs.emplace_back(input(QStringLiteral("quietwait.avi")), QStringLiteral("0:00:00"),
                              QStringLiteral("0:01:35"));
    QStringList labels;
    // The number of bar values before this job, so the checks below skip anything sent earlier.
    qsizetype jobStart = -1;
    whenEncoding(QStringLiteral("quietwait.avi"), [&] {
        jobStart = tracks.size();
        writeStatistics("frame=  250 q= 2.0 f_size=  1234 s_size=   456kB time= 10.000 br=  "
                        "987.6kbits/s avg_br=  365.0kbits/s type= P\r\n");
    });
    QObject::connect(&run, &ConversionRun::elapsedTextChanged, [&](const QString& text) {
        labels << text;
        if (labels.size() == 2)
            run.requestCancel();
    });
    run.run();
    EXPECT_EQ(labels, (QStringList{"0:00:01", "0:00:02"}));
    ASSERT_GE(jobStart, 0);
    // The job's bar shows 10 s of 95 s. That is 10.53 %, which is shown as 11 at both ticks.
    EXPECT_EQ(tracks.mid(jobStart, 2), (QList<int>{11, 11}));
}

TEST_F(Run, AJobInTwoPassesFillsItsBarOnce) {
    run.setProgressInterval(kFastTickMs);
    // 1 s of a 2-second clip in the second pass: three quarters of the job.
    context.jobs.emplace_back(input(QStringLiteral("twopasswait.avi")), QStringLiteral("0:00:00"),
                              QStringLiteral("0:00:02"));
    QObject::connect(&run, &ConversionRun::trackProgressChanged, [&](int percent) {
        if (percent == 75)
            run.requestCancel();
    });
    // Bounds the test: if 75 never comes, the run is cancelled after 20 s instead of hanging.
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_TRUE(tracks.contains(75));
    EXPECT_FALSE(tracks.contains(50)) << "the statistics of the second pass read as its own";
    EXPECT_TRUE(context.jobs[0].progress.contains(75));
}

TEST_F(Run, AJobOfNoLengthLeavesTheBarWhileTheClockCounts) {
    run.setProgressInterval(kFastTickMs);
    context.jobs.emplace_back(input(QStringLiteral("quietwait.avi")), QStringLiteral("0:00:00"),
                              QStringLiteral("0:00:00"));
    // Both the end and the length are 0:00:00, so the statistics line's 0.4 s has nothing to be a
    // share of, and no percent is sent while the job runs.
    context.jobs[0].length = QStringLiteral("0:00:00");
    qsizetype jobStart = -1;
    whenEncoding(QStringLiteral("quietwait.avi"), [&] {
        jobStart = tracks.size();
        writeStatistics("frame=   10 q= 2.0 size=  1kB time= 0.400 br= 1.0kbits/s\n");
    });
    QStringList labels;
    QObject::connect(&run, &ConversionRun::elapsedTextChanged, [&](const QString& text) {
        labels << text;
        if (labels.size() == 3)
            run.requestCancel();
    });
    run.run();
    // The clock still ticks once per second, and the third label cancels the run.
    EXPECT_EQ(labels, (QStringList{"0:00:01", "0:00:02", "0:00:03"}));
    ASSERT_GE(jobStart, 0);
    EXPECT_EQ(tracks.mid(jobStart), QList<int>{0}) << "only the end's reset";
}

TEST_F(Run, NoOutputReplacesAFileOfTheJobList) {
    // The output is named after the input's name up to its first ".": clip.v2.avi gives
    // clip.avi, another input of the list. Both orders, and the job's own input.
    setting(QStringLiteral("existedfile"), QStringLiteral("1"));
    setting(QStringLiteral("outputfolder"), m_inputs.path());
    // The AVI output turns clip.avi into clip.avi and clip.v2.avi into clip.avi. One would be the
    // job's own input, and the other would be the other row's input.
    context.choose(91); // "Customized AVI Movie(*.avi)"
    for (const bool reversed : {false, true}) {
        context.jobs.clear();
        addJobs({QStringLiteral("clip.avi"), QStringLiteral("clip.v2.avi")});
        if (reversed)
            std::swap(context.jobs[0], context.jobs[1]);
        run.run();
        EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail"})) << reversed;
        EXPECT_TRUE(context.jobs[0].detail.contains(u"a file of the job list")) << reversed;
        EXPECT_FALSE(context.jobs[0].detail.contains(u'\n')) << "one line";
        QFile kept(m_inputs.filePath(QStringLiteral("clip.avi")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("clip")) << reversed;
        // Under either order, no encoder starts for clip.v2.avi.
        EXPECT_TRUE(argumentsOf(QStringLiteral("clip.v2.avi")).isEmpty()) << reversed;
    }

    // Across folders: in2/clip.avi converts into in/, where in/clip.mp4 is listed.
    context.choose(1);
    QDir(m_inputs.path()).mkpath(QStringLiteral("in"));
    QDir(m_inputs.path()).mkpath(QStringLiteral("in2"));
    setting(QStringLiteral("outputfolder"), m_inputs.filePath(QStringLiteral("in")));
    for (const bool reversed : {false, true}) {
        context.jobs.clear();
        context.jobs.emplace_back(input(QStringLiteral("in2/clip.avi")));
        context.jobs.emplace_back(input(QStringLiteral("in/clip.mp4")));
        if (reversed)
            std::swap(context.jobs[0], context.jobs[1]);
        run.run();
        EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail"})) << reversed;
        QFile kept(m_inputs.filePath(QStringLiteral("in/clip.mp4")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("clip")) << reversed;
    }

    // Under the "_New" policy the listed file keeps its name and the output gets a new one.
    setting(QStringLiteral("existedfile"), QStringLiteral("0"));
    // Uses the rows as the reversed loop left them, now with the policy set to 0.
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK"}));
    EXPECT_TRUE(QFile::exists(m_inputs.filePath(QStringLiteral("in/clip_New.mp4"))));
}

TEST_F(Run, ADanglingLinkCountsAsAnExistingName) {
    addJobs({QStringLiteral("my.avi")});
    const QString target = m_inputs.filePath(QStringLiteral("elsewhere.mp4"));
    // A link whose target does not exist. A check that follows the link finds no file, so the run
    // has to treat the link's own name as taken.
    ASSERT_TRUE(QFile::link(target, output(QStringLiteral("my.mp4"))));
    run.run();
    EXPECT_EQ(statuses(), QStringList{"OK"});
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("my_New.mp4"))));
    // The output moves aside to my_New.mp4, so nothing is created at the link's target.
    EXPECT_FALSE(QFile::exists(target)) << "nothing is written through the link";
}

TEST_F(Run, AJobToTheFileEndConvertsAllOfIt) {
    // The list's times are whole seconds: a 3.448 s file reads 0:00:03, a 0.4 s one (or one
    // whose length nobody could tell) 0:00:00.
    addJobs(
        {QStringLiteral("whole.avi"), QStringLiteral("short.avi"), QStringLiteral("trimmed.avi")});
    context.jobs[0].length = QStringLiteral("0:00:03");
    // End and length are both 0:00:00. The next row has a 9 s length and keeps its 3 s end.
    context.jobs[1].end = context.jobs[1].length = QStringLiteral("0:00:00");
    context.jobs[2].length = QStringLiteral("0:00:09");
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK", "OK"}));
    const auto durationOf = [this](const char* name) {
        const QStringList arguments = argumentsOf(QString::fromLatin1(name));
        return arguments.value(arguments.indexOf(QStringLiteral("-t")) + 1);
    };
    // An end equal to the whole-second length means the file's end. -t gets one second more than
    // that length, 3 + 1 = 4, so a clip of 3.448 s is not cut short.
    EXPECT_EQ(durationOf("whole.avi"), QStringLiteral("4"));
    // A length of 0:00:00 tells nothing: the whole file is converted, never -t 0.
    EXPECT_FALSE(argumentsOf(QStringLiteral("short.avi")).contains(QStringLiteral("-t")));
    EXPECT_EQ(durationOf("trimmed.avi"), QStringLiteral("3")) << "a trimmed end stays as set";
}

TEST_F(Run, EveryJobStartsWithAnEmptyStatisticsFile) {
    run.setProgressInterval(kFastTickMs);
    // The second job writes no statistics: its bar must not show the first job's last line.
    addJobs({QStringLiteral("a.avi"), QStringLiteral("quietwait.avi")});
    qsizetype secondJobStart = -1;
    // The number of bar values before the second job. Its first value must be 0, which shows that
    // the file a.avi's encoder wrote was emptied before this job started.
    whenEncoding(QStringLiteral("quietwait.avi"), [&] { secondJobStart = tracks.size(); });
    // Cancels at the first tick after the second job has started, since by then that job's first
    // bar value has been sent.
    QObject::connect(&run, &ConversionRun::elapsedTextChanged, [&] {
        if (secondJobStart >= 0)
            run.requestCancel();
    });
    run.run();
    ASSERT_GE(secondJobStart, 0);
    EXPECT_EQ(tracks.mid(secondJobStart, 1), QList<int>{0});
}

TEST_F(Run, ANewRunClearsEveryStatusAndReasonFirst) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("fail.avi"), QStringLiteral("c.avi")});
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "Fail", "OK"}));
    // The next run is a folder that cannot be made: it stops before its first job, and the
    // rows keep what they show.
    QFile blocker(m_outputs.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setting(QStringLiteral("outputfolder"), blocker.fileName() + QStringLiteral("/below"));
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "Fail", "OK"}));
    setting(QStringLiteral("outputfolder"), m_outputs.path());
    // The failed row now points at a good input. The third run converts it and clears its reason.
    context.jobs[1].path = input(QStringLiteral("b.avi"));
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK", "OK"}));
    EXPECT_TRUE(context.jobs[1].detail.isEmpty());
}

TEST_F(Run, FailureReasonsSayWhatHappened) {
    addJobs({QStringLiteral("empty.avi"), QStringLiteral("kill.avi"), QStringLiteral("full.avi")});
    // With no end time, the run reports that nothing in the file can be played.
    context.jobs[0].end.clear(); // the probe found no length: nothing to play
    // A full disk pauses the run; the person frees space and resumes.
    QObject::connect(&run, &ConversionRun::pausedBecause,
                     [&] { QTimer::singleShot(0, &run, [&] { run.resume(); }); });
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"Fail", "Fail", "Fail"}));
    EXPECT_EQ(context.jobs[0].detail, QStringLiteral("No video or audio found in this file"));
    EXPECT_EQ(context.jobs[1].detail, QStringLiteral("The encoder was stopped (signal 9)"));
    EXPECT_EQ(context.jobs[2].detail,
              QStringLiteral("No space left on the output disk\n[mp4 @ 0x55] Error writing "
                             "trailer of %1: No space left on device")
                  .arg(output(QStringLiteral("full.mp4"))));
}

TEST_F(Run, AMissingOutputFolderIsMadeWithItsParents) {
    // A path with an apostrophe, a non-ASCII letter and a part that begins with a dash, none of it
    // created yet.
    const QString folder = m_outputs.filePath(QStringLiteral("new/it's ü/-films"));
    setting(QStringLiteral("outputfolder"), folder);
    addJobs({QStringLiteral("a.avi")});
    run.run();
    EXPECT_EQ(statuses(), QStringList{"OK"});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.mp4")));
    EXPECT_EQ(desktop.requests, QStringList{u"folder: " + folder});
}

TEST_F(Run, AnOutputFolderThatCannotBeMadeStopsTheRunBeforeItsFirstJob) {
    // A file whose name is then used as a folder, so making "films" under it must fail.
    QFile blocker(m_outputs.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = blocker.fileName() + QStringLiteral("/films");
    setting(QStringLiteral("outputfolder"), folder);
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
    QList<bool> running;
    QObject::connect(&run, &ConversionRun::runningChanged, [&running](bool on) { running << on; });
    run.run();
    EXPECT_EQ(ends, QStringList{u"refused: The output folder " + folder +
                                u" cannot be made: Not a directory"});
    // A refused run touches no row: no status is cleared or set, and runningChanged never fires.
    EXPECT_EQ(statuses(), (QStringList{"", ""}));
    EXPECT_TRUE(context.statusLog.isEmpty());
    EXPECT_TRUE(running.isEmpty()) << "the run never started";
    EXPECT_TRUE(panel.isEmpty());
    EXPECT_TRUE(argumentsOf(QStringLiteral("a.avi")).isEmpty()) << "the encoder never started";
    EXPECT_TRUE(desktop.requests.isEmpty());
}

TEST_F(Run, AFolderStoredWithoutItsFullPathIsInsideTheHomeForEveryUse) {
    const QTemporaryDir home;
    // HOME points at a fresh temporary folder, against which stored folders given without a full
    // path are resolved.
    const test::HomeGuard guard(QFile::encodeName(home.path()), QString());
    for (const char* stored : {".", "films/new"}) {
        // "." resolves to the home itself and "films/new" to a folder inside it. The encoder's
        // argument, the written file and the folder opened afterwards must all agree on that path.
        const QString folder = QDir::cleanPath(home.filePath(QString::fromLatin1(stored)));
        setting(QStringLiteral("outputfolder"), QString::fromLatin1(stored));
        context.jobs = {Job(input(QStringLiteral("a.avi")))};
        desktop.requests.clear();
        run.run();
        EXPECT_EQ(statuses(), QStringList{"OK"}) << stored;
        const QStringList arguments = argumentsOf(QStringLiteral("a.avi"));
        EXPECT_TRUE(arguments.contains(folder + QStringLiteral("/a.mp4"))) << stored;
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.mp4"))) << stored;
        EXPECT_EQ(desktop.requests, QStringList{u"folder: " + folder}) << stored;
    }
    // The relative folder is never taken against the program folder.
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("a.mp4"))));
}

TEST_F(Run, WithoutAHomeFolderTheRunStopsWithOneMessageAndWritesNothing) {
    const test::PersonFolders person;
    // Leaves no usable home folder for the run.
    const test::HomeGuard guard(std::nullopt, QString());
    setting(QStringLiteral("outputfolder"), QString());
    addJobs({QStringLiteral("a.avi")});
    run.run();
    EXPECT_EQ(ends, QStringList{"refused: Your home folder cannot be found: HOME is not "
                                "set to a full path and the password database names "
                                "none. Nothing was written."});
    EXPECT_EQ(statuses(), QStringList{""});
    EXPECT_TRUE(panel.isEmpty());
    EXPECT_TRUE(desktop.requests.isEmpty());
    EXPECT_TRUE(argumentsOf(QStringLiteral("a.avi")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(person.videos()));
    // "/Videos" is where the output would land if an empty home were joined with the Videos
    // folder. Neither that folder nor the person's Videos folder may be created.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Videos")));
    // A folder stored without its full path needs the home as well.
    setting(QStringLiteral("outputfolder"), QStringLiteral("films"));
    ends.clear();
    run.run();
    EXPECT_EQ(ends.size(), 1);
    EXPECT_EQ(statuses(), QStringList{""});
}

TEST_F(Run, AnItemNumberThatNamesNoRowSaysNoProfileIsSelected) {
    addJobs({QStringLiteral("a.avi")});
    // Zero, a negative number, a far-off number and one past the last row each name no catalogue
    // row.
    for (const int itemNumber : {0, -1, 99999, Catalogue::rowCount() + 1}) {
        context.itemNumber = itemNumber;
        run.run();
        EXPECT_EQ(statuses(), QStringList{"Fail"}) << itemNumber;
        EXPECT_EQ(context.jobs[0].detail, QStringLiteral("No profile is selected")) << itemNumber;
    }
    EXPECT_TRUE(argumentsOf(QStringLiteral("a.avi")).isEmpty()) << "the encoder never started";
}

TEST_F(Run, TheTimeLeftFollowsThePaceOfTheJob) {
    run.setProgressInterval(kFastTickMs);
    QStringList left;
    QObject::connect(&run, &ConversionRun::timeLeftTextChanged,
                     [&left](const QString& text) { left << text; });
    // Jobs of 3 s each; the encoder has encoded 1 s of the first.
    addJobs({QStringLiteral("quietwait.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
    // quietwait.avi writes nothing itself. This line gives it 1 s encoded, out of 3 s, at its
    // start.
    whenEncoding(QStringLiteral("quietwait.avi"), [this] {
        writeStatistics("frame=   25 q= 2.0 f_size=  1 s_size=  1kB time= 1.000 br= 1.0kbits/s\n");
    });
    int ticks = 0;
    QObject::connect(&run, &ConversionRun::elapsedTextChanged, [&] {
        if (++ticks == 3)
            run.requestCancel();
    });
    run.run();
    // Nothing for the first two seconds; then 1 s encoded in 3 s: 2 s of this job and 6 s of
    // the later ones to go, at a third of real time.
    EXPECT_EQ(left.mid(1, 3), (QStringList{"", "", "0:00:06 (all jobs 0:00:24)"}));
    // The last estimate is cleared when the run ends.
    EXPECT_EQ(left.last(), QString()) << "the estimate goes with the run";

    // Two at once: what is left of both and of the later job goes twice as fast. 2 s of the
    // first, 3 s of the second (nothing encoded yet) and 3 s later: 4 s at a third of real time.
    setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    context.jobs.clear();
    left.clear();
    // The earlier counting handler stays connected, so the counter is reset to cancel again at the
    // third tick. The earlier whenEncoding handler for "quietwait.avi" stays as well, but the
    // caption "quietwait1.avi" does not contain that name, so it does not fire.
    ticks = 0;
    addJobs({QStringLiteral("quietwait1.avi"), QStringLiteral("quietwait2.avi"),
             QStringLiteral("c.avi")});
    whenEncoding(QStringLiteral("quietwait1.avi"), [this] {
        writeStatistics("frame=   25 q= 2.0 f_size=  1 s_size=  1kB time= 1.000 br= 1.0kbits/s\n");
    });
    run.run();
    // The first job's 2 s at a third of real time still read 0:00:06. The run's 8 s shared over
    // two encoders is 4 s, and 4 s at a third of real time is 0:00:12.
    EXPECT_EQ(left.mid(1, 3), (QStringList{"", "", "0:00:06 (all jobs 0:00:12)"}));
}

TEST(JobsAtOnce, AutoFollowsTheEncoderAndTheCoresAStoredCountIsKept) {
    // The cases read as stored count, encoder that uses several cores, and core count. A stored 0
    // follows the cores: 2 cores give 2 jobs, but give 1 with a multi-core encoder, 8 cores give 2
    // in that case, and 0 cores give at least 1. Any other stored count is kept as it is.
    EXPECT_EQ(jobsAtOnceFor(0, false, 2), 2);
    EXPECT_EQ(jobsAtOnceFor(0, true, 2), 1);
    EXPECT_EQ(jobsAtOnceFor(0, true, 8), 2);
    EXPECT_EQ(jobsAtOnceFor(0, false, 0), 1);
    EXPECT_EQ(jobsAtOnceFor(3, true, 8), 3);
    EXPECT_EQ(jobsAtOnceFor(1, false, 8), 1);
    // For profile index 1, x264 counts as using several cores, while xvid and mpeg4 do not.
    const ProfileIndex video{1};
    EXPECT_TRUE(usesSeveralCores(video, QStringLiteral("x264")));
    EXPECT_FALSE(usesSeveralCores(video, QStringLiteral("xvid")));
    EXPECT_FALSE(usesSeveralCores(video, QStringLiteral("mpeg4")));
}

TEST_F(Run, TwoAtOnceKeepToTheSettingEachRowMovesAndStoppingOneLeavesTheOthers) {
    setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    run.setProgressInterval(kFastTickMs);
    addJobs({QStringLiteral("wait1.avi"), QStringLiteral("wait2.avi"), QStringLiteral("c.avi"),
             QStringLiteral("d.avi")});
    // The highest count of running jobs seen at any state change. It must reach the setting and
    // never go past it.
    int mostAtOnce = 0;
    QObject::connect(&run, &ConversionRun::stateChanged, [&](ConversionRun::State) {
        mostAtOnce = std::max(mostAtOnce, run.runningJobCount());
    });
    bool firstStopped = false;
    bool othersWentOn = false;
    QTimer act;
    // Polls every 5 ms. The rows' progress is set from the run's ticks, so the checks happen
    // between them.
    act.setInterval(5);
    QObject::connect(&act, &QTimer::timeout, [&] {
        // Each row shows its own job's progress: the stand-in's 1 s of 3.
        if (!firstStopped && context.jobs[0].progress.contains(33) &&
            context.jobs[1].progress.contains(33)) {
            firstStopped = true;
            // Stopping one job marks only that row Cancel, and the other encoder goes on.
            EXPECT_TRUE(run.stopJob(0));
            EXPECT_EQ(context.jobs[0].status, QStringLiteral("Cancel"));
            EXPECT_TRUE(run.isJobRunning(1));
        } else if (firstStopped && !othersWentOn && context.jobs[2].status == u"OK" &&
                   context.jobs[3].status == u"OK") {
            othersWentOn = true;
            EXPECT_TRUE(run.isJobRunning(1)) << "the second job converts on meanwhile";
            EXPECT_TRUE(run.stopJob(1));
        }
    });
    act.start();
    // The bound of the whole run: a job that never stops cancels it.
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_TRUE(othersWentOn);
    EXPECT_EQ(mostAtOnce, 2);
    EXPECT_EQ(statuses(), (QStringList{"Cancel", "Cancel", "OK", "OK"}));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!\n2 converted, 0 failed, "
                                "2 cancelled."});
    EXPECT_TRUE(firstStopped);
    // Each job running beside another wrote its own statistics file.
    EXPECT_TRUE(argumentsOf(QStringLiteral("wait1.avi")).last().endsWith(u"/curconvert.log"));
    EXPECT_TRUE(argumentsOf(QStringLiteral("wait2.avi")).last().endsWith(u"/curconvert2.log"));
    // The total counts every converted job once.
    EXPECT_EQ(totals, (QList<int>{25, 50, 100, 0}));
}

TEST_F(Run, ARowAddedDuringTheRunWaitsForItsTimesThenJoinsIt) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
    bool added = false;
    whenEncoding(QStringLiteral("a.avi"), [&] {
        // Runs only on the first call, so the row is added once.
        if (std::exchange(added, true))
            return;
        context.jobs.emplace_back(input(QStringLiteral("c.avi")));
        // The new row has no known times yet, so the run must hold it and report it as waiting.
        context.probing << 2;
        EXPECT_TRUE(run.isJobWaiting(2));
    });
    bool startedEarly = true;
    QObject::connect(&run, &ConversionRun::jobEnded, [&](int row) {
        if (row != 1)
            return;
        // Once the run waits with nothing else to do, the probe ends.
        QTimer::singleShot(0, [&] {
            startedEarly = captions.last().contains(QStringLiteral("c.avi"));
            EXPECT_TRUE(run.isRunning());
            context.probing.clear();
            // The row's times are now known, and this call lets the run start it.
            run.jobBecameReady();
        });
    });
    run.run();
    EXPECT_FALSE(startedEarly) << "the row started before its times were known";
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK", "OK"}));
    EXPECT_FALSE(argumentsOf(QStringLiteral("c.avi")).isEmpty());
    // The total counts the row added as one of the run's jobs, and reaches 100 once.
    EXPECT_EQ(totals, (QList<int>{33, 67, 100, 100, 0}));
    EXPECT_EQ(ends, QStringList{"completed: Conversion completed!"});
    // The lock that keeps the computer awake says so too.
    EXPECT_EQ(desktop.inhibitions, (QStringList{"inhibit: Converting 2 videos",
                                                "inhibit: Converting 3 videos", "allow"}));
}

TEST_F(Run, AWaitingJobSkippedNeverStarts) {
    addJobs({QStringLiteral("wait1.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
    whenEncoding(QStringLiteral("wait1.avi"), [this] {
        // Only one job runs at once, so b.avi waits while wait1.avi encodes.
        EXPECT_TRUE(run.isJobWaiting(1));
        // Skipping a waiting row cancels it without starting it. A second call returns false
        // because the row is no longer waiting.
        EXPECT_TRUE(run.stopJob(1));
        EXPECT_FALSE(run.stopJob(1)) << "a skipped job is no longer waiting";
        // Stopping the running job lets the run go on to c.avi.
        EXPECT_TRUE(run.stopJob(0));
    });
    run.run();
    EXPECT_EQ(statuses(), (QStringList{"Cancel", "Cancel", "OK"}));
    EXPECT_TRUE(argumentsOf(QStringLiteral("b.avi")).isEmpty());
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("c.mp4"))));
    EXPECT_TRUE(desktop.requests.contains(u"folder: " + m_outputs.path()))
        << "a run whose jobs were stopped one by one still completes";
}

TEST_F(Run, TwoJobsAtOnceNeverShareAnOutputNameUnderEitherPolicy) {
    setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    QDir inputs(m_inputs.path());
    ASSERT_TRUE(inputs.mkdir(QStringLiteral("one")) && inputs.mkdir(QStringLiteral("two")));
    for (const char* policy : {"0", "1"}) {
        SCOPED_TRACE(policy);
        setting(QStringLiteral("existedfile"), QString::fromLatin1(policy));
        context.jobs.clear();
        // Both inputs are named same.avi in different folders, so with two at once both want
        // same.mp4 at the same time.
        addJobs({QStringLiteral("one/same.avi"), QStringLiteral("two/same.avi")});
        int mostAtOnce = 0;
        auto watch = QObject::connect(&run, &ConversionRun::stateChanged, [&] {
            mostAtOnce = std::max(mostAtOnce, run.runningJobCount());
        });
        run.run();
        // The lambda refers to this loop turn's mostAtOnce, so it is disconnected before that
        // variable goes out of scope.
        QObject::disconnect(watch);
        EXPECT_EQ(mostAtOnce, 2);
        EXPECT_EQ(statuses(), (QStringList{"OK", "OK"}));
        const QStringList written = QDir(m_outputs.path()).entryList(QDir::Files);
        // Under either policy each job writes its own file. The files are then removed so that the
        // next policy starts from an empty folder.
        EXPECT_EQ(written.size(), 2) << written.join(u", ").toStdString();
        for (const QString& name : written)
            QFile::remove(output(name));
    }
}

TEST_F(Run, ARunConvertsTheRowsNotYetConvertedAndAMissingFileFailsItsRow) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("fail.avi"), QStringLiteral("c.avi")});
    run.run();
    ASSERT_EQ(statuses(), (QStringList{"OK", "Fail", "OK"}));
    // The failed row's file is fixed; a restored row whose file has gone comes after it.
    context.jobs[1].path = input(QStringLiteral("b.avi"));
    context.jobs.emplace_back(m_inputs.filePath(QStringLiteral("gone.avi")));
    // Marks the restored row as Missing the way the job list would, then clears the log so that
    // only the next run's entries are checked.
    context.setJobStatus(3, JobStatus::Missing, QString());
    context.statusLog.clear();
    totals.clear();
    run.run();
    // The second run takes only the rows not yet converted. Row 3 fails at once, without
    // Processing, because its file has gone.
    EXPECT_EQ(context.statusLog, (QStringList{"1:Processing", "1:OK", "3:Fail"}));
    EXPECT_EQ(context.jobs[3].detail, QStringLiteral("The file is no longer there"));
    // The total counts only this run's jobs.
    EXPECT_EQ(totals.first(), 50);
    // Every row converted: the next run converts them all again.
    context.jobs.pop_back();
    context.statusLog.clear();
    run.run();
    // With every row OK, the next run converts all three again, which gives Processing and OK for
    // each: 6 entries.
    EXPECT_EQ(context.statusLog.size(), 6);
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK", "OK"}));
}

TEST_F(Run, APauseStopsTheEncoderAndStartsNoJobUntilResume) {
    addJobs({QStringLiteral("wait1.avi"), QStringLiteral("c.avi")});
    QStringList seen;
    whenEncoding(QStringLiteral("wait1.avi"), [&] {
        // Taken while the encoder runs, so its process can be checked after it is paused and
        // stopped.
        const qint64 encoder = run.encoderProcessId();
        ASSERT_TRUE(run.pause());
        EXPECT_TRUE(run.isPaused());
        // State 'T' is a process stopped by a signal. The pause must actually stop the encoder
        // process.
        EXPECT_TRUE(test::waitFor([&] { return test::processState(encoder) == 'T'; }, 5000));
        // Stopping the paused job ends it; the next one waits for the resume.
        EXPECT_TRUE(run.stopJob(0));
        EXPECT_FALSE(test::processRuns(encoder));
        seen << context.jobs[0].status << context.jobs[1].status;
        EXPECT_TRUE(run.isJobWaiting(1));
        // Posted to the event loop so that row 1 is seen still waiting after the stop has been
        // handled, before the resume lets it start.
        QTimer::singleShot(0, &run, [&] {
            seen << context.jobs[1].status;
            run.resume();
        });
    });
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_EQ(seen, (QStringList{"Cancel", "", ""}));
    EXPECT_EQ(statuses(), (QStringList{"Cancel", "OK"}));
    EXPECT_FALSE(run.isPaused());
}

TEST_F(Run, ACancelWhilePausedEndsThePausedEncoders) {
    setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    addJobs({QStringLiteral("wait1.avi"), QStringLiteral("wait2.avi")});
    QList<qint64> encoders;
    QObject::connect(&run, &ConversionRun::stateChanged, [&](ConversionRun::State state) {
        if (state != ConversionRun::State::Encoding)
            return;
        encoders << run.encoderProcessId();
        // Once both encoders have started, the run is paused and then cancelled. Neither process
        // may be left behind in its stopped state.
        if (encoders.size() == 2) {
            ASSERT_TRUE(run.pause());
            run.requestCancel();
        }
    });
    run.run();
    ASSERT_EQ(encoders.size(), 2);
    for (const qint64 encoder : encoders)
        EXPECT_FALSE(test::processRuns(encoder));
    EXPECT_EQ(statuses(), (QStringList{"Cancel", "Cancel"}));
    EXPECT_FALSE(run.isPaused());
}

// The real encoder: a pause stops fp.dll and its FFmpeg, the output stands still, and a resume
// lets it grow again.
TEST_F(Run, ThePausedRealEncoderAndItsFFmpegStandStill) {
    // Puts a link to the real fp.dll in place of the script copy.
    ASSERT_TRUE(QFile::remove(m_program.filePath(QStringLiteral("fp.dll"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/fp.dll"),
                            m_program.filePath(QStringLiteral("fp.dll"))));
    const QString clip = m_inputs.filePath(QStringLiteral("long clip é.avi"));
    QString error;
    // Makes a 40 s clip at 640x480 whose name has a space and a non-ASCII letter.
    ASSERT_TRUE(test::generateClip(clip, 40, QStringLiteral("640x480"), &error))
        << error.toStdString();
    context.jobs.emplace_back(clip, QStringLiteral("0:00:00"), QStringLiteral("0:00:40"));
    context.jobs.back().length = QStringLiteral("0:00:40");
    bool checked = false;
    // Matches the caption by part of the name, since the clip's full name ends in an accented
    // letter and a space lies inside it.
    whenEncoding(QStringLiteral("long clip"), [&] {
        // Posted so that the waiting below begins after the stateChanged handler has returned.
        QTimer::singleShot(0, &run, [&] {
            const qint64 encoder = run.encoderProcessId();
            // The output has begun.
            ASSERT_TRUE(test::waitFor([&] { return bytesBelow(m_outputs.path()) > 0; }, 30000));
            ASSERT_TRUE(run.pause());
            QList<qint64> ffmpeg;
            // The encoder and every child it started, such as FFmpeg, must all be in the stopped
            // state 'T'. There must be at least one child.
            ASSERT_TRUE(test::waitFor(
                [&] {
                    ffmpeg = test::childProcesses(encoder);
                    return test::processState(encoder) == 'T' && !ffmpeg.isEmpty() &&
                           std::all_of(ffmpeg.cbegin(), ffmpeg.cend(),
                                       [](qint64 pid) { return test::processState(pid) == 'T'; });
                },
                5000));
            // The run knows where the encoder writes, for a list restored after a crash.
            const QFileInfo privateFolder(context.jobs[0].privateFolder);
            // The private folder is a hidden folder whose name begins with ".vidora-". bytesBelow
            // counts what the encoder writes there as well.
            EXPECT_TRUE(privateFolder.isDir() && privateFolder.fileName().startsWith(u".vidora-"))
                << context.jobs[0].privateFolder.toStdString();
            const qint64 paused = bytesBelow(m_outputs.path());
            // Three seconds in which the output must not change.
            EXPECT_FALSE(
                test::waitFor([&] { return bytesBelow(m_outputs.path()) != paused; }, 3000));
            run.resume();
            // The resume lets the encoder run again, so it leaves the stopped state.
            EXPECT_NE(test::processState(encoder), 'T');
            EXPECT_TRUE(
                test::waitFor([&] { return bytesBelow(m_outputs.path()) > paused; }, 30000));
            checked = true;
            run.requestCancel();
        });
    });
    // Bounds the test at two minutes if any step above never comes.
    QTimer::singleShot(120000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_TRUE(checked);
    EXPECT_EQ(statuses(), QStringList{"Cancel"});
}

TEST_F(Run, WhatFollowsARunHappensOnlyWhenItWasNotCancelled) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
    bool quit = false;
    QObject::connect(&run, &ConversionRun::runEnded,
                     [&](const RunSummary& summary) { quit = summary.quitProgram; });
    // autoshut 2 asks the desktop to suspend. autoshut 3 does not suspend but sets quitProgram in
    // the summary.
    setting(QStringLiteral("autoshut"), QStringLiteral("2"));
    run.run();
    EXPECT_TRUE(desktop.requests.contains(QStringLiteral("suspend")));
    EXPECT_FALSE(quit);
    desktop.requests.clear();
    setting(QStringLiteral("autoshut"), QStringLiteral("3"));
    run.run();
    EXPECT_TRUE(quit);
    EXPECT_FALSE(desktop.requests.contains(QStringLiteral("suspend")));
    // A cancelled run is followed by nothing.
    for (const char* after : {"1", "2", "3"}) {
        desktop.requests.clear();
        setting(QStringLiteral("autoshut"), QString::fromLatin1(after));
        context.jobs.clear();
        // Each loop turn adds one more handler that cancels on wait.avi, and the handlers of
        // earlier turns fire as well.
        addJobs({QStringLiteral("wait.avi")});
        whenEncoding(QStringLiteral("wait.avi"), [this] { run.requestCancel(); });
        run.run();
        // quit is set from every summary, so a cancelled run must report false here.
        EXPECT_FALSE(quit) << after;
        EXPECT_TRUE(desktop.requests.isEmpty()) << desktop.requests.join(u", ").toStdString();
    }
}

TEST_F(Run, TheComputerStaysAwakeFromTheStartToTheEndOfEveryRun) {
    addJobs({QStringLiteral("a.avi"), QStringLiteral("fail.avi"), QStringLiteral("c.avi")});
    QStringList duringTheJobs;
    QObject::connect(&run, &ConversionRun::jobEnded,
                     [&] { duringTheJobs << desktop.inhibitions.join(u", "); });
    run.run();
    EXPECT_EQ(desktop.inhibitions, (QStringList{"inhibit: Converting 3 videos", "allow"}));
    EXPECT_EQ(duringTheJobs.value(0), QStringLiteral("inhibit: Converting 3 videos"));
    // The next run converts the one row not converted; a cancelled run lets go too.
    desktop.inhibitions.clear();
    // Only row 1 was not converted, so the second run has one video and the text says "video". It
    // is cancelled while encoding.
    context.jobs[1].path = input(QStringLiteral("wait.avi"));
    whenEncoding(QStringLiteral("wait.avi"), [this] { run.requestCancel(); });
    run.run();
    EXPECT_EQ(desktop.inhibitions, (QStringList{"inhibit: Converting 1 video", "allow"}));
    // So does a run ended by the program's end.
    desktop.inhibitions.clear();
    // Removes every stateChanged receiver, including the cancelling handler above, so that this
    // run ends by abandon and not by cancel.
    QObject::disconnect(&run, &ConversionRun::stateChanged, nullptr, nullptr);
    whenEncoding(QStringLiteral("wait.avi"), [this] { run.abandon(); });
    run.run();
    EXPECT_EQ(desktop.inhibitions.value(1), QStringLiteral("allow"));
}

namespace {

// A disk whose free space the test sets.
class SetDiskSpace : public DiskSpace {
public:
    SetDiskSpace() { setDiskSpaceForTesting(this); }
    ~SetDiskSpace() override { setDiskSpaceForTesting(nullptr); }
    qint64 freeBytes(const QString&) override { return bytes; }
    qint64 bytes = 800LL * 1024 * 1024;
};

} // namespace

TEST_F(Run, ANearlyFullDiskPausesTheRunUntilThereIsSpaceAndResume) {
    // 800 MB free is too little, so the run pauses before its first job.
    SetDiskSpace disk;
    addJobs({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
    QStringList reasons;
    QObject::connect(&run, &ConversionRun::pausedBecause, [&](const QString& why) {
        reasons << why;
        // Nothing started meanwhile.
        EXPECT_TRUE(argumentsOf(QStringLiteral("a.avi")).isEmpty());
        EXPECT_TRUE(run.isPaused());
        // The free space is raised to 5 GB and the resume is posted after the handler returns, as
        // a person freeing space would do.
        QTimer::singleShot(0, &run, [&] {
            disk.bytes = 5LL * 1024 * 1024 * 1024;
            run.resume();
        });
    });
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_EQ(reasons, QStringList{"The disk of the output folder is nearly full: 800 MB free. "
                                   "Free some space, then press Resume."});
    EXPECT_EQ(statuses(), (QStringList{"OK", "OK"}));
}

TEST_F(Run, ADiskWithLessRoomThanTheRunningJobStillNeedsPausesTheRun) {
    // 3 GB free is plenty for most jobs, but not for ten hours at the row's fixed rates.
    SetDiskSpace disk;
    // 3 GB free, against a 10-hour job of the chosen profile.
    disk.bytes = 3LL * 1024 * 1024 * 1024;
    context.jobs.emplace_back(input(QStringLiteral("wait1.avi")), QStringLiteral("0:00:00"),
                              QStringLiteral("10:00:00"));
    context.jobs.back().length = QStringLiteral("10:00:00");
    SizeFacts facts;
    facts.clipSeconds = facts.sourceSeconds = 36000;
    // The size the run should foresee for this row: the whole 36000 s clip at the profile's rates.
    const auto expected =
        expectedSize(ProfileIndex(context.itemNumber - 1), *readOptionValues(context.sheet), facts);
    ASSERT_TRUE(expected && expected->bytes > 4e9) << "the row's rates make a large file";
    run.setProgressInterval(kFastTickMs);
    QStringList reasons;
    QObject::connect(&run, &ConversionRun::pausedBecause, [&](const QString& why) {
        reasons << why;
        // Here the run pauses with the job already started. The job stays running, paused where it
        // was, instead of ending.
        EXPECT_TRUE(run.isJobRunning(0)) << "the job paused where it was";
        QTimer::singleShot(0, &run, [&] {
            disk.bytes = 100LL * 1024 * 1024 * 1024;
            run.resume();
            // The job was only waiting for room: it is stopped here, and the run ends.
            QTimer::singleShot(10 * kFastTickMs, &run, [&] { run.stopJob(0); });
        });
    });
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    ASSERT_EQ(reasons.size(), 1);
    // The expected size is rounded up to units of 1024 × 1024 bytes. For example, 4,300,000,000
    // bytes gives 4,301,048,575 / 1,048,576, which is 4101.
    const qint64 neededMb = static_cast<qint64>(expected->bytes + 1024 * 1024 - 1) / (1024 * 1024);
    EXPECT_EQ(reasons[0], QStringLiteral("The disk of the output folder is nearly full: 3072 MB "
                                         "free, and the jobs running need about %1 MB more. Free "
                                         "some space, then press Resume.")
                              .arg(neededMb));
    EXPECT_EQ(statuses(), QStringList{"Cancel"});
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(Run, AJobThatFillsTheDiskRunsOnceMoreAfterResumeThenFails) {
    addJobs({QStringLiteral("full.avi"), QStringLiteral("b.avi")});
    int pauses = 0;
    // Each pause is counted and followed by a resume on the next turn of the event loop.
    QObject::connect(&run, &ConversionRun::pausedBecause, [&] {
        ++pauses;
        QTimer::singleShot(0, &run, [&] { run.resume(); });
    });
    QTimer::singleShot(20000, &run, [&] { run.requestCancel(); });
    run.run();
    EXPECT_EQ(pauses, 1);
    // full.avi runs twice: once before the pause and once after the resume. Then it fails, and
    // b.avi still converts.
    EXPECT_EQ(context.statusLog,
              (QStringList{"0:Processing", "0:Processing", "0:Fail", "1:Processing", "1:OK"}));
    EXPECT_TRUE(context.jobs[0].detail.contains(u"No space left on device"))
        << context.jobs[0].detail.toStdString();
    // A job that failed for lack of space does not stop the run from completing.
    EXPECT_EQ(ends.value(0).left(9), QStringLiteral("completed"));
}
