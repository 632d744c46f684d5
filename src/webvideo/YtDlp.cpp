/*
 * Runs yt-dlp, and ffprobe for a stream's length, as child processes: it reads a page's video
 * information as JSON, picks the formats that suit a quality, and downloads into a private
 * PartialDownload folder while parsing yt-dlp's templated progress lines. YtDlp::run is the shared
 * waiting core for all of them. It runs a local event loop woken by the tool's output, by its end
 * or by a time limit, and it reports how the tool ended in a Run. m_tool points at the running
 * ToolProcess only while run waits, so stop() can kill it and its children. readInfo, probeLength
 * and download each clear m_stopRequested first and check it afterwards, so a stop during a call
 * ends that call without an error message.
 */
#include "webvideo/YtDlp.h"

#include "base/TextValues.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"
#include "webvideo/PartialDownload.h"
#include "webvideo/Transfers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

namespace vidora {

namespace {

// When this path is non-empty, program() uses it and nothing else, and gives an empty path if no
// file exists there.
QString gProgramForTesting;

// ParseYtDlpProgress strips this marker using sizeof minus one, which leaves out the terminating
// null, so the trailing blank must stay part of the marker.
constexpr char kProgressMarker[] = "vidora-progress ";
// One line per progress report: bytes so far, total, estimated total, bytes/s, seconds left,
// fragment number and count ("NA" where yt-dlp does not know), and "downloading" or
// "finished".
constexpr char kProgressTemplate[] =
    "download:vidora-progress %(progress.downloaded_bytes)s %(progress.total_bytes)s "
    "%(progress.total_bytes_estimate)s %(progress.speed)s %(progress.eta)s "
    "%(progress.fragment_index)s %(progress.fragment_count)s %(progress.status)s";
// The file yt-dlp writes in the private folder, before it takes the video's name.
constexpr char kOutputTemplate[] = "download.%(ext)s";
// What yt-dlp prints on its standard output besides progress: where the finished file is.
constexpr qsizetype kMaxOutputLine = 64 * 1024;
// How long stop() and run() wait for the tool to end after killWithChildren has sent it a kill.
constexpr int kStopWaitMs = 5000;

// Reasons that mean the site changed and the extractor has not caught up.
const char* const kOutdatedHints[] = {"Unsupported URL", "HTTP Error 403", "Sign in to confirm",
                                      "Unable to extract", "nsig extraction failed"};

// A string comes back as it is, and a number comes back as text with up to 15 significant digits,
// so 12345678 gives "12345678" with no exponent. Any other value, or a missing key, gives the
// empty text.
QString text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return {};
}

// Gives -1 for a missing or non-numeric value. The callers read that as unknown: width, height and
// size are only used when above 0, and a rating only when it is 0 or more.
double number(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : -1;
}

// Uses binary units. For example 3145728 bytes gives "3.0 MB" and 1610612736 gives "1.50 GB".
// Anything under 1 MB comes out as whole KB, so 0 gives "0 KB".
QString sizeText(double bytes) {
    if (bytes >= 1024.0 * 1024 * 1024)
        return QString::number(bytes / (1024.0 * 1024 * 1024), 'f', 2) + QStringLiteral(" GB");
    if (bytes >= 1024.0 * 1024)
        return QString::number(bytes / (1024.0 * 1024), 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
}

// Which formats a quality takes: a picture of at most maxHeight lines and more than
// minHeight; an unknown height counts for the smallest.
struct QualityRow {
    Quality quality;
    const char* caption;
    // An exclusive lower bound, while maxHeight is inclusive. A 720-line format therefore fits
    // HdLow (480 < 720 ≤ 720) but not HdHigh, which needs more than 720.
    int minHeight;
    int maxHeight;
    bool unknownHeight;
    // Marks a row that takes a format with sound and no picture; the height bounds of such a row
    // are never read.
    bool sound;
};
// ChooseQuality indexes this table with int(quality), so the order of the rows must follow the
// values of Quality.
const QualityRow kQualityRows[] = {
    {Quality::Mp4, "MP4, at most 480 lines", 0, 480, true, false},
    {Quality::HdLow, "HD 720p", 480, 720, false, false},
    {Quality::HdHigh, "HD 1080p", 720, 1080, false, false},
    {Quality::Sound, "Sound alone", 0, 0, false, true},
};

// Higher is better: MP4 where the row prefers it, then size, then bitrate.
auto rankOf(const VideoFormat& format, bool preferMp4) {
    // Tuples compare member by member. When MP4 is preferred, any mp4 or m4a format beats a taller
    // WebM; without a preference the flag is always true and height decides. An unknown height or
    // bitrate (-1) ranks lowest.
    return std::tuple(!preferMp4 || format.ext == u"mp4" || format.ext == u"m4a", format.height,
                      format.bitrate);
}

// Only a strictly higher rank replaces the current choice, so the earliest of equal formats wins.
// The result is null when nothing fits, and it points into formats, so it is valid only while that
// list lives.
const VideoFormat* best(const QList<VideoFormat>& formats,
                        const std::function<bool(const VideoFormat&)>& fits, bool preferMp4) {
    const VideoFormat* chosen = nullptr;
    for (const VideoFormat& format : formats) {
        if (fits(format) && (!chosen || rankOf(*chosen, preferMp4) < rankOf(format, preferMp4)))
            chosen = &format;
    }
    return chosen;
}

// Size, codecs and container of a format, or of a picture joined with a sound (in the
// container yt-dlp joins them into: MP4 or WebM where both fit it, else Matroska).
QString describe(const VideoFormat& format, const VideoFormat* sound = nullptr) {
    // For example a 1280x720 avc1.64001F picture whose audio codec is "none", joined with an m4a
    // sound in mp4a.40.2, gives "1280x720, avc1 + mp4a, MP4".
    QStringList parts;
    if (format.width > 0 && format.height > 0)
        parts << QStringLiteral("%1x%2").arg(format.width).arg(format.height);
    QStringList codecs;
    for (const QString& codec :
         {format.videoCodec, format.audioCodec, sound ? sound->audioCodec : QString()}) {
        // "none" marks a missing stream, and only the part of a codec before its first dot is
        // kept.
        if (!codec.isEmpty() && codec != u"none")
            codecs << codec.section(u'.', 0, 0);
    }
    if (!codecs.isEmpty())
        parts << codecs.join(QStringLiteral(" + "));
    QString container = format.ext;
    // Any other pairing, such as an mp4 picture with a webm sound, is described as "MKV".
    if (sound && !(format.ext == u"mp4" && sound->ext == u"m4a") &&
        !(format.ext == u"webm" && sound->ext == u"webm"))
        container = QStringLiteral("mkv");
    if (!container.isEmpty())
        parts << container.toUpper();
    return parts.join(QStringLiteral(", "));
}

// Sends the tool and everything it started a kill: yt-dlp runs FFmpeg for joins and sections,
// and a FFmpeg left behind would go on writing. The tool is held still while its children are
// found, so it starts none meanwhile.
void killWithChildren(qint64 pid) {
    // With kill, a pid of 0 or a negative pid would address a whole process group, so such values
    // send nothing.
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGSTOP);
    // found grows while it is walked, so children of children are found as well. Each thread's
    // /proc children file lists pids separated by blanks, and every pid is stopped as soon as it
    // is found.
    QList<qint64> found{pid};
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(found[i]);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + u'/' + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& child : children.readAll().split(' ')) {
                bool ok = false;
                const qint64 childPid = child.trimmed().toLongLong(&ok);
                // The contains check keeps a pid that appears in more than one thread's list from
                // being signalled or walked twice.
                if (ok && childPid > 0 && !found.contains(childPid)) {
                    ::kill(pid_t(childPid), SIGSTOP);
                    found << childPid;
                }
            }
        }
    }
    // The kills go in reverse order of discovery, so descendants die before their parents; SIGKILL
    // also ends the processes that are stopped.
    for (qsizetype i = found.size() - 1; i >= 0; --i)
        ::kill(pid_t(found[i]), SIGKILL);
}

} // namespace

