/*
 * Each function passes its work straight to the plAttribute it is given and keeps no state, so
 * copying, change notices and cache upkeep all happen in the class. Writes go through one setter
 * per value, while related values are read together as one struct, such as the stroke or the
 * shadow. Results declared as const references are not copied here, so use them only while the
 * style lives; colours and the gradient are returned by value.
 */
#include "model/style/StyleAccess.h"

#include "model/style/plAttribute.h"

namespace pw {

// The constructor runs setDefaultValues, so the style is ready to use at once: white colour fill,
// solid black stroke of width 1, no shadow.
std::shared_ptr<plAttribute> newStyle() {
    return std::make_shared<plAttribute>();
}

std::shared_ptr<plAttribute> copyOfStyle(const plAttribute& style) {
    return style.copy();
}

uint32_t styleLayer(const plAttribute& style) {
    return style.layer();
}

void setStyleLayer(plAttribute& style, uint32_t layer) {
    style.setLayer(layer);
}

const std::shared_ptr<KVTextOnPath>& styleTextOnPath(const plAttribute& style) {
    return style.textOnPath();
}

// Because a copy is stored, styleTextOnPath afterwards gives a different object from the one
// passed in.
void setStyleTextOnPath(plAttribute& style, const std::shared_ptr<KVTextOnPath>& textOnPath) {
    style.setTextOnPath(textOnPath);
}

int styleFillMode(const plAttribute& style) {
    return style.fillMode();
}

// Changes the mode alone: colour, image and gradient stay stored, so going from 1 to 3 and back to
// 1 finds the old colour again.
void setStyleFillMode(plAttribute& style, int mode) {
    style.setFillMode(mode);
}

pf::Color styleFillColor(const plAttribute& style) {
    return style.fillColor();
}

void setStyleFillColor(plAttribute& style, const pf::Color& color) {
    style.setFillColor(color);
}

const std::shared_ptr<KVImage>& styleFillImage(const plAttribute& style) {
    return style.fillImage();
}

void setStyleFillImage(plAttribute& style, const std::shared_ptr<KVImage>& image) {
    style.setFillImage(image);
}

int styleImageFillStyle(const plAttribute& style) {
    return style.imageFillStyle();
}

// Also marks the image cache stale, even when fillStyle equals the current value.
void setStyleImageFillStyle(plAttribute& style, int fillStyle) {
    style.setImageFillStyle(fillStyle);
}

bool styleValidImageCache(const plAttribute& style) {
    return style.validImageCache();
}

// Passing false also invalidates the cache of the style's text on path; passing true changes the
// flag alone.
void setStyleValidImageCache(plAttribute& style, bool valid) {
    style.setValidImageCache(valid);
}

const pf::AttributedString& styleFillText(const plAttribute& style) {
    return style.fillText();
}

// Does not make the text visible; setStyleHasFillText does that. Set the text first, or the
// default text is installed and then replaced.
void setStyleFillText(plAttribute& style, const pf::AttributedString& text) {
    style.setFillText(text);
}

bool styleHasFillText(const plAttribute& style) {
    return style.hasFillText();
}

void setStyleHasFillText(plAttribute& style, bool hasFillText) {
    style.setHasFillText(hasFillText);
}

const QString& styleComposition(const plAttribute& style) {
    return style.composition();
}

void setStyleComposition(plAttribute& style, const QString& composition) {
    style.setComposition(composition);
}

const StrokeStyle& styleStroke(const plAttribute& style) {
    return style.stroke();
}

void setStyleStrokeWidth(plAttribute& style, float width) {
    style.setStrokeWidth(width);
}

// A code of 2 or more picks entry code − 2 of dashPatternTable, so 4 is the pattern at index 2.
// The code is not checked against the table here.
void setStyleDashStyle(plAttribute& style, int dashStyle) {
    style.setLineDashStyle(dashStyle);
}

void setStyleLineCap(plAttribute& style, int lineCap) {
    style.setLineCapStyle(lineCap);
}

void setStyleLineJoin(plAttribute& style, int lineJoin) {
    style.setLineJoinStyle(lineJoin);
}

pf::Color styleStrokeColor(const plAttribute& style) {
    return style.strokeColor();
}

void setStyleStrokeColor(plAttribute& style, const pf::Color& color) {
    style.setStrokeColor(color);
}

float styleOpacity(const plAttribute& style) {
    return style.opacity();
}

void setStyleOpacity(plAttribute& style, float opacity) {
    style.setOpacity(opacity);
}

int styleBlendMode(const plAttribute& style) {
    return style.blendMode();
}

void setStyleBlendMode(plAttribute& style, int mode) {
    style.setBlendMode(mode);
}

void setStyleFilterStyle(plAttribute& style, int filterStyle) {
    style.setFilterStyle(filterStyle);
}

// The shadow's colour is not in this struct; the style holds it as a separate colour, written by
// setStyleShadowColor.
const ShadowStyle& styleShadow(const plAttribute& style) {
    return style.shadow();
}

void setStyleHasShadow(plAttribute& style, bool hasShadow) {
    style.setHasShadow(hasShadow);
}

void setStyleShadowOffset(plAttribute& style, float offset) {
    style.setShadowOffset(offset);
}

void setStyleShadowBlur(plAttribute& style, float blur) {
    style.setShadowBlur(blur);
}

void setStyleShadowColor(plAttribute& style, const pf::Color& color) {
    style.setShadowColor(color);
}

const ArrowStyle& styleArrows(const plAttribute& style) {
    return style.arrows();
}

void setStyleStartArrow(plAttribute& style, int8_t kind) {
    style.setStartArrow(kind);
}

void setStyleEndArrow(plAttribute& style, int8_t kind) {
    style.setEndArrow(kind);
}

void setStyleStartArrowSize(plAttribute& style, float size) {
    style.setStartArrowSize(size);
}

void setStyleEndArrowSize(plAttribute& style, float size) {
    style.setEndArrowSize(size);
}

// Puts the parts together in GradientStyle's field order: type, start, end. The result is a
// snapshot that does not follow later changes to the style.
GradientStyle styleGradient(const plAttribute& style) {
    return {style.gradientType(), style.gradientStartPoint(), style.gradientEndPoint()};
}

void setStyleGradientType(plAttribute& style, int type) {
    style.setGradientType(type);
}

void setStyleGradientStartPoint(plAttribute& style, pf::Point point) {
    style.setGradientStartPoint(point);
}

void setStyleGradientEndPoint(plAttribute& style, pf::Point point) {
    style.setGradientEndPoint(point);
}

pf::Color styleGradientColor1(const plAttribute& style) {
    return style.gradientColor1();
}

void setStyleGradientColor1(plAttribute& style, const pf::Color& color) {
    style.setGradientColor1(color);
}

pf::Color styleGradientColor2(const plAttribute& style) {
    return style.gradientColor2();
}

void setStyleGradientColor2(plAttribute& style, const pf::Color& color) {
    style.setGradientColor2(color);
}

const ImageControls& styleImageControls(const plAttribute& style) {
    return style.imageControls();
}

void setStyleExposure(plAttribute& style, float exposure) {
    style.setExposure(exposure);
}

} // namespace pw
