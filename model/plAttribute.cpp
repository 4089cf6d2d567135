// Style values, their keys, defaults and copies.
#include "model/plAttribute.h"

#include "model/plTextServices.h"

#include <cmath>

namespace {

// The colour keys, which copies give their own colour objects instead of going through setters.
bool isColorKey(QStringView key) {
    // These six keys must match ColorKeys and the assignments in copyInto. A key listed here alone
    // would be skipped by the setter pass and never announced; one missing here would go through
    // its setter as well as the assignment.
    return key == u"shadowColor" || key == u"fillColor" || key == u"strokeColor" ||
           key == u"tintedImageColor" || key == u"gradientColor1" || key == u"gradientColor2";
}

constexpr const char16_t* ColorKeys[] = {u"shadowColor",      u"fillColor",      u"strokeColor",
                                         u"tintedImageColor", u"gradientColor1", u"gradientColor2"};

} // namespace

const kvPropertyTable& plAttribute::properties() {
    using A = plAttribute;
    // copyInto walks these keys, so a value that has a setter but no line here is left out of
    // copies, unless it is handled there by hand as the colours are. Each key may be listed once,
    // which the table asserts as it is built.
    static const kvPropertyTable table{
        kvProperty<A>("layer", &A::layer, &A::setLayer),
        kvProperty<A>("strokeWidth", &A::strokeWidth, &A::setStrokeWidth),
        kvProperty<A>("opacity", &A::opacity, &A::setOpacity),
        kvProperty<A>("lineCapStyle", &A::lineCapStyle, &A::setLineCapStyle),
        kvProperty<A>("lineJoinStyle", &A::lineJoinStyle, &A::setLineJoinStyle),
        kvProperty<A>("lineDashStyle", &A::lineDashStyle, &A::setLineDashStyle),
        kvProperty<A>("fillMode", &A::fillMode, &A::setFillMode),
        kvProperty<A>("blendMode", &A::blendMode, &A::setBlendMode),
        kvProperty<A>("hasShadow", &A::hasShadow, &A::setHasShadow),
        kvProperty<A>("shadowAngle", &A::shadowAngle, &A::setShadowAngle),
        kvProperty<A>("shadowOffset", &A::shadowOffset, &A::setShadowOffset),
        kvProperty<A>("shadowBlur", &A::shadowBlur, &A::setShadowBlur),
        kvProperty<A>("shadowOpacity", &A::shadowOpacity, &A::setShadowOpacity),
        kvProperty<A>("shadowColor", &A::shadowColor, &A::setShadowColor),
        kvProperty<A>("fillColor", &A::fillColor, &A::setFillColor),
        kvProperty<A>("strokeColor", &A::strokeColor, &A::setStrokeColor),
        kvProperty<A>("fillImage", &A::fillImage, &A::setFillImage),
        kvProperty<A>("tintedImageColor", &A::tintedImageColor, &A::setTintedImageColor),
        kvProperty<A>("imageFillStyle", &A::imageFillStyle, &A::setImageFillStyle),
        kvProperty<A>("fillText", &A::fillText, &A::setFillText),
        kvProperty<A>("hasFillText", &A::hasFillText, &A::setHasFillText),
        kvProperty<A>("gradientColor1", &A::gradientColor1, &A::setGradientColor1),
        kvProperty<A>("gradientColor2", &A::gradientColor2, &A::setGradientColor2),
        kvProperty<A>("gradientType", &A::gradientType, &A::setGradientType),
        kvProperty<A>("gradientStartPoint", &A::gradientStartPoint, &A::setGradientStartPoint),
        kvProperty<A>("gradientEndPoint", &A::gradientEndPoint, &A::setGradientEndPoint),
        kvProperty<A>("filterStyle", &A::filterStyle, &A::setFilterStyle),
        kvProperty<A>("startArrow", &A::startArrow, &A::setStartArrow),
        kvProperty<A>("endArrow", &A::endArrow, &A::setEndArrow),
        kvProperty<A>("startArrowSize", &A::startArrowSize, &A::setStartArrowSize),
        kvProperty<A>("endArrowSize", &A::endArrowSize, &A::setEndArrowSize),
        kvProperty<A>("textOnPath", &A::textOnPath, &A::setTextOnPath),
        kvProperty<A>("sepia", &A::sepia, &A::setSepia),
        kvProperty<A>("exposure", &A::exposure, &A::setExposure),
        kvProperty<A>("gamma", &A::gamma, &A::setGamma),
        kvProperty<A>("saturation", &A::saturation, &A::setSaturation),
        kvProperty<A>("contrast", &A::contrast, &A::setContrast),
        kvProperty<A>("brightness", &A::brightness, &A::setBrightness),
        kvProperty<A>("sharpness", &A::sharpness, &A::setSharpness),
        kvProperty<A>("composition", &A::composition, &A::setComposition),
    };
    return table;
}

