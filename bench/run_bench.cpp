// What the conversion run costs beyond the encoder itself, and what one progress tick costs.
//
//   run_bench job PROGRAM_FOLDER CLIP OUTPUT_FOLDER ROUNDS
//     Converts CLIP with the "Apple iPad MPEG-4 Movie(*.mp4)" profile, once by starting the
//     encoder command directly and once through the conversion run, alternating for ROUNDS
//     rounds. Prints both wall times, their ratio (target <= 1.03) and the CPU time the program
//     itself spent during the run as a share of the run's wall time (target <= 1%).
//   run_bench batch PROGRAM_FOLDER OUTPUT_FOLDER ROUNDS SECONDS CLIP...
//     Converts the clips (each SECONDS long) with the first MP3 profile through one run with
//     "Jobs at once" 2 and one with 1, alternating for ROUNDS rounds. Prints both wall times,
//     their ratio (target <= 0.6 on two cores) and the program's own CPU as a share of the wall
//     time (target < 1%).
//   run_bench fits PROGRAM_FOLDER CLIP OUTPUT_FOLDER ITEM...
//     Converts the whole CLIP through the conversion run with each "fits" row (chooser item
//     number) and prints the output's size in MB (of 10^6 bytes) against the row's window
//     (96 % to 100 % of the target), and its picture size and frame rate against the source's.
//   run_bench cut PROGRAM_FOLDER CLIP OUTPUT_FOLDER START END ROUNDS ITEM ITEM
//     Converts CLIP trimmed to START-END (time texts) through the conversion run with the
//     first row and with the second, alternating for ROUNDS rounds, and prints where each
//     output starts in the source (its length), both wall times and the ratio first/second
//     (target <= 1/20 for a copying row against an encoding one).
//   run_bench tick PROGRAM_FOLDER TICKS
//     Times what a progress tick does with the statistics file (read its last line, take the
//     encoded seconds and the bar from it) against a 1 KB and a 200 MB file, side by side, and
//     prints the ratio (target <= 2).

#include "engine/ConversionProgress.h"
#include "engine/ConversionRun.h"
#include "engine/EncoderCommandLine.h"
#include "platform/Desktop.h"
#include "platform/Inifun.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "profiles/Catalogue.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

using namespace vidora;

