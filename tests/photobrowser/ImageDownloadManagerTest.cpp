// Thumbnail downloads on a loopback service: slots, queue, order, failures and colours.
#include "photobrowser/ImageDownloadManager.h"

#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/ServiceRequester.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

using namespace pwtest;
using Delivery = LoopbackReply::Delivery;

namespace {

// Runs ImageDownloadManager against an HTTP server on the same machine and judges it from both
// ends: what the server was asked for and what the manager delivered. A Rig holds the manager, its
// colour index and a clock that stands still until a test moves it, and its callback records ids
// and bytes. Replies come from png(), whose delivery and delay decide how long a slot stays taken.
// The tests on slots and queue check the counts right after asking, and waitUntilIdle() has to
// return before deliveries and requests are counted.
LoopbackReply png(QByteArray body, Delivery delivery = Delivery::Whole, int delayMs = 20) {
    LoopbackReply reply;
    reply.body = std::move(body);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
    reply.delivery = delivery;
    reply.pieces = 1;
    reply.pieceDelayMs = delayMs;
    return reply;
}

// A manager on `base` with a clock of its own and an index of colours in memory.
struct Rig {
    // Stands still unless a test adds to it, so the 30 s wait is tested without spending it. This
    // and the next members come before `manager`, which uses them, so they are built first and
    // destroyed last.
    std::chrono::steady_clock::time_point now{};
    PhotoColorDb colors;
    QStringList delivered;
    QList<QByteArray> deliveredData;
    ImageDownloadManager manager;

    explicit Rig(const QUrl& base)
        : manager(
              configurationFor(base),
              [this](const QString& id, const QByteArray& data, const QImage&) {
                  delivered.append(id);
                  deliveredData.append(data);
              },
              &colors) {
        manager.setClock([this] { return now; });
    }
    bool idle() const { return manager.currentDownloads() == 0 && manager.queuedDownloads() == 0; }
    // The first wait gives the answer. The second has a condition that never holds, so it just
    // lets 50 ms pass in which a surplus delivery or request is recorded before the test counts.
    bool waitUntilIdle() {
        const bool done = waitFor([this] { return idle(); }, 20000);
        waitFor([] { return false; }, 50); // anything still on its way would show
        return done;
    }
};

// Ids in the order in which the server recorded the requests, leaving out the first `from` of
// them.
QStringList thumbnailIds(const LoopbackServer& server, int from = 0) {
    QStringList ids;
    for (int i = from; i < server.requests().size(); ++i)
        ids.append(QString::number(thumbnailId(server.requests()[i])));
    return ids;
}

} // namespace

TEST(ImageDownloadManager, SixtyRequestsFillSixSlotsAndTheQueueAndDropTheRest) {
    LoopbackServer server([](const LoopbackRequest&) {
        return png(thumbnailPng(Qt::red, Qt::blue), Delivery::Slow, 100);
    });
    Rig rig(server.baseUrl());
    // Nothing waits inside the loop, so no slot comes free between the calls: six ids start, the
    // next fifty queue, and 1056 to 1059 find both full.
    for (int i = 0; i < 60; ++i)
        rig.manager.downloadImage(photo(1000 + i));
    EXPECT_EQ(rig.manager.currentDownloads(), 6);
    EXPECT_EQ(rig.manager.queuedDownloads(), 50);
    ASSERT_TRUE(rig.waitUntilIdle());

    // Six connections for 56 requests: a connection is used again for the next photo.
    EXPECT_EQ(server.connectionCount(), 6);
    EXPECT_EQ(server.requests().size(), 56);
    EXPECT_EQ(rig.delivered.size(), 56);
    for (int dropped = 1056; dropped < 1060; ++dropped)
        EXPECT_FALSE(rig.delivered.contains(QString::number(dropped))) << dropped;
}

