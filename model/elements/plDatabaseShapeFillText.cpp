// Shape drawing: the fill text laid out inside the outline by the shared text system.
#include "model/elements/plDatabaseShape.h"

#include "model/services/FillTextSystem.h"
#include "model/services/TextServices.h"
#include "model/color/KVColor.h"
#include "model/style/StyleAccess.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace {

// The text with every run's colour shown as the profile's device shows it.
pf::AttributedString proofedText(const pf::AttributedString& text,
                                 const std::shared_ptr<KVColorProfile>& profile) {
    pf::AttributedString proofed;
    // Runs are walked by length alone, so the start is the sum of the lengths before: runs of 3
    // and 4 characters start at 0 and 3.
    int start = 0;
    for (const pf::AttributedString::Run& run : text.runs()) {
        pf::TextAttributes attributes = run.attributes;
        attributes.color = KVColor::colorFromColor(attributes.color, profile).softproofColor();
        proofed.append(text.string().mid(start, run.length), attributes);
        start += run.length;
    }
    return proofed;
}

// A box's size is whole units and some slack; it is read back through the transformations.
constexpr float FittedSizeTolerance = 0.05f;

// The outline's rectangle when it is one: four corners, each within the tolerance of a corner
// of its bounds.
std::optional<pf::Rect> rectangleOf(const pf::PlatformPath& path) {
    const pf::Rect b = path.bounds();
    int corners = 0;
    for (const pf::PathElement& element : path.elements()) {
        // Closing adds no corner of its own, so it is left out of the count.
        if (element.type == pf::PathElementType::ClosePath)
            continue;
        if (element.type == pf::PathElementType::CurveTo)
            return std::nullopt;
        const pf::PointD p = element.points[0];
        // Both coordinates must lie near an edge. With bounds from (0, 0) to (100, 50), (99.97, 0)
        // passes, while (50, 0) fails, so an extra node halfway along a side rules the outline
        // out.
        const bool atCorner =
            (std::abs(p.x - pf::minX(b)) < FittedSizeTolerance ||
             std::abs(p.x - pf::maxX(b)) < FittedSizeTolerance) &&
            (std::abs(p.y - pf::minY(b)) < FittedSizeTolerance ||
             std::abs(p.y - pf::maxY(b)) < FittedSizeTolerance);
        if (!atCorner)
            return std::nullopt;
        ++corners;
    }
    // The starting move counts as a corner: a move, three lines and a close give 4, and a last
    // line drawn back to the start gives 5.
    return corners >= 4 && corners <= 5 ? std::optional(b) : std::nullopt;
}

} // namespace

// Measures the outline in the contents' space, where the text's needed size applies, so a rotated
// or scaled box can still match. A singular contents transformation or a shape without fill text
// gives false.
bool plDatabaseShape::isFittedTextBox() const {
    const std::optional<pf::AffineTransform> toContents = contentsTransformation().inverted();
    if (!toContents || !attribute() || !pw::styleHasFillText(*attribute()))
        return false;
    const std::optional<pf::Rect> box = rectangleOf(_shapePath.nsbezierPath().transformed(*toContents));
    const std::optional<pf::Size> needed =
        pw::TextServices::fittingTextBoxSize(pw::styleFillText(*attribute()));
    return box && needed &&
           std::abs(box->size.width - needed->width) < FittedSizeTolerance &&
           std::abs(box->size.height - needed->height) < FittedSizeTolerance;
}

void plDatabaseShape::fitBoxToFillText() {
    const std::optional<pf::AffineTransform> toContents = contentsTransformation().inverted();
    if (!toContents || !attribute() || !pw::styleHasFillText(*attribute()))
        return;
    const std::optional<pf::Size> needed =
        pw::TextServices::fittingTextBoxSize(pw::styleFillText(*attribute()));
    if (!needed)
        return;
    // Only the origin of these bounds is kept: a box at (10, 20) sized 80 by 30 whose text needs
    // 100 by 40 becomes 100 by 40 at (10, 20). An outline of another form is replaced by a
    // rectangle.
    const pf::Rect box = _shapePath.nsbezierPath().transformed(*toContents).bounds();
    KVBezierPath outline = KVBezierPath::bezierPathWithRect(pf::Rect(box.origin, *needed));
    // The rectangle was built in the contents' space; the shape stores its path in its own.
    outline.transformUsingAffineTransform(contentsTransformation());
    setBezierPath(outline);
}

// Hands the outline to the text system as its container and returns the way back from container
// coordinates to the shape's own. The system keeps this container, so placing and drawing must not
// be interleaved with another shape's.
std::optional<pf::AffineTransform>
plDatabaseShape::placeFillText(pw::FillTextSystem& textSystem) const {
    const std::optional<pf::AffineTransform> toContents = contentsTransformation().inverted();
    if (!toContents)
        return std::nullopt;
    pf::PlatformPath container = _shapePath.nsbezierPath().transformed(*toContents);
    const pf::Rect b = container.bounds();
    container = container.transformed(pf::AffineTransform::translation(-b.origin.x, -b.origin.y));
    textSystem.setContainerSize(b.size);
    textSystem.setBezierPath(container);
    // The shift undoes the move to the origin and must come before the contents transformation:
    // with bounds at (10, 20), the container's (0, 0) goes to (10, 20) and is then transformed.
    pf::AffineTransform toOwn = pf::AffineTransform::translation(b.origin.x, b.origin.y);
    toOwn.append(contentsTransformation());
    return toOwn;
}

// A singular contents transformation gives the text no place: nothing is drawn.
void plDatabaseShape::drawFillText(pf::GraphicsContext& context,
                                   const std::shared_ptr<KVColorProfile>& profile) {
    pw::FillTextSystem& textSystem = pw::sharedTextSystem();
    const std::optional<pf::AffineTransform> toOwn = placeFillText(textSystem);
    if (!toOwn)
        return;
    context.saveGState();
    // The clip path is in the shape's own coordinates, so it is set before the context switches to
    // the container's.
    _shapePath.addClip(context);
    context.concatCTM(*toOwn);
    textSystem.drawText(context, proofedText(pw::styleFillText(*attribute()), profile));
    // Read once the text is drawn, while the shared system still holds this shape's layout.
    _extraText = textSystem.overlap();
    context.restoreGState();
}