plAttribute::plAttribute() {
    // setDefaultValues leaves the gradient alone, so the second colour gets its starting white
    // here, and a later reset to the defaults does not bring it back.
    setGradientColor2(pf::Color::white());
    setDefaultValues();
}

// A reset covers the stroke, fill, shadow, fill text and image controls. The gradient, arrows,
// filter style, text on path and composition keep their values. Each default goes through its
// setter, so the setters' side effects, such as clearing _validImageCache, happen here too.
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
    // The text stays empty until setHasFillText(true) finds it so and puts in the default text.
    setFillText(pf::AttributedString());
    setHasFillText(false);
    setImageControlsIdentityValue();
}

void plAttribute::copyInto(plAttribute& target) const {
    // All values are read before any is set, so copying a style into itself is harmless.
    const kvPropertyTable& table = properties();
    std::vector<std::pair<QString, kvValue>> values;
    // Everything but the colours goes through the target's setters. These take their own copies of
    // the fill image and the text on path, so the two styles do not share them afterwards.
    for (const QString& key : table.keys())
        if (!isColorKey(key))
            values.emplace_back(key, valueForKey(key));
    for (const auto& [key, value] : values)
        target.setValueForKey(key, value);

    // All six changes are opened before the first assignment and closed after the last, so an
    // observer told of one colour finds the other five in place too. Every key opened here must be
    // closed below.
    for (const char16_t* key : ColorKeys)
        target.willChangeValueForKey(key);
    // Whole colour objects are assigned, since a setter would hand over a pf::Color alone and
    // leave out the rest, such as the softproof profile.
    target._shadowColor = _shadowColor;
    target._fillColor = _fillColor;
    target._strokeColor = _strokeColor;
    target._tintedImageColor = _tintedImageColor;
    target._gradientColor1 = _gradientColor1;
    target._gradientColor2 = _gradientColor2;
    for (const char16_t* key : ColorKeys)
        target.didChangeValueForKey(key);

    // The flag is written directly, without the call to the text on path that
    // setValidImageCache(false) makes.
    target._validImageCache = false;
    // The fill colour's profile is given to all six colours of the target, so they end with one
    // profile even where the source's colours had different ones. A null profile is passed on in
    // the same way.
    target.changeColorprofile(_fillColor.softproofProfile());
}

std::unique_ptr<kvObject> plAttribute::copyObject() const {
    // The new style starts with the constructor's defaults, which copyInto then overwrites.
    auto copy = std::make_unique<plAttribute>();
    copyInto(*copy);
    return copy;
}

// --- Plain setters. ---

void plAttribute::setLayer(uint32_t layer) {
    // The plain setters all work like this one: the key, the field and the new value go to
    // storeValue. The key must be spelled as in properties(), because lookups compare the names
    // exactly.
    storeValue(u"layer", _layer, layer);
}

void plAttribute::setStrokeWidth(float width) {
    storeValue(u"strokeWidth", _strokeWidth, width);
}

