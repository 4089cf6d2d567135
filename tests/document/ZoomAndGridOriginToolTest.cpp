// The zoom tool and the grid-origin tool driven on a document's real canvas.
#include "platform/document/Document.h"
#include "tests/document/RealCanvasFixture.h"

#include "model/settings/kvGuide.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

#include <cmath>

using pwtest::RealCanvasTest;

namespace {

// Drives the zoom and grid-origin tools with simulated clicks, drags and keys on a real canvas and
// checks the view, the cursor, the stored origin and the current tool. The zoom tests record the
// view as scale and centre, perform a gesture, go back to the starting scale and expect the
// matching canvas command to give the same view. The grid-origin tests start with that tool
// already chosen on a page of known size, and must choose it again after a click, which hands
// control back to the selection tool.
class ZoomToolTest : public RealCanvasTest {
protected:
    struct View {
        float scale;
        pf::Point centre;
    };
    View view() { return {canvas().viewport().scale(), canvas().viewport().centerPoint()}; }
    // Only the scale is put back; v.centre is not used, so the centre is whatever zoom() leaves.
    // The pause lets the canvas catch up before the next gesture.
    void restore(const View& v) {
        canvas().zoom(v.scale);
        settle();
    }
    // Scales must agree to within float rounding; centres get a tolerance of a thousandth because
    // they pass through coordinate transforms.
    void expectSameView(const View& a, const View& b) {
        EXPECT_FLOAT_EQ(a.scale, b.scale);
        EXPECT_NEAR(a.centre.x, b.centre.x, 1e-3);
        EXPECT_NEAR(a.centre.y, b.centre.y, 1e-3);
    }
};

class GridOriginToolTest : public RealCanvasTest {
protected:
    // The fixed 595 by 842 page lets tests turn the stored fractions back into positions, and grid
    // snapping is off so that it cannot shift a click. The tool is chosen last, once the canvas
    // has settled with the new page.
    void SetUp() override {
        RealCanvasTest::SetUp();
        plDocumentProperty& settings = document->documentProperty();
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(595);
        settings.setDocumentHeight(842);
        settings.setSnapToGrid(false);
        settle();
        canvas().selectGridOrigin();
        settle();
    }
    pf::Point origin() { return document->documentProperty().gridOrigin(); }
};

} // namespace

TEST_F(ZoomToolTest, ClicksAndOptionClicksStepLikeTheZoomCommands) {
    selectTool(9);
    EXPECT_EQ(canvas().statusBarText().string(), "Drag to zoom an area. Alt to zoom out.");
    const View start = view();
    click({300, 300});
    const View clicked = view();
    restore(start);
    canvas().zoomIn();
    expectSameView(clicked, view());
    EXPECT_GT(clicked.scale, start.scale);

    restore(start);
    // Choosing the tool again keeps the test independent of whether it stays active after a click.
    selectTool(9);
    click({500, 200}, Qt::AltModifier);
    const View optionClicked = view();
    restore(start);
    canvas().zoomOut();
    expectSameView(optionClicked, view());
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(ZoomToolTest, ADragZoomsToItsAreaUnsnappedAndATinyDragDoesNothing) {
    selectTool(9);
    const View start = view();
    // The drag is 60 high but just half a pixel wide: one tiny side is enough for it to be
    // ignored.
    drag({300, 300}, {300.5, 360});
    expectSameView(view(), start);

    selectTool(9);
    // Fractional ends would expose snapping, since a rounded corner would give a view different
    // from the one computed below.
    const QPointF from(250.5, 200.5), to(420.5, 330.5);
    // Converted before the drag, because the drag changes the view on which the conversion
    // depends.
    const pf::Point a = documentPoint(from), b = documentPoint(to);
    drag(from, to, Qt::AltModifier);
    const View dragged = view();
    EXPECT_GT(dragged.scale, start.scale);
    // With Option the rectangle is centred on the press, as the framework draws it; zooming to
    // it again changes nothing.
    const pf::Point d{b.x - a.x, b.y - a.y};
    // The pointer moves 170 by 130 view pixels, so the rectangle covers 340 by 260 of them, with
    // the press in its middle.
    canvas().zoomArea(pf::Rect(a.x - d.x, a.y - d.y, 2 * d.x, 2 * d.y));
    expectSameView(dragged, view());
}

TEST_F(ZoomToolTest, APressDeselectsAndOptionSwitchesTheCursorAtOnce) {
    pw::appendElement(database(),
                      std::shared_ptr<plDatabaseElement>(plDatabaseShape::shapeCreate(
                          plDatabaseShape::ShapeRectangle, {100, 100, 50, 50}, nullptr, nullptr)));
    document->setSelectedElements({0});
    selectTool(9);
    // The cursor the overlay shows at a point, its rectangles asked for afresh.
    auto cursorImage = [&](pf::Point at) {
        canvas().overlayView().resetCursorRects();
        const auto cursor = canvas().overlayView().cursorAt(at);
        // A null image stands for no cursor set at that point, which is how the check outside the
        // canvas recognises the plain arrow.
        return cursor ? cursor->pixmap().toImage() : QImage();
    };
    const pf::Point inside{10, 10};
    const QImage zoomIn = cursorImage(inside);
    ASSERT_FALSE(zoomIn.isNull());
    // No pointer movement follows the key, so the cursor has to change on the key event itself.
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    const QImage zoomOut = cursorImage(inside);
    ASSERT_FALSE(zoomOut.isNull());
    EXPECT_NE(zoomIn, zoomOut);
    key(QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_EQ(cursorImage(inside), zoomIn);
    EXPECT_TRUE(cursorImage({-5, -5}).isNull()) << "the arrow outside the canvas";

    click({400, 300});
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());
}

TEST_F(GridOriginToolTest, AClickStoresTheOriginAsAFractionOfThePageAndMarksTheDocumentEdited) {
    EXPECT_EQ(canvas().statusBarText().string(), "Click to select new grid origin");
    EXPECT_FALSE(document->platformDocument().isDocumentEdited());
    click(viewPoint({297.5f, 421.0f}));
    EXPECT_NEAR(origin().x, 0.5f, 1e-4);
    EXPECT_NEAR(origin().y, 0.5f, 1e-4);
    // An untouched origin is already (0.5, 0.5), so it is the edited flag that shows the click was
    // stored.
    EXPECT_TRUE(document->platformDocument().isDocumentEdited());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());

    // Off the page the origin lands on the nearest edge.
    canvas().selectGridOrigin();
    // The click gives -40 / 595, below 0, and 900 / 842, about 1.07; they are limited to 0 and 1.
    click(viewPoint({-40, 900}));
    EXPECT_EQ(origin(), pf::Point(0, 1));
}