TEST(ImageDownloadManager, ARequestQueuedOrDownloadingIsDropped) {
    LoopbackServer server([](const LoopbackRequest&) {
        return png(thumbnailPng(Qt::red, Qt::blue), Delivery::Slow, 100);
    });
    Rig rig(server.baseUrl());
    // Six ids take the slots and the seventh queues, which gives one id of each kind to ask for
    // again.
    for (int id = 1; id <= 7; ++id)
        rig.manager.downloadImage(photo(id));
    rig.manager.downloadImage(photo(1)); // downloading
    rig.manager.downloadImage(photo(7)); // queued
    EXPECT_EQ(rig.manager.currentDownloads(), 6);
    EXPECT_EQ(rig.manager.queuedDownloads(), 1);
    ASSERT_TRUE(rig.waitUntilIdle());
    EXPECT_EQ(server.requests().size(), 7);
    EXPECT_EQ(rig.delivered.size(), 7);
}

TEST(ImageDownloadManager, TheLastQueuedStartsFirst) {
    // The six fillers free their slots one by one, far enough apart to order the next starts.
    LoopbackServer server([](const LoopbackRequest& request) {
        const qint64 id = thumbnailId(request);
        // Filler 1 is delayed by 200 ms and filler 6 by 1200 ms, so 103 takes the first free slot,
        // 102 the second and 101 the third.
        if (id <= 6)
            return png(thumbnailPng(Qt::red, Qt::blue), Delivery::Slow, 200 * int(id));
        return png(thumbnailPng(Qt::red, Qt::blue));
    });
    Rig rig(server.baseUrl());
    for (int id = 1; id <= 6; ++id)
        rig.manager.downloadImage(photo(id));
    for (int id : {101, 102, 103}) // A, B, C
        rig.manager.downloadImage(photo(id));
    ASSERT_TRUE(rig.waitUntilIdle());
    // Skips the first six requests, which are the fillers.
    EXPECT_EQ(thumbnailIds(server, 6), QStringList({"103", "102", "101"}));
}

namespace {

struct FailureCase {
    const char* name;
    // Gets the address of a second server, which only the redirect to another server uses.
    std::function<LoopbackReply(const QUrl& elsewhere)> reply;
    // Shortened by the one case that has to stall; the others keep the manager's own limit.
    std::chrono::milliseconds timeout = ImageDownloadManager::kStallTimeout;
};

// Zeros after a complete PNG: the body starts as a real thumbnail, so the size or the broken
// transfer is what fails and not the picture. padded(1 << 20) passes 1 MiB by the length of the
// PNG.
QByteArray padded(qsizetype bytes) {
    return thumbnailPng(Qt::red, Qt::blue) + QByteArray(bytes, '\0');
}

} // namespace

