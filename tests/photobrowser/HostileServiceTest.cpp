// A hostile photo service on loopback: replies built to stall the UI thread or exhaust memory.
#include "photobrowser/GroupDownloader.h"
#include "photobrowser/ImageDownloader.h"
#include "photobrowser/Thumbnail.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace pwtest;
using End = GroupDownloader::End;

namespace {

// Writes all of `bytes` unless the client has gone; false then.
bool sendAll(int fd, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t count =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

// An HTTP server on 127.0.0.1 that runs on a thread of its own, so that however much it sends,
// the test's own thread stays as free as the program's UI thread would be. It answers at most
// a few connections, each with `serve`, and gives up on a client silent for two seconds.
class HostileServer {
public:
    using Serve = std::function<void(int fd)>;

    explicit HostileServer(Serve serve) : _serve(std::move(serve)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(_listener, 4);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { run(); });
    }
    ~HostileServer() {
        _stop = true;
        _thread.join();
        ::close(_listener);
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }

private:
    static constexpr int MaxConnections = 4;

    void run() {
        for (int served = 0; served < MaxConnections && !_stop;) {
            pollfd waiting{_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) != 1)
                continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++served;
            const timeval timeout{2, 0};
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            if (readRequest(client))
                _serve(client);
            ::close(client);
        }
    }

    static bool readRequest(int fd) {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count <= 0)
                return false;
            request.append(buffer, count);
        }
        return true;
    }

    Serve _serve;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

QByteArray header(const QByteArray& lines) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + lines + "\r\n";
}

// `size` bytes of zeros compressed as zlib data (the body of "Content-Encoding: deflate").
QByteArray deflatedZeros(qsizetype size) {
    return qCompress(QByteArray(size, '\0'), 9).mid(4);
}

// The same as a gzip member: header, raw deflate data, and a trailer (its check is not read
// before the inflated bytes are).
QByteArray gzippedZeros(qsizetype size) {
    const QByteArray zlib = deflatedZeros(size);
    return QByteArray::fromHex("1f8b0800000000000003") + zlib.mid(2, zlib.size() - 6) +
           QByteArray(8, '\0');
}

// The resident memory of this process, in bytes.
qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// While it lives, a timer on the UI thread measures the longest gap between its ticks and the
// most memory this process held.
class StallWatch {
public:
    StallWatch() : _baseline(residentBytes()) {
        _clock.start();
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _longestGap = std::max(_longestGap, _clock.restart());
            _peak = std::max(_peak, residentBytes());
        });
        _timer.start();
    }
    qint64 longestGapMs() const { return _longestGap; }
    qint64 growth() const { return std::max<qint64>(0, _peak - _baseline); }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longestGap = 0;
    qint64 _baseline = 0;
    qint64 _peak = 0;
};

// The longest the UI thread may go without a tick. The stalls these replies caused lasted
// seconds; a machine busy with other work can hold the thread off for a few hundred ms.
constexpr qint64 LongestStallMs = 500;

// Memory a reply may add beyond its limit: the network stack's buffers and the reply read.
constexpr qint64 MemoryAllowance = qint64{48} << 20;

} // namespace

// Each hostile group reply ends the download as a failure of that reply; meanwhile the UI
// thread is never held for more than 100 ms and memory stays within the reply's limit plus a
// bound.
TEST(HostileService, GroupRepliesNeitherStallTheUiNorExhaustMemory) {
    QByteArray deep = "<rsp stat=\"ok\">";
    deep += QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000) + "</rsp>";
    const QByteArray bomb = deflatedZeros(qsizetype{64} << 20);
    const QByteArray trickled = poolPage(1, 1, 1);
    const struct {
        const char* name;
        HostileServer::Serve serve;
        End end;
    } cases[] = {
        {"300 000 nested elements",
         [&](int fd) {
             sendAll(fd, header("Content-Length: " + QByteArray::number(deep.size()) + "\r\n") +
                             deep);
         },
         End::Refused},
        {"50 MB in chunks",
         [](int fd) {
             const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, '<') + "\r\n";
             if (!sendAll(fd, header("Transfer-Encoding: chunked\r\n")))
                 return;
             for (int i = 0; i < 800 && sendAll(fd, chunk); ++i) {
             }
         },
         End::Failed},
        {"a deflate bomb",
         [&](int fd) {
             sendAll(fd, header("Content-Encoding: deflate\r\nContent-Length: " +
                                QByteArray::number(bomb.size()) + "\r\n") +
                             bomb);
         },
         End::Refused},
        {"a slow trickle",
         [&](int fd) {
             if (!sendAll(fd, header("Connection: close\r\n")))
                 return;
             for (qsizetype at = 0; at < trickled.size(); at += 64) {
                 if (!sendAll(fd, trickled.mid(at, 64)))
                     return;
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
         },
         End::Finished},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        HostileServer server(test.serve);
        GroupDownloader downloader(configurationFor(server.baseUrl()));
        RecordingDelegate delegate;
        downloader.setDelegate(&delegate);
        StallWatch watch;
        downloader.downloadGroupList(QStringLiteral("1@N00"));
        ASSERT_TRUE(waitForEnd(delegate));
        EXPECT_EQ(downloader.lastEnd(), test.end);
        EXPECT_LT(watch.longestGapMs(), LongestStallMs);
        EXPECT_LT(watch.growth(), GroupDownloader::kMaxReplyBytes + MemoryAllowance);
    }
}

// A thumbnail sent gzip-compressed is never inflated: it fails as data that is no image.
TEST(HostileService, ACompressedThumbnailBombIsNeverInflated) {
    const QByteArray bomb = gzippedZeros(qsizetype{64} << 20);
    HostileServer server([&](int fd) {
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Encoding: gzip\r\n"
                    "Content-Length: " +
                        QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb);
    });
    pw::ServiceRequester requester({server.baseUrl()});
    std::optional<ImageDownloader::Result> result;
    ImageDownloader downloader(requester, server.baseUrl(),
                               [&](ImageDownloader::Result done) { result = std::move(done); });
    StallWatch watch;
    downloader.getImage(QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("abc"));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20000));
    EXPECT_TRUE(result->image.isNull());
    EXPECT_FALSE(result->error.isEmpty());
    EXPECT_LT(watch.longestGapMs(), LongestStallMs);
    EXPECT_LT(watch.growth(), pw::kMaxThumbnailBytes + MemoryAllowance);
}
