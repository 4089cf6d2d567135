// Conversion of a scanned PDF page's records into path shapes, image frames, text shapes and
// mask groups.
#include "import/conversion/PdfElementConversion.h"

#include "import/conversion/GradientPicture.h"
#include "import/conversion/PdfDashedPath.h"
#include "import/conversion/SharpPixels.h"
#include "model/images/KVImage.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseShape.h"
#include "platform/services/AttributedString.h"
#include "text/LayoutKerning.h"
#include "text/TextBoxFitting.h"
#include "text/plTextExtractBezierPath.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Image fill style: the picture stretched over the frame.
constexpr int ImageFillStretch = 2;

// The thinnest stroke the drawing draws; a thinner one draws nothing.
constexpr float MinimumStrokeWidth = 0.0101f;

// How far the dashes of a dashed curve may stray from it, in points.
constexpr double DashFlatness = 0.05;

// The largest box a text of the page is laid out in, in points: far beyond any page, so that
// a run of text is one line.
constexpr float MaxTextBoxSize = 100000.0f;

std::shared_ptr<plDatabaseElement> shapeOf(const pf::PlatformPath& path,
                                           const std::shared_ptr<plAttribute>& style) {
    if (path.isEmpty())
        return nullptr;
    return plDatabaseShape::shapeCreateWithBezierPath(path, style);
}

// The run's text at `scale` times its layout size, each character followed by the space the
// run gives it (kerning, its pair kern, and word spacing after a space) and by nothing the
// layout would add of its own accord: so each glyph lands where the page puts it.
pf::AttributedString scaledText(const PdfAttributedString& run, const pf::Color& color,
                                double scale) {
    pf::TextAttributes attributes;
    if (run.font()) {
        attributes.fontFamily = run.font()->file().family;
        attributes.fontFace = run.font()->file().style;
        attributes.fontSize = run.font()->pointSize();
    }
    attributes.fontSize = float(attributes.fontSize * scale);
    attributes.color = color;
    attributes.kern = float(run.kerning() * scale);
    const QString& string = run.string();
    std::vector<double> spaces(size_t(string.size()));
    for (int i = 0; i < string.size(); ++i)
        spaces[size_t(i)] = run.spaceAfter(i) * scale;
    return spacedText(string, attributes, spaces);
}

} // namespace

PdfElementConversion::PdfElementConversion(pf::Size pageSize,
                                           std::shared_ptr<const plAttribute> baseStyle)
    : _flip(pageFlip(pageSize.height)), _baseStyle(std::move(baseStyle)) {}

plDatabaseGroup::Members
PdfElementConversion::elements(const std::vector<PdfOperationRecord>& records) const {
    return elements([&records](const RecordVisitor& visit) {
        for (const PdfOperationRecord& record : records)
            visit(record);
    });
}

plDatabaseGroup::Members PdfElementConversion::elements(const RecordSource& records) const {
    plDatabaseGroup::Members made;
    _gradientPixelShare = gradientPixelShare(records);
    _sharpPixelsLeft = PageSharpPixels;
    records([&](const PdfOperationRecord& record) {
        std::shared_ptr<plDatabaseElement> converted = element(record);
        if (!converted)
            return;
        std::shared_ptr<plDatabaseElement> outlines =
            record.operation == PdfOperationKind::text && record.graphicState.textIsStroked()
                ? glyphStrokeElement(*converted, record.graphicState)
                : nullptr;
        made.push_back(clipped(std::move(converted), record.graphicState));
        if (outlines)
            made.push_back(clipped(std::move(outlines), record.graphicState));
    });
    return made;
}

std::shared_ptr<plDatabaseElement>
PdfElementConversion::element(const PdfOperationRecord& record) const {
    switch (record.operation) {
    case PdfOperationKind::fill:
        return fillElement(record.graphicState);
    case PdfOperationKind::stroke:
        return strokeElement(record.graphicState);
    case PdfOperationKind::image:
        return imageElement(record.graphicState);
    case PdfOperationKind::text:
        return textElement(record.graphicState);
    case PdfOperationKind::clipping:
    case PdfOperationKind::saveGraphicState:
    case PdfOperationKind::restoreGraphicState:
        break;
    }
    return nullptr;
}