namespace {

constexpr ProfileIndex kProfile{1}; // "Apple iPad MPEG-4 Movie(*.mp4)"

class Quiet : public Messages, public Desktop {
public:
    void information(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool question(const QString&) override { return false; }
    void openFolder(const QString&) override {}
    void openUrl(const QString&) override {}
    void powerOff() override {}
    void suspend() override {}
    void inhibitSleep(const QString&) override {}
    void allowSleep() override {}
};

// One clip, from start to end of its length, with a profile and the values its row proposes.
class OneJob : public RunContext {
public:
    OneJob(QString clip, QString start, QString end, QString length,
           ProfileIndex profile = kProfile)
        : m_clip(std::move(clip)), m_start(std::move(start)), m_end(std::move(end)),
          m_length(std::move(length)), m_profile(profile) {
        fillInitialSheet(m_sheet);
        applyOptionSet(m_sheet, m_profile);
    }
    int jobCount() const override { return 1; }
    QString jobPath(int) const override { return m_clip; }
    QString jobStart(int) const override { return m_start; }
    QString jobEnd(int) const override { return m_end; }
    QString jobVideoTime(int) const override { return m_length; }
    void setJobStatus(int, JobStatus status, const QString& reason) override {
        m_status = status;
        if (status == JobStatus::Failed)
            std::fprintf(stderr, "the job failed: %s\n", qPrintable(reason));
    }
    void setJobProgress(int, int) override {}
    JobStatus jobStatus(int) const override { return m_status; }
    int selectedItemNumber() const override { return Catalogue::itemNumber(m_profile); }
    QString selectedCaption() const override {
        return QString::fromLatin1(Catalogue::row(m_profile)->caption);
    }
    std::optional<OptionValues> optionValues() const override { return readOptionValues(m_sheet); }
    JobStatus status() const { return m_status; }
    const OptionSheet& sheet() const { return m_sheet; }

private:
    QString m_clip;
    QString m_start;
    QString m_end;
    QString m_length;
    ProfileIndex m_profile;
    JobStatus m_status = JobStatus::None;
    OptionSheet m_sheet;
};

// Several clips, each a job of one run, with the first profile that makes MP3 files.
class Batch : public RunContext {
public:
    Batch(QStringList clips, QString end) : m_clips(std::move(clips)), m_end(std::move(end)) {
        for (const ProfileRow& row : Catalogue::rows()) {
            if (QString::fromLatin1(row.caption).contains(u"(*.mp3)")) {
                m_profile = ProfileIndex(static_cast<int>(&row - Catalogue::rows().data()));
                break;
            }
        }
        fillInitialSheet(m_sheet);
        applyOptionSet(m_sheet, m_profile);
        m_statuses.resize(m_clips.size());
    }
    int jobCount() const override { return static_cast<int>(m_clips.size()); }
    QString jobPath(int row) const override { return m_clips[row]; }
    QString jobStart(int) const override { return QStringLiteral("0:00:00"); }
    QString jobEnd(int) const override { return m_end; }
    QString jobVideoTime(int) const override { return m_end; }
    JobStatus jobStatus(int row) const override { return m_statuses[row]; }
    void setJobStatus(int row, JobStatus status, const QString&) override {
        m_statuses[row] = status;
    }
    void setJobProgress(int, int) override {}
    int selectedItemNumber() const override { return Catalogue::itemNumber(m_profile); }
    QString selectedCaption() const override {
        return QString::fromLatin1(Catalogue::row(m_profile)->caption);
    }
    std::optional<OptionValues> optionValues() const override { return readOptionValues(m_sheet); }
    int converted() const {
        return static_cast<int>(
            std::count(m_statuses.cbegin(), m_statuses.cend(), JobStatus::Succeeded));
    }

private:
    QStringList m_clips;
    QString m_end;
    ProfileIndex m_profile;
    OptionSheet m_sheet;
    std::vector<JobStatus> m_statuses;
};

// A length in seconds as the job list writes it: "0:03:00".
QString timeText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ffprobe's values of `entries` for a file, in its order ("-of csv=p=0").
QStringList probed(const QString& file, const QString& entries, const QString& streams = {}) {
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (!streams.isEmpty())
        arguments << QStringLiteral("-select_streams") << streams;
    arguments << QStringLiteral("-show_entries") << entries << QStringLiteral("-of")
              << QStringLiteral("csv=p=0") << file;
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(QStringLiteral("ffprobe"), arguments);
    if (!probe.waitForFinished(60000))
        probe.kill();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u',');
}

double clipSeconds(const QString& clip) {
    return probed(clip, QStringLiteral("format=duration")).value(0).toDouble();
}

// The picture of a file's first video stream: "1280x720 at 25.00 frames/s".
QString pictureText(const QString& file) {
    const QStringList values =
        probed(file, QStringLiteral("stream=width,height,avg_frame_rate"), QStringLiteral("v:0"));
    const QStringList rate = values.value(2).split(u'/');
    const double frames = rate.size() == 2 && rate[1].toDouble() > 0
                              ? rate[0].toDouble() / rate[1].toDouble()
                              : rate.value(0).toDouble();
    return QStringLiteral("%1x%2 at %3 frames/s")
        .arg(values.value(0), values.value(1))
        .arg(frames, 0, 'f', 2);
}

// Empties the output folder, so that the run's one output is the file left in it.
void emptyFolder(const QString& folder) {
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

QString onlyFile(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.front()) : QString();
}

void useOutputFolder(const QString& outputFolder) {
    WriteSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("outputfolder"),
                 outputFolder);
    WriteSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("existedfile"),
                 QStringLiteral("1"));
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int job(const QString& clip, const QString& outputFolder, int rounds) {
    const QString folder = AppFolder().chopped(1);
    useOutputFolder(outputFolder);
    const int seconds = static_cast<int>(clipSeconds(clip));
    OneJob context(clip, timeText(0), timeText(seconds), timeText(seconds));
    ConversionRun run(context);

    EncoderJob direct;
    direct.profileIndex = kProfile;
    direct.inputPath = clip;
    direct.durationSeconds = seconds;
    direct.outputPath = QDir(outputFolder).filePath(QStringLiteral("direct.mp4"));
    direct.programFolder = folder;
    const auto command = BuildEncoderCommandLine(
        direct, *JobOptions::fromValues(*readOptionValues(context.sheet())));

    QList<double> directTimes;
    QList<double> runTimes;
    QList<double> cpuShares;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            const bool directFirst = round % 2 == 0;
            QElapsedTimer wall;
            if ((side == 0) == directFirst) {
                wall.start();
                QProcess encoder;
                encoder.setStandardInputFile(QProcess::nullDevice());
                encoder.setStandardOutputFile(QProcess::nullDevice());
                encoder.setStandardErrorFile(QProcess::nullDevice());
                encoder.setWorkingDirectory(folder);
                encoder.start(command->program, command->arguments);
                encoder.waitForFinished(-1);
                directTimes << wall.nsecsElapsed() / 1e9;
            } else {
                const double cpu = cpuSeconds();
                wall.start();
                run.run();
                const double seconds = wall.nsecsElapsed() / 1e9;
                runTimes << seconds;
                cpuShares << (cpuSeconds() - cpu) / seconds;
                if (context.status() != JobStatus::Succeeded)
                    std::fprintf(stderr, "the run's job did not succeed\n");
            }
        }
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double directMedian = median(directTimes);
    const double runMedian = median(runTimes);
    std::printf("clip: %d s; rounds: %d\n", seconds, rounds);
    std::printf("encoder started directly: median %.3f s\n", directMedian);
    std::printf("through the conversion run: median %.3f s\n", runMedian);
    std::printf("wall ratio run/direct: %.3f (target <= 1.03)\n", runMedian / directMedian);
    std::printf("program's own CPU during the run: %.3f%% of wall (target <= 1%%)\n",
                100 * median(cpuShares));
    return 0;
}

