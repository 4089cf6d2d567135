// Soft masks drawn out with the page's own records, and the records under them drawn through
// them, so that what a mask hides stays hidden.
#include "import/pdfresources/PdfSoftMask.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/conversion/PdfElementConversion.h"
#include "import/pdf/PdfScanner.h"
#include "import/pdfresources/PdfFormBox.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

void reportUnreadableMask(KVPDFDatabase& store) {
    store.addError(pf::localizedString(
        "A soft mask could not be read: what it covers was imported without it."));
}

// A point goes through `first` and then `second`: a record's matrix followed by `outer` takes its
// path from user space to the space being drawn in.
pf::AffineTransform then(const pf::AffineTransform& first, const pf::AffineTransform& second) {
    return pf::concatenated(first, second);
}

void addClips(pf::GraphicsContext& gc, const KVPDFGraphicState& state,
              const pf::AffineTransform& outer) {
    // The clips are held in page space already, so `outer` alone maps them; the record's current
    // matrix must not be applied to them.
    for (const auto& clip : state.clippingPaths())
        gc.addClip(clip->transformed(outer));
}

void paintStroke(pf::GraphicsContext& gc, const KVPDFGraphicState& state,
                 const pf::AffineTransform& toPage) {
    gc.setStrokeColor(state.strokeColor().toRGB());
    // The path is transformed before it is stroked and the context's own matrix stays as it was,
    // so the width has to be scaled by the same matrix here.
    gc.setLineWidth(PdfElementConversion::strokeWidth(state.lineWidth(), toPage));
    // Caps and joins are plain numbers in the state; clamping keeps the cast within the three enum
    // values, so that 7 becomes 2.
    gc.setLineCap(pf::LineCap(std::clamp(state.lineCap(), 0, 2)));
    gc.setLineJoin(pf::LineJoin(std::clamp(state.lineJoin(), 0, 2)));
    gc.setMiterLimit(state.mitterLimit());
    gc.strokePath(state.bp().transformed(toPage));
}

void paintImage(pf::GraphicsContext& gc, const KVPDFGraphicState& state,
                const pf::AffineTransform& toPage) {
    if (state.image().isNull())
        return;
    // An image fills the unit square of its user space, so the matrix goes into the context rather
    // than into a path. The restore at the end of paintRecord undoes it.
    gc.concatCTM(toPage);
    gc.setAlpha(state.imageTransparency());
    gc.drawImage(pf::Rect(0, 0, 1, 1), state.image());
}

// The gradient lies in the store's page space: only `outer` maps it.
void paintGradient(pf::GraphicsContext& gc, const KVPDFGraphicState& state,
                   const pf::AffineTransform& toPage, const pf::AffineTransform& outer) {
    // The path serves as a clip and the gradient is drawn through it. The clip ends with the
    // record, at paintRecord's restore.
    gc.addClip(state.bp().transformed(toPage));
    state.fillGradient()->transformed(outer).draw(gc, state.color().alpha());
}

void paintRecord(pf::GraphicsContext& gc, const PdfOperationRecord& record,
                 const pf::AffineTransform& outer) {
    const KVPDFGraphicState& state = record.graphicState;
    const pf::AffineTransform toPage = then(state.currentMatrix(), outer);
    gc.saveGState();
    // The clips go in while the context is still in page space: added after paintImage's matrix,
    // they would be mapped a second time.
    addClips(gc, state, outer);
    switch (record.operation) {
    case PdfOperationKind::fill:
        if (state.fillGradient())
            paintGradient(gc, state, toPage, outer);
        else {
            gc.setFillColor(state.color().toRGB());
            gc.fill(state.bp().transformed(toPage));
        }
        break;
    case PdfOperationKind::stroke:
        paintStroke(gc, state, toPage);
        break;
    case PdfOperationKind::image:
        paintImage(gc, state, toPage);
        break;
    default:
        break;
    }
    gc.restoreGState();
}

// A bitmap over the box, its context in the box's page space.
struct BoxSurface {
    pf::BitmapSurface surface;
    // The resolution makes one context unit come out as `pixelsPerUnit` pixels: 2 pixels to a unit
    // give 144 dots per inch. The translation then puts the box's bottom-left corner at the
    // origin, so records can be drawn with their page coordinates unchanged.
    BoxSurface(const PdfSoftMask& mask)
        : surface(mask.pixelsWide, mask.pixelsHigh, 72.0 * mask.pixelsPerUnit) {
        surface.context().concatCTM(
            pf::AffineTransform::translation(-mask.box.origin.x, -mask.box.origin.y));
    }
};