// Photo 1 fails; its slot and id come free, it is not asked for again for 30 s, and photo 2
// still loads.
TEST(ImageDownloadManager, EveryFailureFreesItsSlotAndWaitsBeforeARetry) {
    const FailureCase cases[] = {
        {"HTTP 404",
         [](const QUrl&) {
             LoopbackReply reply = png("Not Found");
             reply.status = 404;
             return reply;
         }},
        {"redirect to another server",
         [](const QUrl& elsewhere) { return LoopbackReply::redirect(elsewhere.toEncoded()); }},
        {"redirect to file:", [](const QUrl&) { return LoopbackReply::redirect("file:///x"); }},
        {"time-out", [](const QUrl&) { return png(padded(10), Delivery::Slow, 5000); },
         std::chrono::milliseconds(1000)},
        {"connection reset", [](const QUrl&) { return png(padded(4000), Delivery::Reset); }},
        {"over 1 MiB with its length", [](const QUrl&) { return png(padded(1 << 20)); }},
        {"over 1 MiB without a length",
         [](const QUrl&) {
             LoopbackReply reply = png(padded(1 << 20));
             reply.sendContentLength = false;
             return reply;
         }},
        {"not an image", [](const QUrl&) { return png("<html>sorry</html>"); }},
        {"an image too large",
         [](const QUrl&) { return png(thumbnailPng(Qt::red, Qt::blue, QSize(2000, 8))); }},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Declared before the server whose handler uses it, so it outlives that server. A
        // connection here would mean that the redirect was followed.
        LoopbackServer elsewhere([](const LoopbackRequest&) { return png("x"); });
        LoopbackServer server([&](const LoopbackRequest& request) {
            return thumbnailId(request) == 1 ? test.reply(elsewhere.baseUrl())
                                             : png(thumbnailPng(Qt::green, Qt::green));
        });
        // A new manager for each case, so no waiting time carries over from the one before.
        Rig rig(server.baseUrl());
        rig.manager.setTransferTimeout(test.timeout);
        rig.manager.downloadImage(photo(1));
        ASSERT_TRUE(rig.waitUntilIdle());
        EXPECT_TRUE(rig.delivered.isEmpty());
        float red, green, blue;
        // A failed download must not leave a colour behind either.
        EXPECT_FALSE(rig.colors.getPhoto("1", &red, &green, &blue));

        // (The network stack may send a request twice when the server closed the connection
        // under it: count what reached the server, not how often.)
        const qsizetype asked = thumbnailIds(server).count("1");
        // The clock stood at 0 when photo 1 failed, so at 29 s it is still refused while photo 2
        // goes through.
        rig.now += std::chrono::seconds(29);
        rig.manager.downloadImage(photo(1));
        rig.manager.downloadImage(photo(2));
        ASSERT_TRUE(rig.waitUntilIdle());
        EXPECT_EQ(rig.delivered, QStringList{"2"});
        EXPECT_EQ(thumbnailIds(server).count("1"), asked);

        // 29 + 1 = 30 s: the wait is over at exactly 30 s, not only after it.
        rig.now += std::chrono::seconds(1);
        rig.manager.downloadImage(photo(1));
        ASSERT_TRUE(rig.waitUntilIdle());
        EXPECT_GT(thumbnailIds(server).count("1"), asked);
        EXPECT_EQ(elsewhere.connectionCount(), 0);
    }
}

TEST(ImageDownloadManager, AThumbnailsMeanColourIsRecordedOnce) {
    // Half red (1, 0, 0) and half blue (0, 0, 1) give a mean of (0.5, 0, 0.5).
    const QByteArray halves = thumbnailPng(Qt::red, Qt::blue);
    LoopbackServer server([&](const LoopbackRequest&) { return png(halves); });
    Rig rig(server.baseUrl());
    // Photo 2 gets the same picture, so recording its colour again would turn this red of 0.1 into
    // 0.5.
    rig.colors.setPhoto("2", 0.1f, 0.2f, 0.3f);
    rig.manager.downloadImage(photo(1));
    rig.manager.downloadImage(photo(2));
    ASSERT_TRUE(rig.waitUntilIdle());

    ASSERT_EQ(rig.delivered.size(), 2);
    // Both photos have the same bytes, so this holds whichever arrives first.
    EXPECT_EQ(rig.deliveredData[0], halves);
    float red, green, blue;
    ASSERT_TRUE(rig.colors.getPhoto("1", &red, &green, &blue));
    EXPECT_NEAR_TOL(red, 0.5, 1e-3);
    EXPECT_NEAR_TOL(green, 0.0, 1e-3);
    EXPECT_NEAR_TOL(blue, 0.5, 1e-3);
    ASSERT_TRUE(rig.colors.getPhoto("2", &red, &green, &blue));
    EXPECT_FLOAT_EQ(red, 0.1f); // a colour already known is kept
}

TEST(ImageDownloadManager, WithoutAnImageHostNothingIsAsked) {
    LoopbackServer server([](const LoopbackRequest&) { return png("x"); });
    PhotoColorDb colors;
    pw::SnapgroveConfiguration configuration = configurationFor(server.baseUrl());
    configuration.imageHost = QUrl();
    ImageDownloadManager manager(
        configuration, [](const QString&, const QByteArray&, const QImage&) {}, &colors);
    manager.downloadImage(photo(1));
    // The request is turned away at once rather than queued; the wait that follows gives a late
    // connection time to show.
    EXPECT_EQ(manager.queuedDownloads() + manager.currentDownloads(), 0);
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.connectionCount(), 0);
}