// Returns nullopt, with error set, when the JSON is no object, when a playlist has no first entry
// that is an object, or when no usable format remains.
std::optional<VideoInfo> ParseVideoInfo(const QByteArray& json, QString& error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The message names the parse error for malformed JSON, and says "no object" for valid JSON
    // that is not an object, such as an array.
    if (!document.isObject()) {
        error =
            QStringLiteral("yt-dlp gave no readable information (%1)")
                .arg(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("no object"));
        return std::nullopt;
    }
    QJsonObject object = document.object();
    // A playlist page: its first video.
    if (object.value(QStringLiteral("_type")).toString() == u"playlist") {
        const QJsonArray entries = object.value(QStringLiteral("entries")).toArray();
        if (entries.isEmpty() || !entries.first().isObject()) {
            error = QStringLiteral("yt-dlp found no video at this address");
            return std::nullopt;
        }
        object = entries.first().toObject();
    }
    VideoInfo info;
    info.id = text(object, "id");
    info.title = text(object, "title");
    info.uploader = text(object, "uploader");
    if (info.uploader.isEmpty())
        info.uploader = text(object, "channel");
    const QString date = text(object, "upload_date");
    // Only an eight-character value is split 4-2-2 and joined with dashes; any other length leaves
    // uploadDate empty.
    if (date.size() == 8)
        info.uploadDate = date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2);
    const QJsonArray categories = object.value(QStringLiteral("categories")).toArray();
    if (!categories.isEmpty())
        info.category = categories.first().toString();
    info.description = text(object, "description");
    info.thumbnail = text(object, "thumbnail");
    info.durationSeconds = number(object, "duration");
    // An average rating takes precedence, so 4.567 gives "4.57"; only without one is like_count
    // used, so 1234 gives "1234 likes".
    if (const double rating = number(object, "average_rating"); rating >= 0)
        info.rating = QString::number(rating, 'g', 3);
    else if (const double likes = number(object, "like_count"); likes >= 0)
        info.rating = QString::number(qint64(likes)) + QStringLiteral(" likes");

    QJsonArray formats = object.value(QStringLiteral("formats")).toArray();
    // A page with one stream may list no formats, only the stream itself.
    if (formats.isEmpty() && object.contains(QStringLiteral("url")))
        formats.append(object);
    for (const QJsonValue& value : formats) {
        const QJsonObject entry = value.toObject();
        VideoFormat format;
        format.id = text(entry, "format_id");
        format.url = text(entry, "url");
        format.ext = text(entry, "ext");
        format.videoCodec = text(entry, "vcodec");
        format.audioCodec = text(entry, "acodec");
        format.width = int(number(entry, "width"));
        format.height = int(number(entry, "height"));
        // When filesize is unknown, filesize_approx is used; when both are unknown the size stays
        // -1 and no size is shown.
        format.fileSize = qint64(number(entry, "filesize"));
        if (format.fileSize < 0)
            format.fileSize = qint64(number(entry, "filesize_approx"));
        format.bitrate = number(entry, "tbr");
        // Storyboards and the like are pictures, not video.
        if (format.ext == u"mhtml" || format.id.isEmpty())
            continue;
        info.formats << format;
    }
    if (info.formats.isEmpty()) {
        error = QStringLiteral("yt-dlp found no video or sound at this address");
        return std::nullopt;
    }
    return info;
}

