// The element database's hit tests and handle queries: scan orders across layers, tolerances,
// deleted slots, hidden and locked layers, the selection and the node editor.
#include "tests/model/ElementFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/style/StyleAccess.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using pwtest::FakeTextOnPath;

namespace {

// An element that counts the picks it is asked for and answers them as told.
class CountingElement : public plDatabaseElement {
public:
    // Says yes to every point, so which index a scan returns depends on the scan's order and
    // limits alone, not on geometry.
    bool pick(pf::Point, float) const override {
        ++picks;
        return true;
    }
    // Mutable because pick() is const and must still count.
    mutable int picks = 0;
};

// googletest builds a new fixture for each test, so a test starts with an empty database and the
// first element it appends gets index 0.
class plDatabaseQueriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }

    // Appends a shape of the outline (a path string in document coordinates) on `layer`.
    int add(const char* outline, uint32_t layer = 0, bool filled = true) {
        // The shape is created without a style, then its own attribute gets the layer and fill
        // before the append, so the element is already on its layer when the database receives it.
        // The returned index is what the tests compare with query results.
        std::shared_ptr<plDatabaseShape> shape = plDatabaseShape::shapeCreateWithKVBezierPath(
            KVBezierPath::bezierPathFromStringPathDescrition(outline), nullptr);
        pw::setStyleLayer(*shape->attribute(), layer);
        pw::setStyleFillMode(*shape->attribute(),
                             filled ? pw::StyleCode::FillColor : pw::StyleCode::FillNone);
        return _database.appendDbElement(shape);
    }
    int addSquare(pf::Rect r, uint32_t layer = 0, bool filled = true) {
        // Goes through the path string so that squares and open lines are built by the same add().
        const std::string outline = KVBezierPath::bezierPathWithRect(r).stringPathDescription();
        return add(outline.c_str(), layer, filled);
    }
    // A new layer below the others (the last position).
    uint32_t addLayerBelow() {
        auto layer = _database.layerWithUniqueName();
        _database.mutableLayers().append(layer);
        return layer->identifier();
    }
    // Dereferences the lookup without a check, so pass only the identifier of a layer that is in
    // the database.
    plLayer& layer(uint32_t identifier) { return *_database.layerFromId(identifier); }

    // The scale the database asks its document for.
    void setViewScale(float scale) {
        // Tests work with a base tolerance divided by this scale: a gravity of 5 becomes 2.5 at
        // scale 2. Tests that don't call this run with no document set and expect the full 5.
        _document.scale = scale;
        _database.setDocument(&_document);
    }

    // Declared before the database, which is given its address: members are destroyed in reverse
    // order, so the document outlives the database.
    pwtest::FakeDocument _document;
    plDatabase _database;
};

} // namespace

