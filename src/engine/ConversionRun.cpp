#include "engine/ConversionRun.h"

#include "base/TextValues.h"
#include "engine/ConversionProgress.h"
#include "engine/ExpectedSize.h"
#include "engine/OutputPath.h"
#include "engine/RunReport.h"
#include "launcher/OutputFiles.h"
#include "launcher/OutputReport.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ToolProcesses.h"
#include "profiles/Catalogue.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <limits>

namespace vidora {

namespace {

// A folder as the command line names it: without its trailing "/", but for "/".
QString commandLineFolder(QString folder) {
    if (folder.size() > 1)
        folder.chop(1);
    return folder;
}

QString programFolder() {
    return commandLineFolder(AppFolder());
}

// Where the statistics file goes: the program folder unless it is read-only.
QString statsFolder() {
    return commandLineFolder(AppDataFolder());
}

// A job's clip length in seconds, or 0 when its times are not times.
double clipSeconds(const RunContext& context, int row) {
    const auto start = timeTextToSeconds(context.jobStart(row));
    const auto end = timeTextToSeconds(context.jobEnd(row));
    return start && end && *end > *start ? static_cast<double>(*end - *start) : 0;
}

// The statistics file starts empty for every job, so the bar never shows an earlier job's
// last line.
void clearStatistics(const QString& path) {
    if (!QFile::remove(path) && QFile::exists(path)) {
        QFile file(path);
        // Failing here only means the first tick may read an old line.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.close();
    }
}

// A job of a file whose length the probe could not tell (0:00:00), left untrimmed, converts
// the whole file: any length asked for would cut it.
bool convertsWholeFile(std::optional<qint64> length, qint64 start, qint64 end) {
    return (!length || *length == 0) && start == 0 && end == 0;
}

} // namespace

// What the encoder says about the job's output as it runs (OutputReport.h).
class EncoderReport {
public:
    void feed(const QByteArray& piece) {
        m_reader.feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    }
    QString privateFolder() const { return decoded(m_reader.privateFolder()); }
    int pass() const { return m_reader.pass(); }
    int passes() const { return m_reader.passes(); }
    // The final name the output got, in the folder of the name asked for.
    QString writtenAs(const QString& asked) const {
        if (m_reader.writtenAs().empty())
            return asked;
        return asked.left(asked.size() - QFileInfo(asked).fileName().size()) +
               decoded(m_reader.writtenAs());
    }

private:
    static QString decoded(const std::string& name) {
        return QFile::decodeName(QByteArray::fromStdString(name));
    }
    OutputReportReader m_reader;
};

int jobsAtOnceFor(int stored, bool severalCores, int cores) {
    if (stored > 0)
        return stored;
    cores = std::max(cores, 1);
    return severalCores ? std::max(cores / 4, 1) : cores;
}

QString RunSummary::text() const {
    switch (ending) {
    case Ending::Completed:
        return runEndText(QStringLiteral("Conversion completed!"), converted, failed, cancelled);
    case Ending::Cancelled:
    case Ending::Abandoned:
        return runEndText(QStringLiteral("Conversion Canceled by the user!"), converted, failed,
                          cancelled);
    case Ending::Refused:
        return reason;
    }
    return reason;
}

ConversionRun::ConversionRun(RunContext& context, QObject* parent)
    : QObject(parent), m_context(context) {
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &ConversionRun::onProgressTick);
}

ConversionRun::~ConversionRun() = default;

ConversionRun::ActiveJob::~ActiveJob() = default;

qint64 ConversionRun::encoderProcessId() const {
    return m_lastEncoderProcessId;
}

bool ConversionRun::isRunning() const {
    return m_state == State::Preparing || m_state == State::Encoding || m_state == State::Stopping;
}

void ConversionRun::setState(State state) {
    if (m_state == state)
        return;
    const bool wasRunning = isRunning();
    m_state = state;
    emit stateChanged(state);
    if (isRunning() != wasRunning)
        emit runningChanged(isRunning());
}

void ConversionRun::requestCancel() {
    // Only a run in progress has anything to cancel; an abandoned run stays abandoned.
    if (!isRunning() || m_stopRequest == StopRequest::Abandon)
        return;
    m_stopRequest = StopRequest::Cancel;
    emit cancelRequested();
}