int batch(const QString& outputFolder, int rounds, int seconds, const QStringList& clips) {
    useOutputFolder(outputFolder);
    Batch context(clips, timeText(seconds));
    ConversionRun run(context);
    QList<double> times[2];
    QList<double> cpuShares;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            // Alternating which goes first, so neither always meets a cooler machine.
            const int atOnce = (side == 0) == (round % 2 == 0) ? 2 : 1;
            WriteSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("jobsatonce"),
                         QString::number(atOnce));
            const double cpu = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            run.run();
            const double elapsed = wall.nsecsElapsed() / 1e9;
            times[atOnce - 1] << elapsed;
            cpuShares << (cpuSeconds() - cpu) / elapsed;
            if (context.converted() != clips.size())
                std::fprintf(stderr, "only %d of %lld jobs converted\n", context.converted(),
                             static_cast<long long>(clips.size()));
        }
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double one = median(times[0]);
    const double two = median(times[1]);
    std::printf("%lld jobs of %d s; rounds: %d\n", static_cast<long long>(clips.size()), seconds,
                rounds);
    std::printf("jobs at once 1: median %.3f s\n", one);
    std::printf("jobs at once 2: median %.3f s\n", two);
    std::printf("wall ratio 2/1: %.3f (target <= 0.6)\n", two / one);
    std::printf("program's own CPU during the runs: %.3f%% of wall (target < 1%%)\n",
                100 * median(cpuShares));
    return 0;
}

// The row the chooser shows as this item, or none.
std::optional<ProfileIndex> profileOfItem(const QString& item) {
    const ProfileIndex index = Catalogue::profileIndex(item.toInt());
    const ProfileRow* row = Catalogue::row(index);
    if (!row || row->kind != RowKind::Profile) {
        std::fprintf(stderr, "no profile is item %s\n", qPrintable(item));
        return std::nullopt;
    }
    return index;
}

int fits(const QString& clip, const QString& outputFolder, const QStringList& items) {
    useOutputFolder(outputFolder);
    const double seconds = clipSeconds(clip);
    const QString length = timeText(static_cast<int>(std::ceil(seconds)));
    std::printf("source: %.1f s, %s, %.1f MB\n", seconds, qPrintable(pictureText(clip)),
                QFileInfo(clip).size() / 1e6);
    int failures = 0;
    for (const QString& item : items) {
        const auto profile = profileOfItem(item);
        if (!profile)
            return 2;
        OneJob context(clip, timeText(0), length, length, *profile);
        const QString target = context.sheet().itemAt(kVideoBitrate)->value();
        const double megabytes = target.section(u' ', 0, 0).toDouble();
        emptyFolder(outputFolder);
        ConversionRun run(context);
        QElapsedTimer wall;
        wall.start();
        run.run();
        const double elapsed = wall.nsecsElapsed() / 1e9;
        const QString output = onlyFile(outputFolder);
        if (context.status() != JobStatus::Succeeded || output.isEmpty()) {
            std::printf("item %s: the job did not succeed\n", qPrintable(item));
            ++failures;
            continue;
        }
        const double size = QFileInfo(output).size() / 1e6;
        const bool inside = size >= 0.94 * megabytes && size <= megabytes;
        failures += inside ? 0 : 1;
        std::printf("item %s \"%s\" (%s): %.3f MB, window %.2f-%.2f MB: %s\n", qPrintable(item),
                    Catalogue::row(*profile)->caption, qPrintable(target), size, 0.94 * megabytes,
                    megabytes, inside ? "inside" : "OUTSIDE");
        std::printf("  output: %.1f s, %s; took %.1f s\n", clipSeconds(output),
                    qPrintable(pictureText(output)), elapsed);
    }
    return failures == 0 ? 0 : 1;
}

