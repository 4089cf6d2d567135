// plAttribute: the style of one drawing element — stroke, fill, blend mode, shadow, arrows,
// image controls, effect scope, composition and layer.
#pragma once

#include "model/color/KVColor.h"
#include "model/core/kvObject.h"
#include "model/style/StyleFillValues.h"
#include "model/style/StyleValues.h"

#include "platform/graphics/BlendMode.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/Point.h"
#include "platform/services/AttributedString.h"

#include <cstdint>
#include <memory>
#include <optional>

class KVImage;
class KVTextOnPath;
class kvFilterGenerator;

namespace pf {
class FilterImage;
class GraphicsContext;
class KeyedUnarchiver;
} // namespace pf

// Every element owns one style. Its 40 keys (keyPaths) are observed as one with
// addAttributeObserver; every setter announces its key. The style's six colours are KVColor
// objects it owns: a colour setter sets the new colour into the owned object, which keeps its
// soft-proof profile. Getters of a colour answer the colour as set; the CG... and CI... getters
// answer the soft-proofed colour, the one all drawing uses.
//
// Stored codes (kept as the integers documents hold):
//   fill mode 0 none, 1 colour, 2 gradient, 3 image, 4 tinted image (others draw no fill);
//   gradient type 0 linear, 1 radial, 2 radial with cosine easing;
//   image fill style 0 fit, 1 fill, 2 stretch, 3 unscaled at the box origin, 4 tile;
//   filter style 0 effects off, 1 fill filtered, 2 stroke filtered, 3 both;
//   dash style 0 no stroke, 1 solid, n >= 2 pattern n - 2 of dashPatternTable();
//   blend mode 0..15 as pf::BlendMode, others draw as normal.
//
// Archived under the 40 keys "Layer" ... "Composition" listed with the constructor. Main thread
// only.
class plAttribute : public pw::Model<plAttribute> {
public:
    static constexpr const char* ClassName = "plAttribute";
    static const pw::PropertyTable& properties(); // the 40 observable keys, in keyPaths order

    static constexpr int FillNone = pw::StyleCode::FillNone;
    static constexpr int FillColor = pw::StyleCode::FillColor;
    static constexpr int FillGradient = pw::StyleCode::FillGradient;
    static constexpr int FillImage = pw::StyleCode::FillImage;
    static constexpr int FillTintedImage = pw::StyleCode::FillTintedImage;

    static constexpr int DashNone = pw::StyleCode::DashNone;
    static constexpr int DashSolid = pw::StyleCode::DashSolid;
    static constexpr int DashFirstPattern = pw::StyleCode::DashFirstPattern;

    // Layer 0, stroke width 1, opacity 1, butt caps, miter joins, solid stroke, colour fill,
    // normal blending, no shadow (angle 315, offset 15, blur 15, opacity 0.5, black), white
    // fill, black stroke, no fill image, tint red at alpha 0.5, fit, no fill text, black to
    // white linear gradient from (0.5, 0) to (0.5, 1), effects on the fill, no arrows (sizes 1),
    // no text on path, identity image controls, no composition. The colours are proofed against
    // the generic RGB profile.
    plAttribute();
    // Reads the 40 archive keys. A missing key keeps the value a new style has (so an old or
    // partial archive never gives gamma 0, which whitens images, or opacity 0, which hides the
    // element); a missing colour keeps the new style's colour. Fill text, text on path, the fill
    // text switch and the composition go through their setters, so missing fill text reads as
    // empty text and fill text switched on without text gets the default text. Throws
    // pf::ArchiveError on a value of the wrong kind or an arrow kind outside a signed byte.
    explicit plAttribute(pf::KeyedUnarchiver& coder);
    // Styles are copied through copy(), which shares nothing with the original.
    plAttribute(const plAttribute&) = delete;
    plAttribute& operator=(const plAttribute&) = delete;

    // "Layer", "StrokeWidth", ... "Composition": fill text only while text fill is on (nil
    // otherwise), the fill image and the text on path or nil.
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    // A new style given this one's values through copyInto.
    std::unique_ptr<kvObject> copyObject() const override;

    // Sets the 34 keys that are not colours on `target` through its setters (so copies of the
    // image, the text on path, the fill text and the composition are made), gives `target`
    // copies of the six colours with one change notice per colour key, marks its image cache
    // stale and proofs its colours against this style's fill colour's profile.
    void copyInto(plAttribute& target) const;

    // Resets everything but the gradient, the effect scope, the arrows, the text on path and
    // the composition to the values of a new style (fill text included: it becomes empty).
    void setDefaultValues();

    // --- Layer and stroke. ---
    uint32_t layer() const { return _layer; }
    void setLayer(uint32_t layer);
    // In drawing units; under 0.01 nothing is stroked.
    float strokeWidth() const { return _stroke.width; }
    void setStrokeWidth(float width);
    // Element alpha, 0..1.
    float opacity() const { return _blend.opacity; }
    void setOpacity(float opacity);
    int lineCapStyle() const { return _stroke.lineCap; }
    void setLineCapStyle(int style);
    int lineJoinStyle() const { return _stroke.lineJoin; }
    void setLineJoinStyle(int style);
    int lineDashStyle() const { return _stroke.lineDash; }
    void setLineDashStyle(int style);
    // Width, cap, join and dash as one value.
    const pw::StrokeStyle& stroke() const { return _stroke; }