// The mask's box and resolution: its group's box in the live space, drawn with at most
// MaxPixels pixels.
std::optional<PdfSoftMask> emptyMask(const pf::PlatformPath& groupBox) {
    const std::optional<std::array<double, 4>> bounds = groupBox.boundsD();
    if (!bounds)
        return std::nullopt;
    const double width = (*bounds)[2] - (*bounds)[0];
    const double height = (*bounds)[3] - (*bounds)[1];
    // Written as a negated comparison so that NaN sizes fail too, not just zero ones; the product
    // is checked because two finite sides can still overflow.
    if (!(width > 0 && height > 0) || !std::isfinite(width * height))
        return std::nullopt;
    PdfSoftMask mask;
    // A 600 by 800 box could have about 2.89 pixels to a unit and is held to 2, giving 1200 by
    // 1600. A 2000 by 2000 box gets 1, which is exactly MaxPixels.
    mask.pixelsPerUnit =
        std::min(PdfSoftMask::FinestPixelsPerUnit, std::sqrt(PdfSoftMask::MaxPixels / (width * height)));
    const int wide = std::max(1, int(std::ceil(width * mask.pixelsPerUnit)));
    const int high = std::max(1, int(std::ceil(height * mask.pixelsPerUnit)));
    // The size is worked back from whole pixels, so the box grows to the right and the top only:
    // 10.3 units at 2 pixels to a unit need 21 pixels, which span 10.5 units. `groupBox` keeps the
    // 10.3.
    mask.box = pf::Rect(float((*bounds)[0]), float((*bounds)[1]), float(wide / mask.pixelsPerUnit),
                        float(high / mask.pixelsPerUnit));
    mask.groupBox = pf::Rect(float((*bounds)[0]), float((*bounds)[1]), float(width), float(height));
    mask.pixelsWide = wide;
    mask.pixelsHigh = high;
    return mask;
}

// The backdrop a luminosity mask's group is drawn on: "BC" in the group's colours, black
// when absent.
pf::Color backdropOf(QPDFObjectHandle softMask) {
    // The number of components alone decides how they are read: one is grey, three are RGB, four
    // are CMYK. Any other count, or one unusable item, gives black.
    QPDFObjectHandle backdrop = softMask.getKey("/BC");
    std::vector<double> values;
    if (backdrop.isArray())
        for (QPDFObjectHandle item : backdrop.getArrayAsVector()) {
            double value = 0;
            if (!item.getValueAsNumber(value) || !std::isfinite(value))
                return {0, 0, 0};
            values.push_back(std::clamp(value, 0.0, 1.0));
        }
    if (values.size() == 1)
        return {float(values[0]), float(values[0]), float(values[0])};
    if (values.size() == 3)
        return {float(values[0]), float(values[1]), float(values[2])};
    if (values.size() == 4) {
        // Ink and black both darken a channel: cyan 0.5 with black 0.2 leaves red at 0.5 × 0.8 =
        // 0.4.
        const auto channel = [&](double c) { return float((1 - c) * (1 - values[3])); };
        return {channel(values[0]), channel(values[1]), channel(values[2])};
    }
    return {0, 0, 0};
}

// The box is widened to whole pixels of the mask: by less than a pixel, and the box is held
// in floats.
bool covers(const std::array<double, 4>& bounds, const PdfSoftMask& mask) {
    const pf::Rect& box = mask.box;
    const double tolerance = 1.001 / mask.pixelsPerUnit;
    return bounds[0] <= box.origin.x + tolerance && bounds[1] <= box.origin.y + tolerance &&
           bounds[2] >= double(box.origin.x + box.size.width) - tolerance &&
           bounds[3] >= double(box.origin.y + box.size.height) - tolerance;
}

// Outside its box a mask hides what is painted: only a painting inside it may keep its outline.
bool inside(const KVPDFGraphicState& state, const PdfSoftMask& mask) {
    // The record's own matrix is enough here, since it leads to the same page space as the mask's
    // box. A path without bounds counts as not inside.
    const std::optional<std::array<double, 4>> bounds =
        state.bp().transformed(state.currentMatrix()).boundsD();
    const pf::Rect& box = mask.box;
    const double tolerance = 1.0 / mask.pixelsPerUnit;
    return bounds && (*bounds)[0] >= box.origin.x - tolerance &&
           (*bounds)[1] >= box.origin.y - tolerance &&
           (*bounds)[2] <= double(box.origin.x + box.size.width) + tolerance &&
           (*bounds)[3] <= double(box.origin.y + box.size.height) + tolerance;
}