void plAttribute::setOpacity(float opacity) {
    // Nothing is clamped here: an opacity of 1.5 or -1 goes to storeValue as given, and the same
    // holds for the widths, angles and sizes of the other plain setters.
    storeValue(u"opacity", _opacity, opacity);
}

void plAttribute::setLineCapStyle(int style) {
    storeValue(u"lineCapStyle", _lineCapStyle, style);
}

void plAttribute::setLineJoinStyle(int style) {
    storeValue(u"lineJoinStyle", _lineJoinStyle, style);
}

void plAttribute::setLineDashStyle(int style) {
    storeValue(u"lineDashStyle", _lineDashStyle, style);
}

void plAttribute::setFillMode(int mode) {
    storeValue(u"fillMode", _fillMode, mode);
}

void plAttribute::setBlendMode(int mode) {
    storeValue(u"blendMode", _blendMode, mode);
}

int plAttribute::CGBlendMode() const {
    // The field holds the style's own code, and it is translated at each call, so there is no
    // second value to keep in step when setBlendMode changes it.
    return static_cast<int>(pf::blendModeFromCode(_blendMode));
}

void plAttribute::setHasShadow(bool hasShadow) {
    storeValue(u"hasShadow", _hasShadow, hasShadow);
}

void plAttribute::setShadowAngle(float angle) {
    storeValue(u"shadowAngle", _shadowAngle, angle);
}

void plAttribute::setShadowOffset(float offset) {
    storeValue(u"shadowOffset", _shadowOffset, offset);
}

void plAttribute::setShadowBlur(float blur) {
    storeValue(u"shadowBlur", _shadowBlur, blur);
}

void plAttribute::setShadowOpacity(float opacity) {
    storeValue(u"shadowOpacity", _shadowOpacity, opacity);
}

void plAttribute::setGradientType(int type) {
    storeValue(u"gradientType", _gradientType, type);
}

void plAttribute::setGradientStartPoint(pf::Point point) {
    storeValue(u"gradientStartPoint", _gradientStartPoint, point);
}

void plAttribute::setGradientEndPoint(pf::Point point) {
    storeValue(u"gradientEndPoint", _gradientEndPoint, point);
}

void plAttribute::setFilterStyle(int style) {
    storeValue(u"filterStyle", _filterStyle, style);
}

// Arrow kinds are eight bits wide, so a larger integer is narrowed before it arrives: 200 would
// come in as -56.
void plAttribute::setStartArrow(int8_t kind) {
    storeValue(u"startArrow", _startArrow, kind);
}

void plAttribute::setEndArrow(int8_t kind) {
    storeValue(u"endArrow", _endArrow, kind);
}

void plAttribute::setStartArrowSize(float size) {
    storeValue(u"startArrowSize", _startArrowSize, size);
}

void plAttribute::setEndArrowSize(float size) {
    storeValue(u"endArrowSize", _endArrowSize, size);
}

void plAttribute::setExposure(float exposure) {
    storeValue(u"exposure", _exposure, exposure);
}

void plAttribute::setGamma(float gamma) {
    storeValue(u"gamma", _gamma, gamma);
}

void plAttribute::setSaturation(float saturation) {
    storeValue(u"saturation", _saturation, saturation);
}

void plAttribute::setContrast(float contrast) {
    storeValue(u"contrast", _contrast, contrast);
}

void plAttribute::setBrightness(float brightness) {
    storeValue(u"brightness", _brightness, brightness);
}

void plAttribute::setSharpness(float sharpness) {
    storeValue(u"sharpness", _sharpness, sharpness);
}

void plAttribute::setSepia(float sepia) {
    storeValue(u"sepia", _sepia, sepia);
}

// These are the values at which a control changes nothing: 1 for gamma, saturation and contrast,
// which act as an exponent or as factors, and 0 for the other four. A new image control needs its
// neutral value here, as setDefaultValues relies on this method for all of them.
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
    // The colour object is changed in place, not replaced, and the change is made inside
    // changeValueForKey so that it falls under the right key. The lambda captures by reference and
    // so must run before this call returns.
    changeValueForKey(key, [&] { owned.setColor(color); });
}

