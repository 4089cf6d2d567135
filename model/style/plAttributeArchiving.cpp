// The keyed archive form of a style.
#include "model/style/plAttribute.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <limits>
#include <string>

namespace {

// An arrow kind, stored as a number object holding a signed byte.
int8_t decodeArrow(pf::KeyedUnarchiver& coder, std::string_view key, int8_t defaultValue) {
    const int32_t kind = coder.decodeInt32ForKey(key, defaultValue);
    if (kind < std::numeric_limits<int8_t>::min() || kind > std::numeric_limits<int8_t>::max())
        throw pf::ArchiveError("plAttribute: \"" + std::string(key) +
                               "\" is not an arrow kind: " + std::to_string(kind));
    return int8_t(kind);
}

// A colour object when the key holds one; the style's own colour otherwise.
void decodeColor(pf::KeyedUnarchiver& coder, std::string_view key, KVColor& color) {
    if (std::shared_ptr<KVColor> decoded = coder.decodeObjectOfClass<KVColor>(key))
        color = *decoded;
}

} // namespace

// Every value starts as a new style's, so that a key the archive lacks keeps its default.
plAttribute::plAttribute(pf::KeyedUnarchiver& coder) : plAttribute() {
    setLayer(coder.decodeUInt32ForKey("Layer", _layer));
    setStrokeWidth(coder.decodeFloatForKey("StrokeWidth", _strokeWidth));
    setOpacity(coder.decodeFloatForKey("Opacity", _opacity));
    setLineCapStyle(coder.decodeInt32ForKey("LineCapStyle", _lineCapStyle));
    setLineJoinStyle(coder.decodeInt32ForKey("LineJoinStyle", _lineJoinStyle));
    setLineDashStyle(coder.decodeInt32ForKey("LineDashStyle", _lineDashStyle));
    setFillMode(coder.decodeInt32ForKey("FillMode", _fillMode));
    setBlendMode(coder.decodeInt32ForKey("BlendMode", _blendMode));
    setHasShadow(coder.decodeBoolForKey("HasShadow", _hasShadow));
    setShadowAngle(coder.decodeFloatForKey("ShadowAngle", _shadowAngle));
    setShadowOffset(coder.decodeFloatForKey("ShadowOffset", _shadowOffset));
    setShadowBlur(coder.decodeFloatForKey("ShadowBlur", _shadowBlur));
    setShadowOpacity(coder.decodeFloatForKey("ShadowOpacity", _shadowOpacity));
    decodeColor(coder, "ShadowColor", _shadowColor);
    decodeColor(coder, "FillColor", _fillColor);
    decodeColor(coder, "StrokeColor", _strokeColor);
    // Through the setters, which copy: an archive may refer to one object from two styles, and
    // each style must own its own.
    setFillImage(coder.decodeObjectOfClass<KVImage>("FillImage"));
    decodeColor(coder, "TintedImageColor", _tintedImageColor);
    setImageFillStyle(coder.decodeInt32ForKey("ImageFillStyle", _imageFillStyle));
    const std::shared_ptr<pf::AttributedString> fillText =
        coder.decodeObjectOfClass<pf::AttributedString>("FillText");
    setFillText(fillText ? *fillText : pf::AttributedString());
    setTextOnPath(coder.decodeObjectOfClass<KVTextOnPath>("TextOnPath"));
    setHasFillText(coder.decodeBoolForKey("HasFillText", _hasFillText));
    decodeColor(coder, "GradientColor1", _gradientColor1);
    decodeColor(coder, "GradientColor2", _gradientColor2);
    setGradientType(coder.decodeInt32ForKey("GradientType", _gradientType));
    setGradientStartPoint(coder.decodePointForKey("GradientStartPoint", _gradientStartPoint));
    setGradientEndPoint(coder.decodePointForKey("GradientEndPoint", _gradientEndPoint));
    setFilterStyle(coder.decodeInt32ForKey("FilterStyle", _filterStyle));
    setStartArrow(decodeArrow(coder, "StartArrow", _startArrow));
    setEndArrow(decodeArrow(coder, "EndArrow", _endArrow));
    setStartArrowSize(coder.decodeFloatForKey("StartArrowSize", _startArrowSize));
    setEndArrowSize(coder.decodeFloatForKey("EndArrowSize", _endArrowSize));
    setExposure(coder.decodeFloatForKey("Exposure", _exposure));
    setGamma(coder.decodeFloatForKey("Gamma", _gamma));
    setSaturation(coder.decodeFloatForKey("Saturation", _saturation));
    setContrast(coder.decodeFloatForKey("Contrast", _contrast));
    setBrightness(coder.decodeFloatForKey("Brightness", _brightness));
    setSharpness(coder.decodeFloatForKey("Sharpness", _sharpness));
    setSepia(coder.decodeFloatForKey("Sepia", _sepia));
    setComposition(coder.decodeStringForKey("Composition", _composition));
    _validImageCache = false;
}

