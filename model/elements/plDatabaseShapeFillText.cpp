// Shape drawing: the fill text laid out inside the outline by the shared text system.
#include "model/elements/plDatabaseShape.h"

#include "model/services/FillTextSystem.h"
#include "model/color/KVColor.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"

#include "platform/graphics/GraphicsContext.h"

namespace {

// The text with every run's colour shown as the profile's device shows it.
pf::AttributedString proofedText(const pf::AttributedString& text,
                                 const std::shared_ptr<KVColorProfile>& profile) {
    pf::AttributedString proofed;
    int start = 0;
    for (const pf::AttributedString::Run& run : text.runs()) {
        pf::TextAttributes attributes = run.attributes;
        attributes.color = KVColor::colorFromColor(attributes.color, profile).softproofColor();
        proofed.append(text.string().mid(start, run.length), attributes);
        start += run.length;
    }
    return proofed;
}

} // namespace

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
    pf::AffineTransform toOwn = pf::AffineTransform::translation(b.origin.x, b.origin.y);
    toOwn.append(contentsTransformation());
    return toOwn;
}

// A singular contents transformation gives the text no place: nothing is drawn.
void plDatabaseShape::drawFillText(pf::GraphicsContext& context,
                                   const std::shared_ptr<KVColorProfile>& profile) {
    pw::FillTextSystem& textSystem = plDatabase::sharedTextSystem();
    const std::optional<pf::AffineTransform> toOwn = placeFillText(textSystem);
    if (!toOwn)
        return;
    context.saveGState();
    _shapePath.addClip(context);
    context.concatCTM(*toOwn);
    textSystem.drawText(context, proofedText(attribute()->fillText(), profile));
    _extraText = textSystem.overlap();
    context.restoreGState();
}
