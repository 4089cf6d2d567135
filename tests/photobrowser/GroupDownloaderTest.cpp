// Group pool queries: the request, the paging rules, and replies that must not be trusted.
#include "photobrowser/GroupDownloader.h"

#include "photobrowser/KVCache.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pwtest;
using End = GroupDownloader::End;

// Runs GroupDownloader against a LoopbackServer whose handler answers each request, then judges
// the run by the requests the server saw, the updates and ends that the RecordingDelegate
// collected, and lastEnd(). The server must exist before the downloader is configured, because its
// baseUrl() is part of the configuration. The delegate is set before downloadGroupList, and
// waitForEnd lets the query run out before its outcome is read. The larger tests are tables of
// replies, each with the photo count and End it must lead to.
TEST(GroupDownloader, QueryCarriesTheServiceParametersInOrder) {
    LoopbackServer server(
        [](const LoopbackRequest&) { return LoopbackReply::xml(poolPage(1, 0)); });
    GroupDownloader downloader(configurationFor(server.baseUrl()));
    RecordingDelegate delegate;
    downloader.setDelegate(&delegate);
    // Pasted into the URL unescaped, this id would add a page item of its own, and the comparison
    // with the expected pairs would fail.
    const QString group = QStringLiteral("34427469792@N01&page=9+x");
    downloader.downloadGroupList(group);
    ASSERT_TRUE(waitForEnd(delegate));

    // The empty page ends the query, so one request is all there is. ASSERT stops the test here
    // because the next line indexes the list.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackRequest& request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url.path(), "/services/rest/");
    const QList<QPair<QString, QString>> expected = {
        {"method", "flickr.groups.pools.getPhotos"},
        {"api_key", kApiKey},
        {"group_id", group},
        {"per_page", "50"},
        {"page", "1"},
        {"extras", "original_format,tags,license"},
    };
    // Comparing whole lists of pairs also catches a changed order, an extra item or a repeated
    // one. FullyDecoded undoes the percent escapes, so the group is compared as it was passed in.
    EXPECT_EQ(request.query().queryItems(QUrl::FullyDecoded), expected);
}

TEST(GroupDownloader, UnconfiguredEndsWithoutAConnection) {
    // This server would hand out five photos, so a request that did get through would show in both
    // the updates and the connection count.
    LoopbackServer server(
        [](const LoopbackRequest&) { return LoopbackReply::xml(poolPage(1, 5)); });
    const struct {
        const char* name;
        // Filled by position in the cases below: the first value is the endpoint the query goes
        // to, the last is the key.
        pw::SnapgroveConfiguration configuration;
    } cases[] = {
        {"nothing configured", {}},
        {"no key", {server.baseUrl(), server.baseUrl(), server.baseUrl(), {}}},
        {"endpoint not http", {QUrl("ftp://127.0.0.1/"), {}, {}, kApiKey}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        GroupDownloader downloader(test.configuration);
        RecordingDelegate delegate;
        downloader.setDelegate(&delegate);
        downloader.downloadGroupList(QStringLiteral("123@N00"));
        EXPECT_EQ(delegate.ends, 0); // told later, never inside the call
        ASSERT_TRUE(waitForEnd(delegate));
        EXPECT_EQ(delegate.ends, 1);
        EXPECT_EQ(downloader.lastEnd(), End::NotConfigured);
        EXPECT_TRUE(delegate.updates.empty());
    }
    // Counted once after the loop, as the three cases share the server.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(GroupDownloader, RepliesKeepEveryAttributeOfEachPhoto) {
    QFile recorded(QString::fromStdString(dataPath("photobrowser/pool-page.xml")));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray page = recorded.readAll();
    // The handler ignores the page number and would serve these photos again, so only the page
    // count inside the reply tells the downloader to stop after one request.
    LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply::xml(page); });
    GroupDownloader downloader(configurationFor(server.baseUrl()));
    RecordingDelegate delegate;
    downloader.setDelegate(&delegate);
    downloader.downloadGroupList(QStringLiteral("1@N00"));
    ASSERT_TRUE(waitForEnd(delegate));

    EXPECT_EQ(server.requests().size(), 1); // pages="1"
    ASSERT_EQ(delegate.lastList.size(), 3u);
    const pw::PhotoDictionary& first = delegate.lastList[0];
    EXPECT_EQ(first.value("title"), "Morning over the lake");
    // C3 B6 is the UTF-8 form of "ö". The escape ends before "m" because that is no hex digit.
    EXPECT_EQ(first.value("ownername"), QString::fromUtf8("Ann Bergstr\xc3\xb6m"));
    EXPECT_EQ(first.value("tags"), "lake morning mist");
    EXPECT_EQ(first.value("license"), "4");
    EXPECT_EQ(first.value("originalsecret"), "9f8e7d6c5b_o");
    EXPECT_EQ(first.value("originalformat"), "png");
    EXPECT_EQ(first.value("dateadded"), "1294080442");
    const pw::PhotoDictionary& second = delegate.lastList[1];
    EXPECT_EQ(second.value("title"), "");
    EXPECT_EQ(second.value("originalsecret"), "0f1e2d3c4b");
    EXPECT_EQ(second.value("originalformat"), "jpg");
    // Inside an XML attribute "&" and "<" have to be written as entities, so this title shows that
    // values arrive decoded.
    EXPECT_EQ(delegate.lastList[2].value("title"), "Red & blue <door>");
    EXPECT_EQ(delegate.lastList[2].value("ownername"), "M. O'Neil");
}

