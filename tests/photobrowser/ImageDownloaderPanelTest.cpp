// The full-size download sheet against a loopback image host.
#include "photobrowser/ImageDownloaderPanel.h"

#include "photobrowser/FullSizeImage.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace pwtest;

namespace {

// Opens the download sheet on real windows and fetches photos from a loopback host whose paths
// each stand for one behaviour, such as slow, missing, reset, oversized or redirected. An
// ImageHost serves the replies, photoAt() makes the dictionary that points to one of them, and a
// Sheet opens the panel and keeps what its completion was told. A test typically waits for
// ended(), looks at preview, message and buttons, then clicks OK or Cancel, because the completion
// is called by the answer and not by the end of the download. The last test calls the decoding
// functions directly.
const QSize kPhotoSize(1000, 750);

// A photo of `size` pixels with bands and a circle, so that a partial preview shows its rows.
QByteArray encodedPhoto(QSize size, const char* format, QColor sky = QColor(70, 130, 200)) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, sky);
    gradient.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(250, 240, 90));
    painter.setPen(Qt::NoPen);
    // For 1000 x 750 the circle has its centre at (666, 250) and a radius of 125, so it lies in
    // the upper half, whose rows come first.
    painter.drawEllipse(QPoint(size.width() * 2 / 3, size.height() / 3), size.height() / 6,
                        size.height() / 6);
    painter.setBrush(QColor(40, 110, 50));
    painter.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
    // The painter has to be done with the image before it is encoded.
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return data;
}

// The image host: paths name what each reply does.
struct ImageHost {
    // Encoded once and reused by the replies that send the large photo.
    QByteArray photo = encodedPhoto(kPhotoSize, "JPEG");
    // Ten pieces 30 ms apart take about 300 ms, which leaves time for a preview before the end.
    int pieces = 10;
    int pieceDelayMs = 30;
    // Comes last, so that what the handler reads through `this` exists before the server and
    // outlives it. The captured pointer also means that an ImageHost must stay where it was built.
    LoopbackServer server{[this](const LoopbackRequest& request) { return reply(request); }};

    LoopbackReply reply(const LoopbackRequest& request) {
        const QString path = request.url.path();
        LoopbackReply reply;
        if (path.startsWith("/hop/")) {
            // What follows the five characters of "/hop/" is the number left: /hop/2 leads to
            // /hop/1, /hop/0 and then /photo.jpg, three redirects.
            const int left = path.mid(5).toInt();
            return LoopbackReply::redirect(left > 0 ? "/hop/" + QByteArray::number(left - 1)
                                                    : QByteArray("/photo.jpg"));
        }
        // The same server and port under another host name, so a request that followed the
        // redirect would be recorded here.
        if (path == "/away")
            return LoopbackReply::redirect(
                QStringLiteral("http://localhost:%1/photo.jpg").arg(server.baseUrl().port()).toUtf8());
        if (path == "/photo.jpg" || path == "/slow.jpg") {
            reply.body = photo;
            reply.delivery = LoopbackReply::Delivery::Slow;
            // 200 pieces 50 ms apart take about 10 s, so a test can act in the middle of the
            // stream.
            reply.pieces = path == "/slow.jpg" ? 200 : pieces;
            reply.pieceDelayMs = path == "/slow.jpg" ? 50 : pieceDelayMs;
        } else if (path == "/small.png") {
            reply.body = encodedPhoto(QSize(640, 480), "PNG", QColor(200, 80, 90));
        } else if (path == "/missing.jpg") {
            reply.status = 404;
        } else if (path == "/reset.jpg") {
            reply.body = photo;
            reply.delivery = LoopbackReply::Delivery::Reset;
        } else if (path == "/text.jpg") {
            // Arrives complete, so it fails only when it is decoded.
            reply.body = "<html>not a picture</html>";
        } else if (path == "/huge.jpg" || path == "/huge-unannounced.jpg") {
            // Passes the cap by exactly the photo's length and starts as a real picture. With a
            // length header the size is known at the start; without one it shows only as the bytes
            // come in.
            reply.body = photo + QByteArray(pw::kMaxFullSizeBytes, '\0');
            reply.sendContentLength = path == "/huge.jpg";
        } else {
            reply.status = 404;
        }
        return reply;
    }
    QUrl url(const QString& path) const { return server.baseUrl().resolved(QUrl(path)); }
    pw::SnapgroveConfiguration configuration() const { return configurationFor(server.baseUrl()); }
};

