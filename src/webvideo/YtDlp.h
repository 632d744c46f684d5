#pragma once

#include "webvideo/Transfers.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vidora {

class ToolProcess;

// One format of a video as yt-dlp lists it; a value it does not give is empty or -1.
struct VideoFormat {
    QString id;
    QString url;
    QString ext;
    QString videoCodec; // "none" for sound alone; empty when not known
    QString audioCodec; // "none" for a picture alone; empty when not known
    int width = -1;
    int height = -1;
    qint64 fileSize = -1;
    double bitrate = -1; // kbit/s

    bool hasVideo() const { return videoCodec != u"none"; }
    bool hasAudio() const { return audioCodec != u"none"; }
};

// What yt-dlp tells of one video (its "-J" output).
struct VideoInfo {
    QString id;
    QString title;
    QString uploader;
    QString uploadDate; // YYYY-MM-DD
    QString category;
    QString description;
    QString thumbnail;
    QString rating; // the average rating, else "N likes"
    double durationSeconds = -1;
    QList<VideoFormat> formats;
};

// Reads yt-dlp's "-J" output. Nothing when it is no video's information (garbage, a
// playlist without entries); `error` then says why.
std::optional<VideoInfo> ParseVideoInfo(const QByteArray& json, QString& error);

// The four qualities the download window's buttons stand for on a page yt-dlp reads, in the
// order of the buttons.
enum class Quality { Mp4, HdLow, HdHigh, Sound };
inline constexpr Quality kQualities[] = {Quality::Mp4, Quality::HdLow, Quality::HdHigh,
                                         Quality::Sound};

// The formats a quality downloads: a picture with its sound, or a picture and a sound that
// FFmpeg joins, or sound alone. Not offered when the page has nothing for the quality.
struct QualityChoice {
    bool offered = false;
    QString selector; // yt-dlp's "-f": "137+140", "18"
    QString description;
    QString streamUrl; // the picture's address, for playing it
};
QualityChoice ChooseQuality(const VideoInfo& info, Quality quality);

// A part of the video: from and to in seconds; to -1 for the end.
struct VideoSection {
    int fromSeconds = 0;
    int toSeconds = -1;
};

// yt-dlp's progress, read from the lines it prints with kProgressTemplate.
struct YtDlpProgress {
    int percent = -1;
    qint64 bytes = 0;
    double bytesPerSecond = -1;
    int secondsLeft = -1;
    // False once yt-dlp has the file (joining or cutting may follow, without bytes).
    bool downloading = true;
};
std::optional<YtDlpProgress> ParseYtDlpProgress(const QByteArray& line);
// The status text of a progress: "45 %  1.2 MB/s  0:00:05 left".
QString ProgressStatusText(const YtDlpProgress& progress);

// The arguments of a download into the private folder (as file "download.<ext>"), ending with
// the address after "--" so it is never read as an option.
QStringList YtDlpDownloadArguments(const QString& address, const QString& selector,
                                   const QString& folder,
                                   const std::optional<VideoSection>& section,
                                   int socketTimeoutSeconds);
QStringList YtDlpInfoArguments(const QString& address, int socketTimeoutSeconds);

// The message for a failure of yt-dlp: its last "ERROR:" line (or its last line); with a word
// on updating yt-dlp where the reason points at an outdated extractor.
QString YtDlpFailureText(const QByteArray& errorOutput, int exitCode);

// How long yt-dlp may take and how much of it is kept: reading a page's information has the
// page limit of a transfer, and yt-dlp's own connections end after the transfers' rate window
// without data.
struct YtDlpLimits {
    int infoMs = TransferLimits{}.pageMs;
    qint64 maxInfoBytes = 32 * 1024 * 1024;
    int socketTimeoutSeconds = TransferLimits{}.rateWindowMs / 1000;
    int probeMs = TransferLimits{}.rateWindowMs;
    // A download that brings less than the transfers' minimum rate over their window ends.
    int rateWindowMs = TransferLimits{}.rateWindowMs;
    qint64 minBytesPerSecond = TransferLimits{}.minBytesPerSecond;
};

// Runs yt-dlp (the first on PATH, else the system's) for the download window: asks it for a
// video's information and downloads a quality into a private folder, with progress and a
// stop that ends it and the tools it started. Each wait runs a local event loop and has an
// end.
class YtDlp : public QObject {
    Q_OBJECT
public:
    explicit YtDlp(QObject* parent = nullptr);
    ~YtDlp() override;

    // The yt-dlp that runs: the first on PATH, else /usr/bin/yt-dlp; empty when there is none.
    static QString program();
    // Tests put a stand-in here; empty goes back to the search.
    static void setProgramForTesting(const QString& program);

    void setLimits(const YtDlpLimits& limits) { m_limits = limits; }
    bool isRunning() const;

    // The video's information, or nothing with `error` set.
    std::optional<VideoInfo> readInfo(const QString& address, QString& error);
    // The length of a stream in seconds, from FFmpeg's probe; -1 when it cannot tell.
    double probeLength(const QString& streamUrl);

    enum class Outcome { Done, Failed, Stopped };
    struct Download {
        Outcome outcome = Outcome::Failed;
        QString error;
        QString file;   // where the finished file went
        QString keptIn; // the private folder that keeps what arrived
        bool tooSlow = false;
    };
    // Downloads the quality into the folder under the name (made safe, with the extension
    // yt-dlp gives). What arrives stays in a private folder of the download (found again by
    // the next download of the same address, quality and section, which continues it); only
    // a complete file takes the name.
    Download download(const QString& address, const QString& selector,
                      const std::optional<VideoSection>& section, const QString& folder,
                      const QString& name,
                      const std::function<void(const YtDlpProgress&)>& progress);
    // Ends what runs (the download or the question for information); what arrived stays.
    void stop();

private:
    struct Run;
    bool run(const QString& program, const QStringList& arguments, int timeoutMs,
             const std::function<bool(const QByteArray&)>& output, Run& result);

    YtDlpLimits m_limits;
    ToolProcess* m_tool = nullptr;
    bool m_stopRequested = false;
};

} // namespace vidora
