// The element database's snapping queries: the nearest answer over live layers with its
// tie-break, the selection's border point, and alignment with vertices that never drifts.
#include "tests/model/ElementFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

namespace {

constexpr pf::Point Untouched{-999, -999};

class plDatabaseSnappingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }

    int add(const char* outline, uint32_t layer = 0) {
        std::shared_ptr<plDatabaseShape> shape = plDatabaseShape::shapeCreateWithKVBezierPath(
            KVBezierPath::bezierPathFromStringPathDescrition(outline), nullptr);
        pw::setStyleLayer(*shape->attribute(), layer);
        return _database.appendDbElement(shape);
    }
    int addSquare(pf::Rect r, uint32_t layer = 0) {
        return add(KVBezierPath::bezierPathWithRect(r).stringPathDescription().c_str(), layer);
    }
    uint32_t addLayerBelow() {
        auto layer = _database.layerWithUniqueName();
        _database.mutableLayers().append(layer);
        return layer->identifier();
    }

    // The scale the database asks its document for.
    void setViewScale(float scale) {
        _document.scale = scale;
        _database.setDocument(&_document);
    }

    pwtest::FakeDocument _document;
    plDatabase _database;
};

} // namespace

TEST_F(plDatabaseSnappingTest, NearestBoundAlignmentAndItsTieBreak) {
    const int near = addSquare({0, 0, 100, 100});     // its top edge 2 from the point
    const int nearer = addSquare({200, 1, 100, 100}); // its top edge 1 from it
    pf::Point converted = Untouched, found = Untouched;
    int element = -1;
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 2}, converted, found, &element),
              plDatabaseElement::AlignTop);
    EXPECT_EQ(element, nearer);
    EXPECT_EQ(converted, pf::Point(150, 1));
    EXPECT_EQ(found, pf::Point(250, 1));

    // The nearer one left out of snapping (it is being dragged): the other answers.
    _database.excludeElementFromSearchVertex(nearer);
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 2}, converted, found),
              plDatabaseElement::AlignTop);
    EXPECT_EQ(converted, pf::Point(150, 0));
    EXPECT_EQ(found, pf::Point(50, 0));
    _database.clearExcludeElementList();

    // Equal distances: the first found wins, the lower layer before the upper, then the higher
    // index.
    const int twin = addSquare({200, 1, 100, 100});
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 2}, converted, found, &element), 1);
    EXPECT_EQ(element, twin);
    const uint32_t lower = addLayerBelow();
    const int bottom = addSquare({200, 1, 100, 100}, lower);
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 2}, converted, found, &element), 1);
    EXPECT_EQ(element, bottom);
    _database.layerFromId(lower)->setLocked(true);
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 2}, converted, found, &element), 1);
    EXPECT_EQ(element, twin);

    // Nothing within the gravity: 0, and nothing written.
    converted = found = Untouched;
    element = -1;
    EXPECT_EQ(_database.findBoundAlignmentInDatabase({150, 600}, converted, found, &element), 0);
    EXPECT_EQ(converted, Untouched);
    EXPECT_EQ(found, Untouched);
    EXPECT_EQ(element, -1);
    (void)near;
}

TEST_F(plDatabaseSnappingTest, NearestBorderPointOverTheDatabaseAndFirstInTheSelection) {
    const int left = addSquare({0, 0, 100, 100});
    const int right = addSquare({103, 0, 100, 100});
    // Between the two: 2 from the left square's edge, 1 from the right one's.
    pf::Point converted = Untouched;
    int element = -1;
    EXPECT_EQ(_database.findBorderOrEdgePointInDatabase({102, 50}, converted, &element),
              plDatabaseElement::BorderEdge);
    EXPECT_EQ(element, right);
    EXPECT_EQ(converted, pf::Point(103, 50));

    // The selection answers in its own order, the first answer winning whatever its distance.
    _database.setSelectedElementsInDatabase({left, right});
    EXPECT_EQ(_database.findBorderOrEdgePointInSelection({102, 50}, converted, &element),
              plDatabaseElement::BorderEdge);
    EXPECT_EQ(element, left);
    EXPECT_EQ(converted, pf::Point(100, 50));
    _database.setSelectedElementsInDatabase({});
    converted = Untouched;
    EXPECT_EQ(_database.findBorderOrEdgePointInSelection({102, 50}, converted), 0);
    EXPECT_EQ(converted, Untouched);
}

TEST_F(plDatabaseSnappingTest, AlignmentMeasuresEveryElementFromTheOriginalPoint) {
    // Vertical lines at x 3 and x 5.5; the point at x 0 aligns with the first (3 away) and
    // must not be carried on to the second, which is 5.5 from it.
    add("M 3 -50 L 3 50 ");
    add("M 5.5 -40 L 5.5 40 ");
    pf::Point point{0, 0};
    std::optional<pf::PlatformPath> geometry;
    EXPECT_TRUE(_database.snapAlignPoint(point, geometry));
    EXPECT_EQ(point, pf::Point(3, 0));
    ASSERT_TRUE(geometry);
    // One guide, from the aligned vertex to the snapped point.
    ASSERT_EQ(geometry->elementCount(), 2);
    EXPECT_EQ(geometry->elementAt(1).points[0], pf::PointD(3, 0));
    EXPECT_EQ(geometry->elementAt(0).points[0].x, 3.0);
}

TEST_F(plDatabaseSnappingTest, AlignmentSnapsEachAxisWithinTheGravity) {
    add("M 10 100 L 60 100 L 60 150 "); // vertices (10, 100), (60, 100), (60, 150)
    struct Case {
        const char* name;
        float viewScale;
        pf::Point point;
        bool snaps;
        pf::Point result;
        int guides;
    };
    const Case cases[] = {
        {"x only", 1, {12, 300}, true, {10, 300}, 1},
        {"y only", 1, {300, 147}, true, {300, 150}, 1},
        {"both axes", 1, {58, 103}, true, {60, 100}, 2},
        {"exactly at the gravity", 1, {15, 300}, true, {10, 300}, 1},
        {"beyond it", 1, {15.5f, 300}, false, {15.5f, 300}, 0},
        {"scale 2 halves the gravity", 2, {13, 300}, false, {13, 300}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setViewScale(c.viewScale);
        pf::Point point = c.point;
        std::optional<pf::PlatformPath> geometry;
        EXPECT_EQ(_database.snapAlignPoint(point, geometry), c.snaps);
        EXPECT_EQ(point, c.result);
        EXPECT_EQ(geometry ? geometry->elementCount() / 2 : 0, c.guides);
    }
}

TEST_F(plDatabaseSnappingTest, PointSnapHooksFindNoElementThatSnapsItself) {
    addSquare({0, 0, 100, 100});
    pf::Point point{1, 1};
    std::optional<pf::PlatformPath> geometry;
    EXPECT_FALSE(_database.snapPointAndGenerateGeometry(point, geometry));
    EXPECT_FALSE(_database.snapPointOnEdgeAndGenerateGeometry(point, geometry));
    EXPECT_EQ(point, pf::Point(1, 1));
    EXPECT_FALSE(geometry);
}