pw::PhotoDictionary photoAt(const QString& imageUrl, const QString& license = "4") {
    pw::PhotoDictionary photo = pwtest::photo(42);
    photo.insert("license", license);
    photo.insert("imageUrl", imageUrl);
    return photo;
}

// What the completion heard; shared with it, so that a late call would still be counted.
struct Outcome {
    // Tells "not answered yet" from "answered without an image", as `image` is empty in both.
    int calls = 0;
    std::optional<pf::Image> image;
};

// One sheet opened on a window of its own.
struct Sheet {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    // Turns null when the panel is deleted, which is how the tests see it go.
    QPointer<ImageDownloaderPanel> panel;

    Sheet(const pw::SnapgroveConfiguration& configuration, const pw::PhotoDictionary& photo) {
        window->resize(700, 640);
        window->show();
        // The completion holds its own share of the outcome and no pointer to the Sheet, because
        // an answer can come after the window, and the Sheet with it, was destroyed.
        panel = ImageDownloaderPanel::beginDownloadImageFromURLDictionary(
            configuration, photo, window.get(), [outcome = outcome](std::optional<pf::Image> image) {
                ++outcome->calls;
                outcome->image = std::move(image);
            });
    }
    // isHidden() reports an explicit hide, so the result does not depend on whether the window is
    // on screen. A deleted panel counts as ended too, which lets a wait stop.
    bool ended() const { return !panel || panel->spinner().isHidden(); }
    QString message() const { return panel ? panel->imageView().text() : QString(); }
};

// Collects what the library logs while it lives.
class LogRecorder {
public:
    // A process has one message handler: the former one is kept and put back, so recorders must
    // end in the reverse order of their start.
    LogRecorder() { _previous = qInstallMessageHandler(&LogRecorder::record); }
    ~LogRecorder() { qInstallMessageHandler(_previous); }
    // Qt takes a plain function as handler, so record() is static and the lines are shared by all
    // recorders. They outlive each recorder and have to be cleared before a new run.
    static QStringList& lines() {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        lines().append(message);
    }
    QtMessageHandler _previous;
};

// Compares only the start of a line, so the error text that follows does not matter.
bool logged(const QString& start) {
    return std::any_of(LogRecorder::lines().begin(), LogRecorder::lines().end(),
                       [&](const QString& line) { return line.startsWith(start); });
}

// The sheet painted over its window, where a sheet sits: at the top, centred.
QImage sheetOverWindow(QWidget& window, QDialog& sheet) {
    // Two grabs are needed, because a dialog is a window of its own and is not part of its
    // parent's picture.
    QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage panel = sheet.grab().toImage();
    QPainter painter(&picture);
    // In a window 700 wide, a sheet of 500 would be drawn at x = 100.
    painter.drawImage((picture.width() - panel.width()) / 2, 0, panel);
    return picture;
}

} // namespace

TEST(ImageDownloaderPanel, OkAfterTheEndReturnsTheFullSizePhotoPreviewedSmaller) {
    ImageHost host;
    Sheet sheet(host.configuration(), photoAt(host.url("/photo.jpg").toString()));
    ASSERT_TRUE(sheet.panel);
    QDialog* dialog = sheet.panel->imageDownloadPanel();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), sheet.window.get());

    // Mid-download: a partial preview, the spinner turning, OK disabled.
    ASSERT_TRUE(waitFor([&] {
        // Also stops when the download is over, so a photo that came too fast is reported by the
        // next check and not as a time-out.
        return sheet.panel->imageView().pixmap().width() > 0 || !sheet.panel->isDownloading();
    }));
    ASSERT_TRUE(sheet.panel->isDownloading()) << "the photo arrived before any preview";
    // 1000 x 750 scaled by 0.5 to fit a box of 500 x 500.
    EXPECT_EQ(sheet.panel->imageView().pixmap().size(), QSize(500, 375));
    EXPECT_FALSE(sheet.panel->okButton().isEnabled());
    EXPECT_FALSE(sheet.panel->spinner().isHidden());
    // With minimum and maximum both 0 a QProgressBar shows that it is busy instead of a
    // percentage.
    EXPECT_EQ(sheet.panel->spinner().maximum(), 0);
    sheetOverWindow(*sheet.window, *dialog)
        .save(QString::fromStdString(outputPath("snapgrove-sheet-downloading.png")));

    ASSERT_TRUE(waitFor([&] { return sheet.ended(); }));
    EXPECT_EQ(sheet.panel->imageView().pixmap().size(), QSize(500, 375));
    EXPECT_TRUE(sheet.panel->spinner().isHidden());
    sheetOverWindow(*sheet.window, *dialog)
        .save(QString::fromStdString(outputPath("snapgrove-sheet-finished.png")));
    EXPECT_EQ(sheet.outcome->calls, 0); // nothing before the user answers

    sheet.panel->okButton().click();
    // The completion runs inside click(), so no wait is needed before this check.
    ASSERT_EQ(sheet.outcome->calls, 1);
    ASSERT_TRUE(sheet.outcome->image);
    // The size of the photo itself, not the 500 x 375 of its preview.
    EXPECT_EQ(sheet.outcome->image->pixelsWide(), 1000);
    EXPECT_EQ(sheet.outcome->image->pixelsHigh(), 750);
    EXPECT_EQ(sheet.outcome->image->size(), pf::Size(1000, 750)); // one point per pixel
    EXPECT_FALSE(dialog->isVisible());
    // The panel need not be gone when click() returns, so its end is waited for.
    EXPECT_TRUE(waitFor([&] { return !sheet.panel; }));
    // A single request served the previews and the final image.
    EXPECT_EQ(host.server.requests().size(), 1);
}

