// Paragraph alignment of fill text: where each line's glyphs sit inside its line fragment, in a
// rectangle, in an oval whose lines narrow towards the top and bottom, and in a box too narrow
// for one glyph, alike when drawn, converted to outlines and laid out by the in-place editor.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/ContainerTextLayout.h"
#include "text/plTextExtractBezierPath.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using pf::TextAlignment;

constexpr float Padding = pw::TextContainer::DefaultLineFragmentPadding;
// Ink is measured from glyph outlines or pixels: a glyph's side bearing and antialiasing keep it
// this close to the place its advance was put.
constexpr double Tolerance = 2.0;

struct Shape {
    const char* name;
    pf::Size size;
    pf::PlatformPath path;
    QString text;
    bool overflows; // every line's glyph is wider than the line's room
};

std::vector<Shape> shapes() {
    const QString lorem = pwtest::loremIpsum().left(200);
    return {{"rectangle", {220, 160}, pf::PlatformPath::rect({0, 0, 220, 160}), lorem, false},
            {"oval", {220, 220}, pwtest::circlePath(220), lorem, false},
            {"narrow box", {16, 120}, pf::PlatformPath::rect({0, 0, 16, 120}),
             QStringLiteral("WWW"), true}};
}

pf::AttributedString alignedText(const Shape& shape, TextAlignment alignment) {
    pf::TextAttributes attributes = pwtest::dejaVu(12);
    attributes.alignment = alignment;
    return pf::AttributedString(shape.text, attributes);
}

struct Ink {
    double left = 0.0;
    double right = 0.0;
};
using InkOfLine = std::function<std::optional<Ink>(pf::Rect fragment)>;

// The glyph outlines whose middle lies on the fragment's rows.
std::optional<Ink> outlineInk(const std::vector<plLayoutManager::GlyphPath>& glyphs,
                              pf::Rect fragment) {
    std::optional<Ink> ink;
    for (const plLayoutManager::GlyphPath& glyph : glyphs) {
        const pf::Rect b = glyph.path.bounds();
        if (pf::midY(b) < pf::minY(fragment) || pf::midY(b) > pf::maxY(fragment))
            continue;
        ink = ink ? Ink{std::min(ink->left, double(pf::minX(b))),
                        std::max(ink->right, double(pf::maxX(b)))}
                  : Ink{pf::minX(b), pf::maxX(b)};
    }
    return ink;
}

// The dark pixels on the fragment's inner rows (a pixel is one unit).
std::optional<Ink> pixelInk(const QImage& image, pf::Rect fragment) {
    std::optional<Ink> ink;
    for (int y = int(pf::minY(fragment)) + 1; y < int(pf::maxY(fragment)); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            ink = ink ? Ink{std::min(ink->left, double(x)), std::max(ink->right, x + 1.0)}
                      : Ink{double(x), x + 1.0};
        }
    return ink;
}

// Every placed line's ink lies where its alignment puts it between the fragment's padded ends;
// a justified paragraph's last line and a line too wide for its room (a glyph that cannot be
// broken, near the oval's top) start at the left end.
void expectPlacement(const Shape& shape, TextAlignment alignment,
                     const std::vector<pf::Rect>& fragments, const InkOfLine& inkOf) {
    ASSERT_FALSE(fragments.empty());
    double largestSlack = 0.0;
    for (size_t i = 0; i < fragments.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const double start = pf::minX(fragments[i]) + Padding;
        const double end = pf::maxX(fragments[i]) - Padding;
        const std::optional<Ink> ink = inkOf(fragments[i]);
        ASSERT_TRUE(ink);
        const bool last = i + 1 == fragments.size();
        const double slack = (end - start) - (ink->right - ink->left);
        const bool overflowing = slack < Tolerance;
        EXPECT_TRUE(overflowing || !shape.overflows);
        TextAlignment placed = alignment;
        if (overflowing || (alignment == TextAlignment::Justified && last))
            placed = TextAlignment::Left;
        largestSlack = std::max(largestSlack, slack);
        switch (placed) {
        case TextAlignment::Left:
            EXPECT_NEAR(ink->left, start, Tolerance);
            break;
        case TextAlignment::Right:
            EXPECT_NEAR(ink->right, end, Tolerance);
            break;
        case TextAlignment::Center:
            EXPECT_NEAR((ink->left + ink->right) / 2.0, (start + end) / 2.0, Tolerance);
            break;
        case TextAlignment::Justified:
            EXPECT_NEAR(ink->left, start, Tolerance);
            EXPECT_NEAR(ink->right, end, Tolerance);
            break;
        case TextAlignment::Natural:
            break;
        }
    }
    // Lines with room to spare, or the placements could not be told apart.
    if (!shape.overflows) {
        EXPECT_GT(largestSlack, 10.0);
    }
}