// When no format fits the row, offered stays false and the other fields stay empty.
QualityChoice ChooseQuality(const VideoInfo& info, Quality quality) {
    const QualityRow& row = kQualityRows[int(quality)];
    QualityChoice choice;
    // A sound-only format must say it has no picture, have sound, and name its audio codec.
    const auto soundAlone = [](const VideoFormat& f) {
        return !f.hasVideo() && f.hasAudio() && !f.audioCodec.isEmpty();
    };
    if (row.sound) {
        const VideoFormat* sound = best(info.formats, soundAlone, true);
        if (!sound)
            return choice;
        choice.offered = true;
        choice.selector = sound->id;
        choice.streamUrl = sound->url;
        choice.description = QString::fromLatin1(row.caption) + QStringLiteral(": ") +
                             describe(*sound) +
                             (sound->fileSize > 0 ? u", " + sizeText(sound->fileSize) : QString());
        return choice;
    }
    // A format of unknown height fits only a row that accepts unknown heights, which is the Mp4
    // row alone. MP4 is preferred only for that row.
    const VideoFormat* video = best(
        info.formats,
        [&row](const VideoFormat& f) {
            if (!f.hasVideo())
                return false;
            if (f.height <= 0)
                return row.unknownHeight;
            return f.height > row.minHeight && f.height <= row.maxHeight;
        },
        row.quality == Quality::Mp4);
    if (!video)
        return choice;
    choice.offered = true;
    choice.selector = video->id;
    choice.streamUrl = video->url;
    double size = video->fileSize;
    // A picture without sound is joined with the best sound alone (MP4 sound for MP4).
    const VideoFormat* sound =
        video->hasAudio() ? nullptr : best(info.formats, soundAlone, video->ext == u"mp4");
    if (sound) {
        choice.selector += u'+' + sound->id;
        // The sizes are summed only when both are known; otherwise -1 hides the size. For example
        // 50000000 plus 3000000 bytes gives 53000000, shown as "50.5 MB".
        size = size > 0 && sound->fileSize > 0 ? size + sound->fileSize : -1;
    }
    const QString description = describe(*video, sound);
    choice.description = QString::fromLatin1(row.caption) + QStringLiteral(": ") + description +
                         (size > 0 ? u", " + sizeText(size) : QString());
    return choice;
}

