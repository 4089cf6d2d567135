// The text element: keys and archive, box geometry, drawing through the text services and the
// selection decoration.
#include "model/elements/plDatabaseText.h"

#include "model/services/TextServices.h"
#include "model/style/StyleAccess.h"

#include "geometry/RectGeometry.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>

// Keeps attributed text and a box size, and places the box in the document through the element
// transformation alone. Bounds and the rectangle test map the box out to the document, while
// picking maps the point back into the box. The setters pass their changes to storeValue under the
// key names listed in the property table; the archive has capitalised keys of its own. Text and
// green frame are drawn in the box's coordinates, the selection handles in the document's.
const pw::PropertyTable& plDatabaseText::properties() {
    using T = plDatabaseText;
    // The text getter is a lambda because text() has two ref-qualified overloads, which makes a
    // plain &T::text ambiguous.
    static const pw::PropertyTable table(
        plDatabaseElement::properties(),
        {
            pw::property<T>("textSize", &T::textSize, &T::setTextSize),
            pw::property<T>(
                "text", [](const T& e) { return e.text(); }, &T::setText),
        });
    return table;
}

plDatabaseText::plDatabaseText(const pf::AttributedString& text, pf::Rect rectangle,
                               const std::shared_ptr<plAttribute>& attribute)
    : _textSize(rectangle.size), _text(text) {
    setAttribute(attribute);
    setTransformation(pf::AffineTransform::translation(rectangle.origin.x, rectangle.origin.y));
}

plDatabaseText::plDatabaseText(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseText, plDatabaseElement>(coder) {
    if (auto text = coder.decodeObjectOfClass<pf::AttributedString>("TextString"))
        _text = *text;
    const pf::Size size = coder.decodeSizeForKey("TextSize");
    // An infinite or NaN size would spread into the bounds, the pick box and every handle
    // position.
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        coder.failWithError("TextSize", "not a finite size");
    _textSize = size;
}

std::unique_ptr<plDatabaseText>
plDatabaseText::createWithText(const pf::AttributedString& text, pf::Rect rectangle,
                               const std::shared_ptr<plAttribute>& attribute) {
    return std::make_unique<plDatabaseText>(text, rectangle, attribute);
}

void plDatabaseText::encodeWithCoder(pf::KeyedArchiver& coder) const {
    plDatabaseElement::encodeWithCoder(coder);
    coder.encodeSize(_textSize, "TextSize");
    coder.encodeUnsharedObject(_text, "TextString");
}

void plDatabaseText::setText(const pf::AttributedString& text) {
    // The test compares addresses, not contents: text() returns a reference to the member, so
    // setText(e.text()) would otherwise hand storeValue its own target as the new value.
    if (&text == &_text)
        return;
    storeValue(u"text", _text, text);
}

void plDatabaseText::setTextSize(pf::Size size) {
    storeValue(u"textSize", _textSize, size);
}

pf::Rect plDatabaseText::bounds() const {
    return transformedBoxBounds(_textSize);
}

bool plDatabaseText::pick(pf::Point point, float withinGravityField) const {
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    if (!inverse)
        return false;
    // Negative insets grow the box: 100 by 20 with gravity 5 reaches from (-5, -5) to (105, 25).
    // The gravity counts in own coordinates, so an element scaled by 2 is picked up to 10 document
    // units away.
    const pf::Rect grown =
        pf::insetRect(pf::Rect(pf::ZeroPoint, _textSize), -withinGravityField, -withinGravityField);
    return pf::pointInRect(inverse->transformPoint(point), grown);
}

bool plDatabaseText::containsPoint(pf::Point point) const {
    return pick(point, 0.0f);
}

bool plDatabaseText::inside(pf::Rect rect) const {
    return pf::intersectsRect(bounds(), rect);
}

void plDatabaseText::setBounds(pf::Rect rect) {
    // With a pure translation the box size is also the document size, so bounds() gives the
    // rectangle back; a scale of 2 left in place would double it.
    setTransformation(pf::AffineTransform::translation(rect.origin.x, rect.origin.y));
    setTextSize(rect.size);
    pw::setStyleValidImageCache(*attribute(), false);
}

void plDatabaseText::drawRect(pf::Rect, pf::GraphicsContext& context, bool,
                              const std::shared_ptr<KVColorProfile>&, float) {
    const pf::Rect box(pf::ZeroPoint, _textSize);
    context.saveGState();
    pw::TextServices::drawAttributedText(context, _text, box);
    context.setStrokeColor(pf::Color(0.0f, 1.0f, 0.0f, 1.0f));
    context.setLineWidth(pf::PlatformPath::DefaultLineWidth);
    context.strokeRect(box);
    context.restoreGState();
}

void plDatabaseText::drawHiglightPoints(const pf::Color& color, float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    const pf::AffineTransform t = transformation();
    const std::array<pf::Point, 8> handles = rectHandlePoints(pf::Rect(pf::ZeroPoint, _textSize));
    context->saveGState();
    context->setBlendMode(pf::BlendMode::Normal);
    context->setLineWidth(0.0);

    // The frame outlines the transformed box itself, through the transformation once, as the
    // handles do.
    pf::PlatformPath frame;
    // The first four handles must be the corners in order around the box, or the frame's sides
    // would cross.
    frame.moveTo(pf::PointD(t.transformPoint(handles[0])));
    for (int corner : {1, 2, 3})
        frame.lineTo(pf::PointD(t.transformPoint(handles[size_t(corner)])));
    frame.closePath();
    context->setStrokeColor(pf::Color(0.8f, 0.8f, 0.8f, 0.5f));
    context->strokePath(frame);

    // The squares are built around already transformed points, so they stay upright and keep their
    // screen size however the element is turned or scaled. At viewScale 2, s is 1.5 and the side 3
    // document units, which is 6 on screen. The scale must be positive.
    const float s = 3.0f / viewScale;
    context->setFillColor(pf::Color::white());
    context->setStrokeColor(color);
    for (const pf::Point& handle : handles) {
        const pf::Point p = t.transformPoint(handle);
        const pf::Rect square(p.x - s, p.y - s, 2.0f * s, 2.0f * s);
        context->fillRect(square);
        context->strokeRect(square);
    }
    context->restoreGState();
}
