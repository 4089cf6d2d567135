// The free-hand curve tool on a document's real canvas: the recorded track, the fitted shape as
// one "Curve" step, and drags that make nothing.
#include "tests/document/RealCanvasFixture.h"

#include "tools/plCurveInputManager.h"

#include "geometry/KVBezierPath.h"
#include "model/elements/plDatabaseShape.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

#include <cmath>

using pwtest::RealCanvasTest;

namespace {

// Gives the tests the curve tool itself, for its track, and a distance check between a point and a
// fitted outline.
class CurveToolTest : public RealCanvasTest {
protected:
    // The cast to a reference throws if the canvas holds another kind of tool there, so a wrong
    // set-up fails at once.
    plCurveInputManager& tool() {
        return dynamic_cast<plCurveInputManager&>(*canvas().tools().smoothCurve);
    }
    // Whether `point` (document) lies within `distance` of the shape's outline.
    static bool nearOutline(const plDatabaseShape& shape, pf::Point point, float distance) {
        // Works on a copy, because the path is moved into document coordinates in place and the
        // shape's own path must stay as it is.
        KVBezierPath outline = shape.bezierPath();
        outline.transformUsingAffineTransform(shape.transformation());
        // A stroke reaches half its width to either side, so a width of 2 × `distance` covers the
        // points within `distance`. If no band can be made, the answer is false.
        const auto band =
            KVBezierPath::bezierPathFromStrokePath(&outline, 2 * distance, 1, 1);
        return band && band->containsPoint(point);
    }
};

} // namespace

TEST_F(CurveToolTest, TheTrackKeepsOnlyStepsOfTwoUnitsOrMore) {
    plCurveInputManager& curve = tool();
    curve.clearTrack();
    // Every step shorter than 2: one point, the latest, however far the drag goes.
    for (float x = 0; x <= 10; x += 1.5f)
        curve.trackPoint({x, 0});
    ASSERT_EQ(curve.curvePoints().size(), 1u);
    // The loop feeds 0, 1.5, 3 and so on up to 9; the next value, 10.5, is past its limit.
    EXPECT_EQ(curve.curvePoints()[0], pf::Point(9, 0));
    // A step of 2 keeps the point before it; the next short step replaces only the last one.
    curve.trackPoint({11, 0});
    curve.trackPoint({12, 0});
    // From 9 to 11 is a step of 2, so 9 stays; from 11 to 12 is only 1, so 12 takes the place of
    // 11.
    EXPECT_EQ(curve.curvePoints(), (std::vector<pf::Point>{{9, 0}, {12, 0}}));
    curve.clearTrack();
}

TEST_F(CurveToolTest, AFreehandDragIsFittedWithinTheErrorAsOneCurveStep) {
    selectTool(7);
    EXPECT_EQ(canvas().statusBarText().string(), "Drag to create a curve.");
    const QByteArray before = archive();
    std::vector<QPointF> track;
    // 61 points along a sine wave, 5 apart in x, so every step is long enough to be kept by the
    // track.
    for (int i = 0; i <= 60; ++i)
        track.emplace_back(200 + 5 * i, 300 + 60 * std::sin(i / 8.0));
    // The fitted shape is checked in document coordinates, so the view positions of the drag are
    // converted first.
    std::vector<pf::Point> documentTrack;
    for (const QPointF& p : track)
        documentTrack.push_back(documentPoint(p));
    press(track.front());
    for (size_t i = 1; i < track.size(); ++i) {
        move(track[i]);
        if (i == 40)
            screenshot("CurveToolTrack.png");
    }
    release(track.back());

    ASSERT_EQ(pw::elementCount(database()), 1);
    const auto& shape = static_cast<const plDatabaseShape&>(*pw::elementAt(database(), 0));
    EXPECT_GT(shape.bezierPath().elementCount(), 1);
    for (const pf::Point& p : documentTrack)
        EXPECT_TRUE(nearOutline(shape, p, 3.0f)) << p.x << ", " << p.y;
    // Finishing the curve hands the canvas back to the selection tool and empties the track for
    // the next drag.
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    EXPECT_TRUE(tool().curvePoints().empty());

    pf::UndoManager& undo = document->undoManager();
    EXPECT_EQ(undo.undoActionName(), "Curve");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(archive(), before);
    EXPECT_FALSE(undo.canUndo());
    screenshot("CurveToolShape.png");
}

TEST_F(CurveToolTest, AClickOrADragThatStaysOnOneSpotMakesNothing) {
    // Each move is only half a unit from the last, so the track never gets a second point to fit a
    // curve through.
    const struct {
        const char* name;
        std::vector<QPointF> moves;
    } cases[] = {{"click", {}}, {"short steps on one spot", {{400.5, 300}, {401, 300}, {401, 300.5}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen again for each case, since the end of a drag goes back to the selection tool.
        selectTool(7);
        press({400, 300});
        for (const QPointF& p : c.moves)
            move(p);
        // Released where the pointer already is, so the release itself adds no distance.
        release(c.moves.empty() ? QPointF(400, 300) : c.moves.back());
        EXPECT_EQ(pw::elementCount(database()), 0);
        EXPECT_FALSE(document->undoManager().canUndo());
        // A group left open here would swallow the edits that follow.
        EXPECT_EQ(document->undoManager().groupingLevel(), 0);
        EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    }
}
