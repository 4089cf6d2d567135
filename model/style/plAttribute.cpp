// Style values, their keys, defaults and copies.
#include "model/style/plAttribute.h"

#include "model/images/KVImage.h"
#include "model/services/KVTextOnPath.h"
#include "model/services/TextServices.h"

#include <cmath>

namespace {

// The colours copyInto assigns directly instead of through setters. This list must name the same
// six colours as the assignments there, or a copied colour would change without a notice under its
// key.
constexpr const char16_t* ColorKeys[] = {u"shadowColor",      u"fillColor",      u"strokeColor",
                                         u"tintedImageColor", u"gradientColor1", u"gradientColor2"};

// setDefaultValues stores DashSolid while StrokeStyle starts from a literal 1; the build stops if
// the two ever differ.
static_assert(pw::StrokeStyle{}.lineDash == plAttribute::DashSolid);

} // namespace

// Ties each key name to its getter and setter. The names must be spelled exactly as the keys the
// setters pass to storeValue, changeValueForKey or setOwnedColor, since otherwise access by key
// and change notices would speak of different properties.
const pw::PropertyTable& plAttribute::properties() {
    using A = plAttribute;
    static const pw::PropertyTable table{
        pw::property<A>("layer", &A::layer, &A::setLayer),
        pw::property<A>("strokeWidth", &A::strokeWidth, &A::setStrokeWidth),
        pw::property<A>("opacity", &A::opacity, &A::setOpacity),
        pw::property<A>("lineCapStyle", &A::lineCapStyle, &A::setLineCapStyle),
        pw::property<A>("lineJoinStyle", &A::lineJoinStyle, &A::setLineJoinStyle),
        pw::property<A>("lineDashStyle", &A::lineDashStyle, &A::setLineDashStyle),
        pw::property<A>("fillMode", &A::fillMode, &A::setFillMode),
        pw::property<A>("blendMode", &A::blendMode, &A::setBlendMode),
        pw::property<A>("hasShadow", &A::hasShadow, &A::setHasShadow),
        pw::property<A>("shadowAngle", &A::shadowAngle, &A::setShadowAngle),
        pw::property<A>("shadowOffset", &A::shadowOffset, &A::setShadowOffset),
        pw::property<A>("shadowBlur", &A::shadowBlur, &A::setShadowBlur),
        pw::property<A>("shadowOpacity", &A::shadowOpacity, &A::setShadowOpacity),
        pw::property<A>("shadowColor", &A::shadowColor, &A::setShadowColor),
        pw::property<A>("fillColor", &A::fillColor, &A::setFillColor),
        pw::property<A>("strokeColor", &A::strokeColor, &A::setStrokeColor),
        pw::property<A>("fillImage", &A::fillImage, &A::setFillImage),
        pw::property<A>("tintedImageColor", &A::tintedImageColor, &A::setTintedImageColor),
        pw::property<A>("imageFillStyle", &A::imageFillStyle, &A::setImageFillStyle),
        pw::property<A>("fillText", &A::fillText, &A::setFillText),
        pw::property<A>("hasFillText", &A::hasFillText, &A::setHasFillText),
        pw::property<A>("gradientColor1", &A::gradientColor1, &A::setGradientColor1),
        pw::property<A>("gradientColor2", &A::gradientColor2, &A::setGradientColor2),
        pw::property<A>("gradientType", &A::gradientType, &A::setGradientType),
        pw::property<A>("gradientStartPoint", &A::gradientStartPoint, &A::setGradientStartPoint),
        pw::property<A>("gradientEndPoint", &A::gradientEndPoint, &A::setGradientEndPoint),
        pw::property<A>("filterStyle", &A::filterStyle, &A::setFilterStyle),
        pw::property<A>("startArrow", &A::startArrow, &A::setStartArrow),
        pw::property<A>("endArrow", &A::endArrow, &A::setEndArrow),
        pw::property<A>("startArrowSize", &A::startArrowSize, &A::setStartArrowSize),
        pw::property<A>("endArrowSize", &A::endArrowSize, &A::setEndArrowSize),
        pw::property<A>("textOnPath", &A::textOnPath, &A::setTextOnPath),
        pw::property<A>("sepia", &A::sepia, &A::setSepia),
        pw::property<A>("exposure", &A::exposure, &A::setExposure),
        pw::property<A>("gamma", &A::gamma, &A::setGamma),
        pw::property<A>("saturation", &A::saturation, &A::setSaturation),
        pw::property<A>("contrast", &A::contrast, &A::setContrast),
        pw::property<A>("brightness", &A::brightness, &A::setBrightness),
        pw::property<A>("sharpness", &A::sharpness, &A::setSharpness),
        pw::property<A>("composition", &A::composition, &A::setComposition),
    };
    return table;
}

