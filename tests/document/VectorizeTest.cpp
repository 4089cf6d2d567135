// The vectorize command with the real tracer: placement, colours, white, selection and undo.
#include "document/commands/ImageCommands.h"
#include "document/files/DrawingPackage.h"
#include "platform/document/Document.h"

#include "tests/document/OutputFixture.h"

#include "document/commands/ImageTracer.h"
#include "document/window/plDocumentWindow.h"
#include "import/tracing/PotraceImageTracer.h"

#include "canvas/DrawingExporter.h"
#include "canvas/kvViewport.h"
#include "canvas/plView.h"
#include "geometry/KVBezierPath.h"
#include "model/elements/plDatabaseGroup.h"

#include "platform/document/FileWrapper.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"

#include <QImage>
#include <QTest>

namespace {

using pwtest::OutputTest;

// Runs the vectorize command on a document and judges the result by its database slots and by
// rendered pixels. A test appends a shape, selects it by index and calls vectorize(), which works
// on that selection, so the selection must be set first. A successful run empties the source's
// slot in place and appends the result, so indexes taken beforehand stay valid. page() exports the
// document to a PNG and reads it back, which lets colour, holes and orientation be compared as
// pixels.
class VectorizeTest : public OutputTest {
protected:
    void vectorize() { pw::ImageCommands(document->myDocument()).vectorize(&tracer); }
    const plDatabaseElement& element(int index) {
        return *pw::elementAt(document->database(), index);
    }
    // A removed element keeps its index but has zero-width bounds, so the width tells a vacated
    // slot from one still in use.
    bool isEmptySlot(int index) { return element(index).bounds().size.width == 0.0f; }
    // At 72 a pixel of the image has the same coordinates as the document point it shows, so the
    // tests probe with the numbers they drew with. The opaque page makes empty areas comparable as
    // colours.
    QImage page(const char* keptAs) {
        pw::DrawingExporter exporter(document->database(), document->documentProperty(),
                                     [](const QString&, const QString&) {});
        pw::ExportOptions options;
        options.resolution = 72.0f;
        options.transparentImage = false;
        const QString file = path(QString(keptAs) + ".png");
        exporter.exportImage(file, "public.png", options, false);
        QImage image(file);
        image.save(QString::fromStdString(pwtest::outputPath(keptAs) + ".png"));
        return image;
    }

    pw::PotraceImageTracer tracer;
};

TEST_F(VectorizeTest, AFlatRectangleBecomesOneShapeInItsPlace) {
    document->documentProperty().setDocumentWidth(200);
    document->documentProperty().setDocumentHeight(120);
    const int red = pw::elementCount(document->database());
    add(plDatabaseShape::ShapeRectangle, {30, 40, 100, 50}, {1, 0, 0, 1});
    // The new rectangle is listed first although its index is the highest of the three, so the
    // test also shows that list order, not database order, picks the element to convert.
    document->setSelectedElements({red, RedSquare, GreenRectangle});
    vectorize();

    // The emptied source still counts: with the source at index 7 the result is 8 and the element
    // count 9.
    const int traced = red + 1;
    ASSERT_EQ(pw::elementCount(document->database()), traced + 1);
    EXPECT_EQ(pw::selectedIndexes(document->database()), std::vector<int>({traced}));
    EXPECT_TRUE(isEmptySlot(red)) << "the traced element is gone";
    for (int other : {RedSquare, GreenRectangle})
        EXPECT_EQ(pw::styleFillMode(*element(other).attribute()), pw::StyleCode::FillColor)
            << "only the first selected element is converted";
    const plDatabaseElement& shape = element(traced);
    EXPECT_EQ(dynamic_cast<const plDatabaseGroup*>(&shape), nullptr) << "one colour, no group";
    EXPECT_EQ(pw::styleFillColor(*shape.attribute()), pf::Color(1, 0, 0, 1));
    EXPECT_EQ(pw::styleStroke(*shape.attribute()).lineDash, pw::StyleCode::DashNone);
    const pf::Rect bounds = shape.bounds();
    // The outline comes from a traced bitmap, not from the source's coordinates, so its edges may
    // be off by up to one unit.
    EXPECT_NEAR_TOL(bounds.origin.x, 30, 1);
    EXPECT_NEAR_TOL(bounds.origin.y, 40, 1);
    EXPECT_NEAR_TOL(bounds.size.width, 100, 1);
    EXPECT_NEAR_TOL(bounds.size.height, 50, 1);

    pf::UndoManager& undo = document->undoManager();
    EXPECT_EQ(undo.undoActionName(), "Convert to vectors");
    ASSERT_TRUE(undo.undo());
    // This also relies on add() and the selection leaving nothing to undo; otherwise a second step
    // would remain.
    EXPECT_FALSE(undo.canUndo()) << "one step";
    EXPECT_FALSE(isEmptySlot(red));
    EXPECT_EQ(pw::styleFillColor(*element(red).attribute()), pf::Color(1, 0, 0, 1));
}

TEST_F(VectorizeTest, OnlyWhiteChangesNothing) {
    const int white = pw::elementCount(document->database());
    add(plDatabaseShape::ShapeRectangle, {20, 20, 50, 50}, {1, 1, 1, 1});
    document->setSelectedElements({white});
    vectorize();
    // White yields no shape, so the command must leave the source in place, append nothing and
    // register no undo step.
    EXPECT_EQ(pw::elementCount(document->database()), white + 1);
    EXPECT_FALSE(isEmptySlot(white));
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(VectorizeTest, AnUpwardTriangleTracesPointingUp) {
    KVBezierPath outline;
    outline.moveToPoint({100, 5});
    outline.lineToPoint({150, 95});
    outline.lineToPoint({50, 95});
    outline.closePath();
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, {0, 0, 0, 1});
    pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
    std::shared_ptr<plDatabaseShape> triangle(
        plDatabaseShape::shapeCreateWithKVBezierPath(outline, style));
    const int index = pw::elementCount(document->database());
    pw::appendElement(document->database(), triangle);
    document->setSelectedElements({index});
    // Rendered before the command runs, because afterwards the source's slot is empty and nothing
    // is left to compare with.
    const QImage before = page("vectorize-before");
    vectorize();
    const QImage after = page("vectorize-after");
    ASSERT_TRUE(dynamic_cast<const plDatabaseShape*>(&element(index + 1)));
    // Black at the apex and the base's ends, white beside the apex: it points up.
    for (const QPoint probe : {QPoint(100, 15), QPoint(60, 15), QPoint(60, 90), QPoint(140, 90)}) {
        SCOPED_TRACE(probe.x() * 1000 + probe.y());
        // At y = 15 the triangle spans about x 94 to 106, so (100, 15) is black and (60, 15)
        // white. Turned upside down within the same bounds it would span about 56 to 144 there,
        // making (60, 15) black, and the two probes at y = 90 would turn white.
        EXPECT_EQ(after.pixelColor(probe), before.pixelColor(probe));
    }
}

} // namespace

