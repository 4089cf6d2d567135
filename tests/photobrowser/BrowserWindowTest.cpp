// The browser window end to end on a loopback photo service.
#include "photobrowser/BrowserWindow.h"

#include "photobrowser/FlickrController.h"
#include "photobrowser/GroupDownloader.h"
#include "photobrowser/ImageDownloadManager.h"
#include "photobrowser/KVCache.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/PhotoView.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace pwtest;

namespace {

// Runs the whole browser window against a loopback server that plays the photo service. ServiceRig
// answers both kinds of request, group queries and thumbnails, and can delay, stall or fail them
// through its fields. A test sets those fields, opens a window, spins the event loop until a
// condition holds, and then checks the window's state along with the requests the server recorded.
// The cache and support folders belong to the rig, so a second window on the same rig finds what
// the first one stored.
constexpr int kPages = 3;
constexpr int kPerPage = 20;
constexpr qint64 kMissingThumbnail = 106; // answered 404: stays a dashed outline

// The tag made from the id is unique to a photo, while "colour" is shared by them all, which lets
// a search single out one photo. Ids divisible by 3 carry licence 4, such as 108, and the rest
// carry 0.
QByteArray servicePhoto(qint64 id) {
    return QStringLiteral(R"(<photo id="%1" owner="12345678@N00" secret="5ecre7%1" )"
                          R"(server="65535" title="Photo %1" ownername="Owner %1" )"
                          R"(tags="t%1 colour" license="%2"/>)")
        .arg(id)
        .arg(id % 3 == 0 ? 4 : 0)
        .toUtf8();
}

// Consecutive ids lie 47 degrees of hue apart, so neighbouring thumbnails are easy to tell from
// each other: photo 100 has hue 4700 % 360 = 20 and photo 101 has 67.
QColor thumbnailColor(qint64 id) {
    return QColor::fromHsv(int(id * 47 % 360), 150, 230).toRgb();
}

// One group of kPages pages (ids 100.., 200.., 300..) and a thumbnail for every photo.
struct ServiceRig {
    // Members are initialised in the order they are declared: the folder must exist before the
    // cache below takes its path from it.
    QTemporaryDir dir;
    int pageDelayMs = 20;
    bool serviceDown = false; // queries are answered 503
    int stalledPage = 0;      // this page's query is never answered
    // The first this many thumbnails asked for stall: every other one is never answered, the
    // rest send their head and then nothing.
    int stalledThumbnails = 0;
    // Ids are recorded in the order their requests arrive, and the length of the list decides
    // whether the next thumbnail stalls too.
    QList<qint64> stalledIds;
    LoopbackServer server{[this](const LoopbackRequest& request) { return reply(request); }};
    KVCache cache{dir.filePath("cache")};
    PhotoColorDb colors;

    // A path of /services/rest/ is a group query and anything else is taken as a thumbnail. The
    // failure switches for queries are checked first, so a service that is down still delivers
    // thumbnails.
    LoopbackReply reply(const LoopbackRequest& request) {
        if (request.url.path() == "/services/rest/" && serviceDown) {
            LoopbackReply reply;
            reply.status = 503;
            return reply;
        }
        if (request.url.path() == "/services/rest/") {
            const int page = requestedPage(request);
            if (page == stalledPage) {
                LoopbackReply reply;
                reply.delivery = LoopbackReply::Delivery::Silent;
                return reply;
            }
            QList<QByteArray> elements;
            // Page 2 yields ids 200 to 219, so an id tells both its page and its place in the
            // grid.
            for (int i = 0; i < kPerPage; ++i)
                elements.append(servicePhoto(page * 100 + i));
            LoopbackReply reply = LoopbackReply::xml(poolPage(elements, kPages));
            reply.delivery = LoopbackReply::Delivery::Slow;
            reply.pieces = 1;
            reply.pieceDelayMs = pageDelayMs;
            return reply;
        }
        LoopbackReply reply;
        const qint64 id = thumbnailId(request);
        if (stalledIds.size() < stalledThumbnails) {
            // The id is added before its parity is looked at: the first stalled request has size 1
            // and gets silence, the second gets a slow reply.
            stalledIds.append(id);
            reply.body = thumbnailPng(Qt::red, Qt::red);
            reply.delivery = stalledIds.size() % 2 ? LoopbackReply::Delivery::Silent
                                                   : LoopbackReply::Delivery::Slow;
            reply.pieces = 1;
            // Ten minutes, far beyond the 20 seconds the longest wait here allows, so the body
            // cannot arrive during a test.
            reply.pieceDelayMs = 600000;
            return reply;
        }
        if (id == kMissingThumbnail) {
            reply.status = 404;
            return reply;
        }
        reply.body =
            thumbnailPng(thumbnailColor(id), thumbnailColor(id).darker(130), QSize(100, 75));
        return reply;
    }
    // The rig's cache, colours and support folder are handed to every window it opens, and the rig
    // has to outlive them.
    std::unique_ptr<pw::BrowserWindow> window(pw::SnapgroveConfiguration configuration) {
        auto window = std::make_unique<pw::BrowserWindow>(configuration, dir.filePath("support"),
                                                          cache, colors);
        window->show();
        return window;
    }
    std::unique_ptr<pw::BrowserWindow> window() {
        return window(configurationFor(server.baseUrl()));
    }
    int queries() const {
        // thumbnailId() is negative for a request that is not for a thumbnail, which is how
        // queries are told apart in the server's log.
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const LoopbackRequest& r) { return thumbnailId(r) < 0; }));
    }
    int thumbnailRequests() const { return int(server.requests().size()) - queries(); }
};