// Two elements overlap at (50, 50). Whatever their indexes, every hit test that picks one for a
// click answers the one drawn on top: the higher index within a layer, the top layer across.
TEST_F(plDatabaseQueriesTest, TheElementDrawnOnTopWins) {
    // The text box is in the shape's own coordinates. The second line's bounds start at (50, 0),
    // so the document point (50, 50) is (0, 50) there, on the left edge of the box, and still has
    // to count as a hit.
    const auto withTextOnPath = [](plDatabase& db, int index) {
        pw::setStyleTextOnPath(*db.getElement(index)->attribute(),
                               std::make_shared<FakeTextOnPath>("t", pf::Rect(0, 0, 100, 100)));
    };
    // Open paths crossing at (50, 50), with a free end each at (50, 50).
    const char* lineA = "M 0 0 L 50 50 ";
    const char* lineB = "M 100 0 L 50 50 ";
    using Query = std::function<int(plDatabase&)>;
    struct Case {
        const char* name;
        Query query;
    };
    const Case queries[] = {
        {"fistElementAtPoint",
         [](plDatabase& db) {
             return db.fistElementAtPoint({50, 50});
         }},
        {"fistElementOnTheBezierPathAtPoint",
         [](plDatabase& db) {
             return db.fistElementOnTheBezierPathAtPoint({50, 50});
         }},
        {"firstTextOnPathAtPoint",
         [&](plDatabase& db) {
             withTextOnPath(db, 0);
             withTextOnPath(db, 1);
             return db.firstTextOnPathAtPoint({50, 50});
         }},
        {"getElementAtShapeEndAndSnapPoint",
         [](plDatabase& db) {
             // The query writes the snapped position back, so it needs a variable. (51, 51) is
             // about 1.4 from (50, 50), which puts the free ends of both lines within reach.
             pf::Point p{51, 51};
             return db.getElementAtShapeEndAndSnapPoint(p);
         }},
        {"lastElementBelow the end",
         [](plDatabase& db) {
             // The limit is exclusive, so passing the count, 2, lets the scan consider both
             // elements.
             return db.lastElementBelow(int(db.count()), {50, 50});
         }},
        {"firstObjectAbove the start",
         [](plDatabase& db) {
             // Also exclusive: -1 puts index 0 within the scan. With one layer the expected answer
             // is still 1, the topmost hit and not the first index after the start.
             return db.firstObjectAbove(-1, {50, 50});
         }},
    };
    for (const Case& q : queries) {
        struct Arrangement {
            const char* name;
            bool firstOnTop; // element 0 on the top layer, element 1 below; else the reverse
            bool oneLayer;
            int expected;
        };
        const Arrangement arrangements[] = {
            {"one layer: the higher index", false, true, 1},
            {"element 0 on the top layer", true, false, 0},
            {"element 1 on the top layer", false, false, 1},
        };
        for (const Arrangement& a : arrangements) {
            SCOPED_TRACE(testing::Message() << q.name << ", " << a.name);
            // A new database for each combination, because the text query changes the styles of
            // the elements it runs on.
            plDatabase db;
            auto below = db.layerWithUniqueName();
            db.mutableLayers().append(below);
            // Layer 0 is there from the start and the new layer is appended after it, which puts
            // the new one below.
            const uint32_t top = 0, bottom = below->identifier();
            for (int i = 0; i < 2; ++i) {
                // The first line is appended first and so gets index 0; the expected values depend
                // on this order.
                std::shared_ptr<plDatabaseShape> shape =
                    plDatabaseShape::shapeCreateWithKVBezierPath(
                        KVBezierPath::bezierPathFromStringPathDescrition(i == 0 ? lineA : lineB),
                        nullptr);
                // With firstOnTop false and two layers, i = 0 gives true == false, the bottom
                // layer, and i = 1 gives false == false, the top layer. With oneLayer set,
                // firstOnTop has no effect.
                const bool onTop = a.oneLayer || (i == 0) == a.firstOnTop;
                pw::setStyleLayer(*shape->attribute(), onTop ? top : bottom);
                db.appendDbElement(shape);
            }
            EXPECT_EQ(q.query(db), a.expected);
        }
    }
}