TEST(ImageDownloaderPanel, CancelMidStreamClosesTheConnectionAndALateReplyTouchesNothing) {
    ImageHost host;
    Sheet sheet(host.configuration(), photoAt(host.url("/slow.jpg").toString()));
    // A first preview proves that the stream is under way before Cancel is clicked.
    ASSERT_TRUE(waitFor([&] { return sheet.panel->imageView().pixmap().width() > 0; }));
    ASSERT_TRUE(sheet.panel->isDownloading());
    sheet.panel->cancelButton().click();
    EXPECT_EQ(sheet.outcome->calls, 1);
    EXPECT_FALSE(sheet.outcome->image);
    // Cancel has to end the transfer and not just hide the sheet; left alone, the reply would run
    // for about 10 s.
    EXPECT_TRUE(waitFor([&] { return host.server.disconnectionCount() == 1; }));
    // The server keeps sending into the closed connection for a while: nothing hears of it.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(sheet.outcome->calls, 1);
    EXPECT_FALSE(sheet.panel);
}

TEST(ImageDownloaderPanel, FailedDownloadsReturnNothingAndSayWhy) {
    struct Case {
        const char* name;
        const char* path;
        bool connectionFails; // logged as a failed connection
    };
    const Case cases[] = {
        {"not found", "/missing.jpg", true},
        {"connection reset", "/reset.jpg", true},
        {"not an image", "/text.jpg", false},
        {"over the cap, announced", "/huge.jpg", true},
        {"over the cap, unannounced", "/huge-unannounced.jpg", true},
    };
    ImageHost host;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LogRecorder log;
        // The lines are static, so those of the previous case would still be there.
        LogRecorder::lines().clear();
        Sheet sheet(host.configuration(), photoAt(host.url(test.path).toString()));
        ASSERT_TRUE(waitFor([&] { return sheet.ended(); }, 20000));
        EXPECT_FALSE(sheet.message().isEmpty());
        // The oversized replies begin with a real photo, so a preview of it must not remain after
        // the failure.
        EXPECT_TRUE(sheet.panel->imageView().pixmap().isNull());
        // The text reply arrived whole, so it is not logged as a failed connection, though the
        // sheet still shows a message for it.
        EXPECT_EQ(logged("Connection failed! Error - "), test.connectionFails)
            << LogRecorder::lines().join("\n").toStdString();
        EXPECT_FALSE(sheet.panel->okButton().isEnabled()) << "nothing to place";
        sheet.panel->cancelButton().click();
        EXPECT_EQ(sheet.outcome->calls, 1);
        EXPECT_FALSE(sheet.outcome->image);
    }
}