// A progress line needs at least seven fields after the marker; the status field is optional.
std::optional<YtDlpProgress> ParseYtDlpProgress(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith(kProgressMarker))
        return std::nullopt;
    const QList<QByteArray> fields = trimmed.mid(qsizetype(sizeof kProgressMarker) - 1).split(' ');
    if (fields.size() < 7)
        return std::nullopt;
    // "NA" and anything else that is not a number count as -1, so unknown values read as unknown.
    const auto value = [&fields](int i) {
        bool ok = false;
        const double v = fields[i].toDouble(&ok);
        return ok ? v : -1.0;
    };
    YtDlpProgress progress;
    progress.bytes = qint64(std::max(0.0, value(0)));
    double total = value(1);
    if (total <= 0)
        total = value(2);
    // The percentage comes from bytes over the total, or over the estimated total. For example
    // 5242880 of 10485760 gives 50. Without either total it comes from fragments, so fragment 3 of
    // 12 gives 25. Without that too, percent keeps its default.
    if (total > 0)
        progress.percent = std::clamp(int(100.0 * progress.bytes / total), 0, 100);
    else if (value(6) > 0 && value(5) >= 0)
        progress.percent = std::clamp(int(100.0 * value(5) / value(6)), 0, 100);
    progress.bytesPerSecond = value(3);
    progress.secondsLeft = int(value(4));
    // A line that has no status field counts as still downloading.
    progress.downloading = fields.size() < 8 || fields[7] != "finished";
    return progress;
}

// The parts are joined by two blanks, for example "50 %  1.0 MB/s" followed by the time left.
// Without a percentage the bytes received so far are shown instead.
QString ProgressStatusText(const YtDlpProgress& progress) {
    QStringList parts;
    if (progress.percent >= 0)
        parts << QString::number(progress.percent) + QStringLiteral(" %");
    else
        parts << sizeText(double(progress.bytes));
    if (progress.bytesPerSecond > 0)
        parts << sizeText(progress.bytesPerSecond) + QStringLiteral("/s");
    if (progress.secondsLeft >= 0)
        parts << secondsToTimeText(progress.secondsLeft) + QStringLiteral(" left");
    return parts.join(QStringLiteral("  "));
}

// "--" stops option parsing, so an address that starts with "-" is never taken as an option. -J
// asks yt-dlp for the information as one JSON document.
QStringList YtDlpInfoArguments(const QString& address, int socketTimeoutSeconds) {
    return {QStringLiteral("--ignore-config"),
            QStringLiteral("--no-cache-dir"),
            QStringLiteral("-J"),
            QStringLiteral("--no-playlist"),
            QStringLiteral("--socket-timeout"),
            QString::number(socketTimeoutSeconds),
            QStringLiteral("--"),
            address};
}

QStringList YtDlpDownloadArguments(const QString& address, const QString& selector,
                                   const QString& folder,
                                   const std::optional<VideoSection>& section,
                                   int socketTimeoutSeconds) {
    // --print after_move:filepath makes yt-dlp print the final path on standard output, and
    // download() takes that line as the finished file. Both the home and the temp paths are the
    // private folder, so partial files stay where --continue can pick them up.
    QStringList arguments{QStringLiteral("--ignore-config"),
                          QStringLiteral("--no-cache-dir"),
                          QStringLiteral("--no-playlist"),
                          QStringLiteral("--newline"),
                          QStringLiteral("--progress"),
                          QStringLiteral("--progress-template"),
                          QString::fromLatin1(kProgressTemplate),
                          QStringLiteral("--print"),
                          QStringLiteral("after_move:filepath"),
                          QStringLiteral("--socket-timeout"),
                          QString::number(socketTimeoutSeconds),
                          QStringLiteral("--continue"),
                          QStringLiteral("--no-mtime"),
                          QStringLiteral("-P"),
                          QStringLiteral("home:") + folder,
                          QStringLiteral("-P"),
                          QStringLiteral("temp:") + folder,
                          QStringLiteral("-o"),
                          QString::fromLatin1(kOutputTemplate),
                          QStringLiteral("-f"),
                          selector};
    // A section is given as "*from-to", and "inf" stands for the end when toSeconds is negative.
    if (section) {
        const QString to =
            section->toSeconds >= 0 ? secondsToTimeText(section->toSeconds) : QStringLiteral("inf");
        arguments << QStringLiteral("--download-sections")
                  << u'*' + secondsToTimeText(section->fromSeconds) + u'-' + to
                  << QStringLiteral("--force-keyframes-at-cuts");
    }
    arguments << QStringLiteral("--") << address;
    return arguments;
}

