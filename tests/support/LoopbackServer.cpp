// A loopback HTTP server serving recorded replies to the tests.
#include "tests/support/LoopbackServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace pwtest {

namespace {

// Answers HTTP requests with the replies a handler returns. accept() connects each socket to
// readRequest(), which cuts complete request heads out of the received bytes, records them and
// passes the handler's reply to send(). endsWithClose() decides both the Connection header and the
// closing of the socket, so the two stay in step. A connection's state lives on its socket as two
// properties: "buffered" holds bytes not yet parsed, and "busy" holds back later requests. A slow
// reply clears "busy" at its end and calls readRequest() again for what has queued up.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Replies whose end only the end of the connection marks, or that are cut off.
bool endsWithClose(const LoopbackReply& reply) {
    // Chunked is left out even without a Content-Length, because its last chunk marks the end.
    // Whole and Slow depend on sendContentLength alone.
    return reply.delivery == LoopbackReply::Delivery::Reset ||
           (reply.delivery != LoopbackReply::Delivery::Chunked && !reply.sendContentLength);
}

QByteArray head(const LoopbackReply& reply) {
    QByteArray text =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (endsWithClose(reply))
        text += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    // Chunked comes first because HTTP does not let a message carry both headers. A Reset reply
    // still announces the full size here, so the client can tell that half a body is too short.
    if (reply.delivery == LoopbackReply::Delivery::Chunked)
        text += "Transfer-Encoding: chunked\r\n";
    else if (reply.sendContentLength)
        text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    return text + "\r\n";
}

QByteArray chunked(const QByteArray& body) {
    QByteArray text;
    constexpr qsizetype kChunk = 1000;
    // Chunk sizes are written in hexadecimal: a body of 2500 bytes goes out as 3e8, 3e8 and 1f4,
    // then the closing 0. An empty body skips the loop and sends only the closing chunk.
    for (qsizetype at = 0; at < body.size(); at += kChunk) {
        const QByteArray piece = body.mid(at, kChunk);
        text += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return text + "0\r\n\r\n";
}

} // namespace

LoopbackReply LoopbackReply::xml(QByteArray body) {
    LoopbackReply reply;
    reply.body = std::move(body);
    reply.headers.append(
        qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8")));
    return reply;
}

LoopbackReply LoopbackReply::redirect(const QByteArray& location) {
    LoopbackReply reply;
    reply.status = 302;
    reply.headers.append(qMakePair(QByteArray("Location"), location));
    return reply;
}

LoopbackServer::LoopbackServer(Handler handler) : _handler(std::move(handler)) {
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
}

LoopbackServer::~LoopbackServer() {
    _server.close();
}

QUrl LoopbackServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
}

void LoopbackServer::accept() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        ++_connectionCount;
        // Moves ownership from the QTcpServer to this object; a socket that disconnects earlier
        // deletes itself through deleteLater.
        socket->setParent(this);
        // Without it a kept-alive connection waits for delayed acknowledgements (40 ms a reply).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++_disconnectionCount; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackServer::readRequest(QTcpSocket* socket) {
    // Requests come one after another on a kept-alive connection; each is answered once its
    // head is complete (the tests send no request bodies).
    QByteArray buffered = socket->property("buffered").toByteArray() + socket->readAll();
    qsizetype end;
    // Several requests may arrive in one read, or one in parts. The loop stops at an incomplete
    // head or once a reply sets "busy", and the rest is stored below for the next call.
    while (!socket->property("busy").toBool() && (end = buffered.indexOf("\r\n\r\n")) >= 0) {
        const QByteArray head = buffered.left(end);
        buffered.remove(0, end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        LoopbackRequest request;
        // value() gives an empty array for a missing part, so a malformed request line does not
        // index out of range.
        request.method = requestLine.value(0);
        request.url = QUrl::fromEncoded(requestLine.value(1));
        // Recorded before the reply is chosen, so a request met with silence is in the list too.
        _requests.append(request);
        send(socket, _handler(request));
    }
    socket->setProperty("buffered", buffered);
}

void LoopbackServer::send(QTcpSocket* socket, const LoopbackReply& reply) {
    if (reply.delivery == LoopbackReply::Delivery::Silent) {
        socket->setProperty("busy", true); // no later request on it is answered either
        return;
    }
    socket->write(head(reply));
    switch (reply.delivery) {
    case LoopbackReply::Delivery::Whole:
        socket->write(reply.body);
        break;
    case LoopbackReply::Delivery::Chunked:
        socket->write(chunked(reply.body));
        break;
    case LoopbackReply::Delivery::Slow:
        // Returns at once while the timer goes on sending, so closing is left to sendSlowly();
        // doing it here would cut the body off.
        sendSlowly(socket, reply.body, reply.pieces, reply.pieceDelayMs, endsWithClose(reply));
        return;
    case LoopbackReply::Delivery::Reset:
        socket->write(reply.body.left(reply.body.size() / 2));
        // abort() throws away unsent data, so the head and the half body are pushed out first.
        socket->flush();
        socket->abort();
        return;
    case LoopbackReply::Delivery::Silent:
        return;
    }
    // Whole and Chunked get here, and only Whole without a Content-Length closes.
    // disconnectFromHost() waits until the written bytes have gone out.
    if (endsWithClose(reply))
        socket->disconnectFromHost();
}

void LoopbackServer::sendSlowly(QTcpSocket* socket, QByteArray body, int pieces, int delayMs,
                                bool close) {
    // Rounded up so that the pieces cover the body: 10 bytes in 4 pieces gives 3, 3, 3 and 1.
    // Rounding can also give fewer pieces, as 9 bytes go out in three. The minimum of 1 keeps `at`
    // moving for an empty body, which ends on the first tick.
    const qsizetype pieceSize = std::max<qsizetype>(1, (body.size() + pieces - 1) / pieces);
    QPointer<QTcpSocket> guarded(socket);
    // A child of the socket, so a connection that ends early takes its timer with it.
    auto* timer = new QTimer(socket);
    timer->setInterval(delayMs);
    socket->setProperty("busy", true);
    connect(timer, &QTimer::timeout, socket,
            [this, guarded, timer, body, pieceSize, close, at = qsizetype(0)]() mutable {
                if (!guarded)
                    return;
                guarded->write(body.mid(at, pieceSize));
                at += pieceSize;
                if (at < body.size())
                    return;
                // Deferred because the timer is still delivering the signal that runs this lambda.
                timer->deleteLater();
                // Cleared before readRequest() is called, whose loop would otherwise not start.
                guarded->setProperty("busy", false);
                if (close)
                    guarded->disconnectFromHost();
                else
                    readRequest(guarded); // a request that came in meanwhile
            });
    timer->start();
}

} // namespace pwtest
