// An HTTP server on 127.0.0.1 that tests start themselves, serving recorded replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

namespace pwtest {

// One request as the server read it.
struct LoopbackRequest {
    QByteArray method;
    QUrl url; // path and query
    QUrlQuery query() const { return QUrlQuery(url); }
};

// One reply. `delivery` says how the body travels: all at once; in `pieces` pieces
// `pieceDelayMs` apart; in HTTP/1.1 chunks; cut off (the connection reset after half the
// body); or not at all (Silent: nothing is sent, not even the head, and the connection stays
// open). Without a Content-Length (and not chunked) the end of the body is the end of the
// connection.
struct LoopbackReply {
    enum class Delivery { Whole, Slow, Chunked, Reset, Silent };

    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Delivery delivery = Delivery::Whole;
    bool sendContentLength = true;
    int pieces = 4;
    int pieceDelayMs = 20;

    static LoopbackReply xml(QByteArray body);
    // A 302 to `location`.
    static LoopbackReply redirect(const QByteArray& location);
};

// Listens on 127.0.0.1 at a port of its own (port 0 asks the system). Connections are kept
// alive between requests, as a real server keeps them, except after a reply whose end is the
// end of the connection. connectionCount() counts the connections accepted, requests() every
// request answered. Lives on the thread that runs the test's event loop; the network stack
// under test runs its HTTP work on threads of its own.
class LoopbackServer : public QObject {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer() override;

    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    int connectionCount() const { return _connectionCount; }
    // Connections that ended, whichever side closed them.
    int disconnectionCount() const { return _disconnectionCount; }
    const QList<LoopbackRequest>& requests() const { return _requests; }

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void send(QTcpSocket* socket, const LoopbackReply& reply);
    void sendSlowly(QTcpSocket* socket, QByteArray body, int pieces, int delayMs, bool close);

    QTcpServer _server;
    Handler _handler;
    int _connectionCount = 0;
    int _disconnectionCount = 0;
    QList<LoopbackRequest> _requests;
};

} // namespace pwtest
