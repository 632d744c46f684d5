#pragma once

#include "engine/EncoderCommandLine.h"
#include "engine/JobStatus.h"
#include "engine/OutputPath.h"
#include "profiles/OptionValues.h"

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vidora {

class EncoderReport;
class ToolProcess;

// What a run reads from and writes to the window's job list and profile choice. The run
// walks the jobs by position; while it runs the window removes no row, and a row added comes
// at the end and joins the run.
class RunContext {
public:
    virtual ~RunContext() = default;
    virtual int jobCount() const = 0;
    virtual QString jobPath(int row) const = 0;
    virtual QString jobStart(int row) const = 0;
    virtual QString jobEnd(int row) const = 0;
    // The file's full length as the probe found it (a job time text; empty when unknown).
    virtual QString jobVideoTime(int row) const = 0;
    virtual JobStatus jobStatus(int row) const = 0;
    // Whether the row's times are known: a row added during the run waits for its probe. The
    // window tells the run when one becomes ready (ConversionRun::jobBecameReady).
    virtual bool isJobReady(int /*row*/) const { return true; }
    // Writes a job's status and, for a failed job, why.
    virtual void setJobStatus(int row, JobStatus status, const QString& reason) = 0;
    // How far a job in progress is, in percent.
    virtual void setJobProgress(int row, int percent) = 0;
    // The private folder (a full path) the encoder of a job in progress writes in, as soon as
    // the encoder names it, so that a list kept across a crash can remove what the job left
    // there. A list that is not kept has no use for it.
    virtual void setJobPrivateFolder(int /*row*/, const QString& /*folder*/) {}
    // The chooser's selected item number (0 for none) and its caption, read as a job starts.
    virtual int selectedItemNumber() const = 0;
    virtual QString selectedCaption() const = 0;
    // The ten option values, read afresh for every job; empty when the sheet lacks one.
    virtual std::optional<OptionValues> optionValues() const = 0;
};

// How many jobs run at once: the stored count (1 or more), or for "Auto" (0) what makes a batch
// fastest: one per core for encoders that use one core, one per four cores (at least one) for
// encoders that use several.
int jobsAtOnceFor(int stored, bool severalCores, int cores);

// How a run ended, for its closing message.
struct RunSummary {
    enum class Ending {
        Completed, // every job had its turn
        Cancelled, // the person cancelled it
        Abandoned, // the program ends: nobody is told
        Refused,   // it could not start; `reason` says why
    };
    Ending ending = Ending::Completed;
    int converted = 0;
    int failed = 0;
    int cancelled = 0;
    QString reason;
    // The person asked the program to end once the run had converted its jobs.
    bool quitProgram = false;
    // What the closing message says: "Conversion completed!", the cancel text or the reason
    // the run did not start, with the counts when a job did not end "OK".
    QString text() const;
};

// The conversion run: every job of the list through the encoder, with the progress timer,
// cancel and the completion step. It talks to the window only through RunContext and its
// signals, so tests drive it without one.
//
// Its states: Idle until a run starts; Preparing while it reads the settings and readies a
// job; Encoding while encoders work on jobs; Stopping while a cancelled run stops its encoders;
// Ended once it has told its end (a new run may start then). The run keeps the jobs in progress
// in a list, each with its own encoder; one place ends a job, one place ends the run.
class ConversionRun : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Preparing, Encoding, Stopping, Ended };
    Q_ENUM(State)
    static constexpr int kProgressIntervalMs = 1000;
    // Under this much free space on the output folder's disk the run pauses.
    static constexpr qint64 kLowDiskBytes = 1024LL * 1024 * 1024;
    // Every this many progress ticks the disk is checked while jobs run.
    static constexpr int kDiskCheckTicks = 5;

    explicit ConversionRun(RunContext& context, QObject* parent = nullptr);
    ~ConversionRun() override;

    // The whole run; returns when it has ended or was cancelled. The window stays alive
    // inside: the wait for the encoders is a local event loop.
    void run();
    // The Cancel button: the run stops its encoders and ends.
    void requestCancel();
    // The Pause button: every encoder stops where it is (its process group is stopped), no job
    // starts and the clock stands still, until resume. False when there is no run to pause.
    bool pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Ends one job as "Cancel" and goes on with the others: a running job's encoder is stopped
    // and its output removed, a waiting job is skipped. False for a row that is neither.
    bool stopJob(int row);
    // Whether the row's job is in the encoder's hands, and whether it waits for its turn.
    bool isJobRunning(int row) const;
    bool isJobWaiting(int row) const;
    // A row added during the run has its times now: it may start when its turn comes.
    void jobBecameReady();
    // The program ends during a run: the encoders are told to stop and the run ends without
    // a message or a completion step.
    void abandon();
    State state() const { return m_state; }
    bool isRunning() const;
    // How many jobs are in the encoders' hands now.
    int runningJobCount() const { return static_cast<int>(m_active.size()); }
    // The process id of the latest job's encoder; 0 when it could not be started or before the
    // first job.
    qint64 encoderProcessId() const;

    // Each tick of the progress timer counts as one second of the job's time; a shorter
    // interval only makes the seconds pass faster.
    void setProgressInterval(int ms) { m_progressTimer.setInterval(ms); }

