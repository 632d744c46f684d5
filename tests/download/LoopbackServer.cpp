#include "download/LoopbackServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>

namespace vidora::test {

namespace {

// Each generated write is at most 256 KiB; kSocketBacklog caps the unsent bytes so writeGenerated
// stops filling the socket buffer and resumes on bytesWritten.
constexpr qint64 kGeneratedPiece = 256 * 1024;
constexpr qint64 kSocketBacklog = 1024 * 1024;

// Writes a generated body as the socket drains, so the server never holds it whole.
void writeGenerated(QTcpSocket* socket, std::shared_ptr<qint64> left, qint64 stallAt) {
    // One shared block of filler; every write takes a prefix of it, so generated bodies consist of
    // 'v' bytes only.
    static const QByteArray piece(kGeneratedPiece, 'v');
    // Runs while body is left and the pending output stays below the backlog; it is re-entered
    // from bytesWritten as the socket drains.
    while (*left > 0 && socket->bytesToWrite() < kSocketBacklog) {
        qint64 size = std::min(*left, kGeneratedPiece);
        // stallAt is how many bytes must remain unsent; e.g. 1000 generated with stallAfter 300
        // gives stallAt 700, so writing stops once left reaches 700, after 300 bytes.
        if (stallAt >= 0)
            size = std::min(size, *left - stallAt);
        if (size <= 0)
            return; // stalled: nothing more is sent, the connection stays open
        socket->write(piece.constData(), size);
        *left -= size;
    }
    // Only a fully sent body closes the connection; a stalled one leaves it open so the client
    // never sees an end.
    if (*left == 0)
        socket->disconnectFromHost();
}

} // namespace

LoopbackServer::LoopbackServer(Scheme scheme, QObject* parent)
    : QObject(parent), m_scheme(scheme) {}

LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::makeCertificate(QSslCertificate& certificate, QSslKey& key) {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
    const QString certificateFile = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certificateFile,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return false;
    QFile keyIn(keyFile);
    QFile certificateIn(certificateFile);
    if (!keyIn.open(QIODevice::ReadOnly) || !certificateIn.open(QIODevice::ReadOnly))
        return false;
    key = QSslKey(keyIn.readAll(), QSsl::Ec);
    certificate = QSslCertificate(certificateIn.readAll());
    // The key and certificate are null when their PEM data did not parse.
    return !key.isNull() && !certificate.isNull();
}

bool LoopbackServer::start(quint16 port) {
    // HTTPS needs the certificate before the server exists; peer verification is off because
    // clients send no certificate.
    if (m_scheme == Scheme::Https) {
        if (!makeCertificate(m_certificate, m_key))
            return false;
        auto* server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(m_key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // Drains every pending connection per signal, since several may queue before the slot runs.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            onConnection(socket);
    });
    // Listens on loopback only; with port 0 the system picks a free port, which port() reads back.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 LoopbackServer::port() const {
    // Gives 0 before start(), since no server exists yet.
    return m_server ? m_server->serverPort() : 0;
}

QString LoopbackServer::url(const QString& path) const {
    return (m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http")) +
           QStringLiteral("://127.0.0.1:") + QString::number(port()) + path;
}

void LoopbackServer::serve(const QString& path, const ServedReply& reply) {
    // A later serve() for the same path replaces the earlier reply; tests use this to change a
    // path's behaviour between two requests.
    m_replies.insert(path, reply);
}

void LoopbackServer::onConnection(QTcpSocket* socket) {
    // Parented to the server, so sockets still open when the server is destroyed go with it.
    socket->setParent(this);
    // The buffer is shared with the lambda and lives as long as the connection's slot.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        // A buffer that already ends with the blank line has been answered, so further data is not
        // read.
        if (request->endsWith("\r\n\r\n"))
            return; // answered already
        *request += socket->readAll();
        // Only the header block matters: answering starts as soon as the blank line after the
        // headers arrives, and request bodies are never awaited.
        if (request->contains("\r\n\r\n"))
            answer(socket, *request);
    });
    // deleteLater rather than delete, because the socket is still inside its own signal.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void LoopbackServer::answer(QTcpSocket* socket, const QByteArray& request) {
    // Splits a request line such as "GET /v HTTP/1.1" on spaces; the second field is the path with
    // any query, and it keys replies and counters.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path =
        requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    // requestCount and lastRequest read these; the last request is stored as its header block
    // without the closing blank line.
    m_requests[path] += 1;
    m_lastRequests[path] = request.left(request.indexOf("\r\n\r\n"));
    ServedReply reply;
    // Paths with no registered reply get 404 with a small HTML body.
    if (m_replies.contains(path)) {
        reply = m_replies.value(path);
    } else {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "<html>no such page</html>";
    }