bool waitForDownloadEnd(pw::BrowserWindow& window) {
    return waitFor([&] { return !window.controller().isDownloading(); }, 20000);
}

// Paints until no thumbnail of the visible cells is missing or on its way.
bool waitForThumbnails(pw::BrowserWindow& window) {
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.photoView().repaint();
    return waitFor(
        [&] {
            // Painting is what asks for the thumbnails of visible cells, so the counts mean
            // something only after a repaint. Both must be zero, as a queued download is not yet
            // among the current ones.
            window.photoView().repaint();
            return window.photoView().downloadManager().currentDownloads() == 0 &&
                   window.photoView().downloadManager().queuedDownloads() == 0;
        },
        20000);
}

// Paints photo `index`'s cell alone (as the screen would), and reads a pixel in the left half
// of its thumbnail.
QRgb pixelAtLeftOf(pw::BrowserWindow& window, int index) {
    const QRect inner = window.photoView().grid().innerRect(index);
    const QImage picture = window.photoView().grab(inner).toImage();
    // A quarter of the way across lies well inside the left half, which the server fills with the
    // photo's plain colour; the darker shade is on the right.
    return picture.pixel(inner.width() / 4, inner.height() / 2);
}

} // namespace

TEST(BrowserWindow, AGroupArrivesPageByPageAndItsThumbnailsFillIn) {
    ServiceRig rig;
    // The delay leaves time between pages for the polling below to see each intermediate size.
    rig.pageDelayMs = 200;
    const auto window = rig.window();
    EXPECT_TRUE(window->controller().isDownloading());
    EXPECT_EQ(window->controller().refreshFace(), "stop");
    EXPECT_FALSE(window->progressIndicator().isHidden());
    EXPECT_EQ(window->progressIndicator().maximum(), 0); // turning

    std::set<size_t> sizesSeen;
    ASSERT_TRUE(waitFor(
        [&] {
            // The size is recorded before the end is tested, so the 60 reached with the last page
            // is not missed.
            sizesSeen.insert(window->photoView().imageArray().size());
            return !window->controller().isDownloading();
        },
        20000));
    // Growth in steps of 20 shows that a page is added as a whole and that no half-filled page is
    // ever on view.
    EXPECT_EQ(sizesSeen, (std::set<size_t>{0, 20, 40, 60}));
    EXPECT_EQ(rig.queries(), kPages);
    EXPECT_EQ(window->controller().refreshFace(), "reload");
    EXPECT_TRUE(window->progressIndicator().isHidden());
    EXPECT_TRUE(QFile::exists(rig.dir.filePath("support/11488522@N00.pdb")));
    // Photo 0 was chosen while the grid was empty: the first photo to arrive is selected.
    EXPECT_EQ(window->photoView().selectedPhoto(), 0);
    EXPECT_TRUE(window->statusBar().text().contains("Photo 100"));

    ASSERT_TRUE(waitForThumbnails(*window));
    EXPECT_EQ(pixelAtLeftOf(*window, 0), thumbnailColor(100).rgb());
    EXPECT_EQ(pixelAtLeftOf(*window, 7), thumbnailColor(107).rgb());
    // Index 6 is photo 106, the one answered with 404.
    EXPECT_EQ(pixelAtLeftOf(*window, 6), QColor(Qt::white).rgb()); // the dashed outline's inside

    // A selected photo with a licence, its status line and licence image, for a person to see.
    window->photoView().changeSelectedPhoto(8); // photo 108: licence "4"
    EXPECT_TRUE(window->statusBar().text().contains("Photo 108"));
    EXPECT_FALSE(window->licenseButton().icon().isNull());
    // A condition that is never true makes waitFor() run the event loop for its full time, here 50
    // ms.
    waitFor([] { return false; }, 50); // the status line's layout follows the licence image
    window->grab().save(QString::fromStdString(outputPath("snapgrove-browser.png")));
    window->licenseButton().grab().save(
        QString::fromStdString(outputPath("snapgrove-licence.png")));
}