// The second gradient colour is set here because setDefaultValues leaves both gradient colours
// alone.
plAttribute::plAttribute() {
    setGradientColor2(pf::Color::white());
    setDefaultValues();
}

// Resets through the setters, so each value goes through the same keyed path as an ordinary edit.
// Calling it on a style in use is not a full reset: the gradient's type, points and colours, the
// filter style, the arrows, the text on path and the composition keep their values.
void plAttribute::setDefaultValues() {
    setLayer(0);
    setStrokeWidth(1.0f);
    setOpacity(1.0f);
    setLineCapStyle(0);
    setLineJoinStyle(0);
    setLineDashStyle(DashSolid);
    setFillMode(FillColor);
    setBlendMode(0);
    setHasShadow(false);
    setShadowAngle(315.0f);
    setShadowOffset(15.0f);
    setShadowBlur(15.0f);
    setShadowOpacity(0.5f);
    setShadowColor(pf::Color::black());
    setFillColor(pf::Color::white());
    setStrokeColor(pf::Color::black());
    setFillImage(nullptr);
    setTintedImageColor(pf::Color(1.0f, 0.0f, 0.0f, 0.5f));
    setImageFillStyle(0);
    setFillText(pf::AttributedString());
    // With false, setHasFillText skips its default-text branch, so the text just emptied stays
    // empty.
    setHasFillText(false);
    setImageControlsIdentityValue();
}

// Copies in three steps: plain values and owned objects through the setters, then the six colours
// as whole KVColor objects, then one soft-proof profile for all of them. The target must already
// exist, and its former values are overwritten.
void plAttribute::copyInto(plAttribute& target) const {
    setPlainValuesOn(target);

    // All six keys are announced before the first assignment and closed after the last, so by the
    // first didChange the whole set of colours is already new.
    for (const char16_t* key : ColorKeys)
        target.willChangeValueForKey(key);
    // Assigns the KVColor itself, whereas the colour setters pass only a pf::Color into the one
    // the target has.
    target._shadowColor = _shadowColor;
    target._fill.color = _fill.color;
    target._strokeColor = _strokeColor;
    target._fill.tintedImageColor = _fill.tintedImageColor;
    target._gradientColor1 = _gradientColor1;
    target._gradientColor2 = _gradientColor2;
    for (const char16_t* key : ColorKeys)
        target.didChangeValueForKey(key);

    // The source's flag is not carried over: a picture cached for the target was made from its
    // former values, even if the source's own cache is current.
    target._imageFill.validCache = false;
    // The fill colour's profile stands for the whole style, so the target's six colours end with
    // the same profile even if the source's differed among themselves.
    target.changeColorprofile(_fill.color.softproofProfile());
}