TEST_F(plDatabaseQueriesTest, PointHitToleranceAndWhatIsNeverHit) {
    setViewScale(2); // gravity 2.5, so a centre within 5 hits
    // Unfilled, and its right edge at x = 102 is 4 away from (106, 101), more than the gravity of
    // 2.5. A hit there can therefore come only from the centre rule, which reaches twice the
    // gravity.
    const int small = addSquare({100, 100, 2, 2}, 0, false); // centre (101, 101)
    // Its right edge is at x = 40, so (42, 20) is 2 away and hits, while (42.6, 20) is 2.6 away
    // and misses.
    const int big = addSquare({0, 0, 40, 40});
    const uint32_t lower = addLayerBelow();
    const int onLower = addSquare({200, 0, 40, 40}, lower);
    struct Case {
        const char* name;
        pf::Point point;
        int expected;
    };
    const Case cases[] = {
        {"the centre 5 away, the outline 4", {106, 101}, small},
        {"the centre 5.5 away", {106.5f, 101}, pw::NotFound},
        {"inside a filled square", {20, 20}, big},
        {"within the gravity of its edge", {42, 20}, big},
        {"beyond it", {42.6f, 20}, pw::NotFound},
        {"on a lower layer", {220, 20}, onLower},
    };
    // Must run before the deletion below, since two of the cases expect to find the big square.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_database.fistElementAtPoint(c.point), c.expected);
    }

    // A deleted slot has empty bounds at the origin: never hit, even there.
    _database.deleteElement(big);
    EXPECT_EQ(_database.fistElementAtPoint({0, 0}), pw::NotFound);
    EXPECT_EQ(_database.fistElementAtPoint({20, 20}), pw::NotFound);

    // A locked layer is drawn (it counts in the bounds) but not hit; a hidden one neither.
    layer(lower).setLocked(true);
    EXPECT_EQ(_database.fistElementAtPoint({220, 20}), pw::NotFound);
    // 240 is the right edge of the square on the locked layer, 200 + 40.
    EXPECT_EQ(pf::maxX(_database.bounds()), 240.0f);
    // Unlocked again first, so that the next miss can be due only to the layer being hidden.
    layer(lower).setLocked(false);
    layer(lower).setVisible(false);
    EXPECT_EQ(_database.fistElementAtPoint({220, 20}), pw::NotFound);
    // With the big square deleted and the lower layer hidden, the small square is what remains,
    // and its right edge is 100 + 2.
    EXPECT_EQ(pf::maxX(_database.bounds()), 102.0f);
}

TEST_F(plDatabaseQueriesTest, BelowAndAboveByIndex) {
    // The database and the test share the element, so the test can read its count after the
    // queries. The three probes get the indexes 0, 1 and 2.
    auto probe = [&] {
        auto element = std::make_shared<CountingElement>();
        _database.appendDbElement(element);
        return element;
    };
    const auto first = probe();
    const auto second = probe();
    const auto third = probe();
    EXPECT_EQ(_database.lastElementBelow(0, {5, 5}), pw::NotFound);
    // Has to stay ahead of the later queries, which do ask the probes and would raise the counts.
    EXPECT_EQ(first->picks + second->picks + third->picks, 0) << "nothing is asked below 0";
    EXPECT_EQ(_database.lastElementBelow(2, {5, 5}), 1);
    EXPECT_EQ(_database.lastElementBelow(1, {5, 5}), 0);
    // Indexes 1 and 2 are both above 0 and both accept the point. The answer is 2, so the scan
    // comes down from the top instead of climbing from the given index.
    EXPECT_EQ(_database.firstObjectAbove(0, {5, 5}), 2);
    EXPECT_EQ(_database.firstObjectAbove(2, {5, 5}), pw::NotFound);
}

TEST_F(plDatabaseQueriesTest, OutlineHitsIgnoreTheFillAndOtherElements) {
    _database.appendDbElement(std::make_shared<CountingElement>()); // picks everything
    const int square = addSquare({0, 0, 100, 100});
    // The centre is 50 away from the outline, and the element at index 0 would accept the point if
    // it were asked. A miss shows that neither the fill nor a non-shape element counts here.
    EXPECT_EQ(_database.fistElementOnTheBezierPathAtPoint({50, 50}), pw::NotFound);
    // The top edge is at y = 0, so this point is 3 inside and the next one 4 outside; the gravity
    // of 5 works on both sides of the outline.
    EXPECT_EQ(_database.fistElementOnTheBezierPathAtPoint({50, 3}), square);
    EXPECT_EQ(_database.fistElementOnTheBezierPathAtPoint({50, -4}), square);
    EXPECT_EQ(_database.fistElementAtPoint({50, 50}), square) << "the fill hits a click";
}

