// StyleAccess: what most holders of an element's style do with it without looking inside — make
// a new one, copy it, ask and set the layer it puts its element in, its fill, stroke, shadow,
// blending, arrows and text on path — as free functions over a forward-declared plAttribute,
// each the style's method of that name. A file that needs only these includes this header, so a
// change to the style's class does not rebuild it.
#pragma once

#include "model/style/StyleValues.h"

#include "platform/graphics/Color.h"

#include <cstdint>
#include <memory>

class KVImage;
class KVTextOnPath;
class QString;
class plAttribute;

namespace pf {
class AttributedString;
} // namespace pf

namespace pw {

// A style with the values a new style has.
std::shared_ptr<plAttribute> newStyle();
// plAttribute::copy: a new style that shares nothing with `style`.
std::shared_ptr<plAttribute> copyOfStyle(const plAttribute& style);

// The identifier of the layer the style's element belongs to.
uint32_t styleLayer(const plAttribute& style);
void setStyleLayer(plAttribute& style, uint32_t layer);

// The style's own text on path, or nullptr.
const std::shared_ptr<KVTextOnPath>& styleTextOnPath(const plAttribute& style);
// Stores a copy of `textOnPath` (nullptr for none).
void setStyleTextOnPath(plAttribute& style, const std::shared_ptr<KVTextOnPath>& textOnPath);

// --- Fill: the mode is a StyleCode::Fill... code; colours as set, not soft-proofed. ---
int styleFillMode(const plAttribute& style);
void setStyleFillMode(plAttribute& style, int mode);
pf::Color styleFillColor(const plAttribute& style);
void setStyleFillColor(plAttribute& style, const pf::Color& color);
// The style's own image, or nullptr.
const std::shared_ptr<KVImage>& styleFillImage(const plAttribute& style);
// Stores a copy of `image` (nullptr for none) and marks the image cache stale.
void setStyleFillImage(plAttribute& style, const std::shared_ptr<KVImage>& image);
int styleImageFillStyle(const plAttribute& style);
void setStyleImageFillStyle(plAttribute& style, int fillStyle);
bool styleValidImageCache(const plAttribute& style);
void setStyleValidImageCache(plAttribute& style, bool valid);
const pf::AttributedString& styleFillText(const plAttribute& style);
void setStyleFillText(plAttribute& style, const pf::AttributedString& text);
bool styleHasFillText(const plAttribute& style);
// Turning text fill on while the fill text is empty first installs the default text.
void setStyleHasFillText(plAttribute& style, bool hasFillText);
// Name of the composition rendered over the fill image; empty for none.
const QString& styleComposition(const plAttribute& style);
void setStyleComposition(plAttribute& style, const QString& composition);

// --- Stroke: the dash style is a StyleCode::Dash... code or a pattern's. ---
const StrokeStyle& styleStroke(const plAttribute& style);
void setStyleStrokeWidth(plAttribute& style, float width);
void setStyleDashStyle(plAttribute& style, int dashStyle);
void setStyleLineCap(plAttribute& style, int lineCap);
void setStyleLineJoin(plAttribute& style, int lineJoin);
pf::Color styleStrokeColor(const plAttribute& style);
void setStyleStrokeColor(plAttribute& style, const pf::Color& color);

// --- Blending, shadow and arrows. ---
float styleOpacity(const plAttribute& style);
void setStyleOpacity(plAttribute& style, float opacity);
int styleBlendMode(const plAttribute& style);
void setStyleBlendMode(plAttribute& style, int mode);
// The filter style code: 0 effects off, 1 fill filtered, 2 stroke filtered, 3 both.
void setStyleFilterStyle(plAttribute& style, int filterStyle);
const ShadowStyle& styleShadow(const plAttribute& style);
void setStyleHasShadow(plAttribute& style, bool hasShadow);
void setStyleShadowOffset(plAttribute& style, float offset);
void setStyleShadowBlur(plAttribute& style, float blur);
void setStyleShadowColor(plAttribute& style, const pf::Color& color);
const ArrowStyle& styleArrows(const plAttribute& style);
void setStyleStartArrow(plAttribute& style, int8_t kind);
void setStyleEndArrow(plAttribute& style, int8_t kind);
void setStyleStartArrowSize(plAttribute& style, float size);
void setStyleEndArrowSize(plAttribute& style, float size);

// --- Gradient: type and points as one value, colours as set. ---
GradientStyle styleGradient(const plAttribute& style);
void setStyleGradientType(plAttribute& style, int type);
void setStyleGradientStartPoint(plAttribute& style, pf::Point point);
void setStyleGradientEndPoint(plAttribute& style, pf::Point point);
pf::Color styleGradientColor1(const plAttribute& style);
void setStyleGradientColor1(plAttribute& style, const pf::Color& color);
pf::Color styleGradientColor2(const plAttribute& style);
void setStyleGradientColor2(plAttribute& style, const pf::Color& color);

// --- Image controls. ---
const ImageControls& styleImageControls(const plAttribute& style);
void setStyleExposure(plAttribute& style, float exposure);

} // namespace pw