// Outside the group's box the mask hides everything (a group paints nothing there, a
// luminosity mask is black there): a painting reaching past it is clipped to it, unless the
// state holds all the clips it may.
bool cutToGroupBox(KVPDFGraphicState& state, const PdfSoftMask& mask) {
    KVPDFGraphicState::ClippingPaths clips = state.clippingPaths();
    clips.push_back(std::make_shared<const pf::PlatformPath>(pf::PlatformPath::rect(mask.groupBox)));
    return state.setClippingPathArray(std::move(clips));
}

// The group's one painting, when it is an opaque gradient laid unclipped over the whole box,
// mapped into the live page space.
std::optional<PdfGradient> fadeOf(const KVPDFDatabase& group, const pf::AffineTransform& live,
                                  const PdfSoftMask& mask) {
    // Records that neither paint nor show text are passed over. Text or a second painting rules
    // the fade out, because the gradient alone would no longer describe the mask.
    const PdfOperationRecord* painting = nullptr;
    for (const PdfOperationRecord& record : group.operations()) {
        if (record.operation == PdfOperationKind::text ||
            (paints(record.operation) && painting))
            return std::nullopt;
        if (paints(record.operation))
            painting = &record;
    }
    if (!painting || painting->operation != PdfOperationKind::fill)
        return std::nullopt;
    const KVPDFGraphicState& state = painting->graphicState;
    const std::optional<PdfGradient>& gradient = state.fillGradient();
    const std::optional<std::array<double, 4>> bounds =
        state.bp().transformed(then(state.currentMatrix(), live)).boundsD();
    // A clip, a translucent fill or a path short of the box would let the backdrop show somewhere,
    // and the mask's values would then not be the gradient's.
    if (!gradient || !state.clippingPaths().empty() || state.color().alpha() < 1.0f || !bounds ||
        !covers(*bounds, mask))
        return std::nullopt;
    return gradient->transformed(live);
}

// Null at whichever step fails, which applySoftMaskOf turns into one report. The group is scanned
// first because its box can only be placed with the default matrix of the store that the scan
// fills.
std::shared_ptr<const PdfSoftMask> drawnSoftMask(PdfScanner& scanner, QPDFObjectHandle softMask,
                                                 KVPDFDatabase& store) {
    QPDFObjectHandle group = softMask.getKey("/G");
    if (!group.isStream())
        return nullptr;
    const std::unique_ptr<KVPDFDatabase> groupStore = scanFormXObject(scanner, "", group, store);
    if (!groupStore)
        return nullptr;
    const pf::AffineTransform& live = store.graphicState().currentMatrix();
    const std::optional<pf::PlatformPath> box = formBoxPath(group, groupStore->defaultMatrix());
    if (!box)
        return nullptr;
    std::optional<PdfSoftMask> mask = emptyMask(box->transformed(live));
    if (!mask)
        return nullptr;
    // Any other "S", or none, is treated as an alpha mask. Only a luminosity mask is tried as a
    // fade, since its values come from the group's colours.
    mask->luminosity = softMask.getKey("/S").isNameAndEquals("/Luminosity");
    if (mask->luminosity) {
        mask->backdrop = backdropOf(softMask);
        mask->fade = fadeOf(*groupStore, live, *mask);
    }
    mask->live = live;
    // Taken last: fadeOf above still reads the records from the group's store.
    mask->group = groupStore->takeOperations();
    return std::make_shared<const PdfSoftMask>(std::move(*mask));
}

} // namespace

// The first call draws and later calls return the same image, a null one included, so a failed
// allocation is not tried again. The reference lasts as long as the mask.
const QImage& PdfSoftMask::coverage() const {
    if (_coverage)
        return *_coverage;
    _coverage.emplace(pixelsWide, pixelsHigh, QImage::Format_Grayscale8);
    if (_coverage->isNull())
        return *_coverage;
    BoxSurface drawing(*this);
    pf::GraphicsContext& gc = drawing.surface.context();
    // A luminosity mask needs its backdrop under the group, since unpainted pixels take their
    // value from it. An alpha mask must not have it, or the whole box would count as covered.
    if (luminosity) {
        gc.setFillColor(backdrop);
        gc.fillRect(box);
    }
    paintRecords(gc, group, live);
    const QImage drawn = drawing.surface.image().qImage();
    for (int y = 0; y < pixelsHigh; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* row = _coverage->scanLine(y);
        // The weights add up to 1, so white gives 255 and the result fits a byte; pure green gives
        // 0.59 × 255 = 150.45, stored as 150.
        for (int x = 0; x < pixelsWide; ++x)
            row[x] = luminosity ? uchar(std::lround(0.30 * qRed(pixels[x]) +
                                                   0.59 * qGreen(pixels[x]) +
                                                   0.11 * qBlue(pixels[x])))
                                : uchar(qAlpha(pixels[x]));
    }
    return *_coverage;
}