void plAttribute::setShadowColor(const pf::Color& color) {
    setOwnedColor(u"shadowColor", _shadowColor, color);
}

void plAttribute::setFillColor(const pf::Color& color) {
    setOwnedColor(u"fillColor", _fillColor, color);
}

void plAttribute::setStrokeColor(const pf::Color& color) {
    setOwnedColor(u"strokeColor", _strokeColor, color);
}

void plAttribute::setTintedImageColor(const pf::Color& color) {
    setOwnedColor(u"tintedImageColor", _tintedImageColor, color);
}

void plAttribute::setGradientColor1(const pf::Color& color) {
    setOwnedColor(u"gradientColor1", _gradientColor1, color);
}

void plAttribute::setGradientColor2(const pf::Color& color) {
    setOwnedColor(u"gradientColor2", _gradientColor2, color);
}

// A colour added to the style must join this list, or it would keep its old profile when the
// others change. No key is announced here, unlike in the colour setters.
void plAttribute::changeColorprofile(const std::shared_ptr<KVColorProfile>& profile) {
    for (KVColor* color : {&_shadowColor, &_fillColor, &_strokeColor, &_tintedImageColor,
                           &_gradientColor1, &_gradientColor2})
        color->setSoftproofProfile(profile);
}

// --- Owned objects and setters with side effects. ---

void plAttribute::setFillImage(const std::shared_ptr<KVImage>& image) {
    // The style takes a copy, so the caller's image and the style's stay separate objects, and
    // setting the same image again makes a new copy. Null removes the fill image.
    changeValueForKey(u"fillImage", [&] { _fillImage = image ? image->copy() : nullptr; });
    _validImageCache = false;
}

void plAttribute::setImageFillStyle(int style) {
    storeValue(u"imageFillStyle", _imageFillStyle, style);
    // Cleared even when the style given equals the one already set.
    _validImageCache = false;
}

void plAttribute::setValidImageCache(bool valid) {
    // Only invalidation is passed down to the text on path; marking the image cache valid says
    // nothing about the text's own cache.
    if (!valid && _textOnPath)
        _textOnPath->invalidateCache();
    _validImageCache = valid;
}

void plAttribute::setFillText(const pf::AttributedString& text) {
    storeValue(u"fillText", _fillText, text);
}

void plAttribute::setHasFillText(bool hasFillText) {
    // The default text goes in before the flag is set, so fill text is not switched on while still
    // empty. Text already there is kept, and switching off leaves it in place for the next time.
    if (hasFillText && _fillText.isEmpty())
        setFillText(plTextServices::defaultText());
    storeValue(u"hasFillText", _hasFillText, hasFillText);
}

void plAttribute::setTextOnPath(const std::shared_ptr<KVTextOnPath>& textOnPath) {
    changeValueForKey(u"textOnPath", [&] {
        // The style keeps a copy of its own, so the caller's object can change or go without
        // touching it; null takes the text off the path.
        _textOnPath = textOnPath ? std::shared_ptr<KVTextOnPath>(textOnPath->copy()) : nullptr;
    });
}

void plAttribute::setComposition(const QString& composition) {
    storeValue(u"composition", _composition, composition);
}

// This adjusts the value instead of refusing it: the answer is true whatever comes in, and the
// error is left unset.
bool plAttribute::validateGradientWeight(kvValue& value, QString* /*error*/) {
    // The conversion to double below is reached only for these types; an empty value or a string
    // passes through unchanged.
    const bool isNumber = value.getIf<int>() || value.getIf<unsigned>() || value.getIf<float>() ||
                          value.getIf<double>() || value.getIf<bool>();
    // Small weights snap to zero on both sides: 0.05 and -0.09 become 0, while 0.1 and -0.25 stay.
    // The replacement is an int whatever type came in, so false turns into the number 0. NaN fails
    // the comparison and stays.
    if (isNumber && std::fabs(value.value<double>()) < 0.1)
        value = kvValue(0);
    return true;
}