const TextAlignment Alignments[] = {TextAlignment::Left, TextAlignment::Center,
                                    TextAlignment::Right, TextAlignment::Justified};

} // namespace

TEST(FillTextAlignment, DrawnGlyphsSitWhereTheAlignmentPutsThem) {
    for (const Shape& shape : shapes())
        for (TextAlignment alignment : Alignments) {
            SCOPED_TRACE(testing::Message() << shape.name << ", alignment " << int(alignment));
            plTextSystem system;
            system.setContainerSize(shape.size);
            system.setBezierPath(shape.path);
            pwtest::DocumentCanvas canvas(int(shape.size.width), int(shape.size.height));
            system.drawText(canvas.context(), alignedText(shape, alignment));
            const QImage image = canvas.image();
            expectPlacement(shape, alignment, system.layoutManager().lineFragmentRects(),
                            [&](pf::Rect fragment) { return pixelInk(image, fragment); });
        }
}

TEST(FillTextAlignment, OutlinesSitWhereTheAlignmentPutsThem) {
    for (const Shape& shape : shapes())
        for (TextAlignment alignment : Alignments) {
            SCOPED_TRACE(testing::Message() << shape.name << ", alignment " << int(alignment));
            plTextExtractBezierPath converter;
            converter.layoutManager().setTextStorage(alignedText(shape, alignment));
            converter.setContainerSize(shape.size);
            converter.setBezierPath(shape.path);
            converter.drawText();
            const std::vector<plLayoutManager::GlyphPath>& glyphs = converter.paths();
            expectPlacement(shape, alignment, converter.layoutManager().lineFragmentRects(),
                            [&](pf::Rect fragment) { return outlineInk(glyphs, fragment); });
        }
}

// The editor's caret and hits follow its own layout: each of its lines starts where the
// drawing's does.
TEST(FillTextAlignment, TheEditorPlacesLinesAsTheDrawing) {
    for (const Shape& shape : shapes())
        for (TextAlignment alignment : Alignments) {
            SCOPED_TRACE(testing::Message() << shape.name << ", alignment " << int(alignment));
            plTextSystem system;
            system.setContainerSize(shape.size);
            system.setBezierPath(shape.path);
            plTextView view(system);
            view.setAttributedString(alignedText(shape, alignment));
            const auto& editing =
                static_cast<pw::ContainerTextLayout*>(view.document()->documentLayout())->lines();
            system.layoutManager().setTextStorage(view.attributedString());
            const auto& drawing = static_cast<pw::ContainerTextLayout*>(
                                      system.layoutManager().document().documentLayout())
                                      ->lines();
            ASSERT_EQ(editing.size(), drawing.size());
            for (size_t i = 0; i < drawing.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "line " << i);
                const QTextLine mine = pw::ContainerTextLayout::textLine(editing[i]);
                const QTextLine drawn = pw::ContainerTextLayout::textLine(drawing[i]);
                EXPECT_EQ(mine.textStart(), drawn.textStart());
                EXPECT_DOUBLE_EQ(mine.cursorToX(mine.textStart()), drawn.cursorToX(drawn.textStart()));
            }
        }
}

// The four alignments side by side in ovals and rectangles, for a person to look at.
TEST(FillTextAlignment, Picture) {
    const int cell = 230;
    QImage picture(4 * cell, 2 * cell, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int column = 0;
    for (TextAlignment alignment : Alignments) {
        int row = 0;
        for (const Shape& shape : shapes()) {
            if (shape.overflows)
                continue;
            pwtest::DocumentCanvas canvas(int(shape.size.width), int(shape.size.height));
            canvas.context().setFillColor(pf::Color(0.93f, 0.95f, 1.0f, 1.0f));
            canvas.context().fill(shape.path);
            plTextSystem system;
            system.setContainerSize(shape.size);
            system.setBezierPath(shape.path);
            system.drawText(canvas.context(), alignedText(shape, alignment));
            painter.drawImage(column * cell + 5, row * cell + 5, canvas.image());
            ++row;
        }
        ++column;
    }
    painter.end();
    ASSERT_TRUE(
        picture.save(QString::fromStdString(pwtest::outputPath("fill-text-alignment.png"))));
}