// A new style from the base with nothing drawn yet: no fill, no stroke, no image, full opacity,
// no shadow, no fill text, no arrow heads, and the state's blend mode.
std::shared_ptr<plAttribute>
PdfElementConversion::defaultAttribute(const KVPDFGraphicState& state) const {
    std::shared_ptr<plAttribute> style =
        _baseStyle ? std::shared_ptr<plAttribute>(_baseStyle->copy())
                   : std::make_shared<plAttribute>();
    style->setFillMode(plAttribute::FillNone);
    style->setLineDashStyle(plAttribute::DashNone);
    style->setFillImage(nullptr);
    style->setOpacity(1.0f);
    style->setHasShadow(false);
    style->setHasFillText(false);
    style->setFillText(pf::AttributedString());
    style->setStartArrow(0);
    style->setEndArrow(0);
    style->setBlendMode(static_cast<int>(state.blendMode()));
    return style;
}

pf::PlatformPath PdfElementConversion::documentPath(const KVPDFGraphicState& state) const {
    return state.bp().transformed(pf::concatenated(state.currentMatrix(), _flip));
}

std::shared_ptr<plDatabaseElement>
PdfElementConversion::fillElement(const KVPDFGraphicState& state) const {
    std::shared_ptr<plAttribute> style = defaultAttribute(state);
    style->setFillMode(plAttribute::FillColor);
    style->setFillColor(state.color().toRGB());
    const pf::PlatformPath path = documentPath(state);
    if (const std::optional<pw::PdfGradient>& gradient = state.fillGradient()) {
        if (const auto twoColours = gradient->transformed(_flip).twoColourGradient())
            applyGradient(*style, *twoColours, path.bounds(), state.color().alpha());
        else
            applyGradientPicture(*style, *gradient, state);
    }
    return shapeOf(path, style);
}

// The model's gradients run between points given as fractions of the shape's box: linear from
// colour 2 at the start to colour 1 at the end, radial from colour 1 at the centre to colour 2
// on the circle through the end point.
void PdfElementConversion::applyGradient(plAttribute& style, const pw::TwoColourGradient& gradient,
                                         pf::Rect box, float alpha) {
    if (!(box.size.width > 0.0f) || !(box.size.height > 0.0f))
        return;
    const auto fraction = [&box](pf::PointD point) {
        return pf::Point(float((point.x - box.origin.x) / box.size.width),
                         float((point.y - box.origin.y) / box.size.height));
    };
    const auto withAlpha = [alpha](pf::Color color) {
        color.alpha *= alpha;
        return color;
    };
    style.setFillMode(plAttribute::FillGradient);
    style.setGradientType(gradient.radial ? 1 : 0);
    style.setGradientStartPoint(fraction(gradient.start));
    style.setGradientEndPoint(fraction(gradient.end));
    if (gradient.radial) {
        style.setGradientColor1(withAlpha(gradient.startColor));
        style.setGradientColor2(withAlpha(gradient.endColor));
    } else {
        style.setGradientColor2(withAlpha(gradient.startColor));
        style.setGradientColor1(withAlpha(gradient.endColor));
    }
}

// A gradient of more colours, a focal point, a missing extend or an oval becomes a picture of
// itself stretched over the shape's box; the shape keeps its outline.
void PdfElementConversion::applyGradientPicture(plAttribute& style,
                                                const pw::PdfGradient& gradient,
                                                const KVPDFGraphicState& state) const {
    const std::optional<std::array<double, 4>> bounds =
        state.bp().transformed(state.currentMatrix()).boundsD();
    const std::optional<pf::Image> picture =
        bounds ? gradientPicture(gradient, *bounds, state.color().alpha(),
                                 std::max(FewestGradientPixels,
                                          finestGradientPixels(gradient, *bounds) *
                                              _gradientPixelShare))
               : std::nullopt;
    const std::shared_ptr<KVImage> image = picture ? KVImage::imageWithNSImage(*picture) : nullptr;
    if (!image)
        return;
    style.setFillMode(plAttribute::FillImage);
    style.setImageFillStyle(ImageFillStretch);
    style.setFillImage(image);
}

std::optional<std::array<double, 4>>
PdfElementConversion::gradientPictureBounds(const PdfOperationRecord& record) const {
    const KVPDFGraphicState& state = record.graphicState;
    const std::optional<pw::PdfGradient>& gradient = state.fillGradient();
    if (record.operation != PdfOperationKind::fill || !gradient ||
        gradient->transformed(_flip).twoColourGradient())
        return std::nullopt;
    return state.bp().transformed(state.currentMatrix()).boundsD();
}

