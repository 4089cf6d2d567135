// Drops on the drawing's window: images on shapes and on empty canvas, colours, files and
// photos of the browser.
#include "document/MyDocument.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "document/pasteboard/ElementPasteboard.h"
#include "document/commands/ImageCommands.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/kvViewport.h"
#include "canvas/plView.h"

#include "model/images/KVImage.h"
#include "model/database/plDatabaseManager.h"

#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/Snapgrove.h"

#include "tests/support/LoopbackServer.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QNetworkProxy>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Drops images, colours, files and browser photos on a real document and checks what lands in the
// drawing, the name of the undo step and that one undo takes it back. Small builders make the
// dragged data; the fixture then sends enter, move and drop events to the window at document
// points, or a test calls the document's drag methods directly. Photos take a longer path: the
// drop opens a download sheet, a local server answers it, and pressing OK places the picture. The
// service configuration is shared by the whole program, so tests that set it put the default back.
std::unique_ptr<QMimeData> pngDrag(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto data = std::make_unique<QMimeData>();
    // The encoded bytes go in under their MIME type, so the receiver has to decode the PNG itself.
    data->setData("image/png", png);
    return data;
}

// Encodes a plain picture of the given size in memory, for use as the body of a server reply.
QByteArray jpegOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

// The reply photo drops get unless a test changes it: a 1000 by 500 picture, a size the placement
// checks rely on.
pwtest::LoopbackReply photoReply() {
    pwtest::LoopbackReply reply;
    reply.body = jpegOfSize(1000, 500);
    return reply;
}

// Only the paths are turned into URLs; the files need not exist for the drag to be built.
std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace

class DragDestinationTest : public DocumentCommandsFixture {
public:
    // Sends one drag event to the window at the document point; answers whether it was taken.
    // Moves and drops go where the drag entered, as in a real drag.
    bool sendToWindow(QEvent::Type type, const QMimeData& data, pf::Point point) {
        plView& view = document->view();
        // Tests speak in document units. The viewport turns the point into view coordinates and
        // the view maps that into the window, which is where the events are delivered.
        const pf::Point inView = view.viewport().viewportTransform().transformPoint(point);
        const QPointF position =
            view.mapTo(&document->documentWindow(), QPointF(inView.x, inView.y));
        if (type == QEvent::DragEnter) {
            // Enter and move events carry whole points, so the position is rounded here, while the
            // drop below keeps its fractions.
            QDragEnterEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            // The event is handled before this call returns, so its accepted flag already holds
            // the window's answer.
            QCoreApplication::sendEvent(&document->documentWindow(), &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                 Qt::NoModifier);
            QCoreApplication::sendEvent(&document->documentWindow(), &event);
            return event.isAccepted();
        }
        // Event types other than enter and move end up here and are sent as a drop.
        QDropEvent event(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&document->documentWindow(), &event);
        return event.isAccepted();
    }

    // Looks the element up again at each call, so a check reads the style the element has at that
    // moment.
    const plAttribute& styleOf(int index) { return *pw::elementAt(database(), index)->attribute(); }
    std::string lastStep() { return document->undoManager().undoActionName().toStdString(); }
};

TEST_F(DragDestinationTest, AnImageDroppedOnAShapeBecomesItsFill) {
    addRectangle({40, 40, 60, 60});
    startClean();
    const auto image = pngDrag(40, 20);

    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *image, {70, 70}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, *image, {70, 70}));
    EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{0}) << "hovering selects it";
    EXPECT_TRUE(sendToWindow(QEvent::Drop, *image, {70, 70}));

    // Still one element: the picture went into the shape and did not become an element of its own.
    EXPECT_EQ(pw::elementCount(database()), 1);
    EXPECT_EQ(pw::styleFillMode(styleOf(0)), pw::StyleCode::FillImage);
    EXPECT_EQ(pw::styleImageFillStyle(styleOf(0)), 1);
    EXPECT_TRUE(pw::styleFillImage(styleOf(0)));
    EXPECT_EQ(lastStep(), "Set Image");
}