    QByteArray body = reply.body;
    qint64 stallAfter = reply.stallAfter;
    // Only the start offset of a Range is read; the reply always runs to the end of the body. E.g.
    // "bytes=2048-" on 5000 bytes gives 206, "bytes 2048-4999/5000" and 2952 bytes.
    const qsizetype rangeAt = request.indexOf("\r\nRange: bytes=");
    if (reply.acceptsRanges && rangeAt >= 0) {
        const qsizetype from = rangeAt + qsizetype(std::strlen("\r\nRange: bytes="));
        const qint64 first = request.mid(from, request.indexOf('-', from) - from).toLongLong();
        // A start at or past the end gives 416 with an empty body; the reply is reset to defaults,
        // so registered headers are dropped.
        if (first >= body.size()) {
            reply = ServedReply{};
            reply.status = 416;
            reply.reason = "Range Not Satisfiable";
            body.clear();
        } else {
            reply.status = 206;
            reply.reason = "Partial Content";
            reply.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                                       QByteArray::number(body.size() - 1) + '/' +
                                                       QByteArray::number(body.size())});
            body = body.mid(first);
            // A stall counted on the whole body moves to the partial body; e.g. a stall at 3000
            // with start 2048 becomes 952, and a start past the stall gives 0.
            if (stallAfter >= 0)
                stallAfter = std::max<qint64>(0, stallAfter - first);
        }
    }
    // The advertised length is generatedBytes when set, otherwise the size of the possibly
    // shortened body.
    const qint64 length = reply.generatedBytes >= 0 ? reply.generatedBytes : body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // Chunked replies carry no Content-Length; withoutLength also leaves it out, so the body ends
    // only when the connection closes.
    if (reply.chunkBytes > 0)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!reply.withoutLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // Every reply closes the connection, so each socket serves exactly one request.
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // A generated body replaces body, chunking and trickling; writeGenerated sends the first part
    // now and continues on each bytesWritten.
    if (reply.generatedBytes >= 0) {
        auto left = std::make_shared<qint64>(reply.generatedBytes);
        const qint64 stallAt =
            reply.stallAfter >= 0 ? reply.generatedBytes - reply.stallAfter : qint64(-1);
        connect(socket, &QTcpSocket::bytesWritten, socket,
                [socket, left, stallAt] { writeGenerated(socket, left, stallAt); });
        writeGenerated(socket, left, stallAt);
        return;
    }
    // Trickling sends one byte per tick and disconnects after the last; the timer is owned by the
    // socket and goes with it.
    if (reply.trickleMs > 0) {
        auto* timer = new QTimer(socket);
        auto at = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, body, at] {
            if (*at >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*at)++, 1));
        });
        timer->start(reply.trickleMs);
        return;
    }
    // A stall at or beyond the body size is no stall; otherwise the body is cut there and the
    // connection is left open.
    const bool stalls = stallAfter >= 0 && stallAfter < body.size();
    if (stalls)
        body.truncate(stallAfter);
    if (reply.chunkBytes > 0) {
        for (qsizetype at = 0; at < body.size(); at += reply.chunkBytes) {
            const QByteArray piece = body.mid(at, reply.chunkBytes);
            // Each frame is the size in hex, CRLF, the data and CRLF; e.g. 3500 bytes at 1000
            // gives three frames of 3e8 and one of 1f4. A stalled body gets no terminating zero
            // frame.
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        if (!stalls)
            socket->write("0\r\n\r\n");
    } else {
        socket->write(body);
    }
    // disconnectFromHost lets queued data go out before the connection closes.
    if (!stalls)
        socket->disconnectFromHost();
}

} // namespace vidora::test