double
PdfElementConversion::gradientPixelShare(const RecordSource& records) const {
    double finest = 0;
    records([&finest, this](const PdfOperationRecord& record) {
        if (const std::optional<std::array<double, 4>> bounds = gradientPictureBounds(record))
            finest += finestGradientPixels(*record.graphicState.fillGradient(), *bounds);
    });
    return finest > PageGradientPixels ? PageGradientPixels / finest : 1.0;
}

// A dashed stroke comes in as its dashes, each stroked solid with the stroke's own pen: the
// pattern and its phase are lengths along the path in user space, so the dashes scale with the
// line width under the CTM. A pattern too fine to cut strokes solid.
std::shared_ptr<plDatabaseElement>
PdfElementConversion::strokeElement(const KVPDFGraphicState& state) const {
    std::shared_ptr<plAttribute> style = defaultAttribute(state);
    style->setLineCapStyle(state.lineCap());
    style->setLineJoinStyle(state.lineJoin());
    const float width = strokeWidth(state.lineWidth(), state.currentMatrix());
    style->setStrokeWidth(width >= MinimumStrokeWidth ? width : HairlineWidth);
    style->setStrokeColor(state.strokeColor().toRGB());
    style->setLineDashStyle(plAttribute::DashSolid);
    if (state.dashArray().empty())
        return shapeOf(documentPath(state), style);
    const double scale = std::sqrt(std::abs(state.currentMatrix().determinant()));
    const double flatness = scale > 0.0 && std::isfinite(scale) ? DashFlatness / scale : 0.0;
    const std::optional<pf::PlatformPath> dashes =
        flatness > 0.0 ? dashedPath(state.bp(), state.dashArray(), state.dashPhase(), flatness)
                       : std::nullopt;
    if (!dashes)
        return shapeOf(documentPath(state), style);
    return shapeOf(dashes->transformed(pf::concatenated(state.currentMatrix(), _flip)), style);
}

// The frame's box (0, 0, w, h), first row at the top, is mapped onto the unit square that PDF
// maps through the CTM, first row at the square's top (y = 1). The row order is turned inside
// the square, before the CTM: a flip of the placed frame would mirror a turned or sheared
// picture about the page's axis instead of its own.
std::shared_ptr<plDatabaseElement>
PdfElementConversion::imageElement(const KVPDFGraphicState& state) const {
    // A picture the drawing smooths as the page does keeps the deflated form it came in.
    const std::shared_ptr<const pf::DeflatedImage>& deflated = state.deflatedImage();
    const bool keepsForm = deflated && state.imageInterpolates();
    const pf::Image image = keepsForm ? pf::Image() : state.image();
    const double w = keepsForm ? deflated->width() : image.pixelsWide();
    const double h = keepsForm ? deflated->height() : image.pixelsHigh();
    if (!(w > 0) || !(h > 0))
        return nullptr;
    // The drawing smooths every picture it enlarges: one the page draws without smoothing
    // comes in with its pixels repeated into blocks, which stay sharp squares.
    std::optional<pf::Image> sharp;
    if (!state.imageInterpolates() && _sharpPixelsLeft > 0.0)
        sharp = sharpPixelImage(image, state.currentMatrix(),
                                std::min(_sharpPixelsLeft, ImageSharpPixels));
    if (sharp)
        _sharpPixelsLeft -= double(sharp->pixelsWide()) * sharp->pixelsHigh();
    const std::shared_ptr<KVImage> picture =
        keepsForm ? KVImage::imageWithDeflatedBitmap(deflated)
                  : KVImage::imageWithNSImage(sharp.value_or(image));
    if (!picture)
        return nullptr;
    std::shared_ptr<plAttribute> style = defaultAttribute(state);
    style->setFillMode(plAttribute::FillImage);
    style->setImageFillStyle(ImageFillStretch);
    // The painting alpha of the parameter set applies to the picture as a whole.
    style->setOpacity(state.imageTransparency());
    std::unique_ptr<plDatabaseShape> frame = plDatabaseShape::shapeCreateWithImage(
        picture, pf::ZeroPoint, pf::Size(float(w), float(h)), style);
    if (!frame)
        return nullptr;
    pf::AffineTransform placement = pf::AffineTransform::scaling(1.0 / w, -1.0 / h);
    placement.append(pf::AffineTransform::translation(0.0, 1.0));
    placement.append(state.currentMatrix());
    placement.append(_flip);
    frame->shapeApplyTransformation(placement);
    return frame;
}