TEST_F(plDatabaseQueriesTest, TextOnPathFoundInTheShapesOwnCoordinates) {
    // Filled but without text, so the query at (210, 210) shows that a fill hit is no substitute
    // for a text hit.
    addSquare({200, 200, 50, 50});
    const int along = addSquare({100, 100, 50, 50}, 0, false);
    // The laid-out text covers (0, -20, 30, 10) of the shape's own box: (100, 80) to (130, 90).
    pw::setStyleTextOnPath(*_database.getElement(along)->attribute(),
                           std::make_shared<FakeTextOnPath>("along", pf::Rect(0, -20, 30, 10)));
    // Taking off the shape's origin (100, 100) gives (10, -15), inside the text box, whose y runs
    // from -20 to -10. The next point becomes (10, -5), between the text and the outline, and
    // misses.
    EXPECT_EQ(_database.firstTextOnPathAtPoint({110, 85}), along);
    EXPECT_EQ(_database.firstTextOnPathAtPoint({110, 95}), pw::NotFound);
    EXPECT_EQ(_database.firstTextOnPathAtPoint({210, 210}), pw::NotFound);
}

TEST_F(plDatabaseQueriesTest, ShapeEndsSnapThePoint) {
    const uint32_t lower = addLayerBelow();
    addSquare({0, 0, 100, 100}); // closed: no free end
    // On a layer of its own, so that locking or hiding that layer affects the line but not the
    // square.
    const int line = add("M 10 10 L 60 10 ", lower);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        pf::Point point;
        int expected;
        pf::Point result;
    };
    // (12, 13) is about 3.6 from the line's start. (60, 15) is exactly 5 from its end and still
    // snaps, while 5.5 does not. On a miss the point must come back unchanged.
    const Case cases[] = {
        {"near the line's start", [] {}, {12, 13}, line, {10, 10}},
        {"near its end", [] {}, {60, 15}, line, {60, 10}},
        {"beyond the gravity", [] {}, {60, 15.5f}, pw::NotFound, {60, 15.5f}},
        {"near a corner of the closed square", [] {}, {1, 1}, pw::NotFound, {1, 1}},
        {"excluded from vertex search",
         [&] { _database.excludeElementFromSearchVertex(line); },
         {12, 13},
         pw::NotFound,
         {12, 13}},
        {"on a locked layer",
         [&] { layer(lower).setLocked(true); },
         {12, 13},
         pw::NotFound,
         {12, 13}},
        {"on a hidden layer",
         [&] { layer(lower).setVisible(false); },
         {12, 13},
         pw::NotFound,
         {12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the exclusions, lock and visibility left by the
        // previous case are undone before arrange() sets up this one.
        _database.clearExcludeElementList();
        layer(lower).setLocked(false);
        layer(lower).setVisible(true);
        c.arrange();
        // Copied because the case is const and the query changes its argument.
        pf::Point point = c.point;
        EXPECT_EQ(_database.getElementAtShapeEndAndSnapPoint(point), c.expected);
        EXPECT_EQ(point, c.result);
    }
}

TEST_F(plDatabaseQueriesTest, HandlesOfTheSelectionInSelectionOrder) {
    // Both squares have the same bounds, so their handles coincide and the selection order has to
    // decide. With {a, b} the answer is a, although b is drawn on top.
    const int a = addSquare({10, 10, 100, 100});
    const int b = addSquare({10, 10, 100, 100});
    const int deleted = addSquare({300, 300, 10, 10});
    _database.deleteElement(deleted);
    struct Case {
        const char* name;
        std::vector<int> selection;
        int openInEditor;
        pf::Point point;
        int expected;
        int handle;
    };
    // Handle 0 is the corner at (10, 10). Handle 5 is at (60, 110), about 2.8 from the point asked
    // for.
    const Case cases[] = {
        {"the first in selection order", {b, a}, pw::NotFound, {10, 10}, b, 0},
        {"the other order", {a, b}, pw::NotFound, {10, 10}, a, 0},
        {"the middle of the far edge", {a}, pw::NotFound, {62, 112}, a, 5},
        {"the one open in the node editor is skipped", {a, b}, a, {10, 10}, b, 0},
        {"a deleted slot has no handles at the origin",
         {deleted},
         pw::NotFound,
         {0, 0},
         pw::NotFound,
         pw::NotFound},
        {"no handle there", {a, b}, pw::NotFound, {50, 50}, pw::NotFound, pw::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _database.setSelectedElementsInDatabase(c.selection);
        _database.setEditableBezierPathElement(c.openInEditor);
        // Confirms that the editor is open or closed as the case wants. Without this, a case could
        // pass or fail for the wrong reason, for example if the editor stayed open from the case
        // before.
        ASSERT_EQ(_database.bezierPathEditor().element() != nullptr,
                  c.openInEditor != pw::NotFound);
        // A start value that differs from the handles 0 and 5. On a miss the query is expected to
        // set the handle to pw::NotFound, not to leave it alone.
        int handle = 99;
        EXPECT_EQ(_database.onSelectedElementSignificantPoint(c.point, handle), c.expected);
        EXPECT_EQ(handle, c.handle);
    }
}

TEST_F(plDatabaseQueriesTest, SelectionAndBoundsContainPoints) {
    const int square = addSquare({10, 10, 20, 20});
    const int deleted = addSquare({50, 50, 10, 10});
    _database.deleteElement(deleted);
    EXPECT_FALSE(_database.selectionContainsPoint({20, 20})) << "nothing selected";
    // The deleted slot comes first, so the query has to go past it to reach the square.
    _database.setSelectedElementsInDatabase({deleted, square});
    EXPECT_TRUE(_database.selectionContainsPoint({20, 20}));
    // The square's right edge is at x = 30, so this is 4 outside.
    EXPECT_TRUE(_database.selectionContainsPoint({34, 20})) << "within the gravity";
    EXPECT_FALSE(_database.selectionContainsPoint({0, 0})) << "a deleted slot's empty bounds";

    struct Case {
        const char* name;
        float viewScale;
        pf::Point point;
        int index;
        bool inside;
    };
    // The tolerance here is 3 divided by the view scale. It widens the box along each axis and is
    // not a radius: (33, 33) is about 4.2 from the corner (30, 30) but still inside. Indexes
    // outside the database's two slots must give false.
    const Case cases[] = {
        {"3 outside the left edge", 1, {7, 15}, square, true},
        {"beyond 3", 1, {6.9f, 15}, square, false},
        {"past the far corner by 3", 1, {33, 33}, square, true},
        {"scale 2: 1.5 outside", 2, {8.5f, 15}, square, true},
        {"scale 2: beyond 1.5", 2, {8.4f, 15}, square, false},
        {"an index out of range", 1, {15, 15}, 7, false},
        {"a negative index", 1, {15, 15}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setViewScale(c.viewScale);
        EXPECT_EQ(_database.pointInElementBound(c.point, c.index), c.inside);
    }
}

TEST_F(plDatabaseQueriesTest, RubberBandEnclosesAFlatLine) {
    // Its bounds are 80 wide and 0 high, an empty rectangle that must still count as enclosed.
    const int flat = add("M 10 50 L 90 50 ");
    const int upright = add("M 120 10 L 120 90 ");
    const uint32_t lower = addLayerBelow();
    const int square = addSquare({20, 20, 10, 10}, lower);
    std::vector<int> found;
    _database.elementsInRect(found, {0, 0, 100, 100});
    // The square has the higher index but is listed first because its layer is lower: results run
    // from the bottom of the drawing to the top.
    EXPECT_EQ(found, (std::vector<int>{square, flat}));
    // The same vector is passed again without clearing. Expecting just the upright line shows that
    // the query replaces earlier results.
    _database.elementsInRect(found, {100, 0, 50, 100});
    EXPECT_EQ(found, (std::vector<int>{upright}));
    layer(lower).setLocked(true);
    _database.elementsInRect(found, {0, 0, 100, 100});
    EXPECT_EQ(found, (std::vector<int>{flat}));
}