void plAttribute::encodeWithCoder(pf::KeyedArchiver& coder) const {
    const auto color = [&](const KVColor& c, std::string_view key) {
        coder.encodeUnsharedObject(c, key);
    };
    // Number objects, as readers of older archives expect.
    coder.encodeValue(pf::ArchiveValue(_layer), "Layer");
    coder.encodeFloat(_strokeWidth, "StrokeWidth");
    coder.encodeFloat(_opacity, "Opacity");
    coder.encodeInt32(_lineCapStyle, "LineCapStyle");
    coder.encodeInt32(_lineJoinStyle, "LineJoinStyle");
    coder.encodeInt32(_lineDashStyle, "LineDashStyle");
    coder.encodeInt32(_fillMode, "FillMode");
    coder.encodeInt32(_blendMode, "BlendMode");
    coder.encodeBool(_hasShadow, "HasShadow");
    coder.encodeFloat(_shadowAngle, "ShadowAngle");
    coder.encodeFloat(_shadowOffset, "ShadowOffset");
    coder.encodeFloat(_shadowBlur, "ShadowBlur");
    coder.encodeFloat(_shadowOpacity, "ShadowOpacity");
    color(_shadowColor, "ShadowColor");
    color(_fillColor, "FillColor");
    color(_strokeColor, "StrokeColor");
    coder.encodeObject(_fillImage, "FillImage");
    color(_tintedImageColor, "TintedImageColor");
    coder.encodeInt32(_imageFillStyle, "ImageFillStyle");
    coder.encodeBool(_hasFillText, "HasFillText");
    if (_hasFillText)
        coder.encodeUnsharedObject(_fillText, "FillText");
    else
        coder.encodeObject(nullptr, "FillText");
    coder.encodeObject(_textOnPath, "TextOnPath");
    color(_gradientColor1, "GradientColor1");
    color(_gradientColor2, "GradientColor2");
    coder.encodeInt32(_gradientType, "GradientType");
    coder.encodePoint(_gradientStartPoint, "GradientStartPoint");
    coder.encodePoint(_gradientEndPoint, "GradientEndPoint");
    coder.encodeInt32(_filterStyle, "FilterStyle");
    coder.encodeValue(pf::ArchiveValue(int32_t(_startArrow)), "StartArrow");
    coder.encodeValue(pf::ArchiveValue(int32_t(_endArrow)), "EndArrow");
    coder.encodeFloat(_startArrowSize, "StartArrowSize");
    coder.encodeFloat(_endArrowSize, "EndArrowSize");
    coder.encodeFloat(_exposure, "Exposure");
    coder.encodeFloat(_gamma, "Gamma");
    coder.encodeFloat(_saturation, "Saturation");
    coder.encodeFloat(_contrast, "Contrast");
    coder.encodeFloat(_brightness, "Brightness");
    coder.encodeFloat(_sharpness, "Sharpness");
    coder.encodeFloat(_sepia, "Sepia");
    coder.encodeString(_composition, "Composition");
}