int cut(const QString& clip, const QString& outputFolder, const QString& start, const QString& end,
        int rounds, const QStringList& items) {
    useOutputFolder(outputFolder);
    const QString length = timeText(static_cast<int>(std::ceil(clipSeconds(clip))));
    std::vector<ProfileIndex> profiles;
    for (const QString& item : items) {
        const auto profile = profileOfItem(item);
        if (!profile)
            return 2;
        profiles.push_back(*profile);
    }
    QList<double> times[2];
    double lengths[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            // Alternating which goes first, so neither always meets a cooler machine.
            const int which = (side == 0) == (round % 2 == 0) ? 0 : 1;
            OneJob context(clip, start, end, length, profiles[which]);
            emptyFolder(outputFolder);
            ConversionRun run(context);
            QElapsedTimer wall;
            wall.start();
            run.run();
            times[which] << wall.nsecsElapsed() / 1e9;
            const QString output = onlyFile(outputFolder);
            if (context.status() != JobStatus::Succeeded || output.isEmpty()) {
                std::fprintf(stderr, "item %s: the job did not succeed\n",
                             qPrintable(items[which]));
                return 1;
            }
            lengths[which] = clipSeconds(output);
        }
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("clip %s trimmed to %s-%s; rounds: %d\n", qPrintable(pictureText(clip)),
                qPrintable(start), qPrintable(end), rounds);
    for (int which = 0; which < 2; ++which)
        std::printf("item %s \"%s\": median %.3f s, output %.2f s long\n", qPrintable(items[which]),
                    Catalogue::row(profiles[which])->caption, median(times[which]), lengths[which]);
    const double ratio = median(times[0]) / median(times[1]);
    std::printf("wall ratio %s/%s: %.4f = 1/%.1f (target <= 1/20)\n", qPrintable(items[0]),
                qPrintable(items[1]), ratio, 1 / ratio);
    return ratio <= 1.0 / 20 ? 0 : 1;
}

int tick(int ticks) {
    const QString stats = StatsFileName(AppFolder().chopped(1));
    const QByteArray line = "frame=  250 q= 2.0 f_size=  1234 s_size=   456kB time= 10.000 "
                            "br=  987.6kbits/s avg_br=  365.0kbits/s type= P\n";
    const auto fill = [&](qint64 bytes) {
        QFile file(stats);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += line;
        for (qint64 written = 0; written + block.size() <= bytes; written += block.size())
            file.write(block);
        while (file.size() < bytes)
            file.write(line);
    };
    constexpr qint32 kClipSeconds = 95;
    int percent = 0;
    const auto time = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < ticks; ++i)
            percent +=
                trackPercent(encodedSecondsOfStatsLine(ReadLastLineOfFile(stats)), kClipSeconds)
                    .value_or(0);
        return timer.nsecsElapsed() / 1e3 / ticks;
    };
    double small = 0;
    double large = 0;
    for (int round = 0; round < 3; ++round) {
        fill(1024);
        small += time();
        fill(200LL * 1024 * 1024);
        large += time();
    }
    QFile::remove(stats);
    if (percent != 11 * ticks * 6)
        std::fprintf(stderr, "the ticks read the wrong line\n");
    std::printf("tick with a 1 KB statistics file: %.1f us\n", small / 3);
    std::printf("tick with a 200 MB statistics file: %.1f us\n", large / 3);
    std::printf("ratio 200 MB / 1 KB: %.2f (target <= 2)\n", large / small);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Quiet quiet;
    setMessagesForTesting(&quiet);
    setDesktopForTesting(&quiet);
    if (args.size() >= 3)
        setAppFolderForTesting(args[2]);
    if (args.value(1) == u"job" && args.size() == 6)
        return job(args[3], args[4], args[5].toInt());
    if (args.value(1) == u"batch" && args.size() >= 8)
        return batch(args[3], args[4].toInt(), args[5].toInt(), args.mid(6));
    if (args.value(1) == u"fits" && args.size() >= 6)
        return fits(args[3], args[4], args.mid(5));
    if (args.value(1) == u"cut" && args.size() == 10)
        return cut(args[3], args[4], args[5], args[6], args[7].toInt(), args.mid(8));
    if (args.value(1) == u"tick" && args.size() == 4)
        return tick(args[3].toInt());
    std::fprintf(stderr, "usage: run_bench job PROGRAM_FOLDER CLIP OUTPUT_FOLDER ROUNDS\n"
                         "       run_bench batch PROGRAM_FOLDER OUTPUT_FOLDER ROUNDS SECONDS "
                         "CLIP...\n"
                         "       run_bench fits PROGRAM_FOLDER CLIP OUTPUT_FOLDER ITEM...\n"
                         "       run_bench cut PROGRAM_FOLDER CLIP OUTPUT_FOLDER START END "
                         "ROUNDS ITEM ITEM\n"
                         "       run_bench tick PROGRAM_FOLDER TICKS\n");
    return 2;
}
