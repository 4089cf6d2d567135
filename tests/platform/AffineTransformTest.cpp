// The transform's order of operations, inversion and conversions.
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/CairoInterop.h"

#include "tests/support/TestSupport.h"

#include <QTransform>
#include <limits>

using pf::AffineTransform;
using pf::PointD;

// Checks AffineTransform against points worked out by hand and against the matrices of Qt and
// Cairo. The tests build transforms with modifiers, with factories or from six numbers, then map a
// point, size or rectangle and compare. The order of operations matters throughout: a modifier
// acts ahead of what is already there, while append() acts after it. Results that pass through
// rotation or inversion are compared with a tolerance, the others mostly exactly.
TEST(AffineTransform, ModifiersActBeforeTheExistingTransform) {
    AffineTransform t;
    t.translate(10, 20);
    t.scale(2, 3);
    t.rotateByDegrees(90);
    // The last modifier acts first: rotate (1,0) to (0,1), scale to (0,3), translate.
    const PointD p = t.transformPoint(PointD{1, 0});
    // x is 0 * 2 + 10 and y is 1 * 3 + 20.
    EXPECT_NEAR_TOL(p.x, 10.0, 1e-12);
    EXPECT_NEAR_TOL(p.y, 23.0, 1e-12);
}

TEST(AffineTransform, AppendActsAfterPrependBefore) {
    const AffineTransform move = AffineTransform::translation(5, 0);
    AffineTransform appended = AffineTransform::scaling(2, 2);
    appended.append(move); // scale, then move
    AffineTransform prepended = AffineTransform::scaling(2, 2);
    prepended.prepend(move); // move, then scale
    // Scaling first gives (2, 2), then moving gives (7, 2). Moving first gives (6, 1), then
    // scaling gives (12, 2).
    EXPECT_EQ(appended.transformPoint(PointD{1, 1}), (PointD{7, 2}));
    EXPECT_EQ(prepended.transformPoint(PointD{1, 1}), (PointD{12, 2}));
}

TEST(AffineTransform, InvertRoundTripsAndRefusesSingular) {
    // The determinant is 2 * 3 - 1 * -1 = 7, so an inverse exists.
    AffineTransform t(2, 1, -1, 3, 7, -4);
    AffineTransform inverse = t;
    ASSERT_TRUE(inverse.invert());
    const PointD p = inverse.transformPoint(t.transformPoint(PointD{3.5, -2.25}));
    EXPECT_NEAR_TOL(p.x, 3.5, 1e-12);
    EXPECT_NEAR_TOL(p.y, -2.25, 1e-12);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first two have a determinant of zero: 0 * 1, and 1 * 4 - 2 * 2. With 1e-320 the product
    // underflows to zero. In the last the determinant is about 1e-300, so the inverse scales by
    // 1e200, and that times the translation 1e300 is past the range of a double.
    const AffineTransform bad[] = {
        AffineTransform::scaling(0, 1), AffineTransform(1, 2, 2, 4, 0, 0),
        AffineTransform(nan, 0, 0, 1, 0, 0), AffineTransform(1e-320, 0, 0, 1e-320, 0, 0),
        // A determinant that overflows, and an inverse whose translation does.
        AffineTransform(1e200, 0, 0, 1e200, 0, 0), AffineTransform(1e-200, 0, 0, 1e-100, 1e300, 0)};
    // Taken by value, because invert() works in place and the table is const.
    for (AffineTransform singular : bad) {
        SCOPED_TRACE(singular.m11);
        const AffineTransform before = singular;
        EXPECT_FALSE(singular.invert());
        EXPECT_FALSE(singular.inverted().has_value());
        // A refused inversion leaves the matrix as it was. The check uses m12 because m11 is NaN
        // in one case, and NaN is not equal even to itself.
        EXPECT_EQ(singular.m12, before.m12);
    }
}

TEST(AffineTransform, SizeIgnoresTranslationAndConversionsAgree) {
    AffineTransform t = AffineTransform::translation(100, 100);
    t.scale(2, -1);
    EXPECT_EQ(t.transformSize(pf::Size(3, 4)), pf::Size(6, -4));

    // Six different numbers, so a conversion that swapped two elements would show.
    const AffineTransform u(1.5, 0.5, -0.25, 2, 10, 20);
    EXPECT_EQ(pf::affineTransformFromCairoMatrix(pf::toCairoMatrix(u)), u);
    EXPECT_EQ(AffineTransform::fromQTransform(u.toQTransform()), u);
    const QPointF q = u.toQTransform().map(QPointF(3, 4));
    const PointD p = u.transformPoint(PointD{3, 4});
    EXPECT_DOUBLE_EQ(q.x(), p.x);
    EXPECT_DOUBLE_EQ(q.y(), p.y);
    double cx = 3, cy = 4;
    const cairo_matrix_t m = pf::toCairoMatrix(u);
    // Cairo overwrites the coordinates it is given, so they are variables of their own.
    cairo_matrix_transform_point(&m, &cx, &cy);
    EXPECT_DOUBLE_EQ(cx, p.x);
    EXPECT_DOUBLE_EQ(cy, p.y);
}

// The size is mapped without the translation and keeps its signs. The quarter turn sends (10, 20)
// to (-20, 10). The view mapping doubles 612 x 792 to 1224 x 1584 and moves only the origin by
// 200. The mirror turns the height 10 into -10.
TEST(AffineTransform, RectMapsOriginAsPointAndSizeAsVector) {
    struct Case {
        const char* name;
        AffineTransform transform;
        pf::Rect rect, expected;
    } cases[] = {
        // Not the bounding box: a quarter turn makes the width negative.
        {"quarter turn", AffineTransform::rotationByDegrees(90), {0, 0, 10, 20}, {0, 0, -20, 10}},
        {"view mapping",
         AffineTransform(2, 0, 0, 2, 200, 200),
         {0, 0, 612, 792},
         {200, 200, 1224, 1584}},
        {"mirror", AffineTransform::scaling(1, -1), {5, 5, 10, 10}, {5, -5, 10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::Rect r = c.transform.transformRect(c.rect);
        EXPECT_NEAR_TOL(r.origin.x, c.expected.origin.x, 1e-5);
        EXPECT_NEAR_TOL(r.origin.y, c.expected.origin.y, 1e-5);
        EXPECT_NEAR_TOL(r.size.width, c.expected.size.width, 1e-5);
        EXPECT_NEAR_TOL(r.size.height, c.expected.size.height, 1e-5);
    }
}
