// Text laid out inside shapes: line placement, overflow, the default text and pictures of text
// in a circle, a star and a rectangle.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/ContainerTextLayout.h"
#include "text/plTextSystem.h"

#include "platform/services/FontFallback.h"

#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct Layout {
    std::vector<pf::Rect> fragments;
    pw::TextRange range;
    bool overlap = false;
};

Layout layOut(plTextSystem& system, const pf::AttributedString& text, pf::Size size,
              std::optional<pf::PlatformPath> path) {
    system.layoutManager().setTextStorage(text);
    system.setContainerSize(size);
    if (path)
        system.setBezierPath(*path);
    else
        system.setBezierPath(std::nullopt);
    Layout layout;
    layout.range = system.layoutManager().glyphRangeForTextContainer(system.textContainer());
    layout.fragments = system.layoutManager().lineFragmentRects();
    layout.overlap = system.overlap();
    return layout;
}

pf::AttributedString lorem(double size) {
    return pf::AttributedString(pwtest::loremIpsum(), pwtest::dejaVu(size));
}

} // namespace

TEST(plTextSystem, LinesStackDownInsideThePath) {
    plTextSystem system;
    const pf::PlatformPath circle = pwtest::circlePath(300);
    const Layout layout = layOut(system, lorem(14), {300, 300}, circle);
    ASSERT_GT(layout.fragments.size(), 5u);
    EXPECT_EQ(layout.range, (pw::TextRange{0, int(pwtest::loremIpsum().size())}));
    EXPECT_FALSE(layout.overlap);
    for (size_t i = 0; i < layout.fragments.size(); ++i) {
        const pf::Rect& f = layout.fragments[i];
        SCOPED_TRACE(i);
        // Each fragment's left corners lie inside the circle; the next line starts at its bottom.
        EXPECT_TRUE(circle.containsPoint({f.origin.x, pf::minY(f)}));
        EXPECT_TRUE(circle.containsPoint({f.origin.x, pf::maxY(f)}));
        EXPECT_TRUE(circle.containsPoint({pf::maxX(f) - 0.5, pf::minY(f)}));
        if (i > 0) {
            EXPECT_NEAR_TOL(f.origin.y, pf::maxY(layout.fragments[i - 1]) + 0.1, 1e-3);
        }
    }
    // The line height of DejaVu Sans at 14 points, less the 0.2 the edges keep: design metrics
    // in points, whatever the screen's resolution.
    const double designLineHeight = 14.0 * (0.928 + 0.236);
    EXPECT_NEAR_TOL(layout.fragments[0].size.height, designLineHeight - 0.2, 0.05);
}

TEST(plTextSystem, TextThatDoesNotFitSetsOverlapAndIsCut) {
    plTextSystem system;
    const Layout full =
        layOut(system, lorem(14), {120, 60}, pf::PlatformPath::rect({0, 0, 120, 60}));
    EXPECT_TRUE(full.overlap);
    EXPECT_GT(full.range.length, 0);
    EXPECT_LT(full.range.length, pwtest::loremIpsum().size());
    for (const pf::Rect& f : full.fragments)
        EXPECT_LE(pf::maxY(f), 60.0f);
    // Drawn again unchanged, the kept layout still reports the overflow.
    const Layout again =
        layOut(system, lorem(14), {120, 60}, pf::PlatformPath::rect({0, 0, 120, 60}));
    EXPECT_TRUE(again.overlap);
    EXPECT_EQ(again.range, full.range);

    // A new path clears the flag; text that fits leaves it clear.
    const Layout small =
        layOut(system, pf::AttributedString(QStringLiteral("Fits"), pwtest::dejaVu(14)), {120, 60},
               pf::PlatformPath::rect({0, 0, 120, 60}));
    EXPECT_FALSE(small.overlap);
    EXPECT_EQ(small.range.length, 4);

    // Empty text lays nothing out and does not overflow, even in an empty path.
    const Layout none = layOut(system, pf::AttributedString(), {120, 60}, pf::PlatformPath());
    EXPECT_FALSE(none.overlap);
    EXPECT_TRUE(none.fragments.empty());
    EXPECT_EQ(layOut(system, lorem(14), {120, 60}, pf::PlatformPath()).range.length, 0);
}

TEST(plTextSystem, WithoutPathWrapsInTheContainerWithPadding) {
    plTextSystem system;
    const Layout layout = layOut(system, lorem(12), {200, 1000}, std::nullopt);
    ASSERT_GT(layout.fragments.size(), 3u);
    EXPECT_EQ(layout.fragments[0], pf::Rect(0, 0, 200, layout.fragments[0].size.height));
    EXPECT_FALSE(layout.overlap);
    // Every line's glyphs keep the padding from the fragment's ends.
    QTextDocument& document = system.layoutManager().document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            EXPECT_NEAR_TOL(line.x(), pw::TextContainer::DefaultLineFragmentPadding, 1.0 / 64);
            EXPECT_LE(line.naturalTextWidth(), 190.0 + 1e-6);
        }
}

