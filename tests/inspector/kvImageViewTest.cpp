// The inspector's image well: what it takes by drag and drop, the photo download, and its fit.
#include "document/files/ImportAlerts.h"
#include "platform/document/Document.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "inspector/controls/kvImageView.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

#include "document/pasteboard/DroppedPhotoDownload.h"
#include "document/window/plDocumentWindow.h"

#include "model/images/KVImage.h"

#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/Snapgrove.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/plAttribute.h"

#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Checks the well at two levels: alone, for its geometry and pixels, and inside an inspector bound
// to a document, where a dropped image must become the fill of the first element. The helpers
// build image and PDF bytes and play a drag against a widget. Photo drops run through a fake
// download that holds the completion until the test calls finish(), so a test can change things in
// between. After a drop or a finished download, the tests call settle() before they read the
// document's fill.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format needs a Qt image writer; the one for TIFF comes from Qt's separate image formats
    // plugins.
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill is needed for repeatable colours.
    image.fill(colour);
    return image;
}

QByteArray onePagePdf(pf::Size size) {
    pf::PdfSurface surface(size);
    surface.context().setFillColor(pf::Color(0, 0, 1, 1));
    surface.context().fillRect(pf::Rect(0, 0, size.width, size.height));
    // A PDF's cross-reference table and trailer are written last, so the bytes are taken after
    // finish().
    surface.finish();
    return surface.bytes();
}

// Enters and drops `data` on the widget as a drag would; answers whether the drop was taken.
bool dropOn(QWidget& widget, QMimeData& data) {
    const QPoint centre = widget.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted state can only come from handling the event, not from its
    // initial value.
    enter.ignore();
    QCoreApplication::sendEvent(&widget, &enter);
    // A real drag sends no drop to a widget that refused the enter, so the helper stops here as
    // well.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(&widget, &drop);
    return drop.isAccepted();
}

// The values agree with the path built in photoData(): server 65535, id 1, original secret abc1
// and format jpg give "/65535/1_abc1_o.jpg". Change the two together.
const pw::PhotoDictionary Photo{{"id", "1"},         {"owner", "12345678@N00"},
                                {"secret", "abc1"},  {"server", "65535"},
                                {"originalsecret", "abc1"}, {"originalformat", "jpg"},
                                {"license", "0"}};
// Loopback, so a request that got past the fake download would stay on this machine.
const char* const ImageHost = "http://127.0.0.1:1";

// Stands in for the photo service's download sheet: records the request, completes on demand.
struct FakeDownload {
    int calls = 0;
    // A QPointer turns null if the window is destroyed, so a later comparison never uses a
    // dangling pointer.
    QPointer<QWidget> window;
    // Set while a request waits for its answer, empty otherwise; tests read it as "a download is
    // pending".
    Snapgrove::DownloadCompletion completion;

    // Fails if no request is pending. The assertion leaves this helper only, not the calling test.
    void finish(std::optional<pf::Image> image) {
        ASSERT_TRUE(completion);
        auto done = std::move(completion);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly. This
        // happens before the call, so that a new request made from within the completion would not
        // be wiped out.
        completion = nullptr;
        done(std::move(image));
    }
};

} // namespace