// Takes the last "ERROR:" line, else the last line of the output, else a text with the exit code.
// The hint about an out-of-date yt-dlp is added at most once.
QString YtDlpFailureText(const QByteArray& errorOutput, int exitCode) {
    const QList<QByteArray> lines = errorOutput.trimmed().split('\n');
    QString reason;
    for (qsizetype i = lines.size() - 1; i >= 0 && reason.isEmpty(); --i) {
        if (lines[i].startsWith("ERROR:"))
            reason = QString::fromUtf8(lines[i].mid(6).trimmed());
    }
    if (reason.isEmpty() && !lines.isEmpty())
        reason = QString::fromUtf8(lines.last().trimmed());
    if (reason.isEmpty())
        reason = QStringLiteral("yt-dlp ended with exit code %1").arg(exitCode);
    for (const char* hint : kOutdatedHints) {
        if (reason.contains(QLatin1String(hint))) {
            reason += QStringLiteral(
                "\nyt-dlp may be out of date for this site: update it (pipx upgrade yt-dlp, "
                "or your system's package) and try again.");
            break;
        }
    }
    return reason;
}

// Filled by run's handlers while its loop waits; errorTail is taken after the tool has ended.
struct YtDlp::Run {
    bool ended = false;
    bool timedOut = false;
    bool startFailed = false;
    bool tooMuch = false;
    int exitCode = -1;
    QString startError;
    QByteArray errorTail;
};

YtDlp::YtDlp(QObject* parent) : QObject(parent) {}

// Stopping here keeps a yt-dlp, and any FFmpeg it started, from outliving this object.
YtDlp::~YtDlp() {
    stop();
}

// Looks first at the testing path, then at yt-dlp on PATH, then at /usr/bin/yt-dlp; it gives an
// empty path when none of these applies.
QString YtDlp::program() {
    if (!gProgramForTesting.isEmpty())
        return QFileInfo::exists(gProgramForTesting) ? gProgramForTesting : QString();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (!onPath.isEmpty())
        return onPath;
    const QString system = QStringLiteral("/usr/bin/yt-dlp");
    return QFileInfo(system).isExecutable() ? system : QString();
}

void YtDlp::setProgramForTesting(const QString& program) {
    gProgramForTesting = program;
}

bool YtDlp::isRunning() const {
    return m_tool && m_tool->isRunning();
}

// The flag is set even when nothing runs. It makes run report failure, and the public callers then
// report a stop rather than an error.
void YtDlp::stop() {
    m_stopRequested = true;
    if (!m_tool || !m_tool->isRunning())
        return;
    killWithChildren(m_tool->processId());
    m_tool->waitForEnd(kStopWaitMs);
}