// The setters are called directly, in the order of the keys, rather than found by key name: a
// copy is made for every element an import, a paste or an undo record touches. Each setter
// reads only its own value, so copying a style into itself is harmless.
void plAttribute::setPlainValuesOn(plAttribute& target) const {
    target.setLayer(_layer);
    target.setStrokeWidth(_stroke.width);
    target.setOpacity(_blend.opacity);
    target.setLineCapStyle(_stroke.lineCap);
    target.setLineJoinStyle(_stroke.lineJoin);
    target.setLineDashStyle(_stroke.lineDash);
    target.setFillMode(_fill.mode);
    target.setBlendMode(_blend.mode);
    target.setHasShadow(_shadow.visible);
    target.setShadowAngle(_shadow.angle);
    target.setShadowOffset(_shadow.offset);
    target.setShadowBlur(_shadow.blur);
    target.setShadowOpacity(_shadow.opacity);
    // The setter copies the image, so source and target do not share one; setTextOnPath below does
    // the same for the text on path.
    target.setFillImage(_imageFill.image);
    target.setImageFillStyle(_imageFill.style);
    // Must come before setHasFillText: turning the flag on while the target's text is empty would
    // install the default text. In this order that happens only when the source itself has visible
    // but empty text.
    target.setFillText(_fillText.text);
    target.setHasFillText(_fillText.visible);
    target.setGradientType(_gradient.type);
    target.setGradientStartPoint(_gradient.start);
    target.setGradientEndPoint(_gradient.end);
    target.setFilterStyle(_filterStyle);
    target.setStartArrow(_arrows.start);
    target.setEndArrow(_arrows.end);
    target.setStartArrowSize(_arrows.startSize);
    target.setEndArrowSize(_arrows.endSize);
    target.setTextOnPath(_textOnPath);
    target.setSepia(_imageControls.sepia);
    target.setExposure(_imageControls.exposure);
    target.setGamma(_imageControls.gamma);
    target.setSaturation(_imageControls.saturation);
    target.setContrast(_imageControls.contrast);
    target.setBrightness(_imageControls.brightness);
    target.setSharpness(_imageControls.sharpness);
    target.setComposition(_composition);
}

// Starts from a default style and overwrites it through copyInto, so a field added to the class
// but not to copyInto would silently keep its default in copies. The caller owns the result, whose
// real type is plAttribute.
std::unique_ptr<kvObject> plAttribute::copyObject() const {
    auto copy = std::make_unique<plAttribute>();
    copyInto(*copy);
    return copy;
}

// --- Plain setters. ---

void plAttribute::setLayer(uint32_t layer) {
    storeValue(u"layer", _layer, layer);
}

void plAttribute::setStrokeWidth(float width) {
    storeValue(u"strokeWidth", _stroke.width, width);
}

void plAttribute::setOpacity(float opacity) {
    storeValue(u"opacity", _blend.opacity, opacity);
}

void plAttribute::setLineCapStyle(int style) {
    storeValue(u"lineCapStyle", _stroke.lineCap, style);
}

void plAttribute::setLineJoinStyle(int style) {
    storeValue(u"lineJoinStyle", _stroke.lineJoin, style);
}

// Codes of 2 and up are stored even when the dash-pattern table has no such entry; nothing is
// looked up here.
void plAttribute::setLineDashStyle(int style) {
    storeValue(u"lineDashStyle", _stroke.lineDash, style);
}

void plAttribute::setFillMode(int mode) {
    storeValue(u"fillMode", _fill.mode, mode);
}

void plAttribute::setBlendMode(int mode) {
    storeValue(u"blendMode", _blend.mode, mode);
}

// Converts on each call and leaves the stored code alone, so an unknown code such as 99 survives
// in the style although it draws as normal.
int plAttribute::CGBlendMode() const {
    return static_cast<int>(pf::blendModeFromCode(_blend.mode));
}

void plAttribute::setHasShadow(bool hasShadow) {
    storeValue(u"hasShadow", _shadow.visible, hasShadow);
}

// The angle is not brought into 0..360: 315 and −45 point the same way but are stored as different
// values.
void plAttribute::setShadowAngle(float angle) {
    storeValue(u"shadowAngle", _shadow.angle, angle);
}

void plAttribute::setShadowOffset(float offset) {
    storeValue(u"shadowOffset", _shadow.offset, offset);
}