TEST(kvImageViewFit, ImagesAreScaledByTheSmallerRatioAndCentred) {
    struct Case {
        const char* name;
        pf::Size extent;
        pf::Rect expected; // in a well of 116 x 96: the inner rectangle is (8, 8, 100, 80)
    };
    // For 200 x 50 the ratios are 100/200 = 0.5 and 80/50 = 1.6; 0.5 wins and gives 100 x 25, with
    // y = 8 + (80 - 25) / 2 = 35.5, not rounded to a whole pixel. For 10 x 4 they are 10 and 20,
    // so the image grows tenfold to 100 x 40.
    const Case cases[] = {
        {"wide: width ratio, centred vertically", {200, 50}, {8, 35.5f, 100, 25}},
        {"tall: height ratio, centred horizontally", {40, 160}, {48, 8, 20, 80}},
        {"small: scaled up to touch", {10, 4}, {8, 28, 100, 40}},
        {"same shape as the inside", {50, 40}, {8, 8, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::Rect fitted = kvImageView::fittedImageRect(pf::Rect(0, 0, 116, 96), c.extent);
        EXPECT_FLOAT_EQ(fitted.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(fitted.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(fitted.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(fitted.size.height, c.expected.size.height);
    }
}

TEST(kvImageViewDrawing, AnEmptyWellDrawsOnlyItsFrameAndAnImageFillsTheInside) {
    kvImageView well;
    well.resize(116, 96);
    // The empty well is the baseline: later pixels are compared with it instead of with fixed
    // colours, which would depend on the widget style.
    const QImage empty = well.grab().toImage();
    const QColor inside = empty.pixelColor(58, 48);
    // 50 x 10 is scaled by 2 to 100 x 20 and covers x 8 to 108 and y 38 to 58. That puts (58, 48)
    // and (10, 48) inside it, (58, 20) above it and (4, 48) in the margin. If decoding failed, the
    // null would leave the well empty and the red checks would fail.
    well.setKVImage(
        KVImage::imageWithData(encoded(picture(50, 10, Qt::red), "PNG")).valueOr(nullptr));
    const QImage shown = well.grab().toImage();
    shown.save(QString::fromStdString(pwtest::outputPath("image-well.png")));
    EXPECT_EQ(shown.pixelColor(58, 48), QColor(Qt::red)) << "centre";
    EXPECT_EQ(shown.pixelColor(58, 20), inside) << "above the wide image: the well's own colour";
    EXPECT_EQ(shown.pixelColor(10, 48), QColor(Qt::red)) << "touches the inset's left edge";
    EXPECT_EQ(shown.pixelColor(4, 48), empty.pixelColor(4, 48)) << "8 points free at the side";
    well.setKVImage(nullptr);
    EXPECT_TRUE(well.kvImage()) << "never null";
    EXPECT_EQ(well.grab().toImage(), empty);
}

// Selects a single rectangle in a document shown by an inspector, so that a drop on the
// inspector's well has an element to change, and diverts photo downloads to `download`.
class kvImageViewDropTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        // Written before the panel is built from the same defaults; well() relies on there being a
        // first entry in panels().
        pf::UserDefaults::standardUserDefaults().setInteger(1, "PrefPanelNumberOpen");
        owner = std::make_unique<plMultiPropertyPanel>(pf::UserDefaults::standardUserDefaults());
        addRectangle({10, 10, 80, 60});
        document->setSelectedElements({0});
        owner->setDocument(&document->myDocument());
        // Runs after the rectangle is added, because the tests judge the undo stack by what the
        // drop alone puts there.
        startClean();
        Snapgrove::setConfiguration({QUrl(ImageHost), QUrl(ImageHost), QUrl(ImageHost), "key"});
        pw::DroppedPhotoDownload::setDownload(
            [this](const pw::PhotoDictionary&, QWidget* window, Snapgrove::DownloadCompletion done) {
                ++download.calls;
                download.window = window;
                download.completion = std::move(done);
            });
    }
    // The download hook captures this fixture, so it is removed first. The inspector holds on to
    // the document it was given and therefore goes before the base class takes the document down.
    void TearDown() override {
        pw::DroppedPhotoDownload::setDownload({});
        Snapgrove::setConfiguration({});
        owner.reset();
        DocumentCommandsFixture::TearDown();
    }

    // Looked up on each call, because a test may close the inspector and open another. There must
    // be at least one panel.
    kvImageView& well() { return *owner->panels()[0]->propertyPanel().controls().fillImageWell; }
    // Reads the model, not the well, so a test can tell a stored fill from an image that is merely
    // displayed. Null while the element has no fill image.
    std::shared_ptr<KVImage> fill() {
        return pw::elementAt(database(), 0)->attribute()->fillImage();
    }
    std::unique_ptr<QMimeData> photoData() {
        return pw::photoMimeData(Photo, QUrl(QString::fromLatin1(ImageHost) + "/65535/1_abc1_o.jpg"));
    }

    std::unique_ptr<plMultiPropertyPanel> owner;
    FakeDownload download;
};

TEST_F(kvImageViewDropTest, ImageDataAndImageFilesBecomeTheFillImageInOneStep) {
    const QString file = QString::fromStdString(pwtest::outputPath("image-well-drop.png"));
    ASSERT_TRUE(picture(30, 20, Qt::green).save(file));
    struct Case {
        const char* name;
        // QMimeData is a QObject and cannot be copied, so each case fills one in place.
        std::function<void(QMimeData&)> fill;
        pf::Size size;
    };
    // The four sizes all differ, so an image left over from the case before cannot pass for the
    // new one.
    const Case cases[] = {
        {"PNG data", [](QMimeData& d) { d.setData("image/png", encoded(picture(12, 8, Qt::red), "PNG")); },
         {12, 8}},
        {"TIFF data", [](QMimeData& d) { d.setData("image/tiff", encoded(picture(9, 7, Qt::blue), "TIFF")); },
         {9, 7}},
        {"PDF data", [](QMimeData& d) { d.setData("application/pdf", onePagePdf({40, 30})); }, {40, 30}},
        {"a PNG file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(file)}); }, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty stack; the single undo below must then use up everything
        // the drop recorded.
        document->undoManager().removeAllActions();
        QMimeData data;
        c.fill(data);
        ASSERT_TRUE(dropOn(well(), data));
        settle();
        ASSERT_TRUE(fill());
        EXPECT_EQ(fill()->originalSize(), c.size);
        EXPECT_EQ(well().kvImage()->originalSize(), c.size);
        EXPECT_EQ(document->undoManager().undoActionName(), "Attribute Change");
        document->undoManager().undo();
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
    }
}

TEST_F(kvImageViewDropTest, WhatTheWellDoesNotTakeChangesNothing) {
    QMimeData text;
    text.setText("no image");
    QMimeData twoFiles;
    twoFiles.setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b.png")});
    QMimeData damaged;
    // The type is one the well takes but the bytes are not, so this refusal has to come from
    // decoding.
    damaged.setData("image/png", "not a png");
    QStringList alerts;
    pw::ImportAlerts::setAlert(
        [&alerts](const QString&, const QString& message) { alerts << message; });
    for (QMimeData* data : {&text, &twoFiles, &damaged}) {
        SCOPED_TRACE(data->formats().join(',').toStdString());
        EXPECT_FALSE(dropOn(well(), *data));
        settle();
        EXPECT_FALSE(fill());
        EXPECT_FALSE(document->undoManager().canUndo());
    }
    // The hook refers to the local `alerts`, so it must be gone before the test returns. The loop
    // above uses only EXPECT checks, which cannot leave the test early and skip this.
    pw::ImportAlerts::setAlert({});
    // The damaged image is told, with the reason.
    EXPECT_EQ(alerts.join('\n').count("cannot be decoded"), 1) << alerts.join('\n').toStdString();
}

TEST_F(kvImageViewDropTest, APhotoIsDownloadedAfterTheDropReturns) {
    const std::unique_ptr<QMimeData> data = photoData();
    ASSERT_TRUE(dropOn(well(), *data));
    EXPECT_EQ(download.calls, 0) << "the drop returns before the sheet opens";
    settle();
    ASSERT_EQ(download.calls, 1);
    EXPECT_EQ(download.window, document->platformDocument().window())
        << "the sheet opens on the document's window";
    download.finish(pf::Image(picture(64, 48, Qt::yellow)));
    settle();
    ASSERT_TRUE(fill());
    EXPECT_EQ(fill()->originalSize(), pf::Size(64, 48));
    EXPECT_EQ(well().kvImage()->originalSize(), pf::Size(64, 48));
    // Keeps the object itself, so that the check after the cancelled download compares identity
    // and not just size.
    const std::shared_ptr<KVImage> kept = fill();

    ASSERT_TRUE(dropOn(well(), *data));
    settle();
    // An empty optional is how the download reports a cancel.
    download.finish(std::nullopt);
    settle();
    EXPECT_EQ(fill(), kept) << "cancel keeps the old fill";
    EXPECT_EQ(well().kvImage()->originalSize(), pf::Size(64, 48));
}

TEST_F(kvImageViewDropTest, APhotoWinsOverImageDataDraggedWithIt) {
    const std::unique_ptr<QMimeData> data = photoData();
    // 5 x 5 here against 20 x 10 from the download: the size of the fill tells which source was
    // used.
    data->setData("image/png", encoded(picture(5, 5, Qt::red), "PNG"));
    ASSERT_TRUE(dropOn(well(), *data));
    settle();
    EXPECT_EQ(download.calls, 1);
    EXPECT_FALSE(fill()) << "the image data is not used";
    download.finish(pf::Image(picture(20, 10, Qt::yellow)));
    settle();
    ASSERT_TRUE(fill());
    EXPECT_EQ(fill()->originalSize(), pf::Size(20, 10));
}

// Each case pulls something away between the request and its completion; the late image must then
// neither reach the element nor leave an undo step.
TEST_F(kvImageViewDropTest, APhotoLandsNowhereWhenItsWindowOrDocumentWentMeanwhile) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"inspector window closed",
         [&] {
             owner->panels()[0]->panel()->close();
             // Runs pending deferred deletions now, so that the completion arrives after they have
             // taken effect.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"another front document", [&] { owner->setDocument(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round may end without an inspector or without a document, so both are put back before
        // the next drop.
        if (owner->panels().empty())
            owner->newInspector();
        owner->setDocument(&document->myDocument());
        const std::unique_ptr<QMimeData> data = photoData();
        ASSERT_TRUE(dropOn(well(), *data));
        settle();
        ASSERT_TRUE(download.completion);
        c.meanwhile();
        download.finish(pf::Image(picture(20, 10, Qt::yellow)));
        settle();
        EXPECT_FALSE(fill());
        EXPECT_FALSE(document->undoManager().canUndo());
    }
}

TEST_F(kvImageViewDropTest, AnUnboundWellStillShowsADroppedImage) {
    kvImageView loose;
    QMimeData data;
    data.setData("image/png", encoded(picture(6, 4, Qt::red), "PNG"));
    ASSERT_TRUE(dropOn(loose, data));
    // Checked before settle(): the well shows the image by the time the drop returns. The
    // fixture's document, to which this well has no link, must stay as it was.
    EXPECT_EQ(loose.kvImage()->originalSize(), pf::Size(6, 4));
    settle();
    EXPECT_FALSE(fill());
}