// Returns true only for a tool that ended by itself with exit code 0, within the limit, with
// output the callback accepted, and with no stop requested. An output callback that returns false
// ends the wait with tooMuch set.
bool YtDlp::run(const QString& program, const QStringList& arguments, int timeoutMs,
                const std::function<bool(const QByteArray&)>& output, Run& result) {
    ToolProcess tool;
    tool.setOutput(ToolProcess::Output::Separate);
    // m_tool points at this local object only until run returns, and it is cleared before the
    // return.
    m_tool = &tool;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&tool, &ToolProcess::outputRead, &loop, [&](const QByteArray& piece) {
        if (!output(piece)) {
            result.tooMuch = true;
            loop.quit();
        }
    });
    connect(&tool, &ToolProcess::finished, &loop, [&](ToolProcess::Outcome how) {
        if (how == ToolProcess::Outcome::NotStarted) {
            result.startFailed = true;
            result.startError = tool.errorText();
        } else {
            result.ended = true;
            // A yt-dlp killed by a signal has no exit code of its own; it is no success.
            result.exitCode = how == ToolProcess::Outcome::Crashed ? -1 : tool.exitCode();
        }
        loop.quit();
    });
    connect(&limit, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });
    // Waits only when start gave a nonzero value and no stop came meanwhile. The limit timer runs
    // only for a positive timeoutMs, so 0 means no time limit.
    if (tool.start(program, arguments) != 0 && !m_stopRequested) {
        if (timeoutMs > 0)
            limit.start(timeoutMs);
        // A quit issued before exec does not end a later exec, so waiting on a tool that has
        // already ended would never return.
        if (!tool.hasEnded())
            loop.exec();
        // Left without an end of its own: the program is ending.
        if (!result.ended && !result.timedOut && !result.tooMuch && !result.startFailed)
            m_stopRequested = true;
    }
    // A tool still running here was left by a timeout, by too much output or by a stop, and it is
    // killed together with its children.
    if (tool.isRunning()) {
        killWithChildren(tool.processId());
        tool.waitForEnd(kStopWaitMs);
    }
    tool.readPending();
    result.errorTail = tool.errorTail();
    m_tool = nullptr;
    return result.ended && !result.timedOut && !result.tooMuch && result.exitCode == 0 &&
           !m_stopRequested;
}

// The stop is checked first, so a stopped call returns no info and an empty error, whatever else
// happened.
std::optional<VideoInfo> YtDlp::readInfo(const QString& address, QString& error) {
    m_stopRequested = false;
    const QString yt = program();
    if (yt.isEmpty()) {
        error = QStringLiteral("yt-dlp is not installed: it reads the pages of today's video "
                               "sites (Debian package yt-dlp, or pipx install yt-dlp).");
        return std::nullopt;
    }
    QByteArray json;
    Run result;
    const bool ok = run(
        yt, YtDlpInfoArguments(address, m_limits.socketTimeoutSeconds), m_limits.infoMs,
        [&](const QByteArray& piece) {
            json += piece;
            // Output beyond maxInfoBytes ends the run as tooMuch.
            return json.size() <= m_limits.maxInfoBytes;
        },
        result);
    if (m_stopRequested) {
        error.clear();
        return std::nullopt;
    }
    if (result.startFailed) {
        error = QStringLiteral("yt-dlp (%1) could not be started: %2").arg(yt, result.startError);
        return std::nullopt;
    }
    if (result.timedOut) {
        // The limit is shown in seconds, so an infoMs of 45000 appears as "45".
        error = QStringLiteral("yt-dlp did not answer within %1 seconds and was stopped")
                    .arg(m_limits.infoMs / 1000.0);
        return std::nullopt;
    }
    if (result.tooMuch) {
        error = QStringLiteral("yt-dlp said more about this address than any video needs");
        return std::nullopt;
    }
    if (!ok) {
        error = YtDlpFailureText(result.errorTail, result.exitCode);
        return std::nullopt;
    }
    return ParseVideoInfo(json, error);
}

// Returns -1 when ffprobe is missing, the address is empty, the run fails or the output is not a
// positive number. The output is capped just below kMaxOutputLine.
double YtDlp::probeLength(const QString& streamUrl) {
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty() || streamUrl.isEmpty())
        return -1;
    m_stopRequested = false;
    QByteArray output;
    Run result;
    // FFmpeg reads the stream's own header (or the playlist) for its length.
    if (!run(
            ffprobe,
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"),
             QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("--"), streamUrl},
            m_limits.probeMs,
            [&](const QByteArray& piece) {
                output += piece;
                return output.size() < kMaxOutputLine;
            },
            result))
        return -1;
    bool isNumber = false;
    const double seconds = output.trimmed().toDouble(&isNumber);
    return isNumber && seconds > 0 ? seconds : -1;
}