void plAttribute::setShadowBlur(float blur) {
    storeValue(u"shadowBlur", _shadow.blur, blur);
}

void plAttribute::setShadowOpacity(float opacity) {
    storeValue(u"shadowOpacity", _shadow.opacity, opacity);
}

void plAttribute::setGradientType(int type) {
    storeValue(u"gradientType", _gradient.type, type);
}

void plAttribute::setGradientStartPoint(pf::Point point) {
    storeValue(u"gradientStartPoint", _gradient.start, point);
}

void plAttribute::setGradientEndPoint(pf::Point point) {
    storeValue(u"gradientEndPoint", _gradient.end, point);
}

void plAttribute::setFilterStyle(int style) {
    storeValue(u"filterStyle", _filterStyle, style);
}

void plAttribute::setStartArrow(int8_t kind) {
    storeValue(u"startArrow", _arrows.start, kind);
}

void plAttribute::setEndArrow(int8_t kind) {
    storeValue(u"endArrow", _arrows.end, kind);
}

void plAttribute::setStartArrowSize(float size) {
    storeValue(u"startArrowSize", _arrows.startSize, size);
}

void plAttribute::setEndArrowSize(float size) {
    storeValue(u"endArrowSize", _arrows.endSize, size);
}

void plAttribute::setExposure(float exposure) {
    storeValue(u"exposure", _imageControls.exposure, exposure);
}

void plAttribute::setGamma(float gamma) {
    storeValue(u"gamma", _imageControls.gamma, gamma);
}

void plAttribute::setSaturation(float saturation) {
    storeValue(u"saturation", _imageControls.saturation, saturation);
}

void plAttribute::setContrast(float contrast) {
    storeValue(u"contrast", _imageControls.contrast, contrast);
}

void plAttribute::setBrightness(float brightness) {
    storeValue(u"brightness", _imageControls.brightness, brightness);
}

void plAttribute::setSharpness(float sharpness) {
    storeValue(u"sharpness", _imageControls.sharpness, sharpness);
}

void plAttribute::setSepia(float sepia) {
    storeValue(u"sepia", _imageControls.sepia, sepia);
}

// The neutral value is 1 for gamma, saturation and contrast and 0 for the other four. These must
// agree with the initial values in pw::ImageControls, or a reset style would differ from that
// struct's idea of an untouched picture.
void plAttribute::setImageControlsIdentityValue() {
    setExposure(0.0f);
    setGamma(1.0f);
    setSaturation(1.0f);
    setContrast(1.0f);
    setBrightness(0.0f);
    setSharpness(0.0f);
    setSepia(0.0f);
}

// --- Colours. ---

void plAttribute::setOwnedColor(QStringView key, KVColor& owned, const pf::Color& color) {
    changeValueForKey(key, [&] { owned.setColor(color); });
}

void plAttribute::setShadowColor(const pf::Color& color) {
    setOwnedColor(u"shadowColor", _shadowColor, color);
}

void plAttribute::setFillColor(const pf::Color& color) {
    setOwnedColor(u"fillColor", _fill.color, color);
}

void plAttribute::setStrokeColor(const pf::Color& color) {
    setOwnedColor(u"strokeColor", _strokeColor, color);
}

void plAttribute::setTintedImageColor(const pf::Color& color) {
    setOwnedColor(u"tintedImageColor", _fill.tintedImageColor, color);
}

void plAttribute::setGradientColor1(const pf::Color& color) {
    setOwnedColor(u"gradientColor1", _gradientColor1, color);
}

void plAttribute::setGradientColor2(const pf::Color& color) {
    setOwnedColor(u"gradientColor2", _gradientColor2, color);
}

// Works on the colours directly, without a change notice for their keys. The same six colours are
// listed in hasColorprofile and prepareSoftproofColors, and a new colour has to join all three
// lists as well as ColorKeys and copyInto.
void plAttribute::changeColorprofile(const std::shared_ptr<KVColorProfile>& profile) {
    for (KVColor* color : {&_shadowColor, &_fill.color, &_strokeColor, &_fill.tintedImageColor,
                           &_gradientColor1, &_gradientColor2})
        color->setSoftproofProfile(profile);
}

