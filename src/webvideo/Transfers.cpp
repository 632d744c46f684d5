/*
 * Runs HTTP transfers on Qt's network classes and builds page loading, thumbnail caching and file
 * downloads on them. HttpTransfer::get runs one GET at a time inside a nested event loop. It hands
 * the arriving bytes to a read handler, ends the reply on abort, on a whole-page time limit or on
 * a rate that RateWatch finds too low, and returns Done, Aborted, TimedOut or Failed. LoadPage and
 * CacheThumbnail read whole replies of capped size through readWhole. DownloadToFile streams
 * through DownloadReader into a PartialDownload, asks for only the rest of what was already kept,
 * starts again after a 416, and renames the complete file into place.
 */
#include "webvideo/Transfers.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "webvideo/PartialDownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

namespace vidora {

namespace {

// The status texts of the transfer states, in the order of TransferState; an error gets the
// response code and text appended.
const char* const kStatusTexts[] = {
    "Looking up IP address",
    "IP address found",
    "Connecting Host",
    "Connected.",
    "Making Request...",
    "Request sent.",
    "Receiving Response..",
    "Response received.",
    "Disconnecting...",
    "Disconnected.",
    "Error ",
};
// How often a transfer's rate is looked at, in parts of the rate window.
constexpr int kRateLooksPerWindow = 10;
// For example, a 50 ms window would give a 5 ms interval, which is raised to this floor.
constexpr int kMinRateLookMs = 10;

// DownloadReader moves at most this many bytes per read, through its fixed buffer.
constexpr qint64 kChunkBytes = 1024;
// More than any watch page or thumbnail: a reply this long is not one.
constexpr qint64 kMaxPageBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxThumbnailBytes = 16 * 1024 * 1024;

// When this is non-empty, DownloadFolder returns it instead of looking up the home folder.
QString gDownloadFolderForTesting;

int httpStatus(const QNetworkReply& reply) {
    // 0 when the reply carries no HTTP status, for example after a failed connection. Every check
    // of the form "status < 300" then treats the reply as content.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The body of a redirect or an error reply is not what was asked for: it is dropped, and a
// transfer that ends with such a reply has failed. Nothing when the reply is the content.
std::optional<QString> dropWhenNotTheContent(QNetworkReply& reply, bool finished) {
    const int status = httpStatus(reply);
    // Qt follows redirects itself under the policy set in get, so a 3xx status that arrives here
    // is one that Qt did not follow.
    if (status < 300)
        return std::nullopt;
    reply.readAll();
    // While the reply is still arriving, the empty text lets the transfer go on while the body is
    // thrown away. Only the final call reports the failure, for example "The server answered 404
    // Not Found".
    if (!finished)
        return QString();
    return QStringLiteral("The server answered ") + QString::number(status) + u' ' +
           reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

QString seconds(int ms) {
    // For example, 1500 ms becomes "1.5".
    return QString::number(ms / 1000.0);
}

} // namespace

QString StatusText(TransferState state, int responseCode, const QString& responseText) {
    // The table is indexed by the state's offset from LookingUp. For example, StatusText(Error,
    // 404, "Not Found") gives "Error 404 Not Found".
    QString text = QString::fromLatin1(kStatusTexts[int(state) - int(TransferState::LookingUp)]);
    if (state == TransferState::Error)
        text += QString::number(responseCode) + u' ' + responseText;
    return text;
}

void RateWatch::restart() {
    m_received = 0;
    m_lastCount = 0;
    // The window starts with a look at time 0 with nothing received, so the first full window has
    // a beginning to measure from.
    m_samples = {{0, 0}};
    m_clock.start();
}

void RateWatch::received(qint64 count) {
    // downloadProgress reports a running count for each reply. A count below the last one is taken
    // as a new counter starting from zero: after 5000, a count of 300 adds 300.
    m_received += count >= m_lastCount ? count - m_lastCount : count;
    m_lastCount = count;
}

bool RateWatch::isTooSlow() {
    const qint64 now = m_clock.elapsed();
    m_samples.append({now, m_received});
    const qint64 windowStart = now - m_limits.rateWindowMs;
    // Nothing is judged until a whole window has passed.
    if (windowStart < 0)
        return false;
    // The latest look at or before the window's start stays as the window's beginning.
    qsizetype first = 0;
    // Looks before the window are dropped, except the latest one at or before its start, so the
    // measured span always covers at least the whole window.
    while (first + 1 < m_samples.size() && m_samples[first + 1].first <= windowStart)
        ++first;
    m_samples.remove(0, first);
    // The multiplication comes before the division so the integer result keeps its precision. For
    // example, 10240 B/s over 10000 ms needs 102400 bytes. If the window's first look saw 60000
    // bytes and 150000 have arrived now, 90000 < 102400 and the transfer is too slow.
    const qint64 needed = m_limits.minBytesPerSecond * m_limits.rateWindowMs / 1000;
    return m_received - m_samples.first().second < needed;
}

int RateWatch::lookIntervalMs() const {
    return std::max(kMinRateLookMs, m_limits.rateWindowMs / kRateLooksPerWindow);
}

QString RateWatch::reason() const {
    // For example, 10240 B/s over 10000 ms reads "Less than 10 KB/s arrived over 10 seconds
    // (time-out)".
    return QStringLiteral("Less than %1 KB/s arrived over %2 seconds (time-out)")
        .arg(QString::number(m_limits.minBytesPerSecond / 1024.0), seconds(m_limits.rateWindowMs));
}

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_pageTimer(new QTimer(this)),
      m_rateTimer(new QTimer(this)) {
    m_pageTimer->setSingleShot(true);
    connect(m_pageTimer, &QTimer::timeout, this, [this] {
        timeOut(QStringLiteral("The page did not arrive whole within %1 seconds (time-out)")
                    .arg(seconds(m_limits.pageMs)));
    });
    connect(m_rateTimer, &QTimer::timeout, this, &HttpTransfer::checkRate);
}

HttpTransfer::~HttpTransfer() {
    // Ends a reply that is still running, so none outlives the object.
    abort();
}

void HttpTransfer::setTlsConfiguration(const QSslConfiguration& configuration) {
    m_tls = configuration;
    // Connections made under the former settings (and their failures) are not reused.
    m_network->clearConnectionCache();
}

// m_aborted is set before the reply is aborted. The error handler in get then stays silent, and
// get reports Aborted.
void HttpTransfer::abort() {
    if (!m_reply)
        return;
    m_aborted = true;
    m_reply->abort();
}

void HttpTransfer::setStatus(TransferState state) {
    emit statusChanged(StatusText(state));
}

void HttpTransfer::timeOut(const QString& reason) {
    // Only the first time-out's reason is kept; later ones do nothing.
    if (!m_reply || !m_timeoutReason.isEmpty())
        return;
    m_timeoutReason = reason;
    m_reply->abort();
}

void HttpTransfer::checkRate() {
    if (m_rate.isTooSlow())
        timeOut(m_rate.reason());
}

HttpTransfer::Result HttpTransfer::get(const QUrl& url, const ReadHandler& read,
                                       const Request& options) {
    // get can be entered again from its own nested event loop, and that second call gets this
    // answer instead of a second reply.
    if (m_reply)
        return {Outcome::Failed, QStringLiteral("The transfer component is busy")};
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return {Outcome::Failed,
                QStringLiteral("Not a web address: ") + url.toDisplayString(QUrl::FullyDecoded)};

    QNetworkRequest request(url);
    // Qt follows redirects except those that go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    if (options.identityEncoding)
        request.setRawHeader("Accept-Encoding", "identity");
    // An open-ended range: everything from the given byte to the end.
    if (options.rangeFrom >= 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(options.rangeFrom) + '-');
    if (m_tls)
        request.setSslConfiguration(*m_tls);

    // These are reset before the reply exists, because the reply's handlers read them.
    m_timeoutReason.clear();
    m_aborted = false;
    setStatus(TransferState::MakingRequest);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // Qt holds at most this much before it is read, so a download never sits in memory whole.
    reply->setReadBufferSize(kReadBufferBytes);

    QEventLoop loop;
    QString handlerError;
    // Every handler is connected with the loop as its context, so the single disconnect after the
    // loop removes all of them.
    const auto stateSignal = [&](auto signal, TransferState state) {
        connect(reply, signal, &loop, [this, state] { setStatus(state); });
    };
    stateSignal(&QNetworkReply::socketStartedConnecting, TransferState::Connecting);
    stateSignal(&QNetworkReply::encrypted, TransferState::Connected);
    stateSignal(&QNetworkReply::requestSent, TransferState::RequestSent);
    stateSignal(&QNetworkReply::metaDataChanged, TransferState::ReceivingResponse);
    m_rate.restart();
    connect(reply, &QNetworkReply::downloadProgress, &loop,
            [this](qint64 received) { m_rate.received(received); });
    connect(reply, &QNetworkReply::readyRead, &loop, [&, reply] {
        // Once the handler has failed, it is not called again. When the reply has already
        // finished, the final call after the loop reads what is left.
        if (!handlerError.isEmpty() || reply->isFinished())
            return;
        handlerError = read(*reply, false);
        if (!handlerError.isEmpty())
            reply->abort();
    });
    connect(reply, &QNetworkReply::errorOccurred, &loop, [&, reply] {
        // Errors caused by a time-out, an abort or the handler are not shown as a status, because
        // the result says what happened.
        if (!m_timeoutReason.isEmpty() || m_aborted || !handlerError.isEmpty())
            return;
        QString text = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (text.isEmpty())
            text = reply->errorString();
        emit statusChanged(StatusText(TransferState::Error, httpStatus(*reply), text));
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    m_rateTimer->start(m_rate.lookIntervalMs());
    // The rate watch runs for every transfer; the page time limit only applies to whole reads with
    // a positive limit.
    if (options.whole && m_limits.pageMs > 0)
        m_pageTimer->start(m_limits.pageMs);
    // The loop runs only when the reply has not yet finished.
    if (!reply->isFinished())
        loop.exec();
    // Left without an end of the transfer: the program is ending.
    if (!reply->isFinished())
        abort();
    m_rateTimer->stop();
    m_pageTimer->stop();
    // The reply is only deleted later, and its late signals must not reach handlers that use loop,
    // handlerError and read, which live on this stack.
    disconnect(reply, nullptr, &loop, nullptr);

    Result result;
    // The checks run in order of precedence: abort, then time-out, then handler error, then a
    // network error without an HTTP error status. After those comes the handler's final call,
    // which sees error replies too, and last any error that remains.
    if (m_aborted) {
        result = {Outcome::Aborted, QStringLiteral("The transfer was ended")};
    } else if (!m_timeoutReason.isEmpty()) {
        result = {Outcome::TimedOut, m_timeoutReason};
        emit statusChanged(QStringLiteral("Slow Connection"));
    } else if (!handlerError.isEmpty()) {
        result = {Outcome::Failed, handlerError};
    } else if (reply->error() != QNetworkReply::NoError && httpStatus(*reply) < 300) {
        result = {Outcome::Failed, reply->errorString()};
    } else if (const QString last = read(*reply, true); !last.isEmpty()) {
        // The handler sees an answer that is not the content too (one without a body never
        // came to it), and says what it means.
        result = {Outcome::Failed, last};
    } else if (reply->error() != QNetworkReply::NoError) {
        result = {Outcome::Failed, reply->errorString()};
    } else {
        result = {Outcome::Done, {}};
        setStatus(TransferState::ResponseReceived);
    }
    // Clearing m_reply makes the component free for the next get. deleteLater defers deletion to
    // the event loop.
    m_reply = nullptr;
    reply->deleteLater();
    return result;
}

QUrl AddressOfLink(const QString& link) {
    QString text = link.trimmed();
    // A link without a scheme is treated as an http address.
    if (!text.isEmpty() && !text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    // A decoded escape is one byte (a Latin-1 character): it goes out as that same byte.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // For example, "a b" becomes "a%20b", and é (0xE9) becomes "%E9". Characters above 0xFF
        // are passed to QUrl as they are.
        if (code == u' ' || (code >= 0x80 && code <= 0xFF))
            escaped += u'%' + QString::number(code, 16).rightJustified(2, u'0').toUpper();
        else
            escaped += c;
    }
    return QUrl(escaped, QUrl::TolerantMode);
}

// Reads a whole reply of at most `limit` bytes into `body`; `pieceRead` runs after each piece.
static HttpTransfer::Result readWhole(HttpTransfer& inet, const QString& address, qint64 limit,
                                      QByteArray& body, const std::function<void()>& pieceRead) {
    return inet.get(AddressOfLink(address),
                    [&](QNetworkReply& reply, bool finished) {
                        if (const std::optional<QString> dropped =
                                dropWhenNotTheContent(reply, finished))
                            return *dropped;
                        // pieceRead only runs when bytes actually arrived.
                        if (reply.bytesAvailable() == 0)
                            return QString();
                        body += reply.readAll();
                        // The limit is checked after the piece is added, so the body can briefly
                        // exceed it by up to one piece.
                        if (body.size() > limit)
                            return QStringLiteral("The reply is longer than any page or picture");
                        pieceRead();
                        return QString();
                    },
                    {.whole = true});
}

QString LoadPage(HttpTransfer& inet, const QString& strURL) {
    QByteArray page;
    const HttpTransfer::Result result = readWhole(inet, strURL, kMaxPageBytes, page, [&inet] {
        inet.showStatus(QStringLiteral("Reading Data..."));
    });
    // An ended transfer gives an empty page and no message. Any other failure shows its reason.
    if (result.outcome == HttpTransfer::Outcome::Aborted)
        return {};
    if (result.outcome != HttpTransfer::Outcome::Done) {
        messages().error(QStringLiteral("Something Went Wrong\n") + result.errorText);
        return {};
    }
    inet.showStatus(QStringLiteral("Complete!"));
    return QString::fromUtf8(page);
}

bool CacheThumbnail(HttpTransfer& inet, const QString& address, const QString& name) {
    // Returns at once while another transfer runs, without touching the cache.
    if (inet.isBusy())
        return false;
    QByteArray picture;
    if (readWhole(inet, address, kMaxThumbnailBytes, picture, [] {}).outcome !=
        HttpTransfer::Outcome::Done)
        return false;
    // The program ships its Cache folder; without it nothing is stored.
    const QString folder = CacheFolder();
    if (!QFileInfo(folder).isDir())
        return false;
    // QSaveFile writes to a temporary file and only replaces the named file in commit, so a failed
    // write leaves an earlier thumbnail whole.
    QSaveFile file(joinPath(folder, SafeFileName(name)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(picture);
    return file.commit();
}

int DownloadPercent(qint64 done, qint64 total) {
    // The current rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(100.0 / static_cast<double>(total) * done));
}

QString PercentText(int percent) {
    // For example, 42 gives "42 % ".
    return QString::number(percent) + QStringLiteral(" % ");
}

std::optional<ContentRange> ParseContentRange(const QByteArray& header) {
    // "bytes FIRST-LAST/TOTAL", TOTAL "*" when the server does not know it.
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    // mid(6) skips "bytes ". For example, "bytes 100-199/1000" gives first 100, last 199 and total
    // 1000.
    const QList<QByteArray> rangeAndTotal = text.mid(6).trimmed().split('/');
    if (rangeAndTotal.size() != 2)
        return std::nullopt;
    const QList<QByteArray> firstAndLast = rangeAndTotal[0].split('-');
    if (firstAndLast.size() != 2)
        return std::nullopt;
    ContentRange range;
    bool firstOk = false;
    bool lastOk = false;
    // A total of "*" counts as valid and leaves range.total as it was.
    bool totalOk = rangeAndTotal[1] == "*";
    range.first = firstAndLast[0].toLongLong(&firstOk);
    range.last = firstAndLast[1].toLongLong(&lastOk);
    if (!totalOk)
        range.total = rangeAndTotal[1].toLongLong(&totalOk);
    // Rejected examples: "bytes 5-3/10", because last is before first, and "bytes 0-10/10",
    // because last is not below the total.
    if (!firstOk || !lastOk || !totalOk || range.first < 0 || range.last < range.first ||
        (range.total >= 0 && range.last >= range.total))
        return std::nullopt;
    return range;
}

namespace {

// Reads one response of a download into the kept file: from its first byte, or after what was
// kept when the server sends the rest (206).
class DownloadReader {
public:
    DownloadReader(PartialDownload& partial, qint64 kept,
                   const std::function<void(int percent)>& progress)
        : m_partial(partial), m_kept(kept), m_progress(progress) {}

    // The server cannot send the rest of what was kept (416): the download starts again.
    bool startsAgain() const { return m_startsAgain; }

    QString operator()(QNetworkReply& reply, bool finished) {
        // A 416 only means "start again" when something was kept. With nothing kept, it falls
        // through and is reported as a failed answer.
        if (m_kept > 0 && httpStatus(reply) == 416) {
            m_startsAgain = true;
            reply.readAll();
            return QStringLiteral("The server cannot send the rest of the kept part");
        }
        if (const std::optional<QString> dropped = dropWhenNotTheContent(reply, finished))
            return *dropped;
        // start runs once, on the first call that carries content.
        if (!m_started) {
            m_started = true;
            if (const QString error = start(reply); !error.isEmpty())
                return error;
        }
        QFile& file = m_partial.file();
        // With a known total, only whole chunks or the final remainder are read. For example, with
        // a total of 2500 and 2048 done, the size is 452, and the loop waits until 452 bytes are
        // available. Bytes beyond the total are never read.
        for (;;) {
            qint64 size = kChunkBytes;
            if (m_total >= 0)
                size = std::min(size, m_total - m_done);
            else // the end may come at any byte
                size = std::min(size, reply.bytesAvailable());
            if (size <= 0 || reply.bytesAvailable() < size)
                break;
            if (reply.read(m_chunk, size) != size)
                return reply.errorString();
            m_done += size;
            // Progress is only reported when the total is known and positive, and only when the
            // rounded percent changes.
            if (m_total > 0) {
                const int percent = DownloadPercent(m_done, m_total);
                if (percent != m_shownPercent) {
                    m_shownPercent = percent;
                    m_progress(percent);
                }
            }
            if (file.write(m_chunk, size) != size)
                return file.errorString() + QStringLiteral(": ") + m_partial.filePath();
        }
        if (finished && m_total >= 0 && m_done < m_total)
            return QStringLiteral("The transfer ended before the whole file had arrived");
        return {};
    }

private:
    QString start(QNetworkReply& reply) {
        if (httpStatus(reply) == 206) {
            const std::optional<ContentRange> range =
                ParseContentRange(reply.rawHeader("Content-Range"));
            // The answer has to start exactly at the kept size. For example, with 5000 kept,
            // "bytes 5000-9999/10000" gives 5000 done of 10000, and progress continues at 50 %.
            if (!range || range->first != m_kept)
                return QStringLiteral("The server sent another part of the file than asked for");
            m_done = m_kept;
            m_total = range->total;
            return {};
        }
        // The whole file comes again: what was kept goes.
        if (m_kept > 0 && !m_partial.restart())
            return m_partial.file().errorString() + QStringLiteral(": ") + m_partial.filePath();
        bool isNumber = false;
        // The request asks for identity encoding, so this length counts the bytes the reader
        // receives.
        const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&isNumber);
        // Without a length, the body ends where the server ends it.
        m_total = isNumber && length >= 0 ? length : -1;
        return {};
    }

    PartialDownload& m_partial;
    qint64 m_kept;
    // Only a reference is stored: the function must outlive the reader, as DownloadToFile's
    // parameter does.
    const std::function<void(int percent)>& m_progress;
    bool m_started = false;
    bool m_startsAgain = false;
    qint64 m_total = -1;
    qint64 m_done = 0;
    int m_shownPercent = -1;
    char m_chunk[kChunkBytes];
};

} // namespace

bool DownloadToFile(HttpTransfer& inet, const QString& link, const QString& folder,
                    const QString& name, const std::function<void(int percent)>& progress) {
    const QString target = joinPath(folder, SafeFileName(name));
    const QUrl address = AddressOfLink(link);
    QString reason;
    const std::unique_ptr<PartialDownload> partial =
        PartialDownload::open(folder, address.toString(QUrl::FullyEncoded), name, reason);
    if (!partial) {
        messages().error(QStringLiteral("Error-No folder for the download could be made in %1 (%2)")
                             .arg(folder, reason));
        return false;
    }
    HttpTransfer::Result result;
    // A retry happens only after a 416 and a successful restart. The restart leaves nothing kept,
    // and startsAgain needs something kept, so there is at most one retry.
    for (;;) {
        const qint64 kept = partial->size();
        DownloadReader reader(*partial, kept, progress);
        result = inet.get(address, std::ref(reader),
                          {.identityEncoding = true, .rangeFrom = kept > 0 ? kept : -1});
        if (!reader.startsAgain() || !partial->restart())
            break;
    }
    reason = result.errorText;
    QFile& file = partial->file();
    if (result.outcome == HttpTransfer::Outcome::Done) {
        // A write error recorded on the file fails the download even when the transfer itself
        // completed.
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString() + QStringLiteral(": ") + partial->filePath();
        else if (const QString renameError = partial->complete(target); renameError.isEmpty())
            return true;
        else
            reason =
                QStringLiteral("The download could not be named %1 (%2)").arg(target, renameError);
    }
    // What arrived stays in the private folder for the next download of the link; the final
    // name only ever holds a complete file.
    const bool kept = partial->size() > 0;
    // An empty private folder is removed; one that holds bytes stays for the next download of the
    // link.
    if (!kept)
        partial->discard();
    if (result.outcome == HttpTransfer::Outcome::Aborted)
        return false;
    QString text = QStringLiteral("Error-") + reason;
    if (kept) {
        text += QStringLiteral("\nWhat arrived is kept in %1; the next download of this link "
                               "continues it.")
                    .arg(partial->filePath());
        // The message says that the target is unchanged only when a file by that name exists.
        if (QFileInfo::exists(target))
            text += QStringLiteral(" %1 is unchanged.").arg(target);
    }
    messages().error(text);
    return false;
}

QString SafeFileName(const QString& name) {
    // For example, an empty name, "." and ".." become "video", and "a/b" becomes "a_b".
    // Backslashes and control characters are replaced with "_" as well.
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("video");
    QString safe = name;
    for (QChar& c : safe) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return safe;
}

QString DownloadFolder() {
    QString folder = gDownloadFolderForTesting;
    if (folder.isEmpty()) {
        const QString home = HomeFolder();
        // Without a home folder, there is no download folder at all.
        if (home.isEmpty())
            return {};
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty())
            folder = home;
    }
    // Creates the folder, with any missing parents, when it does not exist yet.
    QDir().mkpath(folder);
    return folder;
}

void setDownloadFolderForTesting(const QString& folder) {
    gDownloadFolderForTesting = folder;
}

} // namespace vidora
