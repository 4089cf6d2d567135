// The PDF graphics state: defaults, copies, parameters, blend modes, font scale and clipping.
#include "import/conversion/KVPDFGraphicState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

pf::PlatformPath rectanglePath(float x, float y, float width, float height) {
    return pf::PlatformPath::rect({x, y, width, height});
}

// Size hints stand for the page's size, and `isPathSameAsHintRectangle` compares a path with them.
// A new state has hints of 0 x 0, so a test about the page rectangle has to start from this state,
// not from a default one.
KVPDFGraphicState letterPage() {
    KVPDFGraphicState state;
    state.setSizeHints({612, 792});
    return state;
}

} // namespace

TEST(KVPDFGraphicState, NewState) {
    const KVPDFGraphicState state;
    EXPECT_TRUE(state.currentMatrix().isIdentity());
    EXPECT_FALSE(state.textMatrix());
    EXPECT_FALSE(state.textLineMatrix());
    EXPECT_EQ(state.lineWidth(), 1.0f);
    EXPECT_EQ(state.lineCap(), 0);
    EXPECT_EQ(state.lineJoin(), 0);
    EXPECT_EQ(state.mitterLimit(), 10.0f);
    EXPECT_TRUE(state.dashArray().empty());
    EXPECT_EQ(state.dashPhase(), 0.0f);
    EXPECT_EQ(state.colorSpace(), pw::PdfColorSpace::deviceGray());
    EXPECT_EQ(state.strokeColorSpace(), pw::PdfColorSpace::deviceGray());
    EXPECT_EQ(state.color(), pw::PdfColor::gray(0));
    EXPECT_EQ(state.strokeColor(), pw::PdfColor::gray(0));
    EXPECT_TRUE(state.bp().isEmpty());
    EXPECT_TRUE(state.extGState().empty());
    EXPECT_FALSE(state.attributedString());
    EXPECT_TRUE(state.fontName().isEmpty());
    EXPECT_EQ(state.fontSize(), 0.0f);
    EXPECT_TRUE(state.clippingPaths().empty());
    EXPECT_EQ(state.sizeHints(), pf::Size(0, 0));
    EXPECT_TRUE(state.image().isNull());
    EXPECT_EQ(state.textLeading(), 0.0f);
    EXPECT_EQ(state.blendMode(), pf::BlendMode::Normal);
    EXPECT_EQ(state.imageTransparency(), 1.0f);
    EXPECT_TRUE(state.description().startsWith("KVPDFGraphicState :"));
}

// A record keeps its state by plain copy while the live state goes on changing, so nothing done to
// the live one may reach back. Clips are the exception: the list is copied, but its entries point
// to the same path objects.
TEST(KVPDFGraphicState, CopiesShareNothingButClips) {
    pw::PdfGradient gradient;
    gradient.stops = {{0.0f, pf::Color(1, 0, 0)}, {1.0f, pf::Color(0, 0, 1)}};
    KVPDFGraphicState live;
    live.setTextMatrix(pf::AffineTransform{});
    live.appendClipping(rectanglePath(10, 10, 50, 50));
    live.setAttributedString(pw::PdfAttributedString(QStringLiteral("before")));
    live.setFillGradient(gradient);
    // The copy is taken once the clip, the string and the gradient are set, so the changes below
    // have something to overwrite if the two states share it.
    const KVPDFGraphicState snapshot = live;

    live.bp().moveTo({1, 2});
    live.bp().lineTo({3, 4});
    live.appendTransform(pf::AffineTransform::scaling(2, 2));
    live.translateTextMatrix(5, 0);
    live.setColor(pw::PdfColor::rgb(1, 0, 0));
    live.setDashArray({3, 1});
    live.setExtGState({{"ca", 0.5f}});
    // This lengthens the live list to two, while the snapshot's must still hold one entry.
    live.appendClipping(rectanglePath(20, 20, 5, 5));
    live.setAttributedString(pw::PdfAttributedString(QStringLiteral("after")));
    live.setFillGradient(std::nullopt);
    live.setStrokeGradient(gradient);

    EXPECT_TRUE(snapshot.bp().isEmpty());
    EXPECT_TRUE(snapshot.currentMatrix().isIdentity());
    EXPECT_TRUE(snapshot.textMatrix()->isIdentity());
    EXPECT_EQ(snapshot.color(), pw::PdfColor::gray(0));
    EXPECT_TRUE(snapshot.dashArray().empty());
    EXPECT_TRUE(snapshot.extGState().empty());
    EXPECT_EQ(snapshot.attributedString()->string(), QStringLiteral("before"));
    EXPECT_EQ(snapshot.fillGradient(), gradient);
    EXPECT_FALSE(snapshot.strokeGradient());
    ASSERT_EQ(snapshot.clippingPaths().size(), 1u);
    EXPECT_EQ(snapshot.clippingPaths()[0], live.clippingPaths()[0]); // the same path object
}