// The run is laid out in a text box as the drawing lays it out, at the size it shows on the
// page, and the box is made as large as that layout needs: so the box holds all of its text at
// every size, and the font the user reads is the size the page shows. The placement moves the
// first baseline's start onto the origin, turns the box over and scales it back to the run's
// own size (y-up layout points, the bottom of the line at 0 as the record's text matrix takes
// them, so the descent lifts the baseline), then maps it by that matrix (into text space and
// through Tm), the CTM and the flip.
std::shared_ptr<plDatabaseElement>
PdfElementConversion::textElement(const KVPDFGraphicState& state) const {
    if (!state.attributedString() || state.attributedString()->isEmpty())
        return nullptr;
    const PdfAttributedString& run = *state.attributedString();
    pf::AffineTransform layoutToPage = state.textMatrix().value_or(pf::AffineTransform());
    layoutToPage.append(state.currentMatrix());
    const double pageScale = std::sqrt(std::abs(layoutToPage.determinant()));
    if (!(pageScale > 0.0) || !std::isfinite(pageScale))
        return nullptr;
    // Text that is not filled (only stroked, or invisible as OCR layers over a scan are)
    // keeps its words in a colour that paints nothing.
    pf::Color color = state.color().toRGB();
    if (!state.textIsFilled())
        color.alpha = 0.0f;
    const pf::AttributedString text = scaledText(run, color, pageScale);
    const std::optional<FittedTextBox> fitted =
        fitTextBox(text, pf::Size(MaxTextBoxSize, MaxTextBoxSize));
    if (!fitted)
        return nullptr;
    std::shared_ptr<plAttribute> style = defaultAttribute(state);
    style->setHasFillText(true);
    style->setFillText(text);
    std::unique_ptr<plDatabaseShape> box = plDatabaseShape::shapeCreateWithBezierPath(
        pf::PlatformPath::rect(pf::Rect(pf::ZeroPoint, fitted->size)), style);
    if (!box)
        return nullptr;
    const double descender = run.font() ? run.font()->descender() : 0.0;
    pf::AffineTransform placement = pf::AffineTransform::translation(
        -double(fitted->firstBaseline.x), -double(fitted->firstBaseline.y));
    placement.append(pf::AffineTransform::scaling(1.0 / pageScale, -1.0 / pageScale));
    placement.append(pf::AffineTransform::translation(0.0, -descender));
    placement.append(layoutToPage);
    placement.append(_flip);
    box->shapeApplyTransformation(placement);
    return box;
}

// The glyphs the text box lays out, as the drawing places them, brought back into user space
// and stroked there with the state's pen, as the page strokes text.
std::shared_ptr<plDatabaseElement>
PdfElementConversion::glyphStrokeElement(const plDatabaseElement& textBox,
                                         const KVPDFGraphicState& state) const {
    const auto* box = dynamic_cast<const plDatabaseShape*>(&textBox);
    const std::optional<pf::AffineTransform> pageToUser =
        pf::concatenated(state.currentMatrix(), _flip).inverted();
    if (!box || !pageToUser)
        return nullptr;
    plTextExtractBezierPath system;
    system.layoutManager().setTextStorage(box->attribute()->fillText());
    const std::optional<pf::AffineTransform> placement = box->placeFillText(system);
    if (!placement)
        return nullptr;
    system.drawText();
    pf::AffineTransform toUser = *placement;
    toUser.append(box->transformation());
    toUser.append(*pageToUser);
    pf::PlatformPath glyphs;
    for (const plLayoutManager::GlyphPath& glyph : system.paths())
        glyphs.appendPath(glyph.path.transformed(toUser));
    KVPDFGraphicState outlines = state;
    outlines.setBp(glyphs);
    return strokeElement(outlines);
}

// Clipping paths are kept in page space: only the flip maps them. The last path clips the
// element directly; each earlier one clips the group made so far.
std::shared_ptr<plDatabaseElement>
PdfElementConversion::clipped(std::shared_ptr<plDatabaseElement> element,
                              const KVPDFGraphicState& state) const {
    const KVPDFGraphicState::ClippingPaths& paths = state.clippingPaths();
    if (paths.empty())
        return element;
    std::shared_ptr<plAttribute> maskStyle = defaultAttribute(state);
    maskStyle->setLineDashStyle(plAttribute::DashSolid);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        std::shared_ptr<plDatabaseElement> mask =
            shapeOf((*path)->transformed(_flip), std::shared_ptr<plAttribute>(maskStyle->copy()));
        if (!mask)
            continue;
        std::shared_ptr<plDatabaseElement> group =
            plDatabaseGroup::maskCreateFromElements({element, mask});
        if (group)
            element = std::move(group);
    }
    return element;
}

} // namespace pw
