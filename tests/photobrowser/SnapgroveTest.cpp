// The library's entry class end to end: the shared browser, and a photo dragged out of its grid
// and dropped on an image view, downloaded at full size through the sheet.
#include "photobrowser/Snapgrove.h"

#include "photobrowser/BrowserWindow.h"
#include "photobrowser/FlickrController.h"
#include "photobrowser/FlickrImageView.h"
#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/ImageDownloadManager.h"
#include "photobrowser/PhotoView.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using namespace pwtest;

namespace {

// The service: one page of four photos, their thumbnails, and every other path a 1000 x 750
// full-size photo.
LoopbackReply serviceReply(const LoopbackRequest& request) {
    if (request.url.path() == "/services/rest/")
        return LoopbackReply::xml(poolPage(100, 4, 1));
    LoopbackReply reply;
    if (thumbnailId(request) >= 0) {
        reply.body = thumbnailPng(Qt::darkCyan, Qt::yellow);
        return reply;
    }
    reply.body = thumbnailPng(Qt::darkBlue, Qt::white, QSize(1000, 750));
    reply.delivery = LoopbackReply::Delivery::Slow;
    return reply;
}

// Drags `payload` onto `view` and drops it there; answers whether the drop was accepted.
bool drop(QWidget& view, const QMimeData& payload) {
    const QPoint middle = view.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(middle, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropped);
    return dropped.isAccepted();
}

QDialog* sheetOn(QWidget& window) {
    return window.findChild<QDialog*>("DownloadPanel");
}

QPushButton* button(QDialog& sheet, const QString& title) {
    for (QPushButton* button : sheet.findChildren<QPushButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

TEST(Snapgrove, TheBrowserAndAPhotoDroppedOnAnImageView) {
    LoopbackServer server(serviceReply);
    Snapgrove* snapgrove = Snapgrove::sharedSnapgrove();
    ASSERT_NE(snapgrove, nullptr);
    EXPECT_EQ(Snapgrove::sharedSnapgrove(), snapgrove);
    // Asking before first use builds nothing.
    EXPECT_FALSE(snapgrove->isVisible());
    EXPECT_FALSE(snapgrove->nibLoaded());
    EXPECT_EQ(snapgrove->browserWindow(), nullptr);

    Snapgrove::setConfiguration(configurationFor(server.baseUrl()));
    snapgrove->showHideBrowser();
    ASSERT_TRUE(snapgrove->isVisible());
    auto* browser = dynamic_cast<pw::BrowserWindow*>(snapgrove->browserWindow());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitFor(
        [&] {
            browser->photoView().repaint();
            return !browser->controller().isDownloading() &&
                   browser->photoView().imageArray().size() == 4 &&
                   browser->photoView().downloadManager().currentDownloads() == 0 &&
                   browser->photoView().downloadManager().queuedDownloads() == 0;
        },
        20000));
    std::unique_ptr<QMimeData> payload = browser->photoView().dragMimeData(0);
    ASSERT_TRUE(payload);

    QWidget window;
    window.resize(600, 560);
    auto* view = new FlickrImageView(&window);
    view->setGeometry(20, 20, 300, 300);
    int actions = 0;
    view->setAction([&](FlickrImageView&) { ++actions; });
    window.show();

    // OK shows the full-size image; the drop itself returns before the sheet opens.
    ASSERT_TRUE(drop(*view, *payload));
    EXPECT_EQ(sheetOn(window), nullptr);
    ASSERT_TRUE(waitFor([&] { return sheetOn(window) != nullptr; }));
    QPushButton* ok = button(*sheetOn(window), "OK");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(waitFor([&] { return ok->isEnabled(); }));
    ok->click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(view->image().pixelsWide(), 1000);
    EXPECT_EQ(view->image().pixelsHigh(), 750);
    EXPECT_FALSE(view->pixmap().isNull());
    ASSERT_TRUE(waitFor([&] { return sheetOn(window) == nullptr; }));

    // Cancel leaves the view as it was.
    const qint64 shown = view->image().qImage().cacheKey();
    ASSERT_TRUE(drop(*view, *payload));
    ASSERT_TRUE(waitFor([&] { return sheetOn(window) != nullptr; }));
    QPushButton* cancel = button(*sheetOn(window), "Cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(view->image().qImage().cacheKey(), shown);

    // A drop whose image is on another host is refused at once.
    pw::PhotoDictionary stranger = photo(7);
    std::unique_ptr<QMimeData> foreign =
        pw::photoMimeData(stranger, QUrl("http://elsewhere.invalid/1/7_x.jpg"));
    EXPECT_FALSE(drop(*view, *foreign));
    waitFor([] { return false; }, 50);
    EXPECT_EQ(sheetOn(window), nullptr);

    snapgrove->showHideBrowser();
    EXPECT_FALSE(snapgrove->isVisible());
    Snapgrove::setConfiguration({});
}
