// Readying the database for a screen drawing on several threads: which drawings may be shared
// out, the colours proofed beforehand, and the ink bounds screen drawing culls by.
#include "tests/model/DrawingFixtures.h"
#include "tests/model/FakeTextOnPath.h"

#include "model/style/plAttribute.h"
#include "geometry/KVBezierPath.h"
#include "model/database/DrawingPlan.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const pf::Rect View{0, 0, 200, 200};
const pf::Rect Inside{20, 20, 40, 30};
// Starts 200 units past the far edges of View, leaving a wide gap for the ink that a stroke adds
// around the box.
const pf::Rect Outside{400, 400, 40, 30};

std::shared_ptr<plDatabaseShape> shape(pf::Rect box) {
    return pwtest::rectangleShape(box);
}

// The pixels of `page` (document units, `perUnit` pixels each way) inked outside `r`.
int inkedOutside(pwtest::Page& page, const pf::Rect& r, int perUnit = 1) {
    // Samples the centre of each pixel: with two pixels to the unit, pixel 10 is read at 5.25. The
    // area scanned is fixed at 180 units each way, so the page handed in must be that large, and
    // ink beyond it goes unnoticed.
    int count = 0;
    for (int y = 0; y < 180 * perUnit; ++y)
        for (int x = 0; x < 180 * perUnit; ++x) {
            const float dx = (float(x) + 0.5f) / float(perUnit);
            const float dy = (float(y) + 0.5f) / float(perUnit);
            // The colour tolerance is zero, so even the faintest antialiased tint counts as ink.
            if (!pf::pointInRect(pf::Point(dx, dy), r) &&
                !pwtest::near(page.at(dx, dy), pwtest::White, 0))
                ++count;
        }
    return count;
}

class ConcurrentDrawingPreparationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }
};