    // --- Fill, blending and shadow. ---
    int fillMode() const { return _fill.mode; }
    void setFillMode(int mode);
    int fillStyleMode() const { return _fill.mode; }
    int blendMode() const { return _blend.mode; }
    void setBlendMode(int mode);
    // The blend mode when it is 1..15, else 0 (normal).
    int CGBlendMode() const;
    bool hasShadow() const { return _shadow.visible; }
    void setHasShadow(bool hasShadow);
    // Degrees, counter-clockwise from +x.
    float shadowAngle() const { return _shadow.angle; }
    void setShadowAngle(float angle);
    // Points at 72 dpi.
    float shadowOffset() const { return _shadow.offset; }
    void setShadowOffset(float offset);
    // Blur radius in points at 72 dpi.
    float shadowBlur() const { return _shadow.blur; }
    void setShadowBlur(float blur);
    // Alpha given to the shadow colour.
    float shadowOpacity() const { return _shadow.opacity; }
    void setShadowOpacity(float opacity);
    // Whether there is a shadow, its angle, offset, blur and opacity as one value.
    const pw::ShadowStyle& shadow() const { return _shadow; }

    // --- Colours: as set, soft-proofed, and the owned objects. ---
    pf::Color shadowColor() const { return _shadowColor.originalColor(); }
    void setShadowColor(const pf::Color& color);
    pf::Color fillColor() const { return _fill.color.originalColor(); }
    void setFillColor(const pf::Color& color);
    pf::Color CGfillColor() const { return _fill.color.color(); }
    const KVColor& KVFillColor() const { return _fill.color; }
    pf::Color strokeColor() const { return _strokeColor.originalColor(); }
    void setStrokeColor(const pf::Color& color);
    pf::Color CGstrokeColor() const { return _strokeColor.color(); }
    pf::Color tintedImageColor() const { return _fill.tintedImageColor.originalColor(); }
    void setTintedImageColor(const pf::Color& color);
    pf::Color CItintedImageColor() const { return _fill.tintedImageColor.color(); }
    pf::Color gradientColor1() const { return _gradientColor1.originalColor(); }
    void setGradientColor1(const pf::Color& color);
    pf::Color ciGradientColor1() const { return _gradientColor1.color(); }
    const KVColor& kvGradientColor1() const { return _gradientColor1; }
    pf::Color gradientColor2() const { return _gradientColor2.originalColor(); }
    void setGradientColor2(const pf::Color& color);
    pf::Color ciGradientColor2() const { return _gradientColor2.color(); }
    const KVColor& kvGradientColor2() const { return _gradientColor2; }
    // Proofs all six colours against `profile`.
    void changeColorprofile(const std::shared_ptr<KVColorProfile>& profile);
    // Whether all six colours are proofed against `profile` already, so that
    // changeColorprofile(profile) would change none of them.
    bool hasColorprofile(const std::shared_ptr<KVColorProfile>& profile) const;
    // Matches every colour that has no proofed colour yet now, so that drawing only reads them
    // (matching uses the profile's shared colour transforms).
    void prepareSoftproofColors() const;

    // --- Image fill. ---
    // The style's own image, or nullptr.
    const std::shared_ptr<KVImage>& fillImage() const { return _imageFill.image; }
    // Stores a copy of `image` (nullptr for none) and marks the image cache stale.
    void setFillImage(const std::shared_ptr<KVImage>& image);
    int imageFillStyle() const { return _imageFill.style; }
    // Stores the style and marks the image cache stale.
    void setImageFillStyle(int style);
    // Whether the element's cached fill image is current; neither observed nor archived.
    bool validImageCache() const { return _imageFill.validCache; }
    // Marking the cache stale also drops the text on path's layout cache.
    void setValidImageCache(bool valid);
    // True for fill modes 3 and 4, where the image controls apply.
    bool showImage() const { return _fill.mode == FillImage || _fill.mode == FillTintedImage; }

    // --- Fill text. ---
    const pf::AttributedString& fillText() const { return _fillText.text; }
    void setFillText(const pf::AttributedString& text);
    bool hasFillText() const { return _fillText.visible; }
    // Turning text fill on while the fill text is empty first installs the default text.
    void setHasFillText(bool hasFillText);

    // --- Gradient. ---
    int gradientType() const { return _gradient.type; }
    void setGradientType(int type);
    // Fractions of the shape's box (x of its width, y of its height).
    pf::Point gradientStartPoint() const { return _gradient.start; }
    void setGradientStartPoint(pf::Point point);
    pf::Point gradientEndPoint() const { return _gradient.end; }
    void setGradientEndPoint(pf::Point point);
    // Value validation of "gradientWeight": a number of magnitude below 0.1 becomes 0; anything
    // else (none, not a number, 0.1 or more) stays. Always true.
    static bool validateGradientWeight(pw::Value& value, QString* error = nullptr);