TEST(ImageDownloaderPanel, RefusedAddressesRequestNothingElsewhere) {
    struct Case {
        const char* name;
        QString imageUrl;
        bool expectImage;
    };
    ImageHost host;
    // Has the port of the allowed host, so following this address would show up among that
    // server's requests.
    const QString otherHost =
        QStringLiteral("http://localhost:%1/photo.jpg").arg(host.server.baseUrl().port());
    const Case cases[] = {
        {"a file", "file:///etc/passwd", false},
        {"data", "data:image/png;base64,iVBORw0KGgo=", false},
        {"ftp", "ftp://127.0.0.1/photo.jpg", false},
        {"another host", otherHost, false},
        {"no address", "", false},
        {"a redirect off the list", host.url("/away").toString(), false},
        // "/hop/N" reaches the photo after N + 1 redirects.
        {"five redirects", host.url("/hop/4").toString(), true},
        {"a sixth redirect", host.url("/hop/5").toString(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The host is shared by all cases, so only the growth of its list counts.
        const qsizetype before = host.server.requests().size();
        Sheet sheet(host.configuration(), photoAt(test.imageUrl));
        ASSERT_TRUE(waitFor([&] { return sheet.ended(); }, 20000));
        // The message is empty exactly when an image is expected.
        EXPECT_EQ(sheet.message().isEmpty(), test.expectImage) << sheet.message().toStdString();
        EXPECT_EQ(sheet.panel->okButton().isEnabled(), test.expectImage);
        (test.expectImage ? sheet.panel->okButton() : sheet.panel->cancelButton()).click();
        EXPECT_EQ(bool(sheet.outcome->image), test.expectImage);
        const qsizetype requests = host.server.requests().size() - before;
        // An address on the host is asked for at least once, and each redirect followed adds a
        // request: /hop/4 takes five hops and the photo, six in all. The other addresses must be
        // refused before any request.
        if (test.imageUrl.startsWith(host.server.baseUrl().toString()))
            EXPECT_GE(requests, 1);
        else
            EXPECT_EQ(requests, 0);
    }
    // "localhost" names this same server: had the redirect off the list, the other host or the
    // sixth redirect been followed, the photo would have been asked for more than once.
    int photoRequests = 0;
    // Of all the cases only /hop/4 may get as far as the photo, which makes one request for it.
    for (const LoopbackRequest& request : host.server.requests())
        photoRequests += request.url.path() == "/photo.jpg";
    EXPECT_EQ(photoRequests, 1);
}

TEST(ImageDownloaderPanel, WithoutAServiceTheSheetSaysSo) {
    Sheet sheet(pw::SnapgroveConfiguration{}, photoAt("http://127.0.0.1:9/photo.jpg"));
    // Checked without a wait: a missing service is settled before the call that opens the sheet
    // returns.
    EXPECT_FALSE(sheet.panel->okButton().isEnabled());
    EXPECT_EQ(sheet.message(), "No photo service is configured.");
    EXPECT_TRUE(sheet.panel->spinner().isHidden());
    // A sheet that had nothing to download still answers its caller once.
    sheet.panel->cancelButton().click();
    EXPECT_EQ(sheet.outcome->calls, 1);
    EXPECT_FALSE(sheet.outcome->image);
}

TEST(ImageDownloaderPanel, TheLicenceLineAndItsPage) {
    struct Case {
        const char* license;
        const char* title;
        bool underlined;
        // The addresses the opener should receive; empty when the button must do nothing.
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {"0", "All Rights Reserved.", false, {}}, // no page for it: nothing opens
        {"4", "Some Rights Reserved.", true, {QUrl("https://creativecommons.org/licenses/by/2.0/")}},
        {"6", "Some Rights Reserved.", true, {QUrl("https://creativecommons.org/licenses/by-nd/2.0/")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.license);
        // Neither an address nor a service is given, as the licence line does not depend on a
        // download.
        Sheet sheet(pw::SnapgroveConfiguration{}, photoAt("", test.license));
        QPushButton& rights = sheet.panel->rightsButtonWidget();
        EXPECT_EQ(rights.text(), test.title);
        EXPECT_EQ(rights.font().underline(), test.underlined);
        EXPECT_FALSE(rights.icon().isNull());
        QList<QUrl> opened;
        // Set before the click, so that the address lands in the list to be compared instead of
        // being opened.
        sheet.panel->setUrlOpener([&](const QUrl& url) { opened.append(url); });
        rights.click();
        EXPECT_EQ(opened, test.opened);
        sheet.panel->cancelButton().click();
    }
}

TEST(ImageDownloaderPanel, TwoSheetsOnTwoWindowsKeepTheirOwnPhotoAndLicence) {
    ImageHost host;
    Sheet first(host.configuration(), photoAt(host.url("/photo.jpg").toString(), "4"));
    Sheet second(host.configuration(), photoAt(host.url("/small.png").toString(), "6"));
    ASSERT_TRUE(waitFor([&] { return first.ended() && second.ended(); }, 20000));

    QList<QUrl> opened;
    first.panel->setUrlOpener([&](const QUrl& url) { opened.append(url); });
    second.panel->setUrlOpener([&](const QUrl& url) { opened.append(url); });
    // Clicked in the reverse order of opening: if the sheets shared one licence, both clicks would
    // open the same page.
    second.panel->rightsButtonWidget().click();
    first.panel->rightsButtonWidget().click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://creativecommons.org/licenses/by-nd/2.0/"),
                                   QUrl("https://creativecommons.org/licenses/by/2.0/")}));

    // The sheet opened last answers first, and each has to return its own picture, 1000 pixels
    // wide for one and 640 for the other.
    second.panel->okButton().click();
    first.panel->okButton().click();
    ASSERT_TRUE(first.outcome->image && second.outcome->image);
    EXPECT_EQ(first.outcome->image->pixelsWide(), 1000);
    EXPECT_EQ(second.outcome->image->pixelsWide(), 640);
    EXPECT_EQ(second.outcome->image->pixelsHigh(), 480);
    EXPECT_EQ(first.outcome->calls + second.outcome->calls, 2);
}