bool ConversionRun::pause() {
    if (!isRunning() || m_state == State::Stopping || m_stopRequest != StopRequest::None)
        return false;
    if (m_paused)
        return true;
    for (const auto& job : m_active)
        job->encoder->pause();
    m_progressTimer.stop();
    setPaused(true);
    return true;
}

void ConversionRun::resume() {
    if (!m_paused)
        return;
    for (const auto& job : m_active)
        job->encoder->resume();
    if (!m_active.empty())
        m_progressTimer.start();
    setPaused(false);
}

void ConversionRun::setPaused(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void ConversionRun::abandon() {
    if (!isRunning())
        return;
    m_stopRequest = StopRequest::Abandon;
    emit cancelRequested();
}

void ConversionRun::run() {
    if (isRunning() || m_context.jobCount() == 0)
        return;
    // The settings are read once, before the first job. Without a folder to write into the run
    // does not start.
    const Settings settings;
    const QString outputFolder = settings.outputFolderOrVideos();
    QString refusal;
    if (outputFolder.isEmpty())
        refusal = QString::fromUtf16(kNoHomeFolderText);
    else if (const QString why = makeFolderWithParents(outputFolder); !why.isEmpty())
        refusal = QStringLiteral("The output folder %1 cannot be made: %2").arg(outputFolder, why);
    if (!refusal.isEmpty()) {
        RunSummary summary;
        summary.ending = RunSummary::Ending::Refused;
        summary.reason = refusal;
        emit runEnded(summary);
        return;
    }

    m_outputFolder = outputFolder;
    m_stopRequest = StopRequest::None;
    m_converted = m_failed = m_cancelled = 0;
    setState(State::Preparing);
    // A run converts the rows not yet converted; when every row is, it converts them all again.
    // Statuses and reasons of an earlier run would read as this run's.
    m_doneBefore.clear();
    for (int row = 0; row < m_context.jobCount(); ++row)
        if (m_context.jobStatus(row) == JobStatus::Succeeded)
            m_doneBefore.append(row);
    if (m_doneBefore.size() == m_context.jobCount())
        m_doneBefore.clear();
    for (int row = 0; row < m_context.jobCount(); ++row)
        if (!m_doneBefore.contains(row))
            m_context.setJobStatus(row, JobStatus::None, QString());
    emit panelVisibleChanged(true);
    emit busyChanged(true);
    // The computer stays awake while the run goes on.
    m_awakeForVideos = 0;
    keepAwake();

    // The list's files as they are now; rows added later join the check when they start.
    m_listedFiles.clear();
    for (int row = 0; row < m_context.jobCount(); ++row)
        if (const auto identity = fileIdentity(m_context.jobPath(row)))
            m_listedFiles.append({*identity, m_context.jobPath(row)});
    m_runOutputs.clear();
    m_skipped.clear();
    m_retryRows.clear();
    m_retried.clear();
    m_ticks = 0;
    m_nextRow = 0;
    m_overwriteExistingFiles = settings.overwriteExistingFiles();
    // The count goes to the encoder as stored; one far outside any machine's is taken as the
    // nearest sensible one.
    m_threads = std::clamp(settings.threadCount(), -1024.0, 1024.0);
    m_jobsSetting = settings.jobsAtOnce();
    m_cores = std::max(QThread::idealThreadCount(), 1);

    // The next job starts, in list order, while fewer run than it allows.
    while (m_stopRequest == StopRequest::None) {
        startJobs();
        if (m_active.empty() && !m_paused && m_retryRows.isEmpty() &&
            m_nextRow >= m_context.jobCount())
            break;
        waitForJobEnd();
    }
    if (!m_active.empty())
        stopEncoders();
    switch (m_stopRequest) {
    case StopRequest::None:
        endRun(RunSummary::Ending::Completed);
        break;
    case StopRequest::Cancel:
        endRun(RunSummary::Ending::Cancelled);
        break;
    case StopRequest::Abandon:
        endRun(RunSummary::Ending::Abandoned);
        break;
    }
}

bool ConversionRun::pauseOnFullDisk() {
    if (m_paused)
        return false;
    const qint64 free = diskSpace().freeBytes(m_outputFolder);
    const qint64 needed = bytesStillNeeded();
    if (free < 0 || free >= std::max(kLowDiskBytes, needed))
        return false;
    if (!pause())
        return false;
    constexpr qint64 mebibyte = 1024 * 1024;
    QString state = QStringLiteral("The disk of the output folder is nearly full: %1 MB free")
                        .arg(free / mebibyte);
    if (free >= kLowDiskBytes)
        state += QStringLiteral(", and the jobs running need about %1 MB more")
                     .arg((needed + mebibyte - 1) / mebibyte);
    emit pausedBecause(state + u". Free some space, then press Resume.");
    return true;
}

qint64 ConversionRun::bytesStillNeeded() const {
    qint64 needed = 0;
    for (const auto& job : m_active) {
        if (job->prepared.expectedBytes <= 0)
            continue;
        // What the encoder wrote so far lies in its private folder; a link there is not its.
        qint64 written = 0;
        if (const QString folder = job->report->privateFolder(); !folder.isEmpty())
            for (const QFileInfo& file :
                 QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
                written += file.size();
        needed += std::max<qint64>(job->prepared.expectedBytes - written, 0);
    }
    return needed;
}

void ConversionRun::keepAwake() {
    const int videos = m_context.jobCount() - static_cast<int>(m_doneBefore.size());
    if (videos == m_awakeForVideos)
        return;
    m_awakeForVideos = videos;
    desktop().inhibitSleep(videos == 1 ? QStringLiteral("Converting 1 video")
                                       : QStringLiteral("Converting %1 videos").arg(videos));
}

void ConversionRun::startJobs() {
    // Rows added since say so in the lock that keeps the computer awake.
    keepAwake();
    // A job that failed on a full disk goes first once the run goes on.
    while (!m_paused && m_stopRequest == StopRequest::None && !m_retryRows.isEmpty()) {
        if (pauseOnFullDisk())
            return;
        const int row = m_retryRows.takeFirst();
        setState(State::Preparing);
        startJob(row, jobsAtOnceNow());
    }
    while (!m_paused && m_stopRequest == StopRequest::None && m_nextRow < m_context.jobCount()) {
        const int row = m_nextRow;
        if (m_skipped.contains(row) || m_doneBefore.contains(row)) {
            ++m_nextRow;
            continue;
        }
        if (!m_context.isJobReady(row))
            return;
        const int limit = jobsAtOnceNow();
        // Every job in progress keeps to its own limit too.
        const bool room = std::all_of(m_active.cbegin(), m_active.cend(), [&](const auto& job) {
            return static_cast<int>(m_active.size()) < std::min(job->limit, limit);
        });
        if (!room || pauseOnFullDisk())
            return;
        ++m_nextRow;
        setState(State::Preparing);
        startJob(row, limit);
    }
}

int ConversionRun::jobsAtOnceNow() const {
    const auto values = m_context.optionValues();
    const bool several = usesSeveralCores(Catalogue::profileIndex(m_context.selectedItemNumber()),
                                          values ? values->videoCodec : QString());
    return jobsAtOnceFor(m_jobsSetting, several, m_cores);
}

int ConversionRun::freeStatsSlot() const {
    int slot = 0;
    while (std::any_of(m_active.cbegin(), m_active.cend(),
                       [slot](const auto& job) { return job->statsSlot == slot; }))
        ++slot;
    return slot;
}

void ConversionRun::startJob(int row, int limit) {
    // The panel follows the first job in progress: a job started beside it leaves it alone.
    const bool shownOnPanel = m_active.empty();
    if (shownOnPanel) {
        emit trackProgressChanged(0);
        emit timeLeftTextChanged(QString());
    }
    // A row added since the run started: its file is one of the list's too.
    if (const auto identity = fileIdentity(m_context.jobPath(row)))
        if (std::none_of(m_listedFiles.cbegin(), m_listedFiles.cend(),
                         [&](const auto& listed) { return listed.first == *identity; }))
            m_listedFiles.append({*identity, m_context.jobPath(row)});
    const QString input = m_context.jobPath(row);
    // A file deleted, or replaced by a folder, since it was added fails its own job only.
    if (!QFileInfo(input).isFile()) {
        endJob(row, JobOutcome::Failed, QString::fromUtf16(FailureReason::InputGone));
        return;
    }
    const int slot = freeStatsSlot();
    auto prepared = prepareJob(row, input, slot);
    // A job that cannot be prepared fails, and the run goes on with the next one.
    if (const QString* why = std::get_if<QString>(&prepared)) {
        endJob(row, JobOutcome::Failed, *why);
        return;
    }
    auto job = std::make_unique<ActiveJob>();
    job->row = row;
    job->report = std::make_unique<EncoderReport>();
    job->prepared = std::get<PreparedJob>(std::move(prepared));
    job->statsSlot = slot;
    job->limit = limit;
    if (shownOnPanel)
        emit jobCaptionChanged(job->prepared.caption);
    m_context.setJobStatus(row, JobStatus::Processing, QString());

    const QString folder = statsFolder();
    clearStatistics(StatsFileName(folder, slot));
    job->encoder = std::make_unique<ToolProcess>();
    // Its own process group: a pause stops it and the FFmpeg it runs, never this program.
    job->encoder->setOwnProcessGroup(true);
    job->encoder->setWorkingDirectory(folder);
    const EncoderCommand& command = job->prepared.command;
    ActiveJob* started = job.get();
    // What the encoder says about its output; the reading ends with the job (endJob).
    connect(started->encoder.get(), &ToolProcess::outputRead, this,
            [this, started](const QByteArray& piece) {
                const QString before = started->report->privateFolder();
                started->report->feed(piece);
                if (const QString folder = started->report->privateFolder(); folder != before)
                    m_context.setJobPrivateFolder(
                        started->row, joinPath(QFileInfo(started->prepared.output).path(), folder));
            });
    m_lastEncoderProcessId = job->encoder->start(command.program, command.arguments);
    if (m_lastEncoderProcessId == 0) {
        releaseOutput(job->prepared.output);
        endJob(row, JobOutcome::Failed,
               QStringLiteral("The encoder could not be started: ") + job->encoder->errorText());
        return;
    }
    connect(started->encoder.get(), &ToolProcess::finished, this,
            [this, started] { onEncoderEnded(*started); });
    m_active.push_back(std::move(job));
    if (!m_paused)
        m_progressTimer.start();
    setState(State::Encoding);
}

std::variant<ConversionRun::PreparedJob, QString>
ConversionRun::prepareJob(int row, const QString& input, int statsSlot) {
    PreparedJob job;
    const auto failure = [](const QString& why) { return why; };
    // A stored item number may name no row at all.
    const ProfileRow* selected =
        Catalogue::row(Catalogue::profileIndex(m_context.selectedItemNumber()));
    if (!selected)
        return failure(QString::fromUtf16(FailureReason::NoProfile));
    const QString extension = *selected->extension != '\0'
                                  ? Catalogue::outputExtension(*selected)
                                  : Catalogue::outputExtension(m_context.selectedCaption());
    if (extension.isEmpty())
        return failure(QStringLiteral("The selected profile is a family heading; choose one of "
                                      "its profiles."));
    const auto values = m_context.optionValues();
    const auto options = values ? JobOptions::fromValues(*values) : std::nullopt;
    if (!options)
        return failure(QStringLiteral("\"Audio Bitrate\" and \"Audio Channel\" must be numbers."));

    auto output = outputPathFor(input, m_outputFolder, extension, m_overwriteExistingFiles,
                                directoryEntryExists);
    if (!output)
        return failure(QStringLiteral("The input file name has no extension."));
    job.policyOutput = *output;
    // The policy replaces files from before the run, never an output of this run.
    bool replaceExisting = m_overwriteExistingFiles;
    if (isRunOutput(*output)) {
        replaceExisting = false;
        output =
            outputPathFor(input, m_outputFolder, extension, false, [this](const QString& path) {
                return directoryEntryExists(path) || isRunOutput(path);
            });
    }
    if (const QString why = outputFailure(*output); !why.isEmpty())
        return failure(why);

    const QString startText = m_context.jobStart(row);
    const QString endText = m_context.jobEnd(row);
    const QString lengthText = m_context.jobVideoTime(row);
    // The probe found no length: nothing in the file it could play.
    if (endText.trimmed().isEmpty() && lengthText.trimmed().isEmpty())
        return failure(QString::fromUtf16(FailureReason::NoMedia));
    const auto start = timeTextToSeconds(startText);
    const auto end = timeTextToSeconds(endText);
    constexpr qint64 limit = std::numeric_limits<qint32>::max() - 1;
    if (!start || !end || *start > limit || *end > limit)
        return failure(QStringLiteral("The job's start or end is not a time."));
    const auto startSeconds = static_cast<qint32>(*start);
    job.durationSeconds = static_cast<qint32>(*end - *start);
    // The list's times are whole seconds, the file's length is not (3.448 s reads 0:00:03, a
    // clip under half a second 0:00:00): a job that ends at the file's end is given one second
    // more, so the encoder goes on to the file's true end.
    const auto length = timeTextToSeconds(lengthText);
    const bool toTheEnd = length && *end >= *length;

    EncoderJob encoderJob;
    encoderJob.profileIndex = Catalogue::profileIndex(m_context.selectedItemNumber());
    encoderJob.inputPath = input;
    encoderJob.startSeconds = startSeconds;
    encoderJob.durationSeconds = job.durationSeconds + (toTheEnd ? 1 : 0);
    encoderJob.wholeFile = convertsWholeFile(length, *start, *end);
    encoderJob.outputPath = *output;
    encoderJob.programFolder = programFolder();
    encoderJob.statsFolder = statsFolder();
    encoderJob.statsSlot = statsSlot;
    encoderJob.threads = m_threads;
    encoderJob.replaceExisting = replaceExisting;
    const auto command = BuildEncoderCommandLine(encoderJob, *options);
    if (!command)
        return failure(QString::fromUtf16(FailureReason::NoProfile));
    job.command = *command;
    job.output = *output;
    job.soundOnly = makesSoundOnly(encoderJob.profileIndex);
    if (const auto size = expectedSize(encoderJob.profileIndex, *values,
                                       SizeFacts::ofJob(startText, endText, lengthText, input)))
        job.expectedBytes = static_cast<qint64>(size->bytes);
    job.caption = QStringLiteral("Progress....") + input + QStringLiteral(" To ") + *output;
    // The name is this job's from now on: no job of the run started beside it takes it.
    m_runOutputs.append(*output);

    return job;
}

QString ConversionRun::outputFailure(const QString& output) const {
    const QString folder = QFileInfo(output).absolutePath();
    if (!QFileInfo(folder).isDir() || !canWrite(folder))
        return QString::fromUtf16(FailureReason::FolderNotWritable) + u": " + folder;
    if (!outputNameFits(output))
        return QString::fromLatin1(OutputNameTooLongWords);
    // No file of the list is ever replaced, whichever job it belongs to and however it is
    // spelled (a link, "..", another folder's name for it).
    const auto identity = fileIdentity(output);
    if (!identity)
        return {};
    for (const auto& [listedIdentity, listed] : m_listedFiles) {
        if (listedIdentity == *identity)
            return QStringLiteral("The output would replace %1, a file of the job list.")
                .arg(listed);
    }
    return {};
}

bool ConversionRun::isRunOutput(const QString& output) const {
    return std::any_of(m_runOutputs.cbegin(), m_runOutputs.cend(), [&](const QString& written) {
        return written == output || sameExistingFile(written, output);
    });
}

void ConversionRun::releaseOutput(const QString& output) {
    m_runOutputs.removeOne(output);
}

void ConversionRun::waitForJobEnd() {
    // Woken by a job's end, a row that became ready, a resume or a stop; timers and handlers
    // run meanwhile.
    if ((m_active.empty() && !m_paused && !nextJobWaitsForItsTimes()) ||
        m_stopRequest != StopRequest::None)
        return;
    QEventLoop wait;
    connect(this, &ConversionRun::jobEnded, &wait, &QEventLoop::quit);
    connect(this, &ConversionRun::pausedChanged, &wait, &QEventLoop::quit);
    connect(this, &ConversionRun::cancelRequested, &wait, &QEventLoop::quit);
    m_wait = &wait;
    wait.exec();
    m_wait = nullptr;
}

bool ConversionRun::nextJobWaitsForItsTimes() const {
    return m_nextRow < m_context.jobCount() && !m_context.isJobReady(m_nextRow);
}

void ConversionRun::jobBecameReady() {
    if (m_wait)
        m_wait->quit();
}

bool ConversionRun::isJobRunning(int row) const {
    return isRunning() && std::any_of(m_active.cbegin(), m_active.cend(),
                                      [row](const auto& job) { return job->row == row; });
}

bool ConversionRun::isJobWaiting(int row) const {
    return isRunning() && m_stopRequest == StopRequest::None && row >= m_nextRow &&
           row < m_context.jobCount() && !m_skipped.contains(row) && !m_doneBefore.contains(row);
}

bool ConversionRun::stopJob(int row) {
    if (isJobWaiting(row)) {
        m_skipped.append(row);
        endJob(row, JobOutcome::Cancelled);
        return true;
    }
    if (!isJobRunning(row) || m_state == State::Stopping)
        return false;
    const auto found = std::find_if(m_active.begin(), m_active.end(),
                                    [row](const auto& job) { return job->row == row; });
    ActiveJob& job = **found;
    // Its end is this stop's, not the encoder's own.
    disconnect(job.encoder.get(), &ToolProcess::finished, this, nullptr);
    job.encoder->stop();
    // The last step of the stop is a kill, so the wait has its end.
    job.encoder->waitForEnd(3 * ToolProcess::StopStepMs);
    job.encoder->readPending();
    removeLeftoverOutput(job.prepared.output, job.report->privateFolder());
    releaseOutput(job.prepared.output);
    endJob(row, JobOutcome::Cancelled);
    return true;
}

void ConversionRun::onEncoderEnded(ActiveJob& job) {
    // An encoder that ends while it is being stopped ends its job there.
    if (m_state == State::Stopping)
        return;
    ToolProcess& encoder = *job.encoder;
    encoder.readPending();
    if (!encoder.succeeded()) {
        removeLeftoverOutput(job.prepared.output, job.report->privateFolder());
        releaseOutput(job.prepared.output);
        // A full disk: the run pauses and the job runs once more after the resume.
        if (encoder.errorTail().contains("No space left on device") &&
            !m_retried.contains(job.row) && m_stopRequest == StopRequest::None) {
            const int row = job.row;
            m_retried.append(row);
            m_retryRows.append(row);
            endJobForRetry(row);
            if (pause())
                emit pausedBecause(QStringLiteral(
                    "The disk of the output folder is full. Free some space, then press Resume."));
            return;
        }
        endJob(job.row, JobOutcome::Failed,
               encoderFailureText(encoder.exitCode(), encoder.crashed(), encoder.errorTail(),
                                  job.prepared.soundOnly));
        return;
    }
    const QString written = job.report->writtenAs(job.prepared.output);
    if (written != job.prepared.output)
        m_runOutputs.append(written);
    // Another name than the policy gives: the name was taken meanwhile or by this run.
    endJob(job.row, JobOutcome::Succeeded,
           written == job.prepared.policyOutput
               ? QString()
               : QStringLiteral("Written as ") + QFileInfo(written).fileName());
}

void ConversionRun::stopEncoders() {
    setState(State::Stopping);
    m_progressTimer.stop();
    // Each encoder is told to stop in steps (its quit key, terminate, kill) until it has ended.
    for (const auto& job : m_active)
        job->encoder->stop();
    for (const auto& job : m_active) {
        // A cancelled run ends once its encoders have: the last step is a kill, so the wait has
        // its end. The program's end does not wait; the encoders end with the program.
        if (m_stopRequest == StopRequest::Cancel)
            job->encoder->waitForEnd(3 * ToolProcess::StopStepMs);
        job->encoder->readPending();
        // Removing what it left while the encoder still closes its file is harmless: it
        // writes on into a file without a name.
        removeLeftoverOutput(job->prepared.output, job->report->privateFolder());
        releaseOutput(job->prepared.output);
    }
    while (!m_active.empty())
        endJob(m_active.front()->row, JobOutcome::Cancelled);
}

std::unique_ptr<ConversionRun::ActiveJob> ConversionRun::takeActiveJob(int row) {
    const auto active = std::find_if(m_active.begin(), m_active.end(),
                                     [row](const auto& job) { return job->row == row; });
    std::unique_ptr<ActiveJob> job;
    if (active != m_active.end()) {
        job = std::move(*active);
        m_active.erase(active);
        // The encoder's object goes once its own signal has been handled; an encoder told to
        // stop as the program ends reports to nobody.
        disconnect(job->encoder.get(), nullptr, this, nullptr);
        job->encoder.release()->deleteLater();
    }
    if (m_active.empty() || m_paused)
        m_progressTimer.stop();
    return job;
}

void ConversionRun::endJobForRetry(int row) {
    takeActiveJob(row);
    m_context.setJobStatus(row, JobStatus::None, QString());
}

void ConversionRun::endJob(int row, JobOutcome outcome, const QString& reason) {
    const bool wasOnPanel = !m_active.empty() && m_active.front()->row == row;
    const std::unique_ptr<ActiveJob> job = takeActiveJob(row);
    m_context.setJobStatus(row, statusOf(outcome), reason);
    switch (outcome) {
    case JobOutcome::Succeeded:
        ++m_converted;
        emit trackProgressChanged(100);
        emit timeLeftTextChanged(QString());
        emit totalProgressChanged(totalPercent(
            m_converted, m_context.jobCount() - static_cast<int>(m_doneBefore.size())));
        break;
    case JobOutcome::Failed:
        ++m_failed;
        if (job) {
            emit trackProgressChanged(100);
            emit timeLeftTextChanged(QString());
        }
        break;
    case JobOutcome::Cancelled:
        ++m_cancelled;
        break;
    }
    // The panel goes on with the job started first of those still running.
    if (job && wasOnPanel && !m_active.empty())
        emit jobCaptionChanged(m_active.front()->prepared.caption);
    emit jobEnded(row, outcome, reason);
}

void ConversionRun::endRun(RunSummary::Ending ending) {
    m_progressTimer.stop();
    setPaused(false);
    if (ending == RunSummary::Ending::Completed)
        emit totalProgressChanged(100);
    emit busyChanged(false);
    // The lock goes first: it would hold back the run's own suspend.
    desktop().allowSleep();
    // What the person asked to follow happens only after a run that was not cancelled.
    const WhenDone after =
        ending == RunSummary::Ending::Completed ? Settings().whenDone() : WhenDone::Nothing;
    if (after == WhenDone::PowerOff)
        desktop().powerOff();
    else if (after == WhenDone::Suspend)
        desktop().suspend();
    RunSummary summary;
    summary.quitProgram = after == WhenDone::Quit;
    summary.ending = ending;
    summary.converted = m_converted;
    summary.failed = m_failed;
    summary.cancelled = m_cancelled;
    emit runEnded(summary);
    // The panel goes back to its idle state: bars at 0, no time left, hidden.
    emit trackProgressChanged(0);
    emit totalProgressChanged(0);
    emit timeLeftTextChanged(QString());
    emit panelVisibleChanged(false);
    if (ending == RunSummary::Ending::Completed)
        desktop().openFolder(m_outputFolder);
    setState(State::Ended);
}

void ConversionRun::onProgressTick() {
    if (m_active.empty())
        return;
    // The disk is watched while jobs write to it.
    if (++m_ticks % kDiskCheckTicks == 0 && pauseOnFullDisk())
        return;
    const QString folder = statsFolder();
    // Every job's row shows its own progress; the bar and the estimate follow the first job
    // in progress.
    double firstEncoded = 0;
    // The clip seconds still to encode: of the jobs in progress, then of those not yet started.
    double leftSeconds = 0;
    for (const auto& each : m_active) {
        ++each->elapsedSeconds;
        const qint32 duration = each->prepared.durationSeconds;
        // A job in two passes fills its bar once: each pass is half of it.
        const double encoded = encodedSecondsOverPasses(
            encodedSecondsOfStatsLine(ReadLastLineOfFile(StatsFileName(folder, each->statsSlot))),
            duration, each->report->pass(), each->report->passes());
        leftSeconds += std::max(duration - encoded, 0.0);
        // A zero duration leaves the bar as it is.
        const auto percent = trackPercent(encoded, duration);
        if (percent)
            m_context.setJobProgress(each->row, *percent);
        if (each != m_active.front())
            continue;
        firstEncoded = encoded;
        emit elapsedTextChanged(secondsToTimeText(each->elapsedSeconds));
        if (percent)
            emit trackProgressChanged(*percent);
    }
    for (int row = m_nextRow; row < m_context.jobCount(); ++row)
        if (!m_skipped.contains(row) && !m_doneBefore.contains(row))
            leftSeconds += clipSeconds(m_context, row);
    // At the first job's pace, with as many jobs at a time as run now.
    const ActiveJob& first = *m_active.front();
    const double clip = first.prepared.durationSeconds;
    const auto jobLeft = secondsLeft(firstEncoded, first.elapsedSeconds, clip, clip - firstEncoded);
    auto runLeft = secondsLeft(firstEncoded, first.elapsedSeconds, clip,
                               leftSeconds / static_cast<double>(m_active.size()));
    if (jobLeft && runLeft)
        runLeft = std::max(*runLeft, *jobLeft);
    emit timeLeftTextChanged(timeLeftText(jobLeft, runLeft));
}

} // namespace vidora