// `ca` scales the alpha of the fill colour and `CA` that of the stroke colour. Neither acts on a
// colour until `applyCurrentExtGState` is called.
TEST(KVPDFGraphicState, AlphaParametersApplyToTheirColour) {
    struct Case {
        const char* name;
        pw::PdfParameterDictionary parameters;
        float fillAlpha;
        float strokeAlpha;
    };
    // A value may come as an integer or as text holding a number, and both are read. One that is
    // not finite leaves the alpha at 1, and 3.0 ends at 1 too, so the result stays within 0 to 1.
    const Case cases[] = {
        {"ca only", {{"ca", 0.5f}}, 0.5f, 1.0f},
        {"CA only", {{"CA", 0.25f}}, 1.0f, 0.25f},
        {"both", {{"ca", 0.5f}, {"CA", 0.25f}}, 0.5f, 0.25f},
        {"integer", {{"ca", 0LL}}, 0.0f, 1.0f},
        {"text", {{"ca", QString("0.5")}}, 0.5f, 1.0f},
        {"not finite", {{"ca", NAN}}, 1.0f, 1.0f},
        {"above one", {{"ca", 3.0f}}, 1.0f, 1.0f},
        {"none", {}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFGraphicState state;
        state.setColor(pw::PdfColor::rgb(1, 0, 0));
        state.setExtGState(c.parameters);
        state.applyCurrentExtGState();
        EXPECT_EQ(state.color().toRGB(), pf::Color(1, 0, 0, c.fillAlpha));
        EXPECT_EQ(state.strokeColor().alpha(), c.strokeAlpha);
    }
    // Applying multiplies: it is meant once per snapshot.
    KVPDFGraphicState twice;
    // The second call multiplies again: 1 x 0.5 x 0.5 = 0.25.
    twice.setExtGState({{"ca", 0.5f}});
    twice.applyCurrentExtGState();
    twice.applyCurrentExtGState();
    EXPECT_EQ(twice.color().alpha(), 0.25f);

    // Where both dictionaries have a key the second one wins, so `ca` becomes 0.25. Keys found in
    // only one of them, here `BM` and `CA`, are carried over.
    EXPECT_EQ(KVPDFGraphicState::combineExtGState({{"ca", 0.5f}, {"BM", QString("Screen")}},
                                                  {{"ca", 0.25f}, {"CA", 1.0f}}),
              (pw::PdfParameterDictionary{{"ca", 0.25f}, {"CA", 1.0f}, {"BM", QString("Screen")}}));
}

// The numbers pin the values of `pf::BlendMode`, so reordering that enum fails here; note that
// SoftLight (8) comes before HardLight (9). Names are matched with their case, and a name outside
// the table, or a value that is no name at all, falls back to 0, Normal.
TEST(KVPDFGraphicState, BlendModeTable) {
    struct Case {
        pw::PdfParameterValue name;
        int mode;
    };
    const Case cases[] = {
        {QString("Normal"), 0},      {QString("Multiply"), 1},
        {QString("Screen"), 2},      {QString("Overlay"), 3},
        {QString("Darken"), 4},      {QString("Lighten"), 5},
        {QString("ColorDodge"), 6},  {QString("ColorBurn"), 7},
        {QString("SoftLight"), 8},   {QString("HardLight"), 9},
        {QString("Difference"), 10}, {QString("Exclusion"), 11},
        {QString("Luminosity"), 0},  {QString("multiply"), 0},
        {QString("Compatible"), 0},  {7LL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        KVPDFGraphicState state;
        state.setExtGState({{"BM", c.name}});
        EXPECT_EQ(static_cast<int>(state.blendMode()), c.mode);
    }
}

// Images follow `ca` alone: `CA` by itself leaves them opaque at 1.0. The value is read straight
// from the parameters, without `applyCurrentExtGState`.
TEST(KVPDFGraphicState, ImagesTakeTheNonStrokingAlpha) {
    KVPDFGraphicState state;
    state.setExtGState({{"CA", 0.25f}});
    EXPECT_EQ(state.imageTransparency(), 1.0f);
    state.setExtGState({{"ca", 0.5f}, {"CA", 0.25f}});
    EXPECT_EQ(state.imageTransparency(), 0.5f);
}

// A clip to the whole page cuts nothing off, so `appendClipping` reports it as `PageRectangle` and
// leaves the list as it was. The match allows for rounding: a height short by 0.005 still counts
// as the page, one short by 0.02 does not.
TEST(KVPDFGraphicState, PageRectangleClipIsNotKept) {
    struct Case {
        const char* name;
        pf::PlatformPath path;
        bool isPage;
    };
    // This curve runs from one corner of the page to the opposite one, so its bounds are those of
    // the page. A test of bounds alone would take it for the page rectangle and lose a real clip.
    pf::PlatformPath curved;
    curved.moveTo({0, 0});
    curved.curveTo({612, 792}, {0, 0.004}, {612, 791.996});
    const Case cases[] = {
        {"re 0 0 612 792", rectanglePath(0, 0, 612, 792), true},
        {"height 791.995", rectanglePath(0, 0, 612, 791.995f), true},
        {"height 791.98", rectanglePath(0, 0, 612, 791.98f), false},
        {"moved by 0.02", rectanglePath(0.02f, 0, 612, 792), false},
        {"inner rectangle", rectanglePath(10, 10, 100, 100), false},
        {"a curve", curved, false},
        {"empty", pf::PlatformPath(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh state, so its list starts empty and the last check sees only this
        // clip.
        KVPDFGraphicState state = letterPage();
        EXPECT_EQ(state.isPathSameAsHintRectangle(c.path), c.isPage);
        const auto outcome = state.appendClipping(c.path);
        EXPECT_EQ(outcome == KVPDFGraphicState::ClippingOutcome::PageRectangle, c.isPage);
        // The empty path has to be kept like any other clip: clipping to nothing hides everything,
        // so dropping it would let hidden drawing show.
        EXPECT_EQ(state.clippingPaths().empty(), c.isPage);
    }
}

// Two paths are the same when they have equally many elements, of the same kinds, with points that
// agree within a small tolerance.
TEST(KVPDFGraphicState, PathComparisonLooksOnlyAtUsedPoints) {
    pf::PlatformPath a;
    a.moveTo({1, 1});
    a.curveTo({9, 9}, {3, 1}, {9, 7});
    a.closePath();
    pf::PlatformPath b = a;
    EXPECT_TRUE(KVPDFGraphicState::isBezierPath(a, b));
    // `curveTo` takes the end point first, but the associated points list both control points
    // before it. Only the first control point differs here: 0.009 off still matches, while 0.011
    // below does not.
    b.setAssociatedPoints(1, {pf::PointD{3, 1.009}, {9, 7}, {9, 9}});
    EXPECT_TRUE(KVPDFGraphicState::isBezierPath(a, b));
    b.setAssociatedPoints(1, {pf::PointD{3, 1.011}, {9, 7}, {9, 9}});
    EXPECT_FALSE(KVPDFGraphicState::isBezierPath(a, b));

    // Both paths go through the same two points, so only the kind of their second element tells
    // them apart.
    pf::PlatformPath lines;
    lines.moveTo({1, 1});
    lines.lineTo({9, 9});
    pf::PlatformPath moves;
    moves.moveTo({1, 1});
    moves.moveTo({9, 9});
    EXPECT_FALSE(KVPDFGraphicState::isBezierPath(lines, moves)); // kinds differ
    EXPECT_FALSE(KVPDFGraphicState::isBezierPath(lines, a));     // counts differ
}

TEST(KVPDFGraphicState, ClipsAreKeptInPageSpaceWithinTheirBound) {
    KVPDFGraphicState state = letterPage();
    // Shifting the matrix makes user space and page space differ, so the bounds below show which
    // one is stored: x 0 becomes 100.
    state.appendTransform(pf::AffineTransform::translation(100, 0));
    pf::PlatformPath evenOdd = rectanglePath(0, 0, 10, 10);
    evenOdd.setWindingRule(pf::WindingRule::EvenOdd);
    ASSERT_EQ(state.appendClipping(evenOdd), KVPDFGraphicState::ClippingOutcome::Added);
    EXPECT_EQ(state.clippingPaths()[0]->bounds(), pf::Rect(100, 0, 10, 10));
    EXPECT_EQ(state.clippingPaths()[0]->windingRule(), pf::WindingRule::EvenOdd);

    // The same clip again in page space is not added; with another rule it is.
    EXPECT_EQ(state.appendClipping(evenOdd), KVPDFGraphicState::ClippingOutcome::RepeatsLast);
    // The winding rule is part of the comparison, so the same rectangle under the default rule
    // counts as a second clip.
    EXPECT_EQ(state.appendClipping(rectanglePath(0, 0, 10, 10)),
              KVPDFGraphicState::ClippingOutcome::Added);

    // Two clips are in already, hence the start at 2. Widths of 12, 13 and so on make each
    // rectangle differ from the one before it, as a repeat would not be added and the list would
    // end short of its bound.
    for (int i = 2; i < KVPDFGraphicState::MaxClippingPaths; ++i)
        ASSERT_EQ(state.appendClipping(rectanglePath(0, 0, 10 + i, 10)),
                  KVPDFGraphicState::ClippingOutcome::Added);
    // This rectangle neither repeats the last clip nor covers the page, so the bound is the one
    // reason left to refuse it.
    EXPECT_EQ(state.appendClipping(rectanglePath(0, 0, 1, 1)),
              KVPDFGraphicState::ClippingOutcome::OverLimit);
    EXPECT_EQ(state.clippingPaths().size(), size_t(KVPDFGraphicState::MaxClippingPaths));

    // An array of 40 is refused by the return value and the list stays at its bound, while an
    // empty array is accepted and clears it.
    KVPDFGraphicState::ClippingPaths many(40, state.clippingPaths()[0]);
    EXPECT_FALSE(state.setClippingPathArray(many));
    EXPECT_EQ(state.clippingPaths().size(), size_t(KVPDFGraphicState::MaxClippingPaths));
    EXPECT_TRUE(state.setClippingPathArray({}));
    EXPECT_TRUE(state.clippingPaths().empty());
}

// The expected values follow the height of the text measured at right angles to its baseline: the
// size without its sign, times the matrix's determinant without its sign, divided by the length of
// (m11, m12). Stretched wide, that is 10 x 3 / 3 = 10, so width does not count. Slanted, it is 10
// x 1 / 1 = 10, although the slanted y axis itself is longer than 1. A missing matrix acts as the
// identity.
TEST(KVPDFGraphicState, FontScaleUnderFlipsAndScales) {
    struct Case {
        const char* name;
        std::optional<pf::AffineTransform> textMatrix;
        float fontSize;
        double scale;
    };
    // The sine and cosine of 45 degrees; with the signs used below they make a turn of 135 degrees
    // that scales nothing.
    const double turn = std::sqrt(0.5);
    const Case cases[] = {
        {"no text matrix", std::nullopt, 12, 12},
        {"identity", pf::AffineTransform{}, 12, 12},
        {"flipped", pf::AffineTransform(1, 0, 0, -1, 0, 0), 12, 12},
        {"scaled by two", pf::AffineTransform(2, 0, 0, 2, 0, 0), 12, 24},
        {"size in the matrix", pf::AffineTransform(12, 0, 0, -12, 40, 700), 1, 12},
        {"negative size", pf::AffineTransform{}, -12, 12},
        {"stretched wide", pf::AffineTransform(3, 0, 0, 1, 0, 0), 10, 10},
        {"slanted", pf::AffineTransform(1, 0, 0.5, 1, 0, 0), 10, 10},
        {"turned 135 degrees", pf::AffineTransform(-turn, turn, -turn, -turn, 0, 0), 10, 10},
        {"no baseline", pf::AffineTransform(0, 0, 0, 1, 0, 0), 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFGraphicState state;
        state.setTextMatrix(c.textMatrix);
        state.setFontSize(c.fontSize);
        EXPECT_NEAR_TOL(state.fontScale(), c.scale, 1e-9);
    }
}

TEST(KVPDFGraphicState, FontFallsBackOnTheSystemFont) {
    KVPDFGraphicState state;
    state.setFontSize(10);
    state.setFontName("DejaVuSans-Bold");
    EXPECT_EQ(state.font().fontName(), "DejaVuSans-Bold");
    EXPECT_EQ(state.font().pointSize(), 10.0);
    // The font has to be looked up again after a change of name, or the bold one from above would
    // come back. The fallback is compared by its file, with the system font asked for at the same
    // size.
    state.setFontName("NoSuchFontAnywhere");
    EXPECT_EQ(state.font().file(), pw::PdfFont::systemFontOfSize(10).file());
}
