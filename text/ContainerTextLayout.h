// ContainerTextLayout: lays a Qt text document out line by line into a text container.
#pragma once

#include "platform/graphics/Rect.h"

#include <QAbstractTextDocumentLayout>
#include <QRawFont>
#include <QTextBlock>

#include <optional>
#include <utility>
#include <vector>

class QTextLine;

namespace pw {

class TextContainer;

// The document layout behind every text drawn inside a shape or a box, and the one an editor
// installs in its document, so both break lines alike. Each line is laid out by Qt into the
// fragment the container answers for it: the proposal spans the container's width at the
// line's top, as tall as the fonts of the glyphs that end up on the line (plus the paragraph's
// line spacing); the glyphs sit `lineFragmentPadding` in from the fragment's ends, placed
// between them by the paragraph's alignment (a line wider than that room starts at its left
// end), with the first baseline one ascent below its top, and the next line is proposed at its
// bottom. When the container has no room for a line, the layout ends: that line and the text
// after it are not placed, and the container hears of it on every use of that layout.
//
// Font sizes are expected in the document as layoutFontScale() times points (see there), so
// that Qt's device pixels are points, times unitsPerPoint() (see there). The layout is made on
// first use after a change of the document or the container (invalidate).
class ContainerTextLayout final : public QAbstractTextDocumentLayout {
public:
    struct Line {
        QTextBlock block;
        int lineNumber = 0; // within the block's layout
        pf::Rect fragment;  // container coordinates, padding included
        friend bool operator==(const Line&, const Line&) = default;
    };

    // Owned by `document` once installed there (QTextDocument::setDocumentLayout).
    explicit ContainerTextLayout(QTextDocument* document);

    // The factor by which point sizes must be multiplied to give Qt's font sizes here. Qt
    // turns point sizes into pixels at its default resolution, and it scales absolute letter
    // spacing by that resolution over itself in whole numbers, so laying out at any other
    // resolution (72 dpi, say) would lose the kern. Sizes of 72 / resolution points make a
    // pixel one point with the letter spacing intact. Read it when filling a document: it
    // follows the screen's logical resolution.
    static double layoutFontScale();

    // Qt gives every font a whole number of pixels, so a font of 6.667 points laid out with a
    // pixel to the point would be laid out, and drawn, at 7. A document whose sizes are not all
    // whole points is laid out in finer units: its sizes and kern enter the document times
    // this number (AttributedString::toTextDocument), and Qt's lines, glyph positions and
    // fonts are in these units (textLine, toPoints, fontInPoints turn them back). Everything
    // else this class takes and gives is in points. 1 (a pixel to the point) by default.
    void setUnitsPerPoint(double units);
    double unitsPerPoint() const { return _unitsPerPoint; }
    // The units per point that keep every size of a text whose largest size is `largest`
    // points: 1 when `whole` (all sizes whole points), else 64 (sizes kept within 1/128
    // point), fewer for very large sizes so that fonts stay within the font engine's range.
    static double unitsPerPointFor(bool whole, double largest);
    // A point in layout units, or a font laid out in them, in points.
    QPointF toPoints(const QPointF& laidOut) const { return laidOut / _unitsPerPoint; }
    QRawFont fontInPoints(const QRawFont& laidOut) const;

    // The container lines are laid into; nullptr lays out nothing.
    void setTextContainer(TextContainer* container);
    TextContainer* textContainer() const { return _container; }
    // Drops the layout; the next query makes it again.
    void invalidate();

    // The placed lines in text order.
    const std::vector<Line>& lines() const;
    // The document positions [0, n) whose glyphs were placed.
    int laidOutLength() const;
    // True when the container had no room for a line of the text.
    bool ranOutOfRoom() const;
    // The glyphs' own line of `line` (valid while the document is unchanged), in layout
    // units.
    static QTextLine textLine(const Line& line);
    // The box that holds the placed lines of a rectangular container: the widest line's text
    // plus `padding` and the last fragment's bottom, rounded up, with the room the narrowing
    // of a rectangular outline takes (0.1 in from the left and the top, whole-unit scan steps
    // at the right). A box of this size lays the same lines out again.
    pf::Size fittingBoxSize(float padding) const;
    // Where the first placed line's baseline starts (container coordinates); none without a
    // placed line.
    std::optional<pf::Point> firstBaselineOrigin() const;

    // --- QAbstractTextDocumentLayout, for an editor over the document. ---
    // Draws the placed lines in their formats, and the cursor when it lies in placed text.
    void draw(QPainter* painter, const PaintContext& context) override;
    // The position nearest to `point` on the nearest placed line; -1 for an exact hit outside
    // every fragment.
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    // The container's size.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    // The union of the block's placed fragments; empty for a block that was not placed.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Makes the layout when stale; tells the container when the layout ran out of room.
    void ensureLayout() const;
    void makeLayout() const;
    // Lays one block's lines from `y` on; false when the container ran out of room.
    bool layoutBlock(const QTextBlock& block, QTextLayout& layout, double& y) const;
    // Lays one line into the container's fragment at `y`; nothing when there is no room.
    std::optional<pf::Rect> placeLine(QTextLine& line, double y, double lineSpacing) const;

    TextContainer* _container = nullptr; // not owned
    double _unitsPerPoint = 1.0;
    // Fonts of the layout in points, made once per layout (fontInPoints).
    mutable std::vector<std::pair<QRawFont, QRawFont>> _fontsInPoints;
    mutable std::vector<Line> _lines;
    mutable int _laidOutLength = 0;
    mutable bool _ranOutOfRoom = false; // the container answered no room for a line
    mutable bool _valid = false;
};

} // namespace pw