    // --- Effects, arrows, text on path, composition. ---
    int filterStyle() const { return _filterStyle; }
    void setFilterStyle(int style);
    int8_t startArrow() const { return _arrows.start; }
    void setStartArrow(int8_t kind);
    int8_t endArrow() const { return _arrows.end; }
    void setEndArrow(int8_t kind);
    float startArrowSize() const { return _arrows.startSize; }
    void setStartArrowSize(float size);
    float endArrowSize() const { return _arrows.endSize; }
    void setEndArrowSize(float size);
    // Both arrows' kinds and sizes as one value.
    const pw::ArrowStyle& arrows() const { return _arrows; }
    // The style's own text on path, or nullptr.
    const std::shared_ptr<KVTextOnPath>& textOnPath() const { return _textOnPath; }
    // Stores a copy of `textOnPath` (nullptr for none).
    void setTextOnPath(const std::shared_ptr<KVTextOnPath>& textOnPath);
    // Name of the composition rendered over the fill image; empty for none.
    const QString& composition() const { return _composition; }
    void setComposition(const QString& composition);

    // --- Image controls (identity: exposure 0, gamma 1, saturation 1, contrast 1,
    // brightness 0, sharpness 0, sepia 0). ---
    float exposure() const { return _imageControls.exposure; }
    void setExposure(float exposure);
    float gamma() const { return _imageControls.gamma; }
    void setGamma(float gamma);
    float saturation() const { return _imageControls.saturation; }
    void setSaturation(float saturation);
    float contrast() const { return _imageControls.contrast; }
    void setContrast(float contrast);
    float brightness() const { return _imageControls.brightness; }
    void setBrightness(float brightness);
    float sharpness() const { return _imageControls.sharpness; }
    void setSharpness(float sharpness);
    float sepia() const { return _imageControls.sepia; }
    void setSepia(float sepia);
    void setImageControlsIdentityValue();

    // --- Drawing state (plAttributeDrawing.cpp). ---
    // Sets line width, dash, cap, join and the proofed stroke colour; false (context untouched)
    // for dash style 0 or a width under 0.01. A dash style with no usable pattern (beyond the
    // table, empty, a negative length or a zero sum) strokes solid.
    bool drawSetStrokeAttribute(pf::GraphicsContext& context) const;
    // What drawSetStrokeAttribute sets for a solid stroke (a dash style below the first
    // pattern); none when it would set nothing.
    std::optional<pf::SolidPen> solidPen() const;
    // Sets the proofed fill colour for fill mode 1; false (context untouched) otherwise.
    bool drawSetFillAttribute(pf::GraphicsContext& context) const;
    // Sets the drop shadow for drawing at `dpi` dots per inch and answers its colour (the
    // proofed shadow colour at the shadow opacity); nothing, context untouched, without a
    // shadow. `flipped` says the context is y-down, which turns the offset's height over.
    std::optional<pf::Color> CGSetShadow(pf::GraphicsContext& context, bool flipped,
                                         float dpi) const;
    // The image controls as an effect chain of five entries, each with the filter's defaults
    // and the controls' values: "CIExposureAdjust" (inputEV = exposure), "CIGammaAdjust"
    // (inputPower = gamma), "CIColorControls" (inputSaturation, inputContrast,
    // inputBrightness), "CISharpenLuminance" (inputSharpness = sharpness), "CISepiaTone"
    // (inputIntensity = sepia).
    std::shared_ptr<kvFilterGenerator> imageControlFilterChain() const;
    static std::shared_ptr<kvFilterGenerator> imageControlFilterChain(const pw::ImageControls& controls);
    // `image` run through that chain, also at identity values. When the chain fails the failure
    // is logged and the answer is `image`.
    pf::FilterImage imageControlFilterImage(const pf::FilterImage& image) const;
    static pf::FilterImage imageControlFilterImage(const pw::ImageControls& controls,
                                                   const pf::FilterImage& image);
    const pw::ImageControls& imageControls() const { return _imageControls; }

private:
    // Sets a new colour into an owned colour object, announcing `key`.
    void setOwnedColor(QStringView key, KVColor& owned, const pf::Color& color);
    // Sets the values that are not colours on `target` through its setters, in key order.
    void setPlainValuesOn(plAttribute& target) const;

    uint32_t _layer = 0;
    pw::StrokeStyle _stroke;
    pw::BlendStyle _blend;
    pw::FillStyle _fill;
    pw::ShadowStyle _shadow;
    KVColor _shadowColor;
    KVColor _strokeColor;
    pw::ImageFill _imageFill;
    pw::FillText _fillText;
    KVColor _gradientColor1;
    KVColor _gradientColor2;
    pw::GradientStyle _gradient;
    int _filterStyle = 1;
    pw::ArrowStyle _arrows;
    std::shared_ptr<KVTextOnPath> _textOnPath; // owned: never shared with a caller's object
    pw::ImageControls _imageControls;
    QString _composition;
};