// Six thumbnails stall, so many that they take every download slot: they end within seconds
// and the thumbnails asked for behind them arrive.
TEST(BrowserWindow, StalledThumbnailsHoldNoOtherBackForLong) {
    ServiceRig rig;
    // As many stalls as there are download slots: any good thumbnail has to wait until one of them
    // is given up.
    rig.stalledThumbnails = ImageDownloadManager::kMaxDownloads;
    const auto window = rig.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitFor(
        [&] {
            window->photoView().repaint();
            return rig.stalledIds.size() == rig.stalledThumbnails;
        },
        20000));
    // Success needs a cached thumbnail whose id is not among the stalled ones, so it must have
    // come from a request made behind them.
    const auto goodThumbnailArrived = [&] {
        window->photoView().repaint();
        for (const pw::PhotoDictionary& photo : window->photoView().imageArray()) {
            const QString id = photo.value(QStringLiteral("id"));
            if (!rig.stalledIds.contains(id.toLongLong()) && rig.cache.cachedDataForPath(id))
                return true;
        }
        return false;
    };
    // The five seconds start once every slot is known to be stalled, so they measure how quickly a
    // slot is released.
    EXPECT_TRUE(waitFor(goodThumbnailArrived, 5000));
}

TEST(BrowserWindow, SearchRefreshAndAStoredListThatReopensUnasked) {
    ServiceRig rig;
    {
        const auto window = rig.window();
        ASSERT_TRUE(waitForDownloadEnd(*window));
        ASSERT_TRUE(waitForThumbnails(*window));
        // The count is kept to show later that a refresh fetches the list again but no thumbnails.
        const int thumbnails = rig.thumbnailRequests();

        // Both words must match: every photo is tagged "colour", but only 205 also has "t205".
        // Case is ignored, and the controller stores the text with each word capitalised.
        window->searchField().setText("t205 COLOUR");
        EXPECT_EQ(window->controller().searchString(), "T205 Colour");
        ASSERT_EQ(window->photoView().imageArray().size(), 1u);
        EXPECT_EQ(window->photoView().imageArray()[0].value("id"), "205");

        // With the colour filter on as well, photos of the chosen colour come in too (OR).
        window->colorButton().click();
        ASSERT_TRUE(window->controller().colorDialog());
        EXPECT_TRUE(window->controller().colorDialog()->isVisible());
        EXPECT_FALSE(window->controller().colorDialog()->isModal());
        // Photo 100 has hue 20 and photo 205 has hue 275, so 205 stays in the list through the
        // search text and 100 joins it through the colour.
        window->controller().changedColor(thumbnailColor(100));
        QStringList ids;
        for (const auto& photo : window->photoView().imageArray())
            ids.append(photo.value("id"));
        EXPECT_TRUE(ids.contains("205"));
        EXPECT_TRUE(ids.contains("100"));
        // A second click turns the colour filter off; with the search field cleared as well, the
        // full list has to return.
        window->colorButton().click();
        window->searchField().clear();
        EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPages * kPerPage));

        window->refreshButton().click();
        EXPECT_TRUE(window->controller().isDownloading());
        ASSERT_TRUE(waitForDownloadEnd(*window));
        EXPECT_EQ(rig.queries(), 2 * kPages);
        EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPages * kPerPage));
        ASSERT_TRUE(waitForThumbnails(*window));
        EXPECT_EQ(rig.thumbnailRequests(), thumbnails); // all cached, but the failed one
    }
    // A new window: the stored list, and thumbnails from the disk cache. Only the thumbnail
    // that failed is asked for again (failures are remembered per window).
    const int requests = int(rig.server.requests().size());
    // The first window is already destroyed, so what this one shows comes from the folders they
    // share.
    const auto window = rig.window();
    EXPECT_FALSE(window->controller().isDownloading());
    EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPages * kPerPage));
    EXPECT_TRUE(QFile::exists(rig.dir.filePath("support/current.plist")));
    ASSERT_TRUE(waitForThumbnails(*window));
    EXPECT_EQ(pixelAtLeftOf(*window, 1), thumbnailColor(101).rgb());
    EXPECT_EQ(int(rig.server.requests().size()), requests + 1);
    EXPECT_EQ(thumbnailId(rig.server.requests().back()), kMissingThumbnail);

    // Drawn again with the disk cache gone: every thumbnail comes from memory.
    ASSERT_TRUE(QDir(rig.dir.filePath("cache")).removeRecursively());
    window->photoView().repaint();
    EXPECT_EQ(pixelAtLeftOf(*window, 1), thumbnailColor(101).rgb());
    // Gives a stray request time to reach the server before the count is compared again.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(int(rig.server.requests().size()), requests + 1);
}

