// Making and drawing the on-canvas hints.
#include "model/settings/plHighlightObject.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPathRoundedRectangle.h"
#include "platform/services/SystemFont.h"
#include "platform/services/UserDefaults.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace {

// Makes the line, cross and text hints and paints them in view coordinates. The factories fill in
// a new object, and draw() later picks a drawing routine by its type. Document points go through
// the viewport transform first, and fixed sizes such as cross arms and label padding are added
// afterwards, so they do not grow with the zoom. A label is measured by labelTextSize, laid out by
// labelGeometry and then painted by drawLabel.
constexpr float BoxGrey = 0.250980407f; // 64/255
constexpr double PointerGap = 4.0;      // the pointer's tip stands this far from the point
// Reach of the cross from its centre in x and in y, so it spans 6 view units each way.
constexpr double CrossHalf = 3.0;

pf::Color qtColor(const QColor& color) {
    return {float(color.redF()), float(color.greenF()), float(color.blueF()),
            float(color.alphaF())};
}

} // namespace

// The mode is stored unchecked; labelGeometry deals with values outside the four known ones.
std::shared_ptr<plHighlightObject> plHighlightObject::highlightText(const QString& text,
                                                                    pf::Point point, int mode) {
    auto hint = std::make_shared<plHighlightObject>();
    hint->_type = TypeText;
    hint->_p1 = point;
    hint->_text = text;
    hint->_textMode = mode;
    return hint;
}

std::shared_ptr<plHighlightObject> plHighlightObject::highlightCross(pf::Point point) {
    auto hint = std::make_shared<plHighlightObject>();
    hint->_type = TypeCross;
    hint->_p1 = point;
    return hint;
}

std::shared_ptr<plHighlightObject> plHighlightObject::highlightLineFrom(pf::Point from,
                                                                        pf::Point to) {
    auto hint = std::make_shared<plHighlightObject>();
    hint->_type = TypeLine;
    hint->_p1 = from;
    hint->_p2 = to;
    return hint;
}

pf::Color plHighlightObject::snapColor() {
    const auto color = pf::UserDefaults::standardUserDefaults().colorForKey("SnapColor");
    return color ? qtColor(*color) : pf::Color(0.41f, 0.6f, 0.0f, 1.0f);
}

QFont plHighlightObject::labelFont() {
    return pf::systemFont(pf::SmallSystemFontSize - 1.0);
}

// The height comes from the font and not from the letters, so single-line labels are equally tall.
// An empty text has no width but still gets a box as wide as the padding.
pf::Size plHighlightObject::labelTextSize(const QString& text) {
    const QFontMetricsF metrics(labelFont());
    return {float(metrics.horizontalAdvance(text)), float(metrics.height())};
}

// Builds the box with its corner at p, adds the pointer, then shifts both so that the pointer's
// tip ends PointerGap from p. For a 40 x 14 text in mode TextAbove, w is 52 and h is 20: the tip
// starts at (p.x + 26, p.y + 28), the shift is (-26, -32), and the tip lands at (p.x, p.y - 4).
plHighlightObject::LabelGeometry plHighlightObject::labelGeometry(pf::PointD p, pf::Size textSize,
                                                                  int mode) {
    // Padding of 6 left and right and 3 above and below. The 6.0 and 3.0 added to the text origins
    // are the same margins and must change with it.
    const double w = double(textSize.width) + 12.0, h = double(textSize.height) + 6.0;
    LabelGeometry geometry;
    if (mode < TextAbove || mode > TextRight) {
        geometry.textOrigin = {p.x + 6.0, p.y + 3.0};
        return geometry;
    }
    pf::PlatformPath shape = pf::bezierPathWithRoundedRect(
        pf::Rect{float(p.x), float(p.y), float(w), float(h)}, 3.0f);
    pf::PointD a, b, c, t;
    switch (mode) {
    case TextAbove:
        a = {p.x + w / 2 - 6, p.y + h}, b = {p.x + w / 2, p.y + h + 8},
        c = {p.x + w / 2 + 6, p.y + h}, t = {-w / 2, -(h + 8 + PointerGap)};
        break;
    // The box top moves to p.y + 12 and the tip to p.y + 4, leaving 8 for the pointer and 4 for
    // the gap.
    case TextBelow:
        a = {p.x + w / 2 - 6, p.y}, b = {p.x + w / 2, p.y - 8}, c = {p.x + w / 2 + 6, p.y},
        t = {-w / 2, 8 + PointerGap};
        break;
    // The side pointers start 6 in from the box's top and bottom, so their base is h - 12 long: 8
    // for an h of 20, against a fixed 12 for the modes above and below.
    case TextLeft:
        a = {p.x + w, p.y + 6}, b = {p.x + w + 8, p.y + h / 2}, c = {p.x + w, p.y + h - 6},
        t = {-(w + 8 + PointerGap), -h / 2};
        break;
    // Only TextRight gets here, since the range test above has already returned for unknown modes.
    default:
        a = {p.x, p.y + 6}, b = {p.x - 8, p.y + h / 2}, c = {p.x, p.y + h - 6},
        t = {8 + PointerGap, -h / 2};
        break;
    }
    // The pointer is a closed triangle of its own whose base lies on the box edge. It touches the
    // box without overlapping it, and one fill paints both.
    shape.moveTo(a);
    shape.lineTo(b);
    shape.lineTo(c);
    shape.closePath();
    shape.transform(pf::AffineTransform::translation(t.x, t.y));
    geometry.shape = std::move(shape);
    // The text is not part of the path, so the shift is repeated by hand. In the 40 x 14 example
    // the text starts at (p.x - 20, p.y - 29).
    geometry.textOrigin = {p.x + t.x + 6.0, p.y + t.y + 3.0};
    return geometry;
}

