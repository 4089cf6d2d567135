// Glyph outlines of laid-out text: places, colours, what is left out, and equality with the
// drawn text.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/plTextExtractBezierPath.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Turns laid-out text into coloured glyph outlines and checks their places, colours and number,
// and finally their pixels against text drawn by plTextSystem. Each test hands its own converter
// to extract, which sets the text, container size and path before drawText, because paths() is
// read only once that run has filled it. The result is a reference into the converter, so the
// converter must outlive it, and a test that compares two texts needs two converters.
const std::vector<plLayoutManager::GlyphPath>& extract(plTextExtractBezierPath& converter,
                                                       const pf::AttributedString& text,
                                                       pf::Size size,
                                                       const pf::PlatformPath& path) {
    converter.layoutManager().setTextStorage(text);
    converter.setContainerSize(size);
    converter.setBezierPath(path);
    converter.drawText();
    return converter.paths();
}

// Built once and shared by the tests; it has the same 400 by 100 extent as the container size they
// pass, ample for their few letters on one line.
const pf::PlatformPath& wideBox() {
    static const pf::PlatformPath box = pf::PlatformPath::rect({0, 0, 400, 100});
    return box;
}

} // namespace

// The space has no outline but still advances: B sits where it sits after "A ", one space's
// advance right of where it sits after "A".
TEST(plTextExtractBezierPath, ASpaceAddsNoOutlineButAdvances) {
    plTextExtractBezierPath spaced;
    const auto& outlines =
        extract(spaced, pf::AttributedString(QStringLiteral("A B"), pwtest::dejaVu(24)), {400, 100},
                wideBox());
    ASSERT_EQ(outlines.size(), 2u);
    plTextExtractBezierPath close;
    const auto& closed =
        extract(close, pf::AttributedString(QStringLiteral("AB"), pwtest::dejaVu(24)), {400, 100},
                wideBox());
    ASSERT_EQ(closed.size(), 2u);
    // 24 * 0.318 is about 7.63 points. Index 1 is B in both results, as the space takes no entry
    // in the spaced one.
    const double spaceAdvance = 24.0 * 0.318; // DejaVu Sans: 318 units of 1000
    EXPECT_NEAR_TOL(outlines[1].path.bounds().origin.x - closed[1].path.bounds().origin.x,
                    spaceAdvance, 0.6);
    // A comes before the space, so its bounds must match exactly, without a tolerance.
    EXPECT_EQ(outlines[0].path.bounds(), closed[0].path.bounds());
    // The glyphs hang from the first baseline, one ascent below the fragment's top (y down).
    EXPECT_NEAR_TOL(pf::maxY(outlines[0].path.bounds()), 0.1 + 24.0 * 0.928, 0.1);
}

TEST(plTextExtractBezierPath, EachRunKeepsItsColourInTextOrder) {
    const pf::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    pf::AttributedString text(QStringLiteral("ab"), pwtest::dejaVu(20, red));
    text.append(QStringLiteral("cd"), pwtest::dejaVu(20, blue));
    plTextExtractBezierPath converter;
    const auto& outlines = extract(converter, text, {400, 100}, wideBox());
    ASSERT_EQ(outlines.size(), 4u);
    const pf::Color expected[] = {red, red, blue, blue};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(outlines[i].color, expected[i]) << i;
        // The first outline has no predecessor. For the others a strictly growing left edge shows
        // that the list follows the text along the line.
        if (i > 0) {
            EXPECT_GT(outlines[i].path.bounds().origin.x, outlines[i - 1].path.bounds().origin.x);
        }
    }
}

TEST(plTextExtractBezierPath, ARaisedRunIsOutlinedAboveTheBaseline) {
    pf::TextAttributes raised = pwtest::dejaVu(20);
    raised.baselineOffset = 6.0;
    pf::AttributedString text(QStringLiteral("x"), pwtest::dejaVu(20));
    text.append(QStringLiteral("x"), raised);
    plTextExtractBezierPath converter;
    const auto& outlines = extract(converter, text, {400, 100}, wideBox());
    ASSERT_EQ(outlines.size(), 2u);
    // With y down the raised letter has the smaller y, so first minus second gives +6. Using the
    // same letter twice leaves the offset as the only difference in height.
    EXPECT_NEAR_TOL(outlines[0].path.bounds().origin.y - outlines[1].path.bounds().origin.y, 6.0,
                    1e-4);
}

TEST(plTextExtractBezierPath, TextThatDoesNotFitGivesOutlinesOnlyForWhatFits) {
    plTextExtractBezierPath converter;
    // No two letters here form a ligature, so each shown letter has its own outline.
    const pf::AttributedString text(QStringLiteral("one two three four nine ten six"),
                                    pwtest::dejaVu(20));
    // A line at 20 points is about 23.3 high (20 * 1.164), so at most two lines fit into 50 and
    // the rest of the text must be cut.
    const auto& outlines =
        extract(converter, text, {100, 50}, pf::PlatformPath::rect({0, 0, 100, 50}));
    EXPECT_TRUE(converter.overlap());
    const pw::TextRange placed =
        converter.layoutManager().glyphRangeForTextContainer(converter.textContainer());
    const QString shown = text.string().left(placed.length);
    EXPECT_LT(placed.length, text.length());
    // Spaces within the placed part count towards its length but have no outline: if "one two "
    // were placed, 8 characters less 2 spaces would leave 6 outlines.
    EXPECT_EQ(int(outlines.size()), int(shown.size() - shown.count(QLatin1Char(' '))));
}

// Filling every outline in its colour gives the very pixels the text drawing gives, and the
// conversion itself draws nothing.
TEST(plTextExtractBezierPath, FilledOutlinesEqualTheDrawnText) {
    pf::AttributedString text(pwtest::loremIpsum().left(90),
                              pwtest::dejaVu(15, pf::Color(0.2f, 0.3f, 0.8f, 1)));
    text.append(pwtest::loremIpsum().mid(90, 60),
                pwtest::dejaVu(19, pf::Color(0.8f, 0.1f, 0.1f, 1)));
    const pf::PlatformPath circle = pwtest::circlePath(240);

    pwtest::DocumentCanvas drawn(240, 240);
    plTextSystem system;
    system.setContainerSize({240, 240});
    system.setBezierPath(circle);
    system.drawText(drawn.context(), text);

    pwtest::DocumentCanvas filled(240, 240);
    plTextExtractBezierPath converter;
    {
        // Makes the blank canvas the current context during the conversion, so anything drawn to
        // the current context would land on it and show in the comparison below.
        pf::GraphicsContext::CurrentContextScope scope(&filled.context());
        extract(converter, text, {240, 240}, circle);
    }
    ASSERT_GT(converter.paths().size(), 50u);
    // Has to come before the fills, while the canvas should still equal a fresh one.
    EXPECT_EQ(filled.image(), pwtest::DocumentCanvas(240, 240).image()) << "the conversion drew";
    for (const auto& outline : converter.paths()) {
        filled.context().setFillColor(outline.color);
        filled.context().fill(outline.path);
    }
    const QImage picture = filled.image();
    // Saved before the comparison, so the picture is there to look at when the pixels differ.
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("text-outlines.png"))));
    EXPECT_EQ(picture, drawn.image());
}
