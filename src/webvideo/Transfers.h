#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

class QTimer;

namespace vidora {

// The states of a transfer, numbered as the status texts know them.
enum class TransferState {
    LookingUp = 1,
    AddressFound,
    Connecting,
    Connected,
    MakingRequest,
    RequestSent,
    ReceivingResponse,
    ResponseReceived,
    Disconnecting,
    Disconnected,
    Error,
};

// How long a transfer may take. A page (or thumbnail) has to arrive whole within pageMs; any
// transfer that receives less than minBytesPerSecond on average over rateWindowMs (nothing at
// all, or a trickle) ends. Both end as "Slow Connection".
struct TransferLimits {
    int pageMs = 60000;
    int rateWindowMs = 30000;
    qint64 minBytesPerSecond = 1024;
};

// Whether a transfer brings at least the minimum rate in every rate window. A restarted timer
// on each byte would let one byte every few seconds keep a transfer going for ever.
class RateWatch {
public:
    explicit RateWatch(const TransferLimits& limits = {}) : m_limits(limits) {}
    // Starts counting from now, with nothing received.
    void restart();
    // A count of bytes received so far; a smaller count than the last one starts a new count
    // (a redirect, the next file), whose bytes are added.
    void received(qint64 count);
    // Looks at the rate now: true when the last rate window brought less than its minimum.
    bool isTooSlow();
    // How often to look.
    int lookIntervalMs() const;
    // The reason a transfer that was too slow ended with.
    QString reason() const;

private:
    TransferLimits m_limits;
    QElapsedTimer m_clock;
    qint64 m_received = 0;
    qint64 m_lastCount = 0;
    // (milliseconds since the start, bytes received then) at each look within the last window.
    QList<QPair<qint64, qint64>> m_samples;
};

// One HTTP transfer component: it runs one transfer at a time, says whether it is busy, and
// reports the states of its transfer as the status texts the download window shows. Waiting
// is a local event loop woken by the reply's signals, so the window stays responsive; a
// transfer slower than its limits ends as "Slow Connection".
//
// States Qt lets us observe, with the status text each one gives:
//   the request is issued          -> "Making Request..."
//   socketStartedConnecting        -> "Connecting Host"
//   encrypted (https only)         -> "Connected."
//   requestSent                    -> "Request sent."
//   metaDataChanged (headers)      -> "Receiving Response.."
//   finished without an error      -> "Response received."
//   errorOccurred                  -> "Error " code " " text (HTTP status and reason phrase)
// Qt reports neither the name lookup nor the disconnect, so "Looking up IP address",
// "IP address found", "Disconnecting..." and "Disconnected." never show.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    // Bytes Qt may hold for a download before the program reads them.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    bool isBusy() const { return m_reply != nullptr; }
    void setLimits(const TransferLimits& limits) {
        m_limits = limits;
        m_rate = RateWatch(limits);
    }
    const TransferLimits& limits() const { return m_limits; }
    // The TLS settings of https transfers (tests trust their own certificate this way).
    void setTlsConfiguration(const QSslConfiguration& configuration);
    // Ends the running transfer; its caller sees it as ended by the user, without a message.
    void abort();
    // Shows a status text of the caller's own ("Reading Data...", "Complete!").
    void showStatus(const QString& text) { emit statusChanged(text); }

    // How a transfer ended.
    enum class Outcome { Done, Failed, TimedOut, Aborted };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString errorText;
    };
    // What a transfer does with its reply: called when data can be read (and once more when
    // the reply has finished without an error). Returning an error text stops the transfer.
    using ReadHandler = std::function<QString(QNetworkReply& reply, bool finished)>;

    struct Request {
        // A page or picture: the whole transfer has the page limit.
        bool whole = false;
        // A download counts the bytes of "Content-Length": they must arrive as sent, not
        // unpacked.
        bool identityEncoding = false;
        // Asks for the bytes from this offset on ("Range"); -1 for all of them.
        qint64 rangeFrom = -1;
    };

    // Runs one GET and waits for its end. Fails at once when the component is busy.
    Result get(const QUrl& url, const ReadHandler& read, const Request& request);

signals:
    void statusChanged(const QString& text);

private:
    void setStatus(TransferState state);
    void timeOut(const QString& reason);
    void checkRate();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::optional<QSslConfiguration> m_tls;
    TransferLimits m_limits;
    QTimer* m_pageTimer = nullptr;
    QTimer* m_rateTimer = nullptr;
    RateWatch m_rate;
    QString m_timeoutReason;
    bool m_aborted = false;
};

// The status text of a transfer state; an error gives "Error " with the response code and the
// response text.
QString StatusText(TransferState state, int responseCode = 0, const QString& responseText = {});

// The address of a link or a typed page address: surrounding blanks removed, escapes kept as
// the bytes they stand for, "http://" added when no scheme is given.
QUrl AddressOfLink(const QString& link);

// The page at the address as text; the empty text when it could not be read, after a message
// "Something Went Wrong" with the reason ("Slow Connection" in the status when it stalled).
QString LoadPage(HttpTransfer& inet, const QString& strURL);

// Fetches a picture into the Cache folder of the program folder under the name (made safe).
// False, silently, when the component is busy (the cached file stays as it was) or anything
// fails; the cached file is replaced only by a complete new one.
bool CacheThumbnail(HttpTransfer& inet, const QString& address, const QString& name);

// Downloads the link into the folder under the name (made safe), reading 1024-byte chunks as
// they arrive and reporting the percentage after each chunk, whenever it changes (the total
// comes from "Content-Length"; without it, no percentage). The bytes go into the download's
// private folder (PartialDownload) first; only a complete download (every byte announced, or
// the end of a body without a length) takes the name, replacing a file of that name whole.
// A download that ends early keeps what arrived in the private folder, and the next download
// of the same link continues it where the server answers a "Range" request. An error ends
// the download with the message "Error-", the reason and where what arrived is kept; the
// end of the transfer by abort() shows no message. True when the whole file was written.
bool DownloadToFile(HttpTransfer& inet, const QString& link, const QString& folder,
                    const QString& name, const std::function<void(int percent)>& progress);

// A "Content-Range" header's values; total -1 when the server does not know it.
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = -1;
};
std::optional<ContentRange> ParseContentRange(const QByteArray& header);

// The percentage after `done` of `total` bytes, rounded halves to the even neighbour.
int DownloadPercent(qint64 done, qint64 total);
// The percentage label's text: the number followed by " % ".
QString PercentText(int percent);

// A file name from a page value that cannot reach outside its folder: "/", "\" and control
// characters become "_", and an empty name, "." or ".." becomes "video".
QString SafeFileName(const QString& name);

// The person's download folder (XDG download directory), created when missing. Empty, and
// nothing made, when there is no home folder.
QString DownloadFolder();
// Overrides the download folder for tests; an empty text goes back to the person's.
void setDownloadFolderForTesting(const QString& folder);

} // namespace vidora