void applySoftMaskOf(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    // A parameter set without "SMask" says nothing about masks, so the one in force stays.
    QPDFObjectHandle parameters = scanner.contentStream().resource("ExtGState", name);
    if (!parameters.isDictionary() || !parameters.hasKey("/SMask"))
        return;
    QPDFObjectHandle softMask = parameters.getKey("/SMask");
    if (!softMask.isDictionary()) {
        store.graphicState().setSoftMask(nullptr); // "None", or nothing usable
        return;
    }
    std::shared_ptr<const PdfSoftMask> mask = drawnSoftMask(scanner, softMask, store);
    if (!mask)
        reportUnreadableMask(store);
    // Set even when null: a mask that could not be read also ends the one before it.
    store.graphicState().setSoftMask(std::move(mask));
}

void paintRecords(pf::GraphicsContext& gc, const std::vector<PdfOperationRecord>& records,
                  const pf::AffineTransform& outer) {
    // Painted in list order, so later records cover earlier ones; each carries its full state and
    // depends on no other record.
    for (const PdfOperationRecord& record : records)
        paintRecord(gc, record, outer);
}

PdfOperationRecord maskedRecord(const PdfOperationRecord& record, const PdfSoftMask& mask) {
    if (!paints(record.operation))
        return record;
    const std::optional<PdfGradient>& gradient = record.graphicState.fillGradient();
    // Tried first because it keeps the fill as a gradient with its outline. When the two gradients
    // cannot be combined, or the clip to the group's box is refused, control falls through to the
    // pixels below.
    if (record.operation == PdfOperationKind::fill && gradient && mask.fade)
        if (std::optional<PdfGradient> faded = gradient->fadedBy(*mask.fade)) {
            PdfOperationRecord fading = record;
            fading.graphicState.setFillGradient(std::move(faded));
            // cutToGroupBox changes `fading`, and runs only when the painting reaches past the
            // box.
            if (inside(record.graphicState, mask) || cutToGroupBox(fading.graphicState, mask))
                return fading;
        }
    const QImage& coverage = mask.coverage();
    if (coverage.isNull())
        return record;
    // Drawn without its clips: they stay the record's, as masks of the element it becomes.
    PdfOperationRecord unclipped = record;
    unclipped.graphicState.setClippingPathArray({});
    BoxSurface drawing(mask);
    // The record is already in the mask's page space, so the outer matrix is the identity. The
    // bitmap gets the same size and row order as the coverage, which lets the loop below pair
    // pixels by index.
    paintRecord(drawing.surface.context(), unclipped, pf::AffineTransform());
    // Premultiplied, so that scaling all four channels by one factor changes the opacity and keeps
    // the colour.
    QImage painted = drawing.surface.image().qImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < painted.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(painted.scanLine(y));
        const uchar* covered = coverage.constScanLine(y);
        for (int x = 0; x < painted.width(); ++x) {
            const int c = covered[x];
            const QRgb p = pixels[x];
            // Coverage 255 leaves a pixel as it is and 0 clears it; alpha 200 under coverage 128
            // becomes 100. Rounding every channel down alike keeps colours from exceeding their
            // alpha.
            pixels[x] = qRgba(qRed(p) * c / 255, qGreen(p) * c / 255, qBlue(p) * c / 255,
                              qAlpha(p) * c / 255);
        }
    }
    // Built from the original record rather than `unclipped`, so its clips and the rest of its
    // state carry over.
    PdfOperationRecord masked{PdfOperationKind::image, record.graphicState};
    KVPDFGraphicState& state = masked.graphicState;
    state.setImage(pf::Image(painted, 72.0 * mask.pixelsPerUnit));
    state.setBp(pf::PlatformPath());
    // Maps the image's unit square onto `box` and not `groupBox`, because the pixels span the
    // widened box. A 600 by 800 box at (100, 50) takes the corner (1, 1) to (700, 850).
    state.setCurrentMatrix(pf::AffineTransform(mask.box.size.width, 0, 0, mask.box.size.height,
                                               mask.box.origin.x, mask.box.origin.y));
    // The alphas are in the pixels now.
    PdfParameterDictionary parameters = state.extGState();
    // Left as they were, they would count twice: a fill at 0.5 would end up at 0.25.
    parameters[QStringLiteral("ca")] = 1.0f;
    parameters[QStringLiteral("CA")] = 1.0f;
    state.setExtGState(parameters);
    // The coverage is in the pixels too, so the mask must not be applied to this record again.
    state.setSoftMask(nullptr);
    return masked;
}

} // namespace pw
