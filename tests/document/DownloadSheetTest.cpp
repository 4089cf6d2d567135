// The full-size download sheet of the Snapgrove library over a drawing window, for a person to
// look at: mid-download and finished.
#include "document/window/plDocumentWindow.h"
#include "tests/document/TestDocument.h"

#include "photobrowser/Snapgrove.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QNetworkProxy>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace pwtest;

namespace {

// Downloads a painted landscape through the real sheet, from a local server that hands it out
// slowly, and saves pictures of the sheet over a drawing window halfway and at the end. The image
// is made first, then the server that serves it, then the configuration that points the library at
// that server; the download starts once the window is exposed. The sheet's parts are found among
// the window's children, and OK becoming enabled marks the end of the download.
QByteArray landscapeJpeg() {
    QImage image(1000, 750, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 750);
    sky.setColorAt(0, QColor(60, 120, 210));
    sky.setColorAt(1, QColor(250, 210, 140));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 235, 80));
    painter.drawEllipse(QPoint(700, 230), 110, 110);
    painter.setBrush(QColor(40, 110, 60));
    painter.drawPolygon(QPolygon({{0, 750}, {0, 520}, {300, 400}, {620, 560}, {1000, 470},
                                  {1000, 750}}));
    // Painting ends before the image is encoded.
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// The sheet painted where it sits on its window: at the top, centred.
void saveSheetOverWindow(QWidget& window, QDialog& sheet, const char* name) {
    QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage panel = sheet.grab().toImage();
    QPainter painter(&picture);
    // A faint shade one pixel wider than the sheet on both sides and one pixel lower, so its edge
    // shows against the window.
    painter.fillRect((picture.width() - panel.width()) / 2 - 1, 0, panel.width() + 2,
                     panel.height() + 1, QColor(0, 0, 0, 90));
    painter.drawImage((picture.width() - panel.width()) / 2, 0, panel);
    painter.end();
    ASSERT_TRUE(picture.save(QString::fromStdString(outputPath(name))));
}

} // namespace

TEST(DownloadSheet, OverADrawingWindowMidDownloadAndFinished) {
    QStandardPaths::setTestModeEnabled(true);
    // Keeps a proxy set on the machine from standing between the test and the local server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const QByteArray photo = landscapeJpeg();
    LoopbackServer server([&](const LoopbackRequest&) {
        LoopbackReply reply;
        reply.body = photo;
        reply.delivery = LoopbackReply::Delivery::Slow;
        // Twelve pieces 60 ms apart stretch the reply over roughly 720 ms, long enough to catch
        // the sheet midway.
        reply.pieces = 12;
        reply.pieceDelayMs = 60;
        return reply;
    });
    pw::SnapgroveConfiguration configuration;
    configuration.imageHost = server.baseUrl();
    Snapgrove::setConfiguration(configuration);

    pwtest::TestDocument document;
    document.makeWindowControllers();
    plDocumentWindow& window = document.documentWindow();
    window.resize(820, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::optional<pf::Image> result;
    int calls = 0;
    const pw::PhotoDictionary photoDictionary{
        {"license", "4"}, {"imageUrl", server.baseUrl().toString() + "/65535/42_abc_o.jpg"}};
    // The callback writes to the locals above by reference, so they must outlive the sheet's
    // answer.
    Snapgrove::beginDownloadImageFromURLDictionary(photoDictionary, &window,
                                                   [&](std::optional<pf::Image> image) {
                                                       ++calls;
                                                       result = std::move(image);
                                                   });
    auto* sheet = window.findChild<QDialog*>("DownloadPanel");
    ASSERT_NE(sheet, nullptr);
    auto* preview = sheet->findChild<QLabel*>();
    auto* spinner = sheet->findChild<QProgressBar*>();
    QPushButton* ok = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_TRUE(preview && spinner && ok);

    // Mid-download: about half the rows are in.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    // The condition cannot come true, so this just runs events for 360 ms, about six of the twelve
    // pieces.
    waitFor([] { return false; }, 6 * 60);
    // Stops on a finished download too, so that the next check reports it at once instead of this
    // wait timing out.
    ASSERT_TRUE(waitFor([&] { return !preview->pixmap().isNull() || ok->isEnabled(); }));
    ASSERT_FALSE(ok->isEnabled());
    EXPECT_TRUE(spinner->isVisible());
    saveSheetOverWindow(window, *sheet, "snapgrove-sheet-over-document-downloading.png");

    ASSERT_TRUE(waitFor([&] { return ok->isEnabled(); }));
    EXPECT_FALSE(spinner->isVisible());
    // The preview is the 1000 by 750 photo at half size, while the callback gets the full one.
    EXPECT_EQ(preview->pixmap().size(), QSize(500, 375));
    saveSheetOverWindow(window, *sheet, "snapgrove-sheet-over-document-finished.png");
    ok->click();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), pf::Size(1000, 750));
    // The configuration is shared by the whole program, so the default goes back for later tests.
    Snapgrove::setConfiguration({});
}
