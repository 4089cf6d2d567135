// Guides: made from a point and an angle, orientation, picking, copies and cursors, and the
// archive, hostile archives included.
#include "model/settings/kvGuide.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "tests/model/ForgedArchive.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <QCursor>
#include <QPixmap>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A failed read comes back as nullptr, with the reason in error when the caller passes one.
std::shared_ptr<kvGuide> readGuide(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<kvGuide>(data), error);
}

// The archiver takes a shared pointer, so a copy of the guide is archived and the caller's object
// stays out of it.
QByteArray packed(const kvGuide& guide) {
    return pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<kvGuide>(guide));
}

// Writes the four numbers straight under the archive keys. No guide is built on the way, so
// directions that are not of unit length, NaN and infinity reach the decoder unchanged.
QByteArray forgedGuide(double ox, double oy, double vx, double vy) {
    return pwtest::forgedArchive("kvGuide", [=](pf::KeyedArchiver& c) {
        c.encodeDouble(ox, "LineOriginX");
        c.encodeDouble(oy, "LineOriginY");
        c.encodeDouble(vx, "LineVersorX");
        c.encodeDouble(vy, "LineVersorY");
    });
}

// Compares the stored bytes, which is stricter than ==: 0.0 and -0.0 differ here, and a NaN equals
// itself when the bits match.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(kvGuide, FromPointAndAngle) {
    // The y axis points down, so an angle gives the direction (cos, -sin): 30 degrees is (0.866,
    // -0.5), which runs up and to the right. Opposite directions such as 0 and 180 share an
    // orientation.
    const struct {
        float angle;
        double x, y;
        int orientation;
    } cases[] = {
        {0, 1, 0, kvGuide::Horizontal}, {45, std::sqrt(0.5), -std::sqrt(0.5), kvGuide::Oblique},
        {90, 0, -1, kvGuide::Vertical}, {180, -1, 0, kvGuide::Horizontal},
        {-90, 0, 1, kvGuide::Vertical}, {30, std::sqrt(0.75), -0.5, kvGuide::Oblique},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const auto guide = kvGuide::guideFromPoint({10, 20}, c.angle);
        EXPECT_EQ(guide->line().origin(), EUPoint2d(10, 20));
        // The direction gets a tolerance but the orientation below does not: in doubles the cosine
        // of 90 degrees comes out near 6e-17 rather than 0, and the guide must still count as
        // vertical.
        EXPECT_NEAR_TOL(guide->line().versor()._x, c.x, 1e-15);
        EXPECT_NEAR_TOL(guide->line().versor()._y, c.y, 1e-15);
        EXPECT_EQ(guide->orientation(), c.orientation);
        EXPECT_TRUE(guide->isValid());
    }
    // A default guide runs through the origin along (0, 1), the opposite way to the (0, -1) made
    // from 90 degrees. Both are vertical.
    const kvGuide vertical;
    EXPECT_EQ(vertical.line(), EULine2d({0, 0}, {0, 1}));
    EXPECT_EQ(vertical.orientation(), kvGuide::Vertical);
    EXPECT_TRUE(vertical.isValid());
    EXPECT_FALSE(vertical.hasCursor());
}

TEST(kvGuide, OrientationFollowsLineAndPoint) {
    kvGuide guide;
    guide.setLine(EULine2d({0, 0}, {std::sqrt(0.5), std::sqrt(0.5)}));
    EXPECT_EQ(guide.orientation(), kvGuide::Oblique);
    guide.setLine(EULine2d({5, 5}, {-1, 0}));
    EXPECT_EQ(guide.orientation(), kvGuide::Horizontal);
    // Moving the point replaces the origin alone; the direction (-1, 0) set just before survives.
    guide.setPoint({7, 8});
    EXPECT_EQ(guide.line(), EULine2d({7, 8}, {-1, 0}));
    // A direction a millionth of a radian off the axis is oblique: only exact axes count.
    guide.setLine(EULine2d({0, 0}, {std::cos(1e-6), std::sin(1e-6)}));
    EXPECT_EQ(guide.orientation(), kvGuide::Oblique);
}