namespace {

// One reply rule and what must come of it: the number of requests sent, the photos in the final
// list and the reported end.
struct PagingCase {
    const char* name;
    // The downloader is passed in so that a handler can call it while its own request is still
    // unanswered.
    std::function<LoopbackReply(int page, GroupDownloader& downloader)> reply;
    int requests;
    size_t photos;
    End end;
};

} // namespace

TEST(GroupDownloader, PagingStopsWhereItShould) {
    // Two cases need no total to stop: an empty page ends the query, and so does a page that
    // brings no new id. When page 1 is served again, the second request adds nothing and the list
    // stays at 50.
    const PagingCase cases[] = {
        {"empty fourth page",
         [](int page, GroupDownloader&) {
             // Page n starts at id n * 100, so pages never share an id. Pages 1 to 3 bring 50
             // photos each, 150 in all, and the empty page 4 still costs a request.
             return LoopbackReply::xml(poolPage(page * 100, page < 4 ? 50 : 0));
         },
         4, 150, End::Finished},
        {"pages=\"3\"",
         [](int page, GroupDownloader&) { return LoopbackReply::xml(poolPage(page * 100, 50, 3)); },
         3, 150, End::Finished},
        {"page 1 served again",
         [](int, GroupDownloader&) { return LoopbackReply::xml(poolPage(1, 50)); }, 2, 50,
         End::Finished},
        {"101 full pages",
         [](int page, GroupDownloader&) {
             // The reply claims 101 pages, but the query ends after 100 of them: 100 * 50 = 5000
             // photos, reported as Finished and not as a failure.
             return LoopbackReply::xml(poolPage(page * 100, 50, 101));
         },
         100, 5000, End::Finished},
        {"more photos than asked for",
         [](int page, GroupDownloader&) {
             // Each page carries 80 photos though per_page asked for 50. The surplus 30 are
             // dropped, so two pages give 100 and not 160.
             return LoopbackReply::xml(poolPage(page * 1000, 80, 2));
         },
         2, 100, End::Finished},
        {"stop asked while page 2 runs",
         [](int page, GroupDownloader& downloader) {
             // The request for page 2 is already out when the stop is asked. Its photos still
             // count, which makes 100, but page 3 is never requested.
             if (page == 2)
                 downloader.setNeedToStop(true);
             return LoopbackReply::xml(poolPage(page * 100, 50));
         },
         2, 100, End::Stopped},
    };
    for (const PagingCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Declared before the server because the handler refers to it, and filled after it because
        // the configuration needs the server's address. No request comes before downloadGroupList,
        // so the handler never sees it null.
        std::unique_ptr<GroupDownloader> downloader;
        LoopbackServer server([&](const LoopbackRequest& request) {
            return test.reply(requestedPage(request), *downloader);
        });
        downloader = std::make_unique<GroupDownloader>(configurationFor(server.baseUrl()));
        RecordingDelegate delegate;
        downloader->setDelegate(&delegate);
        downloader->downloadGroupList(QStringLiteral("7@N00"));
        ASSERT_TRUE(waitForEnd(delegate));

        EXPECT_EQ(server.requests().size(), test.requests);
        // Request i must ask for page i + 1: none skipped, repeated or sent out of turn.
        for (int i = 0; i < server.requests().size(); ++i)
            EXPECT_EQ(requestedPage(server.requests()[i]), i + 1);
        EXPECT_EQ(delegate.lastList.size(), test.photos);
        EXPECT_EQ(delegate.ends, 1);
        EXPECT_EQ(downloader->lastEnd(), test.end);
        // Reported after every page that brought photos, the list growing each time.
        for (size_t i = 1; i < delegate.updates.size(); ++i)
            EXPECT_GT(delegate.updates[i].ids.size(), delegate.updates[i - 1].ids.size());
    }
}