signals:
    void stateChanged(ConversionRun::State state);
    void runningChanged(bool running);
    void panelVisibleChanged(bool visible);
    void busyChanged(bool busy);
    void totalProgressChanged(int percent);
    void trackProgressChanged(int percent);
    void jobCaptionChanged(const QString& caption);
    void elapsedTextChanged(const QString& text);
    // The estimate of the time left; empty while there is none.
    void timeLeftTextChanged(const QString& text);
    void cancelRequested();
    void pausedChanged(bool paused);
    // The run paused by itself for this reason (a nearly full disk); the window tells it.
    void pausedBecause(const QString& why);
    // A job has ended: how, and for a failed one why.
    void jobEnded(int row, JobOutcome outcome, const QString& reason);
    // The run has ended, or could not start. Emitted before the completion step opens the
    // output folder; the window tells the person.
    void runEnded(const RunSummary& summary);

private:
    enum class StopRequest { None, Cancel, Abandon };
    // A job ready for its encoder.
    struct PreparedJob {
        QString caption;
        QString output;
        QString policyOutput; // the name the existing-file policy alone gives
        EncoderCommand command;
        bool soundOnly = false;
        qint32 durationSeconds = 0;
        qint64 expectedBytes = 0; // the output's size to expect; 0 when it cannot be known
    };
    // A job its encoder works on.
    struct ActiveJob {
        int row = -1;
        PreparedJob prepared;
        std::unique_ptr<ToolProcess> encoder;
        // What the encoder says about its output: its private folder, the name it wrote.
        std::unique_ptr<EncoderReport> report;
        qint64 elapsedSeconds = 0;
        int statsSlot = 0; // which statistics file its encoder writes (StatsFileName)
        int limit = 1;     // how many jobs may run at once beside it
        ~ActiveJob();
    };
    void setState(State state);
    // Starts the next jobs in list order while fewer run than they allow.
    void startJobs();
    // Holds the lock that keeps the computer awake, saying how many videos the run converts.
    void keepAwake();
    // Readies the job and starts its encoder; a job that cannot start has ended.
    void startJob(int row, int limit);
    int freeStatsSlot() const;
    // How many jobs may run at once with the next job, by the profile chosen now.
    int jobsAtOnceNow() const;
    void releaseOutput(const QString& output);
    // A job ready for its encoder, or why it cannot be converted.
    std::variant<PreparedJob, QString> prepareJob(int row, const QString& input, int statsSlot);
    QString outputFailure(const QString& output) const;
    bool isRunOutput(const QString& output) const;
    // Waits until a job ends, a row becomes ready or a stop is asked for.
    void waitForJobEnd();
    // Whether the next row to start waits for its probe.
    bool nextJobWaitsForItsTimes() const;
    void onEncoderEnded(ActiveJob& job);
    void stopEncoders();
    // The one place a job ends: its row, the counts and the total bar.
    void endJob(int row, JobOutcome outcome, const QString& reason = QString());
    // Takes a job out of those in progress; its encoder's object goes.
    std::unique_ptr<ActiveJob> takeActiveJob(int row);
    // A job that failed on a full disk waits again, uncounted, for its second turn.
    void endJobForRetry(int row);
    // The one place a run ends.
    void endRun(RunSummary::Ending ending);
    void onProgressTick();

    RunContext& m_context;
    QTimer m_progressTimer;
    // The wait for a job's end, while the run waits.
    QEventLoop* m_wait = nullptr;
    State m_state = State::Idle;
    StopRequest m_stopRequest = StopRequest::None;
    // The jobs in progress, each with its encoder.
    std::vector<std::unique_ptr<ActiveJob>> m_active;
    QString m_outputFolder;
    // The job list's files as they were when the run started, for the check that no output
    // replaces one of them.
    QList<std::pair<FileIdentity, QString>> m_listedFiles;
    bool m_overwriteExistingFiles = false;
    // The outputs this run has written, which no later job of it replaces.
    QStringList m_runOutputs;
    double m_threads = 0;
    qint64 m_lastEncoderProcessId = 0;
    void setPaused(bool paused);
    // Pauses the run when the output folder's disk is nearly full, or has less room than the
    // running jobs still need; true when it did.
    bool pauseOnFullDisk();
    // What the running jobs' outputs still need of the disk, where their sizes are known.
    qint64 bytesStillNeeded() const;
    // This run's outcomes so far.
    int m_converted = 0;
    int m_failed = 0;
    int m_cancelled = 0;
    // The next row to start; the rows from it on wait for their turn.
    int m_nextRow = 0;
    // Waiting rows a person skipped.
    QList<int> m_skipped;
    // Rows whose encoder failed on a full disk: each runs once more after the resume.
    QList<int> m_retryRows;
    QList<int> m_retried;
    int m_ticks = 0;
    // Rows converted by an earlier run, which this one leaves as they are.
    QList<int> m_doneBefore;
    // "Jobs at once" as stored (0: Auto) and the machine's cores.
    bool m_paused = false;
    // The count of videos the lock that keeps the computer awake was taken for.
    int m_awakeForVideos = 0;
    int m_jobsSetting = 0;
    int m_cores = 1;
};

} // namespace vidora
