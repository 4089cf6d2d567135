// Arrange › Booleans on shapes drawn over another one.
#include "tests/user/WindowUser.h"

#include "geometry/PathClipping.h"
#include "model/database/DrawingAccess.h"

#include <QMimeData>
#include <QTextDocument>

namespace {

using BooleansUserTest = WindowUser;

} // namespace

namespace {

// Drops a colour on the canvas at `at`, as one dragged from a colour panel: it fills the element
// there.
void dropColour(QWidget& window, QWidget& canvas, QPointF at, const QColor& colour) {
    QMimeData data;
    data.setColorData(colour);
    const QPointF inWindow = canvas.mapTo(&window, at);
    QDragEnterEvent enter(inWindow.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(inWindow.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &move);
    QDropEvent drop(inWindow, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    QApplication::processEvents();
}

// A straight edge of a drawing: the line through `from` and `to`, looked at between them.
struct StraightEdge {
    const char* name;
    pf::PointD from;
    pf::PointD to;
};

// How far the outline strays from a straight line where it runs along the edge: the spread of
// the distances from the edge's line of the outline's points within `reach` of it whose foot
// falls on the edge, `margin` clear of its ends (a spread, since a shape drawn with the mouse
// may lie a fraction off the intended line). Nothing when no point of the outline runs there.
std::optional<double> strayFromEdge(const pw::ContourArray& outline, const StraightEdge& edge,
                                    double reach, double margin) {
    const double dx = edge.to.x - edge.from.x, dy = edge.to.y - edge.from.y;
    const double length = std::hypot(dx, dy);
    std::optional<double> lowest, highest;
    const auto look = [&](double x, double y) {
        const double along = ((x - edge.from.x) * dx + (y - edge.from.y) * dy) / length;
        const double across = ((x - edge.from.x) * dy - (y - edge.from.y) * dx) / length;
        if (along > margin && along < length - margin && std::abs(across) < reach) {
            lowest = std::min(lowest.value_or(across), across);
            highest = std::max(highest.value_or(across), across);
        }
    };
    // Every half unit along the outline's segments, a long straight one included.
    for (const pw::Contour& contour : outline)
        for (size_t i = 0; i < contour.size(); ++i) {
            const pf::Point a = contour[i], b = contour[(i + 1) % contour.size()];
            const int steps = 1 + int(std::hypot(b.x - a.x, b.y - a.y) / 0.5);
            for (int k = 0; k < steps; ++k)
                look(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
        }
    if (!lowest)
        return std::nullopt;
    return *highest - *lowest;
}

bool near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) < 12 &&
           std::abs(qGreen(pixel) - colour.green()) < 12 &&
           std::abs(qBlue(pixel) - colour.blue()) < 12;
}

} // namespace

TEST_F(BooleansUserTest, XorOfTwoOverlappingShapesShowsWhatLiesBeneathTheOverlap) {
    const QColor beneath(40, 90, 220), top(230, 60, 50);
    const QRectF under(100, 100, 420, 320), first(160, 160, 160, 140), second(250, 230, 160, 140);
    // Points inside the first shape alone, the overlap and the second alone, for both kinds.
    const QPointF firstAlone(200, 210), overlap(285, 265), secondAlone(370, 330);
    for (const char* tool : {"selectToolRect:", "selectToolCircle:"}) {
        SCOPED_TRACE(tool);
        choose("selectToolRect:");
        drag(under.topLeft(), under.bottomRight());
        dropColour(window(), canvas(), under.topLeft() + QPointF(10, 10), beneath);
        for (const QRectF& shape : {first, second}) {
            choose(tool);
            drag(shape.topLeft(), shape.bottomRight());
            dropColour(window(), canvas(), shape.center(), top);
        }
        ASSERT_EQ(liveElements().size(), 3u);
        choose("selectTool:");
        click(firstAlone);
        click(secondAlone, Qt::ShiftModifier);
        ASSERT_EQ(pw::selectedIndexes(database()).size(), 2u);
        choose("xor:"); // Arrange › Booleans › Xor
        ASSERT_EQ(liveElements().size(), 2u);
        choose("deselectAll:");
        const QImage shot = canvas().grab().toImage();
        screenshot(std::string("user-xor-") + tool + ".png");
        EXPECT_TRUE(near(shot.pixel(overlap.toPoint()), beneath))
            << "the overlap shows the shape beneath";
        EXPECT_TRUE(near(shot.pixel(firstAlone.toPoint()), top));
        EXPECT_TRUE(near(shot.pixel(secondAlone.toPoint()), top));
        choose("selectAll:");
        choose("delete:");
    }
}

// Redrawing a flat icon: a rounded rectangle with a rounded notch subtracted, then a rectangle
// subtracted from what is left. Each result is smoothed from the clip's flattened outline; the
// second smoothing must not bend the straight edges that the first one made.
TEST_F(BooleansUserTest, SubtractingTwiceKeepsEveryStraightEdgeStraight) {
    const auto drawWith = [&](const char* tool, pf::Point from, pf::Point to) {
        choose(tool);
        drag(viewPoint(from), viewPoint(to));
    };
    const auto subtractSecondFromFirst = [&](pf::Point first, pf::Point second) {
        choose("selectTool:");
        click(viewPoint(first));
        click(viewPoint(second), Qt::ShiftModifier);
        ASSERT_EQ(selectedCount(), 2u);
        choose("subtract:"); // Arrange › Booleans › Subtract
        ASSERT_EQ(elementCount(), 1);
    };
    drawWith("selectToolRoundRect:", {100, 250}, {400, 450});
    drawWith("selectToolRoundRect:", {300, 350}, {500, 550});
    subtractSecondFromFirst({150, 280}, {450, 500});
    drawWith("selectToolRect:", {50, 300}, {150, 400});
    subtractSecondFromFirst({250, 280}, {70, 350});
    choose("deselectAll:");
    screenshot("user-subtract-twice.png");

    const plDatabaseShape& icon = shapeAt(liveElements().front());
    const pw::ContourArray outline =
        pw::contoursOfPath(icon.bezierPath().nsbezierPath(), 0.001, icon.transformation());
    // Between the ends of the rounded corners (radius 25) and the corners the cuts make.
    const StraightEdge edges[] = {
        {"top", {125, 250}, {375, 250}},
        {"left, above the cut", {100, 275}, {100, 300}},
        {"left, below the cut", {100, 400}, {100, 425}},
        {"bottom", {125, 450}, {300, 450}},
        {"right", {400, 275}, {400, 350}},
        {"notch top", {325, 350}, {400, 350}},
        {"notch left", {300, 375}, {300, 450}},
        {"cut top", {100, 300}, {150, 300}},
        {"cut right", {150, 300}, {150, 400}},
        {"cut bottom", {100, 400}, {150, 400}},
    };
    for (const StraightEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const std::optional<double> stray = strayFromEdge(outline, edge, 8.0, 4.0);
        ASSERT_TRUE(stray) << "the edge is missing from the result, which spans "
                           << icon.bounds().origin.x << "," << icon.bounds().origin.y << " "
                           << icon.bounds().size.width << " x " << icon.bounds().size.height;
        EXPECT_LT(*stray, 0.01);
    }
}

// A grouped pair of overlapping cutters subtracted from a panel cuts where either of them lies,
// their overlap too.
TEST_F(BooleansUserTest, AGroupCutsWhereAnyOfItsMembersLies) {
    const auto drawRectangle = [&](pf::Point from, pf::Point to) {
        choose("selectToolRect:");
        drag(viewPoint(from), viewPoint(to));
    };
    drawRectangle({100, 250}, {500, 450});
    drawRectangle({150, 300}, {300, 400});
    drawRectangle({250, 300}, {400, 400});
    choose("selectTool:");
    click(viewPoint({170, 320}));
    click(viewPoint({380, 380}), Qt::ShiftModifier);
    ASSERT_EQ(selectedCount(), 2u);
    choose("group:");
    click(viewPoint({120, 270}));
    click(viewPoint({170, 320}), Qt::ShiftModifier);
    ASSERT_EQ(selectedCount(), 2u);
    choose("subtract:");
    ASSERT_EQ(elementCount(), 1);
    choose("deselectAll:");
    screenshot("user-subtract-group.png");

    const plDatabaseShape& panel = shapeAt(liveElements().front());
    for (const pf::Point cut : {pf::Point{200, 350}, pf::Point{275, 350}, pf::Point{350, 350}})
        EXPECT_FALSE(panel.containsPoint(cut)) << cut.x << ", " << cut.y;
    EXPECT_TRUE(panel.containsPoint({450, 350}));
    EXPECT_TRUE(panel.containsPoint({275, 270}));
}

// A frame (a rectangle with a rectangular hole, made a compound group) combined with an oval
// across its hole: the hole stays a hole in every result, whichever element comes first.
TEST_F(BooleansUserTest, EveryBooleanKeepsTheHoleOfACompoundGroup) {
    const QColor frameColour(40, 90, 220), ovalColour(230, 60, 50);
    const QRectF outer(120, 120, 300, 300), hole(220, 220, 100, 100), oval(270, 170, 250, 200);
    struct Probe {
        const char* name;
        QPointF at;
    };
    const Probe probes[] = {{"hole, outside the oval", {235, 270}},
                            {"hole, inside the oval", {300, 270}},
                            {"frame, outside the oval", {150, 270}},
                            {"frame, inside the oval", {380, 200}},
                            {"oval alone", {470, 270}}};
    struct Row {
        const char* action;
        bool frameFirst;
        const char* filled; // one letter per probe: x filled, . empty
    };
    const Row rows[] = {{"unite:", true, ".xxxx"},     {"subtract:", true, "..x.."},
                        {"intersect:", true, "...x."}, {"xor:", true, ".xx.x"},
                        {"subtract:", false, ".x..x"}, {"intersect:", false, "...x."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.action) + (row.frameFirst ? " frame first" : " oval first"));
        choose("selectToolRect:");
        drag(outer.topLeft(), outer.bottomRight());
        choose("selectToolRect:");
        drag(hole.topLeft(), hole.bottomRight());
        choose("selectAll:");
        choose("compoundGroup:"); // Arrange › Compound Group
        dropColour(window(), canvas(), probes[2].at, frameColour);
        choose("selectToolCircle:");
        drag(oval.topLeft(), oval.bottomRight());
        dropColour(window(), canvas(), probes[4].at, ovalColour);
        ASSERT_EQ(liveElements().size(), 2u);
        choose("selectTool:");
        click(row.frameFirst ? probes[2].at : probes[4].at);
        click(row.frameFirst ? probes[4].at : probes[2].at, Qt::ShiftModifier);
        ASSERT_EQ(pw::selectedIndexes(database()).size(), 2u);
        choose(row.action); // Arrange › Booleans
        ASSERT_EQ(liveElements().size(), 1u);
        choose("deselectAll:");
        const QImage shot = canvas().grab().toImage();
        screenshot(std::string("user-hole-") + row.action + (row.frameFirst ? "frame" : "oval") +
                   ".png");
        const QColor shown = row.frameFirst ? frameColour : ovalColour;
        for (size_t p = 0; p < std::size(probes); ++p) {
            const QRgb pixel = shot.pixel(probes[p].at.toPoint());
            if (row.filled[p] == 'x')
                EXPECT_TRUE(near(pixel, shown)) << probes[p].name << " is filled";
            else
                EXPECT_TRUE(near(pixel, Qt::white)) << probes[p].name << " is empty";
        }
        choose("selectAll:");
        choose("delete:");
    }
}

// A small oval drawn first, under a large rectangle, both selected with Select All: the oval
// comes first, and subtracting the rectangle from it leaves nothing. The drawing stays as it
// was, and the status line says why.
TEST_F(BooleansUserTest, ASubtractionThatLeavesNothingSaysWhy) {
    choose("selectToolCircle:");
    drag({200, 200}, {260, 260});
    choose("selectToolRect:");
    drag({120, 120}, {420, 420});
    choose("selectAll:");
    ASSERT_EQ(pw::selectedIndexes(database()).size(), 2u);
    const QString undoBefore = undoManager().undoActionName();
    choose("subtract:");
    EXPECT_EQ(liveElements().size(), 2u);
    EXPECT_EQ(undoManager().undoActionName(), undoBefore) << "no step";
    QTextDocument shown;
    shown.setHtml(canvas().statusBar()->text());
    EXPECT_TRUE(shown.toPlainText().startsWith(QStringLiteral("Subtract made nothing: the first "
                                                              "selected element")))
        << shown.toPlainText().toStdString();
}