YtDlp::Download YtDlp::download(const QString& address, const QString& selector,
                                const std::optional<VideoSection>& section, const QString& folder,
                                const QString& name,
                                const std::function<void(const YtDlpProgress&)>& progress) {
    m_stopRequested = false;
    Download outcome;
    const QString yt = program();
    if (yt.isEmpty()) {
        outcome.error = QStringLiteral("yt-dlp is not installed (Debian package yt-dlp, or pipx "
                                       "install yt-dlp).");
        return outcome;
    }
    // The same address, quality and section continue what an earlier download kept.
    QString key = QStringLiteral("yt-dlp ") + selector + u' ' + address;
    if (section)
        key += QStringLiteral(" %1-%2").arg(section->fromSeconds).arg(section->toSeconds);
    QString error;
    const std::unique_ptr<PartialDownload> partial =
        PartialDownload::open(folder, key, QString(), error);
    if (!partial) {
        outcome.error = QStringLiteral("No folder for the download could be made in %1 (%2)")
                            .arg(folder, error);
        return outcome;
    }
    QByteArray pending;
    QString finished;
    // Watched while yt-dlp fetches; what follows (joining, cutting) brings no bytes.
    RateWatch rate({.pageMs = 0,
                    .rateWindowMs = m_limits.rateWindowMs,
                    .minBytesPerSecond = m_limits.minBytesPerSecond});
    rate.restart();
    bool watching = true;
    QTimer look;
    // The check runs only while bytes are expected. Killing the tool makes run's finished handler
    // end the wait.
    connect(&look, &QTimer::timeout, this, [&] {
        if (watching && m_tool && rate.isTooSlow()) {
            outcome.tooSlow = true;
            watching = false;
            killWithChildren(m_tool->processId());
        }
    });
    look.start(rate.lookIntervalMs());
    Run result;
    const bool ok = run(
        yt,
        YtDlpDownloadArguments(address, selector, partial->folderPath(), section,
                               m_limits.socketTimeoutSeconds),
        0,
        [&](const QByteArray& piece) {
            pending += piece;
            qsizetype end;
            // Complete lines are handled one by one, and an unfinished tail stays in pending until
            // the next piece completes it.
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (const std::optional<YtDlpProgress> p = ParseYtDlpProgress(line)) {
                    // Restarting when downloading resumes after a finished phase, such as the
                    // second stream of a join, keeps the pause in between from counting against
                    // the rate.
                    if (p->downloading && !watching)
                        rate.restart();
                    watching = p->downloading;
                    // Each stream's count starts again from zero, and RateWatch adds a smaller
                    // count as a new run of bytes instead of going backwards.
                    rate.received(p->bytes);
                    progress(*p);
                } else if (!line.trimmed().isEmpty())
                    finished = QString::fromUtf8(line.trimmed());
            }
            // A line longer than kMaxOutputLine with no newline yet is dropped so that pending
            // cannot grow without end.
            if (pending.size() > kMaxOutputLine)
                pending.clear();
            return true;
        },
        result);
    look.stop();
    // Set before the checks so that every failure reports where the bytes that arrived are kept.
    outcome.keptIn = partial->folderPath();
    // A too-slow download is checked first because the kill also makes run fail, and the reason to
    // report is the slow connection.
    if (outcome.tooSlow) {
        outcome.error = rate.reason();
        return outcome;
    }
    if (m_stopRequested) {
        outcome.outcome = Outcome::Stopped;
        return outcome;
    }
    if (result.startFailed) {
        outcome.error =
            QStringLiteral("yt-dlp (%1) could not be started: %2").arg(yt, result.startError);
        return outcome;
    }
    if (!ok) {
        outcome.error = YtDlpFailureText(result.errorTail, result.exitCode);
        return outcome;
    }
    // yt-dlp names the finished file: it must be one of the private folder's.
    const QFileInfo file(finished);
    // The canonical folder of the named file must equal the private folder, so a path pointing
    // anywhere else is refused.
    if (finished.isEmpty() || QFileInfo(file.path()).canonicalFilePath() !=
                                  QFileInfo(partial->folderPath()).canonicalFilePath()) {
        outcome.error = QStringLiteral("yt-dlp did not say where the finished file is");
        return outcome;
    }
    // The safe name gets yt-dlp's extension: for example "My clip" and download.mkv give "My
    // clip.mkv".
    QString target = SafeFileName(name);
    if (!file.suffix().isEmpty())
        target += u'.' + file.suffix();
    target = joinPath(folder, target);
    // Only a successful complete() gives the file its name; on failure the bytes stay in keptIn.
    if (const QString renameError = partial->complete(target, file.fileName());
        !renameError.isEmpty()) {
        outcome.error =
            QStringLiteral("The download could not be named %1 (%2)").arg(target, renameError);
        return outcome;
    }
    outcome.outcome = Outcome::Done;
    outcome.file = target;
    // After success nothing is kept in the private folder any more, so keptIn is emptied.
    outcome.keptIn.clear();
    return outcome;
}

} // namespace vidora
