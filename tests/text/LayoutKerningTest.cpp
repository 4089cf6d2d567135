// Text spaced character by character lands where its spacing puts it, whatever kerning the
// font's pairs would add: each caret of the laid-out line stands the glyph's own advance plus
// its space past the one before.
#include "tests/text/TextFixtures.h"

#include "text/ContainerTextLayout.h"
#include "text/LayoutKerning.h"
#include "text/plTextSystem.h"

#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Qt keeps letter spacing in 64ths of a pixel (here a point).
constexpr double SpacingStep = 1.0 / 64.0;

TEST(LayoutKerning, EachCharacterIsFollowedByItsSpaceAlone) {
    const pf::TextAttributes font = pwtest::dejaVu(100);
    const QString word = QStringLiteral("WAVE AVATAR To");
    // Pairs DejaVu Sans kerns: W-A, A-V, V-E, A-V, V-A, A-T, T-A, T-o.
    const struct {
        const char* name;
        std::vector<double> spaces;
    } cases[] = {
        {"none", std::vector<double>(14, 0.0)},
        {"even", std::vector<double>(14, 2.5)},
        {"pair kerns of the page", {-5.5, -6.4, 0, 0, 0, -6.4, -6.4, -7.7, -7.8, 0, 0, 0, -9, 0}},
        {"a pair kern of a pair the font does not kern", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -3, 0, 0, 0}},
    };
    QRawFont raw = QRawFont::fromFont(QFont(font.fontFamily));
    raw.setPixelSize(font.fontSize);
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(raw.glyphIndexesForString(word), QRawFont::UseDesignMetrics);
    ASSERT_EQ(advances.size(), word.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plTextSystem system;
        system.setContainerSize(pf::Size(4000, 400));
        system.setBezierPath(pf::PlatformPath::rect(pf::Rect(0, 0, 4000, 400)));
        system.layoutManager().setTextStorage(pw::spacedText(word, font, c.spaces));
        const auto& lines = static_cast<pw::ContainerTextLayout*>(
                                system.layoutManager().document().documentLayout())
                                ->lines();
        ASSERT_EQ(lines.size(), 1u);
        const QTextLine line = pw::ContainerTextLayout::textLine(lines[0]);
        for (int i = 0; i < word.size(); ++i)
            EXPECT_NEAR(line.cursorToX(i + 1) - line.cursorToX(i),
                        advances[i].x() + c.spaces[size_t(i)], SpacingStep)
                << "after character " << i;
    }
}

} // namespace