TEST_F(DragDestinationTest, AnImageDroppedOnEmptyCanvasIsCentredOnTheDropPoint) {
    addRectangle({40, 40, 60, 60});
    // Selected beforehand so that hovering over empty canvas has a selection to clear.
    document->setSelectedElements({0});
    startClean();
    const auto image = pngDrag(40, 20);

    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *image, {300, 200}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, *image, {300, 200}));
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());
    EXPECT_TRUE(sendToWindow(QEvent::Drop, *image, {300, 200}));

    // Stops the test if nothing was inserted, since element 1 is read next.
    ASSERT_EQ(pw::elementCount(database()), 2);
    const pf::Rect bounds = pw::elementAt(database(), 1)->bounds();
    EXPECT_NEAR(bounds.origin.x + bounds.size.width / 2, 300, 0.5);
    EXPECT_NEAR(bounds.origin.y + bounds.size.height / 2, 200, 0.5);
    // 40 x 20 pixels at the 96 dpi the PNG records.
    EXPECT_NEAR(bounds.size.width, 30, 0.1);
    EXPECT_NEAR(bounds.size.height, 15, 0.1);
    EXPECT_EQ(lastStep(), "Insert");
}

// Hovering over a member of the selection keeps the selection: every member takes the image.
TEST_F(DragDestinationTest, AnImageDroppedOnASelectedShapeFillsTheWholeSelectionInOneStep) {
    addRectangle({40, 40, 60, 60});
    addRectangle({200, 40, 60, 60});
    addRectangle({400, 40, 60, 60});
    document->setSelectedElements({0, 1});
    startClean();
    // Taken after the selection is set, so that the comparison after the undo covers just what the
    // drop changed.
    const QByteArray before = document->archivedContents();
    const auto image = pngDrag(40, 20);

    // The middle of the second rectangle, which spans 200 to 260 across and 40 to 100 down and is
    // part of the selection.
    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *image, {230, 70}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, *image, {230, 70}));
    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{0, 1}));
    EXPECT_TRUE(sendToWindow(QEvent::Drop, *image, {230, 70}));
    settle();

    EXPECT_TRUE(pw::styleFillImage(styleOf(0)));
    EXPECT_TRUE(pw::styleFillImage(styleOf(1)));
    // The third shape was not selected and must stay without an image.
    EXPECT_FALSE(pw::styleFillImage(styleOf(2)));
    EXPECT_EQ(lastStep(), "Set Image");
    ASSERT_TRUE(document->undoManager().undo());
    // Comparing the whole archive shows that both shapes went back, not just the one under the
    // pointer.
    EXPECT_EQ(document->archivedContents(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
}

TEST_F(DragDestinationTest, AColourDroppedOnAShapeBecomesItsFillColour) {
    addRectangle({40, 40, 60, 60});
    styleOf(0); // a fresh style: colour fill of its own
    startClean();
    QMimeData colour;
    colour.setColorData(QColor(Qt::red));

    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, colour, {70, 70}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, colour, {70, 70}));
    EXPECT_TRUE(sendToWindow(QEvent::Drop, colour, {70, 70}));

    EXPECT_EQ(pw::styleFillMode(styleOf(0)), pw::StyleCode::FillColor);
    // Colour components run from 0 to 1, so Qt's red of 255 arrives as 1.
    EXPECT_EQ(pw::styleFillColor(styleOf(0)), pf::Color(1, 0, 0));
    EXPECT_EQ(lastStep(), "Attribute Change");
}

TEST_F(DragDestinationTest, FilesOtherThanOneImageFileAndElementsAreRefused) {
    QTemporaryDir folder;
    const QString png = folder.filePath("picture.png");
    pngDrag(8, 8); // the extension alone decides while hovering
    QMimeData elements;
    elements.setData(ElementPasteboard::MimeType, QByteArray("x"));
    const struct {
        const char* name;
        std::unique_ptr<QMimeData> data;
        Qt::DropAction expected;
    } cases[] = {
        {"one image file", fileDrag({png}), Qt::CopyAction},
        {"several files", fileDrag({png, folder.filePath("b.png")}), Qt::IgnoreAction},
        {"upper-case extension", fileDrag({folder.filePath("photo.JPG")}), Qt::IgnoreAction},
        {"not an image", fileDrag({folder.filePath("notes.txt")}), Qt::IgnoreAction},
    };
    // The rows show that the extension is matched with its case: picture.png is taken and
    // photo.JPG is not. Two files are refused even though both names end in png.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(document->myDocument().draggingEntered(*test.data), test.expected);
        // Entering and moving must give the same answer, here over empty canvas.
        EXPECT_EQ(document->myDocument().draggingUpdated(*test.data, {500, 500}), test.expected);
    }
    // Copied elements travel under the program's own MIME type, yet a drag of them is not taken as
    // a drop.
    EXPECT_EQ(document->myDocument().draggingEntered(elements), Qt::IgnoreAction);
}

