#include "engine/ConversionRun.h"

#include "base/TextValues.h"
#include "engine/ConversionProgress.h"
#include "engine/OutputPath.h"
#include "engine/RunReport.h"
#include "launcher/OutputFiles.h"
#include "launcher/OutputReport.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ToolProcesses.h"
#include "profiles/Catalogue.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
    // Statuses and reasons of an earlier run would read as this run's.
    for (int row = 0; row < m_context.jobCount(); ++row)
        m_context.setJobStatus(row, JobStatus::None, QString());
    emit panelVisibleChanged(true);
    emit busyChanged(true);

    // The list is locked while the run goes on: its files and clip lengths are known now.
    m_listedFiles.clear();
    m_runOutputs.clear();
    m_laterJobsSeconds = 0;
    for (int row = 0; row < m_context.jobCount(); ++row) {
        if (const auto identity = fileIdentity(m_context.jobPath(row)))
            m_listedFiles.append({*identity, m_context.jobPath(row)});
        m_laterJobsSeconds += clipSeconds(m_context, row);
    }
    m_overwriteExistingFiles = settings.overwriteExistingFiles();
    // The count goes to the encoder as stored; one far outside any machine's is taken as the
    // nearest sensible one.
    m_threads = std::clamp(settings.threadCount(), -1024.0, 1024.0);

    // One job at a time: the next starts when the one before has ended.
    const int rows = m_context.jobCount();
    for (int row = 0; row < rows && m_stopRequest == StopRequest::None; ++row) {
        setState(State::Preparing);
        startJob(row);
        waitForEncoders();
    }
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

void ConversionRun::startJob(int row) {
    // From here on this job's clip is the current one, no longer a later one.
    m_laterJobsSeconds -= clipSeconds(m_context, row);
    emit trackProgressChanged(0);
    emit timeLeftTextChanged(QString());
    const QString input = m_context.jobPath(row);
    // A file deleted, or replaced by a folder, since it was added fails its own job only.
    if (!QFileInfo(input).isFile()) {
        endJob(row, JobOutcome::Failed, QString::fromUtf16(FailureReason::InputGone));
        return;
    }
    auto prepared = prepareJob(row, input);
    // A job that cannot be prepared fails, and the run goes on with the next one.
    if (const QString* why = std::get_if<QString>(&prepared)) {
        endJob(row, JobOutcome::Failed, *why);
        return;
    }
    auto job = std::make_unique<ActiveJob>();
    job->row = row;
    job->report = std::make_unique<EncoderReport>();
    job->prepared = std::get<PreparedJob>(std::move(prepared));
    emit jobCaptionChanged(job->prepared.caption);
    m_context.setJobStatus(row, JobStatus::Processing, QString());

    const QString folder = statsFolder();
    clearStatistics(StatsFileName(folder));
    job->encoder = std::make_unique<ToolProcess>();
    job->encoder->setWorkingDirectory(folder);
    const EncoderCommand& command = job->prepared.command;
    ActiveJob* started = job.get();
    // What the encoder says about its output; the reading ends with the job (endJob).
    connect(started->encoder.get(), &ToolProcess::outputRead, this,
            [started](const QByteArray& piece) { started->report->feed(piece); });
    m_lastEncoderProcessId = job->encoder->start(command.program, command.arguments);
    if (m_lastEncoderProcessId == 0) {
        endJob(row, JobOutcome::Failed,
               QStringLiteral("The encoder could not be started: ") + job->encoder->errorText());
        return;
    }
    connect(started->encoder.get(), &ToolProcess::finished, this,
            [this, started] { onEncoderEnded(*started); });
    m_active.push_back(std::move(job));
    m_progressTimer.start();
    setState(State::Encoding);
}

std::variant<ConversionRun::PreparedJob, QString> ConversionRun::prepareJob(int row,
                                                                            const QString& input) {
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
    encoderJob.threads = m_threads;
    encoderJob.replaceExisting = replaceExisting;
    const auto command = BuildEncoderCommandLine(encoderJob, *options);
    if (!command)
        return failure(QString::fromUtf16(FailureReason::NoProfile));
    job.command = *command;
    job.output = *output;
    job.soundOnly = makesSoundOnly(encoderJob.profileIndex);
    job.caption = QStringLiteral("Progress....") + input + QStringLiteral(" To ") + *output;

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

void ConversionRun::waitForEncoders() {
    // Woken by an encoder's end or by a stop; timers and handlers run meanwhile.
    while (!m_active.empty() && m_stopRequest == StopRequest::None) {
        QEventLoop wait;
        connect(this, &ConversionRun::jobEnded, &wait, &QEventLoop::quit);
        connect(this, &ConversionRun::cancelRequested, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!m_active.empty())
        stopEncoders();
}

void ConversionRun::onEncoderEnded(ActiveJob& job) {
    // An encoder that ends while it is being stopped ends its job there.
    if (m_state == State::Stopping)
        return;
    ToolProcess& encoder = *job.encoder;
    encoder.readPending();
    if (!encoder.succeeded()) {
        removeLeftoverOutput(job.prepared.output, job.report->privateFolder());
        endJob(job.row, JobOutcome::Failed,
               encoderFailureText(encoder.exitCode(), encoder.crashed(), encoder.errorTail(),
                                  job.prepared.soundOnly));
        return;
    }
    const QString written = job.report->writtenAs(job.prepared.output);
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
    }
    while (!m_active.empty())
        endJob(m_active.front()->row, JobOutcome::Cancelled);
}

void ConversionRun::endJob(int row, JobOutcome outcome, const QString& reason) {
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
    if (m_active.empty())
        m_progressTimer.stop();
    m_context.setJobStatus(row, statusOf(outcome), reason);
    switch (outcome) {
    case JobOutcome::Succeeded:
        ++m_converted;
        emit trackProgressChanged(100);
        emit timeLeftTextChanged(QString());
        emit totalProgressChanged(totalPercent(m_converted, m_context.jobCount()));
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
    emit jobEnded(row, outcome, reason);
}

void ConversionRun::endRun(RunSummary::Ending ending) {
    m_progressTimer.stop();
    if (ending == RunSummary::Ending::Completed)
        emit totalProgressChanged(100);
    emit busyChanged(false);
    if (ending == RunSummary::Ending::Completed && Settings().shutDownAfterRun())
        desktop().powerOff();
    RunSummary summary;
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
    // The bar and the estimate follow the first job in progress.
    ActiveJob& job = *m_active.front();
    ++job.elapsedSeconds;
    emit elapsedTextChanged(secondsToTimeText(job.elapsedSeconds));
    const QString line = ReadLastLineOfFile(StatsFileName(statsFolder()));
    const double encoded = encodedSecondsOfStatsLine(line);
    const qint32 duration = job.prepared.durationSeconds;
    // A zero duration leaves the bar as it is.
    if (const auto percent = trackPercent(encoded, duration))
        emit trackProgressChanged(*percent);
    const double clip = duration;
    const auto jobLeft = secondsLeft(encoded, job.elapsedSeconds, clip, clip - encoded);
    const auto runLeft =
        secondsLeft(encoded, job.elapsedSeconds, clip, clip - encoded + m_laterJobsSeconds);
    emit timeLeftTextChanged(timeLeftText(jobLeft, runLeft));
}

} // namespace vidora
