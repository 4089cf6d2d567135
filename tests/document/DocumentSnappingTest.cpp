// The document's snapping: element points, bound alignments and guides near the pointer at
// every zoom, with their hint texts; grid snapping and the switches that turn candidates off.
#include "document/DocumentSnapping.h"

#include "tests/model/SettingsFixture.h"

#include "model/settings/KVGridManager.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

namespace {

// Checks how a pointer position is pulled to nearby candidates and which hints come back. The
// fixture joins a fake document, a database and settings, with smart snapping and guides on and
// the grid and page lines off, so a test switches just what it needs. Shapes go into the database
// on its first layer, then a helper runs the snapping on a pointer and gathers the moved point,
// the text labels and the number of crosses. The tests compare these with coordinates worked out
// from the shape's box.
class DocumentSnappingTest : public ::testing::Test {
protected:
    DocumentSnappingTest() {
        _settings.setSmartSnap(true);
        _settings.setSnapToGrid(false);
        _settings.setShowGuide(true);
        // The page's own lines stay out of the way: only the document's candidates answer.
        _settings.setSnapToBorder(false);
        _settings.setSnapToMargin(false);
        _settings.setSnapToCenter(false);
        _database.setDocument(&_document);
    }

    int addRectangle(pf::Rect box) {
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, box, nullptr, nullptr));
        // The style names the shape's layer, which is how locking or hiding that layer reaches the
        // shape.
        pw::setStyleLayer(*shape->attribute(), _database.layers().front()->identifier());
        return _database.appendDbElement(shape);
    }

    struct Snapped {
        pf::Point point;
        QStringList labels;
        int crosses = 0;
    };

    Snapped snap(pf::Point point) {
        Snapped result;
        for (const auto& hint : pw::DocumentSnapping(_database, _settings).snap(point)) {
            if (hint->type() == plHighlightObject::TypeText)
                result.labels << hint->text();
            // The comparison counts as 1 for a cross and 0 for other hints.
            result.crosses += hint->type() == plHighlightObject::TypeCross;
        }
        // The snapping moves the local copy in place, so it is read after the call; the caller's
        // point stays as it was.
        result.point = point;
        return result;
    }

    pwtest::FakeDocument _document;
    plDatabase _database;
    plDocumentProperty _settings;
};

} // namespace

TEST_F(DocumentSnappingTest, ATopEdgeAttractsWithinFiveScreenPointsAtEveryZoom) {
    addRectangle({100, 100, 200, 100});
    for (float scale : {0.5f, 1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        // The reach is fixed on screen, so it shrinks in the drawing as the zoom grows: four
        // screen points are 8 units at 0.5 and 1 unit at 4.
        _document.scale = scale;
        // Four screen points above the top edge, away from its corners and centre line.
        const pf::Point near(160, 100 - 4 / scale);
        const Snapped snapped = snap(near);
        EXPECT_FLOAT_EQ(snapped.point.y, 100);
        EXPECT_FLOAT_EQ(snapped.point.x, 160);
        EXPECT_TRUE(snapped.labels.contains("top")) << snapped.labels.join(", ").toStdString();
        // Six screen points are beyond the reach: at 0.5 the pointer lies at 88 and must stay
        // there, unlabelled.
        const Snapped far = snap(pf::Point(160, 100 - 6 / scale));
        EXPECT_FLOAT_EQ(far.point.y, 100 - 6 / scale);
        EXPECT_TRUE(far.labels.isEmpty());
    }
}

TEST_F(DocumentSnappingTest, CornerCentreAndOutlineSnapWithTheirLabelsAndACross) {
    addRectangle({100, 100, 200, 100});
    // A corner is where the top and left lines cross; the centre is the element's own point.
    const struct {
        pf::Point pointer;
        pf::Point expected;
        const char* label;
    } cases[] = {
        {{102, 98}, {100, 100}, "intersection"},
        {{201, 152}, {200, 150}, "center"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Snapped snapped = snap(c.pointer);
        EXPECT_NEAR(snapped.point.x, c.expected.x, 1e-3);
        EXPECT_NEAR(snapped.point.y, c.expected.y, 1e-3);
        EXPECT_TRUE(snapped.labels.contains(c.label)) << snapped.labels.join(", ").toStdString();
        EXPECT_GE(snapped.crosses, 1);
    }
    // On an oval's outline, away from its bounds and centre lines: a point of the path.
    _database.deleteElementAndCompact(0);
    std::shared_ptr<plDatabaseShape> oval(
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, {100, 100, 200, 100}, nullptr, nullptr));
    pw::setStyleLayer(*oval->attribute(), _database.layers().front()->identifier());
    _database.appendDbElement(oval);
    // Measured from the oval's centre this pointer gives about 1.06 in the ellipse equation, so it
    // starts just outside the outline. It is 27.9 units from the right edge and 13.2 from the top
    // one.
    const Snapped snapped = snap({272.1f, 113.2f});
    const double ex = (snapped.point.x - 200) / 100, ey = (snapped.point.y - 150) / 50;
    EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-2);
    // An exact list, so a bounds or centre label alongside would fail.
    EXPECT_EQ(snapped.labels, QStringList{"path"});
    EXPECT_EQ(snapped.crosses, 1);
}

TEST_F(DocumentSnappingTest, AVisibleGuideAttractsAndAHiddenOneDoesNot) {
    // A horizontal guide at height 300: it pulls y and leaves x alone.
    _settings.mutableGuideDatabase().append(kvGuide::guideFromPoint({0, 300}, 0));
    const Snapped snapped = snap({250, 303});
    EXPECT_FLOAT_EQ(snapped.point.y, 300);
    EXPECT_FLOAT_EQ(snapped.point.x, 250);
    EXPECT_EQ(snapped.labels, QStringList{"guide"});

    _settings.setShowGuide(false);
    EXPECT_EQ(snap({250, 303}).point, pf::Point(250, 303));
}

TEST_F(DocumentSnappingTest, NothingAttractsWhenSwitchedOffHiddenOrLocked) {
    const int index = addRectangle({100, 100, 200, 100});
    // The pointer that snaps to the corner in an earlier test, so staying put here comes from the
    // switch under test.
    const pf::Point nearCorner(102, 98);
    _settings.setSmartSnap(false);
    EXPECT_EQ(snap(nearCorner).point, nearCorner);
    _settings.setSmartSnap(true);

    _database.layers().front()->setLocked(true);
    EXPECT_EQ(snap(nearCorner).point, nearCorner);
    // Unlocked again before hiding, so the two switches are tested one at a time.
    _database.layers().front()->setLocked(false);
    _database.layers().front()->setVisible(false);
    EXPECT_EQ(snap(nearCorner).point, nearCorner);
    _database.layers().front()->setVisible(true);

    // The elements being dragged never attract the pointer that drags them.
    _database.excludeElementFromSearchVertex(index);
    EXPECT_EQ(snap(nearCorner).point, nearCorner);
}

TEST_F(DocumentSnappingTest, GridSnappingWinsAndShowsNoLabels) {
    addRectangle({100, 100, 200, 100});
    // Smart snapping stays on and the rectangle's corner is 2 units away on both axes, so the test
    // shows which of the two wins.
    _settings.setSnapToGrid(true);
    pf::Point point(102, 98);
    const pf::Point onGrid = _settings.gridManager().snapPoint(point);
    const Snapped snapped = snap(point);
    EXPECT_EQ(snapped.point, onGrid);
    EXPECT_TRUE(snapped.labels.isEmpty());
    EXPECT_EQ(snapped.crosses, 0);
}