TEST(GroupDownloader, ANewGroupAbandonsTheRunningQuery) {
    std::unique_ptr<GroupDownloader> downloader;
    LoopbackServer server([&](const LoopbackRequest& request) {
        const QString group = request.query().queryItemValue("group_id");
        if (group == "old") {
            // Switching groups inside the handler makes sure that the old query is still running:
            // its request has arrived and its reply has not been sent.
            downloader->downloadGroupList(QStringLiteral("new"));
            LoopbackReply slow = LoopbackReply::xml(poolPage(900, 50));
            // Slow delivery keeps the old reply coming in while the new query runs, so photos from
            // it would show up as ids from 900.
            slow.delivery = LoopbackReply::Delivery::Slow;
            return slow;
        }
        // The new group has two pages of 50, with ids from 100 and from 200.
        return LoopbackReply::xml(poolPage(requestedPage(request) * 100, 50, 2));
    });
    downloader = std::make_unique<GroupDownloader>(configurationFor(server.baseUrl()));
    RecordingDelegate delegate;
    downloader->setDelegate(&delegate);
    downloader->downloadGroupList(QStringLiteral("old"));
    ASSERT_TRUE(waitForEnd(delegate));
    // The condition never holds, so this waits its full time and a late update or second end would
    // still be recorded.
    waitFor([] { return false; }, 200); // past the slow reply's last piece

    // One request for "old" and two for "new".
    EXPECT_EQ(server.requests().size(), 3);
    // The abandoned query reports no end of its own.
    EXPECT_EQ(delegate.ends, 1);
    ASSERT_EQ(delegate.updates.size(), 2u);
    for (const auto& update : delegate.updates) {
        EXPECT_EQ(update.groupId, "new");
        EXPECT_FALSE(update.ids.contains("900"));
    }
    EXPECT_EQ(delegate.lastList.size(), 100u);
}

namespace {

// A well-formed page with one good photo, id 10, and the filler in an XML comment. Nothing but its
// size can make it fail.
QByteArray padded(qint64 bytes) {
    return poolPage(10, 1).replace("</rsp>", "<!--" + QByteArray(bytes, 'x') + "--></rsp>");
}

LoopbackReply delivered(LoopbackReply reply, LoopbackReply::Delivery delivery,
                        bool contentLength = true) {
    reply.delivery = delivery;
    reply.sendContentLength = contentLength;
    return reply;
}

// Each entity repeats the one below it some twenty times, so expanding d would give thousands of
// copies of a from a very short reply.
const QByteArray kEntityExpansion = R"(<?xml version="1.0"?>
<!DOCTYPE rsp [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
]>
<rsp stat="ok"><photos><photo id="77" owner="o" secret="s" server="1" title="&d;"/></photos></rsp>)";

