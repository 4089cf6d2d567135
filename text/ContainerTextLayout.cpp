// Line-by-line layout of a text document into a text container.
#include "text/ContainerTextLayout.h"

#include "text/TextContainer.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Qt's resolution for point sizes: the primary screen's logical one (96 off screen). Exported
// by Qt Gui; the public API gives it only rounded through a font.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace pw {

namespace {

// A line is proposed again, taller, when the glyphs that fit turn out to need more height than
// the proposal had; heights only grow, so a few rounds settle every mix of fonts.
constexpr int MaxProposals = 4;

// A path container keeps a tenth of a unit off the top and the bottom of each band; a fragment
// shorter than its line by more than that was cut by the bottom of the container, and a line
// shown there would be cut in half: it does not fit.
constexpr double BandEdgeAllowance = 0.25;

double lineHeight(const QTextLine& line) {
    return line.ascent() + line.descent() + line.leading();
}

double paragraphLineSpacing(const QTextBlockFormat& format) {
    if (format.lineHeightType() != QTextBlockFormat::LineDistanceHeight)
        return 0.0;
    return std::max(0.0, format.lineHeight());
}

QTextOption paragraphOption(const QTextDocument& document, const QTextBlock& block) {
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    option.setAlignment(block.blockFormat().alignment());
    option.setTextDirection(block.textDirection());
    return option;
}

// Right, centred and natural right-to-left alignment move a line's text left by what it lacks
// of the line's width, so a glyph wider than a narrow line (one that cannot be broken) would
// start before the line, outside the shape. Such a line starts where the line starts instead;
// everything placed through the line (drawing, carets, hits) follows its position.
void keepAlignedTextInsideLine(QTextLine& line) {
    const double overhang = line.x() - line.naturalTextRect().left();
    if (overhang > 0.0)
        line.setPosition(QPointF(line.x() + overhang, line.y()));
}

QRectF qtRect(const pf::Rect& r) {
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

} // namespace

ContainerTextLayout::ContainerTextLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document) {}

double ContainerTextLayout::layoutFontScale() {
    return 72.0 / qt_defaultDpiY();
}

void ContainerTextLayout::setUnitsPerPoint(double units) {
    if (!(units > 0.0) || units == _unitsPerPoint)
        return;
    _unitsPerPoint = units;
    invalidate();
}

double ContainerTextLayout::unitsPerPointFor(bool whole, double largest) {
    // FreeType takes sizes up to 0xFFFF pixels; this stays well below.
    constexpr double LargestLaidOutSize = 16384.0;
    double units = whole ? 1.0 : 64.0;
    while (units > 1.0 && largest * units > LargestLaidOutSize)
        units /= 2.0;
    return units;
}

QRawFont ContainerTextLayout::fontInPoints(const QRawFont& laidOut) const {
    if (_unitsPerPoint == 1.0)
        return laidOut;
    for (const auto& [font, inPoints] : _fontsInPoints)
        if (font == laidOut)
            return inPoints;
    QRawFont inPoints = laidOut;
    inPoints.setPixelSize(laidOut.pixelSize() / _unitsPerPoint);
    _fontsInPoints.emplace_back(laidOut, inPoints);
    return inPoints;
}

void ContainerTextLayout::setTextContainer(TextContainer* container) {
    _container = container;
    invalidate();
}

void ContainerTextLayout::invalidate() {
    _valid = false;
}

const std::vector<ContainerTextLayout::Line>& ContainerTextLayout::lines() const {
    ensureLayout();
    return _lines;
}

int ContainerTextLayout::laidOutLength() const {
    ensureLayout();
    return _laidOutLength;
}

bool ContainerTextLayout::ranOutOfRoom() const {
    ensureLayout();
    return _ranOutOfRoom;
}

QTextLine ContainerTextLayout::textLine(const Line& line) {
    return line.block.layout()->lineAt(line.lineNumber);
}

pf::Size ContainerTextLayout::fittingBoxSize(float padding) const {
    // Room a rectangular outline's narrowing takes from a line: 0.1 in from the left, and up to
    // 1.1 from the right where its scan steps in whole units.
    constexpr float NarrowingSlack = 2.0f;
    double right = 0.0, bottom = 0.0;
    for (const Line& line : lines()) {
        const QTextLine text = textLine(line);
        right = std::max(right, (text.x() + text.naturalTextWidth()) / _unitsPerPoint + padding);
        bottom = std::max(bottom, double(pf::maxY(line.fragment)));
    }
    return {float(std::ceil(right)) + NarrowingSlack, float(std::ceil(bottom)) + 1.0f};
}

std::optional<pf::Point> ContainerTextLayout::firstBaselineOrigin() const {
    const std::vector<Line>& placed = lines();
    if (placed.empty())
        return std::nullopt;
    const QTextLine first = textLine(placed.front());
    return pf::Point(float(first.naturalTextRect().left() / _unitsPerPoint),
                     float((first.y() + first.ascent()) / _unitsPerPoint));
}

