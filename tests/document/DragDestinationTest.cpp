// Drops on the drawing's window: images on shapes and on empty canvas, colours, files and
// photos of the browser.
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "document/ElementPasteboard.h"
#include "document/ImageCommands.h"
#include "document/plDocumentWindow.h"

#include "canvas/kvViewport.h"
#include "canvas/plView.h"

#include "model/KVImage.h"
#include "model/plDatabaseManager.h"

#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/Snapgrove.h"

#include <QBuffer>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

std::unique_ptr<QMimeData> pngDrag(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto data = std::make_unique<QMimeData>();
    data->setData("image/png", png);
    return data;
}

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
        const pf::Point inView = view.viewport().viewportTransform().transformPoint(point);
        const QPointF position =
            view.mapTo(&document->documentWindow(), QPointF(inView.x, inView.y));
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(&document->documentWindow(), &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                 Qt::NoModifier);
            QCoreApplication::sendEvent(&document->documentWindow(), &event);
            return event.isAccepted();
        }
        QDropEvent event(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&document->documentWindow(), &event);
        return event.isAccepted();
    }

    const plAttribute& styleOf(int index) { return *database().getElement(unsigned(index))->attribute(); }
    std::string lastStep() { return document->undoManager().undoActionName().toStdString(); }
};

TEST_F(DragDestinationTest, AnImageDroppedOnAShapeBecomesItsFill) {
    addRectangle({40, 40, 60, 60});
    startClean();
    const auto image = pngDrag(40, 20);

    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *image, {70, 70}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, *image, {70, 70}));
    EXPECT_EQ(database().selectedElements(), std::vector<int>{0}) << "hovering selects it";
    EXPECT_TRUE(sendToWindow(QEvent::Drop, *image, {70, 70}));

    EXPECT_EQ(database().nextIndex(), 1);
    EXPECT_EQ(styleOf(0).fillMode(), plAttribute::FillImage);
    EXPECT_EQ(styleOf(0).imageFillStyle(), 1);
    EXPECT_TRUE(styleOf(0).fillImage());
    EXPECT_EQ(lastStep(), "Set Image");
}

TEST_F(DragDestinationTest, AnImageDroppedOnEmptyCanvasIsCentredOnTheDropPoint) {
    addRectangle({40, 40, 60, 60});
    document->setSelectedElements({0});
    startClean();
    const auto image = pngDrag(40, 20);

    EXPECT_TRUE(sendToWindow(QEvent::DragEnter, *image, {300, 200}));
    EXPECT_TRUE(sendToWindow(QEvent::DragMove, *image, {300, 200}));
    EXPECT_TRUE(database().selectedElements().empty());
    EXPECT_TRUE(sendToWindow(QEvent::Drop, *image, {300, 200}));

    ASSERT_EQ(database().nextIndex(), 2);
    const pf::Rect bounds = database().getElement(1)->bounds();
    EXPECT_NEAR(bounds.origin.x + bounds.size.width / 2, 300, 0.5);
    EXPECT_NEAR(bounds.origin.y + bounds.size.height / 2, 200, 0.5);
    // 40 x 20 pixels at the 96 dpi the PNG records.
    EXPECT_NEAR(bounds.size.width, 30, 0.1);
    EXPECT_NEAR(bounds.size.height, 15, 0.1);
    EXPECT_EQ(lastStep(), "Insert");
}

TEST_F(DragDestinationTest, AColourDroppedOnAShapeBecomesItsFillColour) {
    addRectangle({40, 40, 60, 60});
    styleOf(0); // a fresh style: colour fill of its own
    startClean();
    QMimeData colour;
    colour.setColorData(QColor(Qt::red));

    EXPECT_EQ(document->draggingEntered(colour), Qt::CopyAction);
    document->draggingUpdated(colour, {70, 70});
    document->performDragOperation(colour, {70, 70});

    EXPECT_EQ(styleOf(0).fillMode(), plAttribute::FillColor);
    EXPECT_EQ(styleOf(0).fillColor(), pf::Color(1, 0, 0));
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
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(document->draggingEntered(*test.data), test.expected);
        EXPECT_EQ(document->draggingUpdated(*test.data, {500, 500}), test.expected);
    }
    EXPECT_EQ(document->draggingEntered(elements), Qt::IgnoreAction);
}

TEST_F(DragDestinationTest, ADroppedImageFileIsPlaced) {
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path));
    startClean();

    document->performDragOperation(*fileDrag({path}), {100, 100});

    ASSERT_EQ(database().nextIndex(), 1);
    EXPECT_TRUE(styleOf(0).fillImage());
}

TEST_F(DragDestinationTest, APhotoOutsideTheConfiguredServiceIsRefused) {
    Snapgrove::setConfiguration({QUrl("http://127.0.0.1:1"), QUrl("http://127.0.0.1:1"),
                                 QUrl("http://127.0.0.1:1"), "key"});
    const pw::PhotoDictionary photo{{"id", "1"},         {"owner", "12345678@N00"},
                                    {"secret", "abc1"},  {"server", "65535"},
                                    {"originalsecret", "abc1"}, {"originalformat", "jpg"},
                                    {"license", "0"}};
    startClean();
    for (const char* url : {"file:///etc/passwd", "http://elsewhere.example/1.jpg"}) {
        SCOPED_TRACE(url);
        const std::unique_ptr<QMimeData> data = pw::photoMimeData(photo, QUrl(url));
        data->removeFormat("text/uri-list");
        EXPECT_EQ(document->draggingEntered(*data), Qt::CopyAction);
        EXPECT_TRUE(document->performDragOperation(*data, {100, 100}));
        settle();
        EXPECT_EQ(database().nextIndex(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no download sheet";
    }
    Snapgrove::setConfiguration({});
}