TEST(BrowserWindow, AReloadWhileTheServiceIsDownKeepsTheListAndSaysWhy) {
    ServiceRig rig;
    const auto window = rig.window();
    ASSERT_TRUE(waitForDownloadEnd(*window));
    const QString stored = rig.dir.filePath("support/11488522@N00.pdb");
    ASSERT_TRUE(QFile::exists(stored));

    // The service fails only after a complete first load, so there is a list and a stored file to
    // lose.
    rig.serviceDown = true;
    window->refreshButton().click();
    EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPages * kPerPage))
        << "the list stays while the new one is asked for";
    ASSERT_TRUE(waitForDownloadEnd(*window));
    EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPages * kPerPage));
    EXPECT_TRUE(QFile::exists(stored));
    // Only the fixed opening is compared; the reason after the colon depends on the failure.
    EXPECT_TRUE(window->statusBar().text().startsWith("The photos could not be loaded:"))
        << window->statusBar().text().toStdString();
    ASSERT_TRUE(waitForThumbnails(*window));
    window->grab().save(QString::fromStdString(outputPath("snapgrove-failed-reload.png")));
}

// The network's own time-out is a minute: a group query gives up as soon as a thumbnail would.
TEST(BrowserWindow, AStalledGroupQueryEndsWithinSecondsAndSaysWhy) {
    ServiceRig rig;
    // Page 1 arrives normally and page 2 gets no answer. The window therefore keeps 20 photos
    // after two queries, and page 3 is not asked for.
    rig.stalledPage = 2;
    QElapsedTimer clock;
    clock.start();
    const auto window = rig.window();
    ASSERT_TRUE(waitForDownloadEnd(*window));
    // The stall limit is in seconds and the clock in milliseconds; three seconds are allowed on
    // top for opening the window and loading page 1.
    EXPECT_LT(clock.elapsed(), 1000 * (GroupDownloader::kStallTimeout.count() + 3));
    EXPECT_EQ(rig.queries(), 2);
    EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPerPage));
    EXPECT_EQ(window->controller().refreshFace(), "reload");
    EXPECT_EQ(window->statusBar().text(),
              QStringLiteral("The photos could not be loaded: the server sent nothing for %1 "
                             "seconds")
                  .arg(GroupDownloader::kStallTimeout.count()));
}

TEST(BrowserWindow, StopLetsTheRunningPageFinishAndKeepsIt) {
    ServiceRig rig;
    rig.pageDelayMs = 300;
    const auto window = rig.window();
    // Stop has to be pressed while the first page is still held back by its 300 ms delay, so the
    // test waits until the server has seen the query.
    ASSERT_TRUE(waitFor([&] { return rig.queries() == 1; }));
    window->refreshButton().click();
    // The button and the progress indicator change at once, before the running page has come in.
    EXPECT_EQ(window->controller().refreshFace(), "reload");
    EXPECT_TRUE(window->progressIndicator().isHidden());
    ASSERT_TRUE(waitForDownloadEnd(*window));
    // A second query sent in error would arrive within this time and fail the count below.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(rig.queries(), 1);
    EXPECT_EQ(window->photoView().imageArray().size(), size_t(kPerPage));
}

TEST(BrowserWindow, WithoutAServiceNothingIsRequested) {
    ServiceRig rig;
    // A default-constructed configuration names no service, although the rig's server is running
    // and would record a connection.
    const auto window = rig.window(pw::SnapgroveConfiguration{});
    EXPECT_FALSE(window->controller().isDownloading());
    // Choosing another group would normally start a query; here the selection changes and nothing
    // is sent.
    window->groupChooser().setCurrentIndex(2);
    EXPECT_EQ(window->controller().selectedIndex(), 2);
    window->photoView().repaint();
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(window->photoView().imageArray().empty());
    EXPECT_EQ(window->statusBar().text(), "No photo service is configured.");
    EXPECT_EQ(rig.server.connectionCount(), 0);
}

TEST(BrowserWindow, ClosingMidDownloadAbandonsEverything) {
    ServiceRig rig;
    rig.pageDelayMs = 150;
    auto window = rig.window();
    // Waiting for a running thumbnail download means the window is closed with requests open,
    // while later pages are still due.
    ASSERT_TRUE(
        waitFor([&] { return window->photoView().downloadManager().currentDownloads() > 0; }));
    window.reset();
    // The event loop runs well past the 150 ms page delay, so a reply that falls due after the
    // window has gone gets its chance to arrive. Getting through this without a crash is the check
    // itself.
    waitFor([] { return false; }, 400); // late replies find nobody
    SUCCEED();
}