namespace {

TEST_F(VectorizeTest, ARingKeepsItsHoleAlsoAfterSavingAndReopening) {
    const int beneath = pw::elementCount(document->database());
    // The square lies wholly inside the hole: the ring is centred on (110, 50) with radius 35 and
    // a stroke of 10, so its hole has radius 30, while the square's corners are about 14 from the
    // centre.
    add(plDatabaseShape::ShapeRectangle, {100, 40, 20, 20}, {0, 0.7f, 0, 1});
    auto ring = add(plDatabaseShape::ShapeOval, {75, 15, 70, 70}, {0, 0, 0, 1});
    pw::setStyleFillMode(*ring->attribute(), pw::StyleCode::FillNone);
    pw::setStyleDashStyle(*ring->attribute(), pw::StyleCode::DashSolid);
    pw::setStyleStrokeWidth(*ring->attribute(), 10);
    pw::setStyleStrokeColor(*ring->attribute(), {0, 0, 0, 1});
    ring->setPathAttribute();
    document->setSelectedElements({beneath + 1});
    vectorize();
    // Three slots from here on: the green square, the ring's emptied slot and the traced result.
    ASSERT_EQ(pw::elementCount(document->database()), beneath + 3);
    const QImage traced = page("vectorize-ring");
    // Green 0.7 becomes 0.7 * 255 = 178.5, rounded to 179. A hole filled with black or covered by
    // a white shape would fail here.
    EXPECT_EQ(traced.pixelColor(110, 50), QColor(0, 179, 0)) << "the centre shows what is beneath";
    EXPECT_EQ(traced.pixelColor(110, 15), QColor(0, 0, 0)) << "the ring itself";

    // On the canvas too, beside the selection's centre mark.
    plDocumentWindow& window = document->documentWindow();
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    const QImage canvas = document->view().grab().toImage();
    canvas.save(QString::fromStdString(pwtest::outputPath("vectorize-ring-canvas.png")));
    const pf::Point centre =
        document->view().viewport().viewportTransform().transformPoint(pf::Point(105, 45));
    // The viewport gives logical coordinates while the grabbed image is indexed in device pixels;
    // at a ratio of 2, x = 150.5 is read at pixel 301.
    const qreal ratio = canvas.devicePixelRatio();
    EXPECT_EQ(canvas.pixelColor(int(centre.x * ratio), int(centre.y * ratio)), QColor(0, 179, 0));

    pwtest::TestDocument reopened;
    QString error;
    pf::FileWrapper wrapper = pf::FileWrapper::directory();
    wrapper.addRegularFile("Plotwright", document->archivedContents());
    ASSERT_TRUE(reopened.platformDocument().readFromFileWrapper(
        wrapper, pw::DrawingPackage::TypeName, &error))
        << error.toStdString();
    // page() is tied to the fixture's document, so the reopened one needs an exporter of its own,
    // with the same settings to keep the probe coordinates valid.
    pw::DrawingExporter exporter(reopened.database(), reopened.documentProperty(),
                                 [](const QString&, const QString&) {});
    pw::ExportOptions options;
    options.resolution = 72.0f;
    options.transparentImage = false;
    exporter.exportImage(path("reopened.png"), "public.png", options, false);
    const QImage again(path("reopened.png"));
    EXPECT_EQ(again.pixelColor(110, 50), QColor(0, 179, 0));
    EXPECT_EQ(again.pixelColor(110, 15), QColor(0, 0, 0));
}

} // namespace