TEST_F(GridOriginToolTest, AClickNearAGuideOrAVertexTakesIt) {
    plDocumentProperty& settings = document->documentProperty();
    settings.setSmartSnap(true);
    settings.setShowGuide(true);
    // The page's own lines stay out of the way.
    settings.setSnapToBorder(false);
    settings.setSnapToMargin(false);
    settings.setSnapToCenter(false);
    settings.mutableGuideDatabase().append(kvGuide::guideFromPoint({200, 0}, 90));
    pw::appendElement(database(),
                      std::shared_ptr<plDatabaseElement>(plDatabaseShape::shapeCreate(
                          plDatabaseShape::ShapeRectangle, {300, 500, 100, 80}, nullptr, nullptr)));
    settle();
    // The offset is added after the conversion, so it is 3 view pixels at any scale. The guide is
    // vertical and fixes x alone, hence no check of y.
    click(viewPoint({200, 600}) + QPointF(3, 0));
    EXPECT_NEAR(origin().x * 595, 200, 1e-3);

    canvas().selectGridOrigin();
    // The rectangle's corner fixes both coordinates, although the click misses it by 2 pixels each
    // way.
    click(viewPoint({300, 500}) + QPointF(-2, 2));
    EXPECT_NEAR(origin().x * 595, 300, 1e-3);
    EXPECT_NEAR(origin().y * 842, 500, 1e-3);
}

TEST_F(GridOriginToolTest, EscapeReturnsToTheSelectionToolOtherKeysDoNothing) {
    typeKey(Qt::Key_A);
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().gridOrigin.get());
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    EXPECT_EQ(origin(), pf::Point(0.5f, 0.5f)) << "nothing set";
    EXPECT_FALSE(document->platformDocument().isDocumentEdited());
}

TEST_F(GridOriginToolTest, TheMarkHasTheSameScreenSizeAtEveryZoom) {
    // The red circle's extent in pixels around where the pointer rests.
    auto markWidth = [&](const std::string& name) {
        const QPointF at(canvas().width() / 2 + 0.5, canvas().height() / 2 + 0.5);
        hover(at);
        const QImage shot = screenshot(name);
        // If no red pixel is found these starting values give a large negative width, which fails
        // the minimum of 10 below.
        int left = 1 << 20, right = -1;
        for (int y = int(at.y()) - 20; y < int(at.y()) + 20; ++y)
            for (int x = int(at.x()) - 20; x < int(at.x()) + 20; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        // The distance between the outermost red columns, one less than their count: columns 390
        // to 402 give 12. The 40-pixel window limits it to 39.
        return right - left;
    };
    const int atOne = markWidth("GridOriginMarkZoom1.png");
    canvas().zoom(4.0f);
    settle();
    const int atFour = markWidth("GridOriginMarkZoom4.png");
    EXPECT_GE(atOne, 10);
    // A mark that grew with the zoom would be four times as wide or fill the search window, far
    // beyond the one pixel allowed for antialiasing.
    EXPECT_NEAR(atOne, atFour, 1);
}