TEST(kvGuide, PickIsInclusiveAtTheGravity) {
    // The distance is measured to the endless line, so x = 300 and x = -300 are as good as the
    // point the guide was made from. With the line at y = 10 and a gravity of 5, y = 15 and y = 5
    // are exactly on the limit and still hit.
    const auto horizontal = kvGuide::guideFromPoint({0, 10}, 0);
    EXPECT_TRUE(horizontal->pick({300, 15}, 5));
    EXPECT_TRUE(horizontal->pick({-300, 5}, 5));
    EXPECT_FALSE(horizontal->pick({0, 15.001f}, 5));
    const auto oblique = kvGuide::guideFromPoint({0, 0}, 45);
    // (3, 4) lies 4.95 from the line through the origin going up and right.
    EXPECT_TRUE(oblique->pick({3, 4}, 4.95f));
    // The exact distance is 7 / sqrt(2) = 4.9497, so the two gravities bracket it closely enough
    // to catch a wrong distance formula.
    EXPECT_FALSE(oblique->pick({3, 4}, 4.94f));
}

TEST(kvGuide, DrawsOnlyInsideTheRectangle) {
    // Which pixel columns of a 40 x 40 bitmap (document space, y down) the guide marks.
    auto columnsDrawn = [](const kvGuide& guide, const pf::Rect& rect) {
        pf::BitmapSurface surface(40, 40);
        // Turns the surface's upward y axis into the document's downward one: document y becomes
        // 40 - y, so the guide at 10.5 is drawn at 29.5. The translation has to come before the
        // scaling for this result.
        surface.context().translateCTM(0, 40);
        surface.context().scaleCTM(1, -1);
        // Without smoothing a pixel is either marked or not, which keeps faint edge pixels out of
        // the column counts.
        surface.context().setShouldAntialias(false);
        guide.drawInRect(surface.context(), rect);
        std::vector<int> columns;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 40; ++y)
                if (surface.pixelAt(x, y) != 0) {
                    // One marked pixel settles a column, so each column is listed once and in
                    // rising order. The front and back of the list are therefore the leftmost and
                    // rightmost marks.
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    // The guide's point lies far to the left of the bitmap, yet all 40 columns are marked: the
    // point fixes the line but is not an end of it.
    const auto horizontal = kvGuide::guideFromPoint({-1000, 10.5f}, 0);
    EXPECT_EQ(columnsDrawn(*horizontal, {0, 0, 40, 40}).size(), 40u);
    const std::vector<int> cut = columnsDrawn(*horizontal, {10, 0, 20, 40});
    ASSERT_FALSE(cut.empty());
    // The rectangle spans x from 10 to 30. The bounds 9 and 30 leave room for the rounding of line
    // ends to whole pixels.
    EXPECT_GE(cut.front(), 9);
    EXPECT_LE(cut.back(), 30);
    EXPECT_TRUE(columnsDrawn(*horizontal, {0, 20, 40, 20}).empty()) << "the line misses it";
    EXPECT_TRUE(columnsDrawn(*horizontal, {0, 0, 0, 40}).empty()) << "an empty rectangle";
    // Through the centre at 45 degrees the line runs from corner to corner, so it touches each
    // column once.
    const auto oblique = kvGuide::guideFromPoint({20, 20}, 45);
    EXPECT_EQ(columnsDrawn(*oblique, {0, 0, 40, 40}).size(), 40u);
}

TEST(kvGuide, CopiesShareNoCursor) {
    const auto oblique = kvGuide::guideFromPoint({1, 2}, 45);
    // Differs from the value of a new guide, so the check on the copy shows that the flag was
    // carried over.
    oblique->setValid(false);
    // An oblique guide makes its own cursor on request and keeps it. The reference is held because
    // its address is compared with the copy's cursor further down.
    const QCursor& cursor = oblique->cursor();
    EXPECT_TRUE(oblique->hasCursor());
    EXPECT_EQ(cursor.hotSpot(), QPoint(8, 9));
    EXPECT_FALSE(cursor.pixmap().isNull());

    const auto copy = oblique->copy();
    EXPECT_FALSE(copy->hasCursor());
    EXPECT_EQ(copy->line(), oblique->line());
    EXPECT_FALSE(copy->isValid());
    EXPECT_EQ(copy->orientation(), kvGuide::Oblique);
    // This call is also what makes the copy's cursor, so the hasCursor check after it depends on
    // this order.
    EXPECT_NE(&copy->cursor(), &cursor);
    EXPECT_TRUE(copy->hasCursor());

    // Horizontal and vertical guides share one cursor each and keep none of their own.
    const auto a = kvGuide::guideFromPoint({0, 0}, 0);
    const auto b = kvGuide::guideFromPoint({5, 5}, 180);
    const auto v = kvGuide::guideFromPoint({5, 5}, 90);
    // Angles 0 and 180 give opposite directions but one orientation, and the shared cursor goes by
    // orientation.
    EXPECT_EQ(&a->cursor(), &b->cursor());
    EXPECT_NE(&a->cursor(), &v->cursor());
    EXPECT_FALSE(a->hasCursor());
    EXPECT_EQ(v->cursor().hotSpot(), QPoint(8, 9));
}

TEST(kvGuide, ArchiveKeepsTheLineBitForBit) {
    // Values such as 12.3f and 33.3f have no short decimal form, so a decoder that went through
    // rounded text or a narrower type would change bits and fail the comparison.
    const std::shared_ptr<kvGuide> guides[] = {
        kvGuide::guideFromPoint({12.3f, -45.6f}, 45),
        kvGuide::guideFromPoint({0.1f, 1e6f}, 90),
        kvGuide::guideFromPoint({-7, 3}, 33.3f),
    };
    for (const auto& guide : guides) {
        SCOPED_TRACE(guide->line().versor()._x);
        // The flag is not carried by the archive: a guide marked invalid is read back as valid,
        // since its line is sound.
        guide->setValid(false);
        QString error;
        const auto read = readGuide(packed(*guide), &error);
        ASSERT_NE(read, nullptr) << error.toStdString();
        const EULine2d a = guide->line(), b = read->line();
        EXPECT_TRUE(sameBits(a._p._x, b._p._x) && sameBits(a._p._y, b._p._y));
        EXPECT_TRUE(sameBits(a._v._x, b._v._x) && sameBits(a._v._y, b._v._y));
        EXPECT_TRUE(read->isValid()) << "read guides are valid";
        EXPECT_EQ(read->orientation(), guide->orientation());
        EXPECT_FALSE(read->hasCursor());
    }
}

TEST(kvGuide, ReadLinesAreNormalisedOrRefused) {
    // A refused line leaves the default direction (0, 1) and an invalid guide. The extreme lengths
    // are there because squaring fails for them: the square of 1e-300 underflows to 0 and that of
    // 1e300 overflows to infinity, although both have a clear direction.
    const struct {
        const char* what;
        double ox, oy, vx, vy;
        bool valid;
        double expectedX, expectedY;
        int orientation;
    } cases[] = {
        {"a longer direction is normalised", 1, 2, 3, 4, true, 0.6, 0.8, kvGuide::Oblique},
        {"a short vertical one too", 0, 0, 0, -1e-300, true, 0, -1, kvGuide::Vertical},
        {"huge components do not overflow", 0, 0, 1e300, 0, true, 1, 0, kvGuide::Horizontal},
        {"zero direction", 1, 2, 0, 0, false, 0, 1, kvGuide::Vertical},
        {"NaN direction", 1, 2, NaN, 1, false, 0, 1, kvGuide::Vertical},
        {"infinite direction", 1, 2, Inf, 0, false, 0, 1, kvGuide::Vertical},
        {"NaN origin", NaN, 2, 1, 0, false, 0, 1, kvGuide::Vertical},
        {"infinite origin", 1, -Inf, 1, 0, false, 0, 1, kvGuide::Vertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto read = readGuide(forgedGuide(c.ox, c.oy, c.vx, c.vy), &error);
        // Unusable numbers do not fail the read. An object still arrives, and its validity flag is
        // what tells the caller.
        ASSERT_NE(read, nullptr) << error.toStdString();
        EXPECT_EQ(read->isValid(), c.valid);
        EXPECT_DOUBLE_EQ(read->line().versor()._x, c.expectedX);
        EXPECT_DOUBLE_EQ(read->line().versor()._y, c.expectedY);
        EXPECT_EQ(read->orientation(), c.orientation);
    }
    // Missing keys are treated like a zero direction: the result is an invalid guide, not a failed
    // read.
    const auto empty = readGuide(pwtest::forgedArchive("kvGuide", [](auto&) {}));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isValid()) << "no direction at all";

    QString error;
    // A value of the wrong type is another matter than a bad number: the read fails as a whole and
    // the message names the key.
    EXPECT_EQ(readGuide(pwtest::forgedArchive(
                            "kvGuide",
                            [](pf::KeyedArchiver& c) { c.encodeString("north", "LineVersorX"); }),
                        &error),
              nullptr);
    EXPECT_TRUE(error.contains("LineVersorX")) << error.toStdString();
}