// Paragraphs start new lines, keep their alignment and add their line spacing; a kern widens
// each character by exactly its amount, in points.
TEST(plTextSystem, ParagraphAttributesAndKern) {
    plTextSystem system;
    pf::TextAttributes centred = pwtest::dejaVu(20);
    centred.alignment = pf::TextAlignment::Center;
    centred.lineSpacing = 7.0;
    pf::AttributedString text(QStringLiteral("Hi\n"), pwtest::dejaVu(20));
    text.append(QStringLiteral("Hi"), centred);
    const Layout layout = layOut(system, text, {300, 300}, std::nullopt);
    ASSERT_EQ(layout.fragments.size(), 2u);
    EXPECT_NEAR_TOL(layout.fragments[1].size.height - layout.fragments[0].size.height, 7.0, 1e-3);

    QTextDocument& document = system.layoutManager().document();
    const QTextLine left = document.begin().layout()->lineAt(0);
    const QTextLine middle = document.begin().next().layout()->lineAt(0);
    EXPECT_NEAR_TOL(left.cursorToX(0), 5.0, 1.0 / 64);
    EXPECT_NEAR_TOL(middle.cursorToX(0), 5.0 + (290.0 - middle.naturalTextWidth()) / 2.0, 0.1);

    pf::TextAttributes kerned = pwtest::dejaVu(20);
    kerned.kern = 3.0;
    const double plain = [&] {
        layOut(system, pf::AttributedString(QStringLiteral("MMMM"), pwtest::dejaVu(20)), {300, 300},
               std::nullopt);
        return system.layoutManager().document().begin().layout()->lineAt(0).naturalTextWidth();
    }();
    layOut(system, pf::AttributedString(QStringLiteral("MMMM"), kerned), {300, 300}, std::nullopt);
    const double wide =
        system.layoutManager().document().begin().layout()->lineAt(0).naturalTextWidth();
    EXPECT_NEAR_TOL(wide - plain, 4 * 3.0, 1.0 / 32);
}

// An editor over its own document with the same layout class breaks lines exactly as the
// drawing does.
TEST(plTextSystem, AnotherDocumentWithTheSameLayoutBreaksAlike) {
    plTextSystem system;
    const pf::PlatformPath star = pwtest::starPath(260);
    const pf::AttributedString text = lorem(13);
    layOut(system, text, {260, 260}, star);
    const std::vector<pf::Rect> drawn = system.layoutManager().lineFragmentRects();

    plBezierTextContainer container;
    container.setContainerSize({260, 260});
    container.setBezierPath(star);
    QTextDocument document;
    auto* layout = new pw::ContainerTextLayout(&document);
    document.setDocumentLayout(layout);
    layout->setTextContainer(&container);
    text.toTextDocument(document, pw::ContainerTextLayout::layoutFontScale());
    const auto& theirs =
        static_cast<pw::ContainerTextLayout*>(system.layoutManager().document().documentLayout())
            ->lines();
    ASSERT_EQ(layout->lines().size(), drawn.size());
    ASSERT_EQ(theirs.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout->lines()[i].fragment, drawn[i]);
        const QTextLine mine = pw::ContainerTextLayout::textLine(layout->lines()[i]);
        const QTextLine drawnLine = pw::ContainerTextLayout::textLine(theirs[i]);
        EXPECT_EQ(mine.textStart(), drawnLine.textStart());
        EXPECT_EQ(mine.textLength(), drawnLine.textLength());
    }
    EXPECT_EQ(layout->laidOutLength(),
              system.layoutManager().glyphRangeForTextContainer(system.textContainer()).length);
    // Hit testing finds the text under a point of the first line.
    const pf::Rect first = layout->lines()[0].fragment;
    EXPECT_EQ(layout->hitTest(QPointF(first.origin.x + 1, pf::midY(first)), Qt::ExactHit), 0);
    EXPECT_EQ(layout->hitTest(QPointF(-50, -50), Qt::ExactHit), -1);
}

// An underline is drawn under its run's glyphs, in the run's colour, below the baseline.
TEST(plTextSystem, UnderlinedRunsAreDrawnWithTheirLine) {
    auto inkBelowBaseline = [](bool underline) {
        pf::TextAttributes attributes = pwtest::dejaVu(20);
        attributes.underline = underline;
        pwtest::DocumentCanvas canvas(200, 60);
        plTextSystem system;
        system.setContainerSize({200, 60});
        system.setBezierPath(pf::PlatformPath::rect({0, 0, 200, 60}));
        system.drawText(canvas.context(), pf::AttributedString(QStringLiteral("ooo"), attributes));
        // The baseline lies at 0.1 + 20 * 0.928; DejaVu's underline hangs from 0.4 below it
        // and is 0.9 thick.
        int inked = 0;
        for (int y = 18; y < 22; ++y)
            for (int x = 0; x < 200; ++x)
                inked += canvas.pixel(x, y) != 0xffffffffu;
        return inked;
    };
    // Three "o" are some 40 wide: the line adds a full row of that width at least.
    EXPECT_GT(inkBelowBaseline(true) - inkBelowBaseline(false), 30);
}

TEST(plTextSystem, DefaultTextIsLoremIpsumAt24Points) {
    const pf::AttributedString text = plTextSystem::defaultText();
    EXPECT_EQ(text.string(), QStringLiteral("Lorem ipsum"));
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].attributes.fontSize, 24.0);
    // fontconfig's stand-in where "Gill Sans" is missing, never Qt's own guess.
    EXPECT_EQ(text.runs()[0].attributes.fontFamily,
              pf::fontFamilyMatching(QStringLiteral("Gill Sans")));
}
