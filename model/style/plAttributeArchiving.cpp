// The keyed archive form of a style.
#include "model/style/plAttribute.h"

#include "model/images/KVImage.h"
#include "model/services/KVTextOnPath.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <limits>
#include <string>

namespace {

// An arrow kind, stored as a number object holding a signed byte.
int8_t decodeArrow(pf::KeyedUnarchiver& coder, std::string_view key, int8_t defaultValue) {
    // The default widens from a signed byte to 32 bits, so the value a missing key falls back to
    // passes the range check below.
    const int32_t kind = coder.decodeInt32ForKey(key, defaultValue);
    // The check runs on the 32-bit number because the cast below would wrap a larger one without a
    // sign of it: 200 would become -56. From -128 to 127 the cast loses nothing.
    if (kind < std::numeric_limits<int8_t>::min() || kind > std::numeric_limits<int8_t>::max())
        throw pf::ArchiveError("plAttribute: \"" + std::string(key) +
                               "\" is not an arrow kind: " + std::to_string(kind));
    return int8_t(kind);
}

// A colour object when the key holds one; the style's own colour otherwise.
void decodeColor(pf::KeyedUnarchiver& coder, std::string_view key, KVColor& color) {
    // The decoded colour is assigned by value into the object the style holds, so an archived
    // colour that several keys refer to never ends up shared. This bypasses the colour setters, so
    // no change is announced.
    if (std::shared_ptr<KVColor> decoded = coder.decodeObjectOfClass<KVColor>(key))
        color = *decoded;
}

} // namespace

// Every value starts as a new style's, so that a key the archive lacks keeps its default.
plAttribute::plAttribute(pf::KeyedUnarchiver& coder) : plAttribute() {
    // The delegated constructor has finished by now, so each field passed as a fallback already
    // holds a new style's value. It also means the destructor runs if a later key throws, which
    // releases what was read up to then.
    setLayer(coder.decodeUInt32ForKey("Layer", _layer));
    setStrokeWidth(coder.decodeFloatForKey("StrokeWidth", _stroke.width));
    setOpacity(coder.decodeFloatForKey("Opacity", _blend.opacity));
    setLineCapStyle(coder.decodeInt32ForKey("LineCapStyle", _stroke.lineCap));
    setLineJoinStyle(coder.decodeInt32ForKey("LineJoinStyle", _stroke.lineJoin));
    // Codes are not range-checked here; drawing copes with unknown ones. Dash style 7, for
    // example, asks for pattern 5, and strokes solid if the table has only five patterns.
    setLineDashStyle(coder.decodeInt32ForKey("LineDashStyle", _stroke.lineDash));
    setFillMode(coder.decodeInt32ForKey("FillMode", _fill.mode));
    setBlendMode(coder.decodeInt32ForKey("BlendMode", _blend.mode));
    setHasShadow(coder.decodeBoolForKey("HasShadow", _shadow.visible));
    setShadowAngle(coder.decodeFloatForKey("ShadowAngle", _shadow.angle));
    setShadowOffset(coder.decodeFloatForKey("ShadowOffset", _shadow.offset));
    setShadowBlur(coder.decodeFloatForKey("ShadowBlur", _shadow.blur));
    setShadowOpacity(coder.decodeFloatForKey("ShadowOpacity", _shadow.opacity));
    decodeColor(coder, "ShadowColor", _shadowColor);
    decodeColor(coder, "FillColor", _fill.color);
    decodeColor(coder, "StrokeColor", _strokeColor);
    // Through the setters, which copy: an archive may refer to one object from two styles, and
    // each style must own its own.
    setFillImage(coder.decodeObjectOfClass<KVImage>("FillImage"));
    decodeColor(coder, "TintedImageColor", _fill.tintedImageColor);
    setImageFillStyle(coder.decodeInt32ForKey("ImageFillStyle", _imageFill.style));
    const std::shared_ptr<pf::AttributedString> fillText =
        coder.decodeObjectOfClass<pf::AttributedString>("FillText");
    // The text has to be set before the switch is read below. Turning the switch on looks at the
    // current text and installs the default when it is empty; in the opposite order that default
    // would be overwritten here by the archive's missing text, leaving text fill on with nothing
    // to show.
    setFillText(fillText ? *fillText : pf::AttributedString());
    setTextOnPath(coder.decodeObjectOfClass<KVTextOnPath>("TextOnPath"));
    setHasFillText(coder.decodeBoolForKey("HasFillText", _fillText.visible));
    decodeColor(coder, "GradientColor1", _gradientColor1);
    decodeColor(coder, "GradientColor2", _gradientColor2);
    setGradientType(coder.decodeInt32ForKey("GradientType", _gradient.type));
    setGradientStartPoint(coder.decodePointForKey("GradientStartPoint", _gradient.start));
    setGradientEndPoint(coder.decodePointForKey("GradientEndPoint", _gradient.end));
    setFilterStyle(coder.decodeInt32ForKey("FilterStyle", _filterStyle));
    setStartArrow(decodeArrow(coder, "StartArrow", _arrows.start));
    setEndArrow(decodeArrow(coder, "EndArrow", _arrows.end));
    setStartArrowSize(coder.decodeFloatForKey("StartArrowSize", _arrows.startSize));
    setEndArrowSize(coder.decodeFloatForKey("EndArrowSize", _arrows.endSize));
    setExposure(coder.decodeFloatForKey("Exposure", _imageControls.exposure));
    setGamma(coder.decodeFloatForKey("Gamma", _imageControls.gamma));
    setSaturation(coder.decodeFloatForKey("Saturation", _imageControls.saturation));
    setContrast(coder.decodeFloatForKey("Contrast", _imageControls.contrast));
    setBrightness(coder.decodeFloatForKey("Brightness", _imageControls.brightness));
    setSharpness(coder.decodeFloatForKey("Sharpness", _imageControls.sharpness));
    setSepia(coder.decodeFloatForKey("Sepia", _imageControls.sepia));
    setComposition(coder.decodeStringForKey("Composition", _composition));
    // The flag is not archived, and no rendered image can exist yet for a style just read, so it
    // starts stale whatever the setters above did.
    _imageFill.validCache = false;
}