// The bad photo stands between two good ones, so id 11 arrives only if reading goes on past it.
// With the three photos of page 1 that makes the 5 in the cases below.
QByteArray pageWithOneBadPhoto(const QByteArray& bad) {
    return poolPage({photoElement(10), "<photo " + bad + "/>", photoElement(11)});
}

// The photo count includes the three from page 1, so 3 means that the second page added nothing.
struct HostileCase {
    const char* name;
    // Null in the cases with hops, where the server redirects instead of calling it.
    std::function<LoopbackReply(const QUrl& elsewhere)> secondPage;
    size_t photos;
    End end;
    int hops = 0; // redirects on the way to the second page
};

} // namespace

// The second page is hostile; the first (ids 1 to 3) must survive it, and whatever the browser
// would store of the photos stays in its own folder.
TEST(GroupDownloader, HostileRepliesEndCleanly) {
    // Failed stands for a reply that was not fetched whole: too large, reset or redirected too far
    // or elsewhere. Refused stands for one that arrived but is no usable answer. A single bad
    // photo is neither: it is dropped and the query goes on to Finished.
    const HostileCase cases[] = {
        {"5 MiB with its length", [](const QUrl&) { return LoopbackReply::xml(padded(5 << 20)); },
         3, End::Failed},
        {"5 MiB without a length",
         [](const QUrl&) {
             // With no length announced, the limit can only be applied by counting the bytes as
             // they arrive.
             return delivered(LoopbackReply::xml(padded(5 << 20)), LoopbackReply::Delivery::Whole,
                              false);
         },
         3, End::Failed},
        {"5 MiB in chunks",
         [](const QUrl&) {
             return delivered(LoopbackReply::xml(padded(5 << 20)),
                              LoopbackReply::Delivery::Chunked);
         },
         3, End::Failed},
        {"connection reset mid-body",
         [](const QUrl&) {
             return delivered(LoopbackReply::xml(poolPage(10, 40)), LoopbackReply::Delivery::Reset);
         },
         3, End::Failed},
        {"malformed XML",
         [](const QUrl&) {
             return LoopbackReply::xml("<rsp stat=\"ok\"><photos><photo id=\"9\"></rsp>");
         },
         3, End::Refused},
        {"cut-short XML",
         [](const QUrl&) {
             // The HTTP reply is complete and only the XML stops halfway, hence Refused and not
             // Failed. Photos that stand whole before the cut are not kept either.
             const QByteArray page = poolPage(10, 20);
             return LoopbackReply::xml(page.left(page.size() / 2));
         },
         3, End::Refused},
        {"entity expansion in a DTD",
         [](const QUrl&) { return LoopbackReply::xml(kEntityExpansion); }, 3, End::Refused},
        {"stat fail",
         [](const QUrl&) {
             // Sound HTTP and well-formed XML: only the stat attribute tells that the query
             // failed.
             return LoopbackReply::xml(
                 R"(<rsp stat="fail"><err code="1" msg="Group not found"/></rsp>)");
         },
         3, End::Refused},
        {"not XML at all", [](const QUrl&) { return LoopbackReply::xml("\x89PNG\r\n\x1a\n"); }, 3,
         End::Refused},
        {"id with a path",
         [](const QUrl&) {
             return LoopbackReply::xml(
                 pageWithOneBadPhoto(R"(id="../../x" owner="o" secret="s" server="1")"));
         },
         5, End::Finished},
        {"25-digit id",
         [](const QUrl&) {
             // Being all digits is not enough: 25 of them fit no 64-bit integer.
             return LoopbackReply::xml(pageWithOneBadPhoto(
                 R"(id="1234567890123456789012345" owner="o" secret="s" server="1")"));
         },
         5, End::Finished},
        {"server with a slash",
         [](const QUrl&) {
             // The id is fine here, so the server field alone gets the photo dropped.
             return LoopbackReply::xml(
                 pageWithOneBadPhoto(R"(id="12" owner="o" secret="s" server="a/b")"));
         },
         5, End::Finished},
        {"redirect to file:",
         [](const QUrl&) { return LoopbackReply::redirect("file:///etc/passwd"); }, 3, End::Failed},
        {"redirect to another server",
         [](const QUrl& elsewhere) { return LoopbackReply::redirect(elsewhere.toEncoded()); }, 3,
         End::Failed},
        {"five redirects are followed", nullptr, 5, End::Finished, 5},
        {"a sixth redirect is not", nullptr, 3, End::Failed, 6},
    };
    for (const HostileCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Following the redirect would bring five good photos from here, giving 8 instead of 3,
        // and leave a connection to count.
        LoopbackServer elsewhere(
            [](const LoopbackRequest&) { return LoopbackReply::xml(poolPage(50, 5)); });
        LoopbackServer server([&](const LoopbackRequest& request) {
            const QString path = request.url.path();
            // With hops = 5, page 2 leads to /hop/1 and on to /hop/5, which serves the page after
            // five redirects. With hops = 6, /hop/5 redirects once more, and that sixth one must
            // not be followed.
            if (path.startsWith("/hop/")) {
                const int hop = path.mid(5).toInt();
                if (hop < test.hops)
                    return LoopbackReply::redirect("/hop/" + QByteArray::number(hop + 1));
                return LoopbackReply::xml(pageWithOneBadPhoto("id=\"x\""));
            }
            const int page = requestedPage(request);
            if (page == 1)
                return LoopbackReply::xml(poolPage(1, 3));
            // The hops are tested first because secondPage is empty in those cases, and calling an
            // empty std::function throws.
            if (page == 2)
                return test.hops > 0 ? LoopbackReply::redirect("/hop/1")
                                     : test.secondPage(elsewhere.baseUrl());
            // Reached only when page 2 was accepted; the empty page then ends the query as
            // Finished.
            return LoopbackReply::xml(poolPage(1, 0));
        });
        QTemporaryDir root;
        GroupDownloader downloader(configurationFor(server.baseUrl()));
        RecordingDelegate delegate;
        downloader.setDelegate(&delegate);
        downloader.downloadGroupList(QStringLiteral("9@N00"));
        ASSERT_TRUE(waitForEnd(delegate));

        EXPECT_EQ(delegate.ends, 1);
        EXPECT_EQ(downloader.lastEnd(), test.end);
        ASSERT_EQ(delegate.lastList.size(), test.photos);
        // The first update holds page 1 alone, whatever the second page did later.
        EXPECT_EQ(delegate.updates.front().ids, QStringList({"1", "2", "3"}));
        EXPECT_EQ(elsewhere.connectionCount(), 0);
        if (test.hops > 0) { // each redirect requested once: page 1, page 2, the hops, page 3
            // Five hops give 2 + 5 + 1 = 8 requests. Six give 2 + 5 = 7, as /hop/6 is never asked
            // for and the failure rules out page 3.
            EXPECT_EQ(server.requests().size(),
                      2 + std::min(test.hops, 5) + (test.end == End::Finished ? 1 : 0));
        }

        KVCache cache(root.filePath("cache"));
        // The photo's id, which came from the service, is the key here; one holding a path could
        // lead out of the cache folder.
        for (const pw::PhotoDictionary& photo : delegate.lastList)
            EXPECT_TRUE(cache.cacheData("thumbnail", photo.value("id")));
        // Hidden entries are listed too, so a stray dot file beside the cache folder would also
        // fail the test.
        EXPECT_EQ(
            QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"cache"});
    }
}