TEST_F(DragDestinationTest, ADroppedImageFileIsPlaced) {
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // Unlike the hovering test, this one needs a real file on disk, because the drop reads the
    // picture.
    ASSERT_TRUE(image.save(path));
    startClean();

    // Calls the document directly, without window events; the temporary drag data lives until the
    // call has returned.
    document->myDocument().performDragOperation(*fileDrag({path}), {100, 100});

    ASSERT_EQ(pw::elementCount(database()), 1);
    EXPECT_TRUE(pw::styleFillImage(styleOf(0)));
}

TEST_F(DragDestinationTest, APhotoOutsideTheConfiguredServiceIsRefused) {
    // The configured hosts all point at this machine, and neither address tried below belongs to
    // them.
    Snapgrove::setConfiguration({QUrl("http://127.0.0.1:1"), QUrl("http://127.0.0.1:1"),
                                 QUrl("http://127.0.0.1:1"), "key"});
    const pw::PhotoDictionary photo{
        {"id", "1"},         {"owner", "12345678@N00"},  {"secret", "abc1"},
        {"server", "65535"}, {"originalsecret", "abc1"}, {"originalformat", "jpg"},
        {"license", "0"}};
    startClean();
    for (const char* url : {"file:///etc/passwd", "http://elsewhere.example/1.jpg"}) {
        SCOPED_TRACE(url);
        const std::unique_ptr<QMimeData> data = pw::photoMimeData(photo, QUrl(url));
        // Without the link list the drag can be recognised only by the photo data it carries, not
        // as a dropped file or link.
        data->removeFormat("text/uri-list");
        // Hovering accepts the photo and the drop also answers true; the refusal shows in that no
        // element and no sheet appear.
        EXPECT_EQ(document->myDocument().draggingEntered(*data), Qt::CopyAction);
        EXPECT_TRUE(document->myDocument().performDragOperation(*data, {100, 100}));
        settle();
        EXPECT_EQ(pw::elementCount(database()), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no download sheet";
    }
    Snapgrove::setConfiguration({});
}

// Photos dropped from the browser, downloaded from a photo service of the test's own.
class PhotoDropTest : public DragDestinationTest {
public:
    void SetUp() override {
        DragDestinationTest::SetUp();
        // Requests must reach the local server directly, whatever proxy the machine uses.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        pw::SnapgroveConfiguration configuration;
        // The server is a member of the fixture, so it is already listening when its address is
        // read here.
        configuration.imageHost = server.baseUrl();
        Snapgrove::setConfiguration(configuration);
    }
    void TearDown() override {
        // Reset before the base class tears down, so the shared configuration does not keep
        // pointing at a server about to go.
        Snapgrove::setConfiguration({});
        DragDestinationTest::TearDown();
    }

    std::unique_ptr<QMimeData> photoDrag() {
        const pw::PhotoDictionary photo{
            {"id", "1"},         {"owner", "12345678@N00"},  {"secret", "abc1"},
            {"server", "65535"}, {"originalsecret", "abc1"}, {"originalformat", "jpg"},
            {"license", "4"}};
        // The path matches the photo's fields: server 65535, then id 1, its original secret and
        // the jpg format. The address lies on the configured host, which is what lets the download
        // start.
        return pw::photoMimeData(photo, QUrl(server.baseUrl().toString() + "/65535/1_abc1_o.jpg"));
    }

    // Hovers over the point and drops the photo there; answers the download sheet it opened.
    QDialog* dropPhoto(pf::Point point) {
        // The events hold just a pointer to this data, so it has to live until the drop has been
        // sent.
        const auto photo = photoDrag();
        EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *photo, point));
        EXPECT_TRUE(sendToWindow(QEvent::DragMove, *photo, point));
        EXPECT_TRUE(sendToWindow(QEvent::Drop, *photo, point));
        QDialog* sheet = nullptr;
        // The sheet may open after the drop event has returned, so events run until it shows. If
        // the wait times out the answer is null, which callers check before using it.
        pwtest::waitFor([&] { return (sheet = openSheet()) != nullptr; });
        return sheet;
    }

    // The sheet shown on the window; a closed one lingers hidden until deleted.
    QDialog* openSheet() {
        for (QDialog* sheet : document->documentWindow().findChildren<QDialog*>("DownloadPanel"))
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }

    // Finds a button by its visible text and answers null when there is none.
    static QPushButton* button(QDialog& sheet, const QString& text) {
        for (QPushButton* candidate : sheet.findChildren<QPushButton*>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

    // Presses OK once the download ended, as the user does.
    static void pressOkWhenDone(QDialog& sheet) {
        QPushButton* ok = button(sheet, "OK");
        ASSERT_NE(ok, nullptr);
        // A failed assertion leaves this helper but not the test that called it, so the checks
        // that follow in the test still run.
        ASSERT_TRUE(pwtest::waitFor([ok] { return ok->isEnabled(); }));
        ok->click();
    }

    // Wider than half the page: placed smaller than its one point per pixel.
    pwtest::LoopbackReply reply = photoReply();
    // The handler copies the reply at each request, so a test can change its status, body or pace
    // while the server runs. The reply is declared before the server, so it is built first and
    // destroyed last, and the handler does not outlive it.
    pwtest::LoopbackServer server{[this](const pwtest::LoopbackRequest&) { return reply; }};
};

TEST_F(PhotoDropTest, ADownloadedPhotoFillsTheShapeUnderThePointerInOneStep) {
    addRectangle({40, 40, 60, 60});
    startClean();
    const QByteArray before = document->archivedContents();

    // The middle of the rectangle, so the photo goes to that shape.
    QDialog* sheet = dropPhoto({70, 70});
    ASSERT_NE(sheet, nullptr);
    pressOkWhenDone(*sheet);
    settle();

    // One request shows that the picture is fetched once, and the path below that it is the one
    // the drag named.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().url.path(), "/65535/1_abc1_o.jpg");
    ASSERT_EQ(pw::elementCount(database()), 1);
    EXPECT_EQ(pw::styleFillMode(styleOf(0)), pw::StyleCode::FillImage);
    EXPECT_EQ(pw::styleImageFillStyle(styleOf(0)), 1);
    ASSERT_TRUE(pw::styleFillImage(styleOf(0)));
    // The shape is 60 by 60, yet the image it holds keeps the photo's full pixel size.
    EXPECT_EQ(pw::styleFillImage(styleOf(0))->originalSize(), pf::Size(1000, 500));
    EXPECT_EQ(lastStep(), "Set Image");
    ASSERT_TRUE(document->undoManager().undo());
    EXPECT_EQ(document->archivedContents(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
}

TEST_F(PhotoDropTest, ADownloadedPhotoOnEmptyCanvasIsInsertedCentredOnTheDropPoint) {
    startClean();
    const QByteArray before = document->archivedContents();

    QDialog* sheet = dropPhoto({300, 200});
    ASSERT_NE(sheet, nullptr);
    pressOkWhenDone(*sheet);
    settle();

    ASSERT_EQ(pw::elementCount(database()), 1);
    const pf::Size size = document->myDocument().computePreferedImageSizeForDocument({1000, 500});
    // Makes sure the photo really is scaled down; at full width the size checks below could not
    // tell a reduced placement from an unreduced one.
    ASSERT_LT(size.width, 1000);
    const pf::Rect bounds = pw::elementAt(database(), 0)->bounds();
    // The placed size must be the one the document itself works out for a 1000 by 500 picture.
    EXPECT_NEAR(bounds.size.width, size.width, 0.01);
    EXPECT_NEAR(bounds.size.height, size.height, 0.01);
    // The inserted box is centred on the drop point, with its origin half a width left and half a
    // height above.
    EXPECT_NEAR(bounds.origin.x + bounds.size.width / 2, 300, 0.01);
    EXPECT_NEAR(bounds.origin.y + bounds.size.height / 2, 200, 0.01);
    ASSERT_TRUE(pw::styleFillImage(styleOf(0)));
    EXPECT_EQ(lastStep(), "Insert");
    ASSERT_TRUE(document->undoManager().undo());
    EXPECT_EQ(document->archivedContents(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
}

TEST_F(PhotoDropTest, ACancelledOrFailedDownloadPlacesAndRecordsNothing) {
    addRectangle({40, 40, 60, 60});
    const struct {
        const char* name;
        int status;
        QByteArray body;
        bool okEnabled; // only a picture can be placed
    } cases[] = {
        {"cancelled once downloaded", 200, jpegOfSize(1000, 500), true},
        {"failed", 404, "missing", false},
        {"not a picture", 200, "<html/>", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The server reads this member at the next request, so the change takes effect for the
        // drops of this row.
        reply.status = test.status;
        reply.body = test.body;
        // Both ways of placing are tried, over the shape and on empty canvas, which makes six
        // downloads for the three rows.
        for (const pf::Point point : {pf::Point(70, 70), pf::Point(300, 200)}) {
            startClean();
            const QByteArray before = document->archivedContents();
            // The server keeps its requests across the loop, so the check below counts from here.
            const int requests = int(server.requests().size());
            QDialog* sheet = dropPhoto(point);
            ASSERT_NE(sheet, nullptr);
            auto* spinner = sheet->findChild<QProgressBar*>();
            ASSERT_NE(spinner, nullptr);
            // The hidden spinner marks the end of the download in all three rows. OK could not
            // serve for that, as it stays disabled in two of them.
            ASSERT_TRUE(pwtest::waitFor([spinner] { return spinner->isHidden(); }));
            EXPECT_EQ(button(*sheet, "OK")->isEnabled(), test.okEnabled);
            EXPECT_EQ(server.requests().size(), requests + 1);
            // Cancel is pressed even where the picture arrived whole, so a finished download alone
            // must not place anything.
            button(*sheet, "Cancel")->click();
            settle();
            EXPECT_EQ(document->archivedContents(), before);
            EXPECT_FALSE(document->undoManager().canUndo());
        }
    }
}

// The document goes (its window closed, or closed with it) before, during and after the
// download: nothing is placed into what is gone, and nothing crashes.
TEST_F(PhotoDropTest, APhotoOutlivingItsDocumentPlacesNothing) {
    reply.delivery = pwtest::LoopbackReply::Delivery::Slow;
    // Eight pieces 40 ms apart keep the download going for about 320 ms, enough to close the
    // document in the middle of it.
    reply.pieces = 8;
    reply.pieceDelayMs = 40;
    // Declared outside the table because the first row refers to it and uses it in both of its
    // runs.
    const auto photo = photoDrag();
    const struct {
        const char* name;
        std::function<void(PhotoDropTest&)> beforeClosing;
    } cases[] = {
        {"before the sheet opens",
         [&photo](PhotoDropTest& f) {
             // Goes straight to the document and does not wait, whereas the drop helper returns
             // after the sheet has opened.
             f.document->myDocument().performDragOperation(*photo, {300, 200});
         }},
        {"while downloading",
         [](PhotoDropTest& f) {
             ASSERT_NE(f.dropPhoto({300, 200}), nullptr);
             // The request has arrived but the slow reply is still on its way.
             ASSERT_TRUE(pwtest::waitFor([&f] { return !f.server.requests().isEmpty(); }));
         }},
        {"once downloaded",
         [](PhotoDropTest& f) {
             QDialog* sheet = f.dropPhoto({300, 200});
             ASSERT_NE(sheet, nullptr);
             QPushButton* ok = button(*sheet, "OK");
             ASSERT_TRUE(pwtest::waitFor([ok] { return ok->isEnabled(); }));
         }},
    };
    for (const auto& test : cases) {
        // Three moments and two ways of closing give six runs.
        for (const bool closeWindowFirst : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (closeWindowFirst ? ", window closed" : ""));
            // The previous run destroyed its document, so each run starts with a fresh one.
            newDocument();
            test.beforeClosing(*this);
            // May be null, as in the row that closes before the sheet opens. The two guarded
            // pointers turn null by themselves when their objects are destroyed, so they can be
            // read after the closing.
            QPointer<QDialog> sheet = openSheet();
            QPointer<MyDocument> gone = &document->myDocument();
            if (closeWindowFirst) {
                document->myDocument().close();
                // Takes the document out of its holder before the holder goes, so that resetting
                // the holder does not destroy it too.
                MyDocument* closing = document->release();
                document.reset();
                // The deletion waits for the event loop, so the closed document is still there for
                // a moment, until the wait below runs events.
                closing->deleteLater();
            } else {
                // Here the holder destroys the document at once, with its window still open.
                document.reset();
            }
            // Running events lets pending deletions happen; both the document and its sheet have
            // to be gone.
            EXPECT_TRUE(pwtest::waitFor([&] { return !gone && !sheet; }));
            // Whatever was still on its way arrives into nothing.
            pwtest::waitFor([] { return false; }, 400);
        }
    }
    // The last run left the fixture without a document, so it gets a new one before the test ends.
    newDocument();
}