// Writes from the fields directly, under the same key names the decoding constructor reads; a key
// renamed in only one of the two would silently come back as its default. Values are found by key,
// so the order here need not match the reading order.
void plAttribute::encodeWithCoder(pf::KeyedArchiver& coder) const {
    // The six colours are members held by value, not through shared pointers, so each is written
    // as an object of its own.
    const auto color = [&](const KVColor& c, std::string_view key) {
        coder.encodeUnsharedObject(c, key);
    };
    // Number objects, as readers of older archives expect.
    coder.encodeValue(pf::ArchiveValue(_layer), "Layer");
    coder.encodeFloat(_stroke.width, "StrokeWidth");
    coder.encodeFloat(_blend.opacity, "Opacity");
    coder.encodeInt32(_stroke.lineCap, "LineCapStyle");
    coder.encodeInt32(_stroke.lineJoin, "LineJoinStyle");
    coder.encodeInt32(_stroke.lineDash, "LineDashStyle");
    coder.encodeInt32(_fill.mode, "FillMode");
    coder.encodeInt32(_blend.mode, "BlendMode");
    coder.encodeBool(_shadow.visible, "HasShadow");
    coder.encodeFloat(_shadow.angle, "ShadowAngle");
    coder.encodeFloat(_shadow.offset, "ShadowOffset");
    coder.encodeFloat(_shadow.blur, "ShadowBlur");
    coder.encodeFloat(_shadow.opacity, "ShadowOpacity");
    color(_shadowColor, "ShadowColor");
    color(_fill.color, "FillColor");
    color(_strokeColor, "StrokeColor");
    coder.encodeObject(_imageFill.image, "FillImage");
    color(_fill.tintedImageColor, "TintedImageColor");
    coder.encodeInt32(_imageFill.style, "ImageFillStyle");
    // Written before the text although the reader needs the text first, which works because the
    // reader asks for each by key.
    coder.encodeBool(_fillText.visible, "HasFillText");
    // Text kept while the switch is off is not saved. A style holding "abc" with text fill off
    // reads back with empty text, and turning text fill on afterwards gives the default text.
    if (_fillText.visible)
        coder.encodeUnsharedObject(_fillText.text, "FillText");
    else
        coder.encodeObject(nullptr, "FillText");
    coder.encodeObject(_textOnPath, "TextOnPath");
    color(_gradientColor1, "GradientColor1");
    color(_gradientColor2, "GradientColor2");
    coder.encodeInt32(_gradient.type, "GradientType");
    coder.encodePoint(_gradient.start, "GradientStartPoint");
    coder.encodePoint(_gradient.end, "GradientEndPoint");
    coder.encodeInt32(_filterStyle, "FilterStyle");
    // Widened to 32 bits so that the kind is stored as a number and keeps its sign: -1 is written
    // as -1, and decodeArrow narrows it again after its range check.
    coder.encodeValue(pf::ArchiveValue(int32_t(_arrows.start)), "StartArrow");
    coder.encodeValue(pf::ArchiveValue(int32_t(_arrows.end)), "EndArrow");
    coder.encodeFloat(_arrows.startSize, "StartArrowSize");
    coder.encodeFloat(_arrows.endSize, "EndArrowSize");
    coder.encodeFloat(_imageControls.exposure, "Exposure");
    coder.encodeFloat(_imageControls.gamma, "Gamma");
    coder.encodeFloat(_imageControls.saturation, "Saturation");
    coder.encodeFloat(_imageControls.contrast, "Contrast");
    coder.encodeFloat(_imageControls.brightness, "Brightness");
    coder.encodeFloat(_imageControls.sharpness, "Sharpness");
    coder.encodeFloat(_imageControls.sepia, "Sepia");
    coder.encodeString(_composition, "Composition");
}