// Compares pointers, not contents: two equal profiles held in separate objects count as different.
// A null profile matches only when none of the six colours has one.
bool plAttribute::hasColorprofile(const std::shared_ptr<KVColorProfile>& profile) const {
    for (const KVColor* color : {&_shadowColor, &_fill.color, &_strokeColor,
                                 &_fill.tintedImageColor, &_gradientColor1, &_gradientColor2})
        if (color->softproofProfile() != profile)
            return false;
    return true;
}

// Builds just the soft-proof colours that are missing, so calling it again with nothing changed
// costs six checks. It is const because the colours as set stay the same.
void plAttribute::prepareSoftproofColors() const {
    for (const KVColor* color : {&_shadowColor, &_fill.color, &_strokeColor,
                                 &_fill.tintedImageColor, &_gradientColor1, &_gradientColor2})
        if (!color->hasSoftproofColor())
            color->rebuildSoftproofColor();
}

// --- Owned objects and setters with side effects. ---

void plAttribute::setFillImage(const std::shared_ptr<KVImage>& image) {
    // The copy is made before the old image is let go, so passing the style's own image is fine. A
    // null image clears the fill picture.
    changeValueForKey(u"fillImage", [&] { _imageFill.image = image ? image->copy() : nullptr; });
    _imageFill.validCache = false;
}

void plAttribute::setImageFillStyle(int style) {
    storeValue(u"imageFillStyle", _imageFill.style, style);
    // The cached picture was made with the previous fill style. The flag is cleared even when the
    // same style is set again, at the cost of one needless rebuild.
    _imageFill.validCache = false;
}

void plAttribute::setValidImageCache(bool valid) {
    // Invalidation reaches the text on path because it keeps a cache of its own. Marking the
    // picture valid says nothing about that cache, so it is left alone then.
    if (!valid && _textOnPath)
        _textOnPath->invalidateCache();
    _imageFill.validCache = valid;
}

void plAttribute::setFillText(const pf::AttributedString& text) {
    storeValue(u"fillText", _fillText.text, text);
}

void plAttribute::setHasFillText(bool hasFillText) {
    // Runs before the flag is stored, so the text is already in place when visibility changes.
    // Existing text is never replaced here, and turning the flag off keeps it for the next time.
    if (hasFillText && _fillText.text.isEmpty())
        setFillText(pw::TextServices::defaultText());
    storeValue(u"hasFillText", _fillText.visible, hasFillText);
}

void plAttribute::setTextOnPath(const std::shared_ptr<KVTextOnPath>& textOnPath) {
    // Stores a private copy, so later edits to the caller's object do not reach this style; null
    // removes the text.
    changeValueForKey(u"textOnPath", [&] {
        _textOnPath = textOnPath ? std::shared_ptr<KVTextOnPath>(textOnPath->copy()) : nullptr;
    });
}

void plAttribute::setComposition(const QString& composition) {
    storeValue(u"composition", _composition, composition);
}

// Corrects the value instead of refusing it, so the answer is true for any input and the error
// string is never filled in.
bool plAttribute::validateGradientWeight(pw::Value& value, QString* /*error*/) {
    // Only numbers and booleans are converted to double below; a value of another type passes
    // through unchanged.
    const bool isNumber = value.getIf<int>() || value.getIf<unsigned>() || value.getIf<float>() ||
                          value.getIf<double>() || value.getIf<bool>();
    // Weights within 0.1 of zero on either side snap to zero: 0.05 and −0.09 become 0, while 0.1
    // and −0.5 stay. The replacement is an int whatever type came in.
    if (isNumber && std::fabs(value.value<double>()) < 0.1)
        value = pw::Value(0);
    return true;
}