void ContainerTextLayout::documentChanged(int, int, int) {
    invalidate();
    Q_EMIT update();
}

void ContainerTextLayout::ensureLayout() const {
    if (!_valid)
        makeLayout();
    if (_ranOutOfRoom && _container)
        _container->layoutRanOutOfRoom();
}

void ContainerTextLayout::makeLayout() const {
    _valid = true;
    _lines.clear();
    _fontsInPoints.clear();
    _laidOutLength = 0;
    _ranOutOfRoom = false;
    const QTextDocument& doc = *document();
    const bool anything = _container && !doc.isEmpty();
    double y = 0.0;
    bool room = anything;
    // Every block's layout is redone, so that no line of an earlier layout stays behind.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout& layout = *block.layout();
        layout.setTextOption(paragraphOption(doc, block));
        layout.beginLayout();
        if (room)
            room = layoutBlock(block, layout, y);
        layout.endLayout();
    }
    _ranOutOfRoom = anything && !room;
}

bool ContainerTextLayout::layoutBlock(const QTextBlock& block, QTextLayout& layout,
                                      double& y) const {
    const double spacing = paragraphLineSpacing(block.blockFormat());
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            return true;
        const std::optional<pf::Rect> fragment = placeLine(line, y, spacing);
        if (!fragment)
            return false;
        _lines.push_back({block, line.lineNumber(), *fragment});
        _laidOutLength = block.position() + line.textStart() + line.textLength();
        y = pf::maxY(*fragment);
    }
}

std::optional<pf::Rect> ContainerTextLayout::placeLine(QTextLine& line, double y,
                                                       double lineSpacing) const {
    const float padding = _container->lineFragmentPadding();
    const float width = _container->containerSize().width;
    // The first proposal is as tall as the line's first character needs.
    line.setNumColumns(1);
    const double units = _unitsPerPoint;
    double height = lineHeight(line) / units + lineSpacing;
    for (int round = 1;; ++round) {
        const pf::Rect proposed(0.0f, float(y), width, float(height));
        const pf::Rect fragment = _container->lineFragmentRectForProposedRect(
            proposed, LineSweepDirection::Right, LineMovementDirection::Down, nullptr);
        if (pf::isEmpty(fragment))
            return std::nullopt;
        line.setLineWidth(std::max(0.0, double(fragment.size.width) - 2.0 * padding) * units);
        const double needed = lineHeight(line) / units + lineSpacing;
        if (needed <= height || round == MaxProposals) {
            if (double(fragment.size.height) + BandEdgeAllowance < std::min(needed, height))
                return std::nullopt;
            line.setPosition(QPointF(fragment.origin.x + padding, fragment.origin.y) * units);
            keepAlignedTextInsideLine(line);
            return fragment;
        }
        height = needed;
    }
}

void ContainerTextLayout::draw(QPainter* painter, const PaintContext& context) {
    painter->save();
    painter->scale(1.0 / _unitsPerPoint, 1.0 / _unitsPerPoint);
    bool cursorDrawn = false;
    for (const Line& line : lines()) {
        const QTextLine text = textLine(line);
        text.draw(painter, QPointF());
        const int cursor = context.cursorPosition - line.block.position();
        if (!cursorDrawn && cursor >= text.textStart() &&
            cursor <= text.textStart() + text.textLength()) {
            line.block.layout()->drawCursor(painter, QPointF(), cursor);
            cursorDrawn = true;
        }
    }
    painter->restore();
}

int ContainerTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const std::vector<Line>& placed = lines();
    if (placed.empty())
        return -1;
    // The line whose band holds the point, else the nearest one above or below.
    auto nearest =
        std::min_element(placed.begin(), placed.end(), [&](const Line& a, const Line& b) {
            auto distance = [&](const Line& l) {
                const double top = pf::minY(l.fragment), bottom = pf::maxY(l.fragment);
                return point.y() < top      ? top - point.y()
                       : point.y() > bottom ? point.y() - bottom
                                            : 0.0;
            };
            return distance(a) < distance(b);
        });
    if (accuracy == Qt::ExactHit && !qtRect(nearest->fragment).contains(point))
        return -1;
    const QTextLine text = textLine(*nearest);
    return nearest->block.position() + text.xToCursor(point.x() * _unitsPerPoint);
}

QSizeF ContainerTextLayout::documentSize() const {
    if (!_container)
        return {};
    const pf::Size size = _container->containerSize();
    return {size.width, size.height};
}

QRectF ContainerTextLayout::frameBoundingRect(QTextFrame*) const {
    return QRectF(QPointF(), documentSize());
}

QRectF ContainerTextLayout::blockBoundingRect(const QTextBlock& block) const {
    QRectF bounds;
    for (const Line& line : lines())
        if (line.block == block)
            bounds = bounds.united(qtRect(line.fragment));
    return bounds;
}

} // namespace pw