TEST_F(ConcurrentDrawingPreparationTest, OnlyDrawingsThatChangeNothingSharedAreSharedOut) {
    using Setup = std::function<void(plDatabase&)>;
    // Wraps a change of style into a setup that runs later, on the database of its own case. The
    // box and the style function are captured by copy, because the arguments are gone by the time
    // the setup is called.
    const auto styled = [](pf::Rect box, const std::function<void(plAttribute&)>& style) {
        return [box, style](plDatabase& database) {
            auto element = shape(box);
            style(*element->attribute());
            element->setPathAttribute();
            database.appendDbElement(element);
        };
    };
    const struct Case {
        const char* what;
        Setup setup;
        bool concurrent;
    } cases[] = {
        {"plain shapes", styled(Inside, [](plAttribute&) {}), true},
        {"a dashed gradient",
         styled(Inside,
                [](plAttribute& s) {
                    s.setFillMode(plAttribute::FillGradient);
                    s.setLineDashStyle(plAttribute::DashFirstPattern);
                }),
         true},
        {"an outline casting its own shadow",
         styled(Inside,
                [](plAttribute& s) {
                    // The next case has the same shadow but leaves the fill mode alone, and that
                    // difference by itself turns the expected answer to false.
                    s.setFillMode(plAttribute::FillNone);
                    s.setHasShadow(true);
                }),
         true},
        {"a shadow cast through a transparency layer",
         styled(Inside, [](plAttribute& s) { s.setHasShadow(true); }), false},
        {"fill text in the view", styled(Inside, [](plAttribute& s) { s.setHasFillText(true); }),
         false},
        {"fill text outside the view is not drawn",
         styled(Outside, [](plAttribute& s) { s.setHasFillText(true); }), true},
        {"a text on path in the view",
         styled(Inside,
                [](plAttribute& s) {
                    s.setTextOnPath(std::make_shared<pwtest::FakeTextOnPath>("t"));
                }),
         false},
        {"a text on path outside the view: culled beforehand, the bands never lay it out",
         styled(Outside,
                [](plAttribute& s) {
                    // The counterpart of the case before: the same text, only moved out of the
                    // view, no longer keeps the drawing on one thread.
                    s.setTextOnPath(std::make_shared<pwtest::FakeTextOnPath>("t"));
                }),
         true},
        {"a fill image",
         styled(Inside,
                [](plAttribute& s) {
                    s.setFillMode(plAttribute::FillImage);
                    s.setFillImage(pwtest::testPicture());
                }),
         false},
        {"a group of plain shapes",
         [](plDatabase& database) {
             database.appendDbElement(std::shared_ptr<plDatabaseElement>(
                 plDatabaseGroup::groupCreateFromElements({shape(Inside), shape(Outside)})));
         },
         true},
        {"a group holding fill text",
         [](plDatabase& database) {
             // The flag sits on a member and not on the group, so the answer can only be right if
             // the plan looks inside groups.
             auto text = shape(Inside);
             text->attribute()->setHasFillText(true);
             database.appendDbElement(std::shared_ptr<plDatabaseElement>(
                 plDatabaseGroup::groupCreateFromElements({shape(Inside), text})));
         },
         false},
        {"a selected element outside the view: its highlight is drawn after the bands",
         [](plDatabase& database) {
             // The fill text alone would be harmless here, as an earlier case shows; what this one
             // adds is the selection. appendDbElement returns the element's index, which is what
             // the selection takes.
             auto text = shape(Outside);
             text->attribute()->setHasFillText(true);
             database.setSelectedElementsInDatabase({database.appendDbElement(text)});
         },
         true},
        {"the node editor open",
         [](plDatabase& database) {
             database.appendDbElement(shape(Inside));
             // Index 0 is the plain shape that the loop adds before each setup runs. The open
             // editor alone is the reason for refusing, since both shapes are plain.
             database.setSelectedElementsInDatabase({0});
             database.setEditableBezierPathElement(0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plDatabase database;
        // Gives each case something to draw inside the view, so that those with an element outside
        // do not pass merely because the drawing is empty.
        database.appendDbElement(shape(Inside));
        c.setup(database);
        // A null plan means that the drawing must stay on one thread, so only whether there is a
        // plan is compared, not what it holds.
        EXPECT_EQ(database.planScreenDrawing(View, {}) != nullptr, c.concurrent);
    }
}

TEST_F(ConcurrentDrawingPreparationTest, ColoursAreProofedBeforehand) {
    plDatabase database;
    auto element = shape(Inside);
    element->attribute()->setFillMode(plAttribute::FillGradient);
    element->attribute()->setGradientColor1(pf::Color(0.2f, 0.4f, 0.6f, 1.0f));
    database.appendDbElement(element);
    // Without this check the last one would also pass if setting the colour had already proofed
    // it. The proofed colour is kept with the colour, so making it at first use would write to
    // shared data while several threads draw.
    ASSERT_FALSE(element->attribute()->kvGradientColor1().hasSoftproofColor());
    ASSERT_TRUE(database.planScreenDrawing(View, {}));
    EXPECT_TRUE(element->attribute()->kvGradientColor1().hasSoftproofColor());
}

// The bands draw from a list of elements made when the drawing was prepared. Once they are done
// the drawing may change: a later drawing of the same area shows an element moved, one added
// and one deleted since, as they are now.
TEST_F(ConcurrentDrawingPreparationTest, DrawingsAfterThePreparedOnesShowTheChangesSince) {
    plDatabase database;
    auto moved = shape({20, 20, 30, 30});
    database.appendDbElement(moved);
    const int deleted = database.appendDbElement(shape({120, 20, 30, 30}));
    // The plan is not kept, which stands for bands that have finished. What must not live on is a
    // list of elements that later drawings would still go by.
    ASSERT_TRUE(database.planScreenDrawing(View, {}));

    // The box lands at 120 to 150 both ways, a place no other shape takes. Each of the four places
    // can therefore be judged by one point halfway down its left edge.
    moved->concatenateTransformation(pf::AffineTransform::translation(100, 100));
    database.appendDbElement(shape({20, 120, 30, 30}));
    database.deleteElementAndCompact(deleted);
    pwtest::Page page(200, 200);
    page.draw(database);
    // On the left edges, where the outlines are stroked.
    const auto inked = [&](double x, double y) {
        return !pwtest::near(page.at(x, y), pwtest::White, 0);
    };
    EXPECT_FALSE(inked(20, 35)) << "moved away";
    EXPECT_TRUE(inked(120, 135)) << "moved here";
    EXPECT_TRUE(inked(20, 135)) << "added";
    EXPECT_FALSE(inked(120, 35)) << "deleted";
}

// A thick mitred star inks beyond its bounds with the style's extra room; culling by those left
// its points out of a redrawn area, and would cut them off at a band edge.
TEST_F(ConcurrentDrawingPreparationTest, InkBoundsHoldAMitredStarsPoints) {
    const pf::Rect box(60, 60, 60, 60);
    std::shared_ptr<plDatabaseShape> star(
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar, box, nullptr, nullptr));
    plAttribute& style = *star->attribute();
    style.setStrokeWidth(8);
    style.setLineJoinStyle(0);
    // With no fill, the stroke is the only ink. Join style 0 is the mitre, which makes the star's
    // points reach far beyond the path.
    style.setFillMode(plAttribute::FillNone);
    star->setPathAttribute();
    plDatabase database;
    database.appendDbElement(star);
    pwtest::Page page(180, 180);
    page.draw(database);
    // Makes sure the star is a hard enough case. If its ink already fitted the bounds with extra
    // room, the next line would say little about the ink bounds.
    EXPECT_GT(inkedOutside(page, star->boundsWithExtra()), 0);
    // A negative inset grows the rectangle, here by one unit on each side, which is one pixel on
    // this page.
    EXPECT_EQ(inkedOutside(page, pf::insetRect(star->inkBounds(), -1, -1)), 0);
}

// The ink bounds of a plain shape follow its own joins and caps: every stroke below inks
// nowhere outside them (grown by the pixel antialiasing may spread), drawn at twice the
// resolution so that a fraction of a unit shows.
TEST_F(ConcurrentDrawingPreparationTest, InkBoundsHoldEveryJoinAndCap) {
    enum Join { Miter = 0, Round = 1, Bevel = 2 };
    enum Cap { Butt = 0, Square = 2 };
    // A closed line has a join at each corner, while an open one also has two ends, where the caps
    // are drawn.
    const auto polyline = [](std::initializer_list<pf::Point> points, bool closed) {
        KVBezierPath path;
        path.appendBezierPathWithPoints(points.begin(), int(points.size()));
        if (closed)
            path.closePath();
        return pwtest::pathShape(path);
    };
    // Hides the file's own shape(box) within this test and takes the kind of shape as well.
    const auto shape = [](int kind, pf::Rect box) {
        return std::shared_ptr<plDatabaseShape>(
            plDatabaseShape::shapeCreate(kind, box, nullptr, nullptr));
    };
    // The spikes have their tips at x = 150. A mitre reaches half the width divided by the sine of
    // half the angle: a rise of 20.3 over 120 has a sine of 0.167, so a width of 3 inks about 9
    // units past the tip, and a rise of 13.4 about 13.5. The last spike, with a rise of 4 and a
    // width of 6, would reach 90 units, but it is past the limit and gets a bevel.
    const struct Case {
        const char* what;
        std::shared_ptr<plDatabaseShape> element;
        float width;
        int join, cap;
        pf::AffineTransform turn;
        bool dashed = false;
    } cases[] = {
        {"a star", shape(plDatabaseShape::ShapeStar, {50, 50, 80, 80}), 9, Miter, Butt, {}},
        {"a triangle", polyline({{40, 140}, {140, 140}, {90, 60}}, true), 10, Miter, Butt, {}},
        {"a sharp spike, mitred", polyline({{30, 49.7f}, {150, 70}, {30, 90.3f}}, false), 3,
         Miter, Butt, {}},
        {"a spike too near the miter limit to tell",
         polyline({{30, 56.6f}, {150, 70}, {30, 83.4f}}, false), 3, Miter, Butt, {}},
        {"a spike past the miter limit, bevelled",
         polyline({{30, 60}, {150, 64}, {30, 68}}, false), 6, Miter, Butt, {}},
        {"a piece shorter than the pen",
         polyline({{40, 60}, {120, 90}, {121, 90}, {40, 120}}, false), 5, Miter, Butt, {}},
        {"an open line with square caps", polyline({{50, 50}, {130, 130}}, false), 12, Miter,
         Square, {}},
        {"a bevelled star", shape(plDatabaseShape::ShapeStar, {50, 50, 80, 80}), 9, Bevel,
         Butt, {}},
        {"a round-joined square", shape(plDatabaseShape::ShapeRectangle, {50, 50, 80, 80}), 14,
         Round, Butt, {}},
        {"a turned and squeezed star", shape(plDatabaseShape::ShapeStar, {60, 60, 60, 60}), 6,
         Miter, Butt, pf::AffineTransform{1.6, 0.5, -0.3, 0.7, -40, 10}},
        {"a dashed oval", shape(plDatabaseShape::ShapeOval, {50, 60, 80, 50}), 7, Miter, Square,
         {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plAttribute& style = *c.element->attribute();
        style.setFillMode(plAttribute::FillNone);
        style.setStrokeWidth(c.width);
        style.setLineJoinStyle(c.join);
        style.setLineCapStyle(c.cap);
        if (c.dashed)
            style.setLineDashStyle(plAttribute::DashFirstPattern + 2);
        // Applied before the page is drawn and the ink bounds are read, so both see the turned
        // shape. Cases that give an empty turn rely on it changing nothing.
        c.element->concatenateTransformation(c.turn);
        c.element->setPathAttribute();
        plDatabase database;
        database.appendDbElement(c.element);
        // The 144 gives two pixels to the unit. It must agree with the 2 handed to inkedOutside
        // below, or the samples would miss the pixel centres.
        pwtest::Page page(180, 180, 144);
        page.draw(database);
        EXPECT_EQ(inkedOutside(page, pf::insetRect(c.element->inkBounds(), -1, -1), 2), 0);
    }
}

} // namespace
