// The style turned into drawing state: stroke, fill colour, shadow and the image controls.
#include "model/style/plAttribute.h"

#include "model/images/KvFilter.h"
#include "model/style/dashPatternTable.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/filters/FilterImage.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The pattern dash style `style` strokes with, scaled to `width`; empty for a solid stroke.
std::vector<double> scaledDashPattern(int style, float width) {
    if (style < plAttribute::DashFirstPattern)
        return {};
    const std::vector<DashPattern>& table = dashPatternTable();
    const size_t index = size_t(style - plAttribute::DashFirstPattern);
    // A document made with a longer table, or a program without its dash resource, asks for
    // patterns that do not exist; those strokes are drawn solid rather than not at all.
    if (index >= table.size() || !isUsableDashPattern(table[index]))
        return {};
    std::vector<double> lengths;
    lengths.reserve(table[index].size());
    for (float length : table[index])
        lengths.push_back(double(length * width));
    return lengths;
}

std::shared_ptr<KvFilter>
imageControl(const char* name, std::initializer_list<std::pair<const char*, float>> inputs) {
    std::shared_ptr<KvFilter> entry = KvFilter::filterWithName(QString::fromLatin1(name));
    entry->setDefaults();
    for (const auto& [key, value] : inputs)
        entry->filter()->setValue(QString::fromLatin1(key), double(value));
    return entry;
}

} // namespace

bool plAttribute::drawSetStrokeAttribute(pf::GraphicsContext& context) const {
    if (_stroke.lineDash == DashNone)
        return false;
    // The width is compared in double: a width set to 0.01 is stored as the float just under
    // 0.01 and strokes nothing. A width that is not a number strokes nothing either.
    if (!(double(_stroke.width) >= 0.01))
        return false;
    context.setLineWidth(_stroke.width);
    context.setLineDash(0.0, scaledDashPattern(_stroke.lineDash, _stroke.width));
    context.setLineCap(pf::lineCapFromCode(_stroke.lineCap));
    context.setLineJoin(pf::lineJoinFromCode(_stroke.lineJoin));
    context.setStrokeColor(CGstrokeColor());
    return true;
}

std::optional<pf::SolidPen> plAttribute::solidPen() const {
    if (_stroke.lineDash == DashNone || !(double(_stroke.width) >= 0.01))
        return std::nullopt;
    return pf::SolidPen{_stroke.width, pf::lineCapFromCode(_stroke.lineCap),
                        pf::lineJoinFromCode(_stroke.lineJoin), CGstrokeColor()};
}

bool plAttribute::drawSetFillAttribute(pf::GraphicsContext& context) const {
    if (_fill.mode != FillColor)
        return false;
    context.setFillColor(CGfillColor());
    return true;
}

std::optional<pf::Color> plAttribute::CGSetShadow(pf::GraphicsContext& context, bool flipped,
                                                  float dpi) const {
    if (!_shadow.visible)
        return std::nullopt;
    const float scale = dpi / 72.0f;
    const pf::Color color = _shadowColor.color().withAlpha(_shadow.opacity);
    const double angle = double(_shadow.angle) / 360.0 * 2.0 * std::numbers::pi;
    const float width = float(_shadow.offset * std::cos(angle) * scale);
    float height = float(_shadow.offset * std::sin(angle) * scale);
    if (flipped)
        height = -height;
    context.setShadow(pf::Size(width, height), _shadow.blur * scale, color);
    return color;
}

std::shared_ptr<kvFilterGenerator> plAttribute::imageControlFilterChain() const {
    return imageControlFilterChain(_imageControls);
}

std::shared_ptr<kvFilterGenerator>
plAttribute::imageControlFilterChain(const pw::ImageControls& controls) {
    auto chain = kvFilterGenerator::filterGenerator();
    chain->addObject(imageControl("CIExposureAdjust", {{"inputEV", controls.exposure}}));
    chain->addObject(imageControl("CIGammaAdjust", {{"inputPower", controls.gamma}}));
    chain->addObject(imageControl("CIColorControls", {{"inputSaturation", controls.saturation},
                                                      {"inputContrast", controls.contrast},
                                                      {"inputBrightness", controls.brightness}}));
    chain->addObject(imageControl("CISharpenLuminance", {{"inputSharpness", controls.sharpness}}));
    chain->addObject(imageControl("CISepiaTone", {{"inputIntensity", controls.sepia}}));
    return chain;
}

pf::FilterImage plAttribute::imageControlFilterImage(const pf::FilterImage& image) const {
    return imageControlFilterImage(_imageControls, image);
}

pf::FilterImage plAttribute::imageControlFilterImage(const pw::ImageControls& controls,
                                                     const pf::FilterImage& image) {
    std::shared_ptr<kvFilterGenerator> chain = imageControlFilterChain(controls);
    chain->setInputImage(image);
    // At 72 dpi the chain works on the image's own pixels, unscaled.
    return chain->outputImageAtDpi(72.0f);
}