void plHighlightObject::draw(pf::GraphicsContext& context, float,
                             const pf::AffineTransform& viewportTransform,
                             bool showPathTip) const {
    // The routines below change antialiasing, colours and line width; saving the state keeps those
    // changes from reaching whatever is drawn next.
    context.saveGState();
    switch (_type) {
    case TypeLine:
        drawLine(context, viewportTransform);
        break;
    case TypeCross:
        drawCross(context, viewportTransform);
        break;
    case TypeText:
        if (showPathTip)
            drawLabel(context, viewportTransform);
        break;
    default:
        break;
    }
    context.restoreGState();
}

void plHighlightObject::drawLine(pf::GraphicsContext& context,
                                 const pf::AffineTransform& transform) const {
    context.setShouldAntialias(false);
    pf::PlatformPath path;
    // The end points are transformed instead of the context, so the zoom moves the line but does
    // not scale its width.
    path.moveTo(transform.transformPoint(pf::PointD(_p1)));
    path.lineTo(transform.transformPoint(pf::PointD(_p2)));
    context.setLineWidth(0.0);
    context.setStrokeColor(snapColor());
    context.stroke(path);
}

void plHighlightObject::drawCross(pf::GraphicsContext& context,
                                  const pf::AffineTransform& transform) const {
    context.setShouldAntialias(false);
    // Only the centre is transformed. The arms are added in view units, which keeps the cross the
    // same size and upright under any viewport transform.
    const pf::PointD c = transform.transformPoint(pf::PointD(_p1));
    pf::PlatformPath path;
    path.moveTo({c.x - CrossHalf, c.y - CrossHalf});
    path.lineTo({c.x + CrossHalf, c.y + CrossHalf});
    // Each diagonal is traced out and back to its start; the moveTo that follows begins the second
    // one without a joining stroke.
    path.lineTo({c.x - CrossHalf, c.y - CrossHalf});
    path.moveTo({c.x + CrossHalf, c.y - CrossHalf});
    path.lineTo({c.x - CrossHalf, c.y + CrossHalf});
    path.lineTo({c.x + CrossHalf, c.y - CrossHalf});
    context.setLineWidth(0.0);
    context.setStrokeColor(snapColor());
    context.stroke(path);
}

void plHighlightObject::drawLabel(pf::GraphicsContext& context,
                                  const pf::AffineTransform& transform) const {
    // Must be the font labelTextSize measures with, or the text would no longer fit its box.
    const QFont font = labelFont();
    const LabelGeometry geometry = labelGeometry(transform.transformPoint(pf::PointD(_p1)),
                                                 labelTextSize(_text), _textMode);
    // An unknown mode gives an empty shape, and the text is then drawn without a box.
    if (!geometry.shape.isEmpty()) {
        // The inner save and restore confine the shadow to the box; otherwise the text would cast
        // one too.
        context.saveGState();
        context.setShadow({0.0f, -2.0f}, 6.0, pf::Color::gray(BoxGrey, 0.75f));
        context.setFillColor(pf::Color::gray(BoxGrey, 0.65f));
        context.fill(geometry.shape);
        context.restoreGState();
    }
    // Qt's glyph outlines are y down like the view; the baseline sits one ascent below the top.
    QPainterPath text;
    text.addText(QPointF(geometry.textOrigin.x,
                         geometry.textOrigin.y + QFontMetricsF(font).ascent()),
                 font, _text);
    context.setShouldAntialias(true);
    context.setFillColor(pf::Color::gray(1.0f, 0.85f));
    context.fill(pf::PlatformPath::fromQPainterPath(text));
}
