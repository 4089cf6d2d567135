// The request layer: every way a body may travel, time-outs, refused hosts, abandoned calls.
#include "photobrowser/ServiceRequester.h"

#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

using namespace pwtest;
using Delivery = LoopbackReply::Delivery;

namespace {

// Runs one GET to completion.
std::optional<pw::ServiceResponse> fetch(pw::ServiceRequester& requester, const QUrl& url,
                                         qint64 maxBytes = 1 << 20) {
    // Stays empty when no answer comes within 20 seconds, so callers assert on it before they look
    // inside.
    std::optional<pw::ServiceResponse> result;
    // The handle has to live until the wait is over, since dropping it abandons the request. It
    // also goes before `result` does, so no late answer can write to a dead variable.
    auto call = requester.get(url, maxBytes,
                              [&](pw::ServiceResponse response) { result = std::move(response); });
    waitFor([&] { return result.has_value(); }, 20000);
    return result;
}

} // namespace

TEST(ServiceRequester, BodiesArriveWholeHoweverTheyTravel) {
    const QByteArray body = poolPage(1, 40);
    // The last case sends neither a length nor chunks, so only the closing connection marks the
    // end of the body.
    const struct {
        const char* name;
        Delivery delivery;
        bool contentLength;
    } cases[] = {
        {"at once", Delivery::Whole, true},
        {"in slow pieces", Delivery::Slow, true},
        {"in chunks", Delivery::Chunked, false},
        {"until the connection closes", Delivery::Whole, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackServer server([&](const LoopbackRequest&) {
            LoopbackReply reply = LoopbackReply::xml(body);
            reply.delivery = test.delivery;
            reply.sendContentLength = test.contentLength;
            return reply;
        });
        // The list names the hosts that may be asked; the server has to be in it for the request
        // to go out.
        pw::ServiceRequester requester({server.baseUrl()});
        const auto response = fetch(requester, server.baseUrl().resolved(QUrl("/page")));
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->ok) << response->error.toStdString();
        EXPECT_EQ(response->body, body);
    }
}

TEST(ServiceRequester, FailsWithoutReachingWhatIsNotAllowed) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::xml("<rsp/>"); });
    // Only port 1 is allowed here, so the server's own base URL is refused along with the file and
    // data URLs.
    pw::ServiceRequester requester({QUrl("http://127.0.0.1:1")});
    for (const QUrl& url : {server.baseUrl(), QUrl("file:///etc/passwd"), QUrl("data:,x")}) {
        SCOPED_TRACE(url.toString().toStdString());
        const auto response = fetch(requester, url);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->ok);
    }
    // A refusal has to come before any connection is opened, not after the reply.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(ServiceRequester, AStalledTransferTimesOut) {
    LoopbackServer server([](const LoopbackRequest&) {
        LoopbackReply reply = LoopbackReply::xml(poolPage(1, 10));
        reply.delivery = Delivery::Slow;
        // Pieces come 3 seconds apart against a limit of 0.2, so the transfer stalls long before
        // the 20 seconds fetch() would wait.
        reply.pieceDelayMs = 3000;
        return reply;
    });
    pw::ServiceRequester requester({server.baseUrl()});
    requester.setTransferTimeout(std::chrono::milliseconds(200));
    const auto response = fetch(requester, server.baseUrl());
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->ok);
    // The message gives the limit in seconds: 200 ms reads as 0.2.
    EXPECT_EQ(response->error, "the server sent nothing for 0.2 seconds");
}

TEST(ServiceRequester, AnAbandonedCallNeverAnswers) {
    LoopbackServer server([](const LoopbackRequest&) {
        LoopbackReply reply = LoopbackReply::xml(poolPage(1, 10));
        // Slow delivery keeps the reply unfinished while the call is being dropped below.
        reply.delivery = Delivery::Slow;
        return reply;
    });
    pw::ServiceRequester requester({server.baseUrl()});
    bool answered = false;
    auto call =
        requester.get(server.baseUrl(), 1 << 20, [&](pw::ServiceResponse) { answered = true; });
    // Waits for the connection, so that the call is abandoned while under way and not before it
    // began.
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 1; }));
    call.reset();
    // Keeps the event loop running for 300 ms, so that an answer still on its way would be
    // delivered and set the flag.
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(answered);
}