TEST(ImageDownloaderPanel, AWindowClosedWithItsSheetOpenGetsOneEmptyAnswerAfterItWent) {
    ImageHost host;
    // Held here and not in a Sheet, because the test has to destroy the window halfway.
    auto window = std::make_unique<QWidget>();
    window->show();
    // Null once the window is destroyed, which tells the completion whether it runs before or
    // after that.
    QPointer<QWidget> guard(window.get());
    int calls = 0;
    bool windowGoneAtCompletion = false;
    QPointer<ImageDownloaderPanel> panel = ImageDownloaderPanel::beginDownloadImageFromURLDictionary(
        host.configuration(), photoAt(host.url("/slow.jpg").toString()), window.get(),
        [&](std::optional<pf::Image> image) {
            ++calls;
            windowGoneAtCompletion = !guard;
            EXPECT_FALSE(image);
        });
    // Waits until the request has reached the server, so that closing the window has a transfer to
    // end.
    ASSERT_TRUE(waitFor([&] { return host.server.requests().size() == 1; }));
    window.reset();
    EXPECT_EQ(calls, 0); // never from inside the window's destructor
    // The answer is due only now, when events run again.
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_TRUE(windowGoneAtCompletion);
    EXPECT_TRUE(waitFor([&] { return !panel; }));
    EXPECT_TRUE(waitFor([&] { return host.server.disconnectionCount() == 1; }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(calls, 1);
}

TEST(FullSizeImage, PreviewsFitTheBoxAndHugeImagesAreRefusedBeforeDecoding) {
    // The longer side becomes 500 and the other follows in proportion, but not below 1: for 1 x
    // 100000 the width would be 0.005. Small images are enlarged, 100 x 50 by a factor of 5, and
    // an invalid size comes back as it is.
    EXPECT_EQ(pw::previewSize(QSize(1000, 750)), QSize(500, 375));
    EXPECT_EQ(pw::previewSize(QSize(1, 100000)), QSize(1, 500));
    EXPECT_EQ(pw::previewSize(QSize(100000, 1)), QSize(500, 1));
    EXPECT_EQ(pw::previewSize(QSize(100, 50)), QSize(500, 250));
    EXPECT_EQ(pw::previewSize(QSize()), QSize());

    // JPEGs whose frame header announces more pixels than Qt's allocation limit allows as 32-bit
    // pixels (10000 x 10000), and more than any image holds (60000 x 60000).
    for (const int side : {10000, 60000}) {
        SCOPED_TRACE(side);
        QByteArray jpeg = encodedPhoto(QSize(8, 8), "JPEG");
        // The bytes FF C0 start a baseline frame header: marker (2 bytes), length (2), precision
        // (1), then height and width with 2 bytes each. That puts the height at offset 5 and the
        // width at offset 7.
        const qsizetype frame = jpeg.indexOf("\xff\xc0");
        ASSERT_GT(frame, 0);
        // High byte first, as JPEG stores its numbers: 10000 is 0x2710, so 0x27 and then 0x10.
        const char big[] = {char(side >> 8), char(side & 0xff)};
        jpeg.replace(frame + 5, 2, big, 2);
        jpeg.replace(frame + 7, 2, big, 2);
        QString problem;
        // The data still holds just 8 x 8 pixels, so the refusal must come from the announced
        // size. At 4 bytes per pixel, 10000 x 10000 would take 400,000,000 bytes.
        EXPECT_FALSE(pw::decodedFullSizeImage(jpeg, &problem));
        EXPECT_TRUE(problem.contains("too large")) << problem.toStdString();
        EXPECT_FALSE(pw::decodedPreview(jpeg));
    }

    // 3000 down to 500 is a sixth, which would make the width a third of a pixel; it is kept at 1.
    const std::optional<QImage> tall = pw::decodedPreview(encodedPhoto(QSize(2, 3000), "PNG"));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), QSize(1, 500));
}
