// Shape drawing: the fill and stroke run through the element's effect chain.
#include "model/elements/plDatabaseShape.h"

#include "model/color/KVColorProfile.h"
#include "model/images/KVLayer.h"
#include "model/images/KvMaskToImageTransparency.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"

#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterError.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/OffscreenSurface.h"
#include "platform/services/Logging.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

namespace {

constexpr int FillFiltered = 1;
constexpr int StrokeFiltered = 2;
constexpr int BothFiltered = 3;

// What a filtered drawing was made from: the unfiltered pixels (their size and a hash of their
// bytes), the chain as it would be saved, the resolution, and the profile, held so that its
// address is not reused while the result is kept.
struct FilteredSource {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    size_t pixelsHash = 0;
    QByteArray chain;
    float resolution = 0.0f;
    std::shared_ptr<KVColorProfile> profile;

    static FilteredSource of(const pf::Image& unfiltered, const kvFilterGenerator& chain,
                             float resolution, const std::shared_ptr<KVColorProfile>& profile) {
        const std::string_view bytes(reinterpret_cast<const char*>(unfiltered.constBits()),
                                     size_t(unfiltered.bytesPerRow()) *
                                         size_t(unfiltered.pixelsHigh()));
        return {unfiltered.pixelsWide(), unfiltered.pixelsHigh(),
                std::hash<std::string_view>{}(bytes), chain.packed(), resolution, profile};
    }
    friend bool operator==(const FilteredSource&, const FilteredSource&) = default;
};

} // namespace

// Running the chain and proofing its result is nearly all of a filtered element's cost, while
// drawing it unfiltered is cheap: on screen the result is kept and used again while the
// unfiltered pixels and everything else it was made from are the same, so that a drag or a
// redraw over many filtered elements runs only the chains of those that changed.
struct plDatabaseShape::FilteredDrawing {
    FilteredSource source;
    pf::Image image;
};

pf::Size plDatabaseShape::filteredSize() const {
    const float e = extraSize();
    return {_shapeSize.width + 2.0f * e, _shapeSize.height + 2.0f * e};
}

// The bitmap's own sizing (KVLayer): its scale bounded, its sides rounded to whole pixels.
double plDatabaseShape::filteredScale(float resolution) const {
    return pf::OffscreenSurface::boundedScale(filteredSize(), resolution / 72.0);
}

pf::Rect plDatabaseShape::filteredArea(float resolution) const {
    const float e = extraSize();
    const pf::Size area = filteredSize();
    const double scale = filteredScale(resolution);
    if (!(scale > 0.0))
        return pf::Rect(-e, -e, area.width, area.height);
    return pf::Rect(-e, -e, float(double(std::lround(area.width * scale)) / scale),
                    float(double(std::lround(area.height * scale)) / scale));
}

// The shape is drawn once into a bitmap of (w + 2e) x (h + 2e) points at the output resolution,
// e being the room the style takes outside the box, with the box e points in from the left and
// bottom edges (e x s pixels: an offset of e / s pixels would cut the left and bottom of the
// stroke away above 72 dpi). The chain runs on that bitmap, the result keeps only the unfiltered
// drawing's coverage, is proofed and drawn back over the same area.
//
// The opacity applies once to every part: the bitmap is drawn opaque, so that its coverage (the
// mask) is not made transparent a second time, and the result is drawn back at the opacity, as
// is the stroke drawn sharp over a filtered fill.
void plDatabaseShape::drawFilteredElement(pf::Rect, pf::GraphicsContext& context,
                                          bool drawingToScreen,
                                          const std::shared_ptr<KVColorProfile>& colorProfile,
                                          float resolution) {
    const plAttribute& style = *attribute();
    const int filterStyle = style.filterStyle();
    const float e = extraSize();
    const pf::Size area = filteredSize();
    const std::shared_ptr<KVColorProfile> generic = KVColorProfile::profileGenericRGB();
    KVLayer bitmap(area, generic, false, nullptr, resolution);
    pf::GraphicsContext* offscreen = bitmap.context();
    const pf::Image unfilteredPixels = [&] {
        if (!offscreen)
            return pf::Image();
        offscreen->translateCTM(e, e);
        if (filterStyle == FillFiltered || filterStyle == BothFiltered)
            drawFillContent(*offscreen, drawingToScreen, generic, resolution);
        if (filterStyle == StrokeFiltered || filterStyle == BothFiltered)
            drawElementStroke(*offscreen);
        offscreen->unwind();
        return bitmap.image();
    }();

    const pf::Size pixels = bitmap.size();
    const pf::FilterRect region(0.0, 0.0, pixels.width, pixels.height);
    std::optional<FilteredSource> source;
    if (drawingToScreen && !unfilteredPixels.isNull())
        source = FilteredSource::of(unfilteredPixels, *filterGenerator(), resolution, colorProfile);
    const auto drawResult = [&](const pf::Image& image) {
        context.saveGState();
        context.setAlpha(style.opacity());
        context.drawImage(filteredArea(resolution), image);
        context.restoreGState();
    };
    if (unfilteredPixels.isNull()) {
        // Nothing to filter.
    } else if (source && _filteredDrawing && _filteredDrawing->source == *source) {
        drawResult(_filteredDrawing->image);
    } else {
        try {
            const pf::FilterImage unfiltered = pf::FilterImage::fromImage(unfilteredPixels);
            kvFilterGenerator& chain = *filterGenerator();
            chain.setInputImage(unfiltered);
            const pf::FilterImage result = chain.outputImageAtDpi(resolution);
            chain.setInputImage({}); // the chain need not keep the element's pixels
            KvMaskToImageTransparency mask;
            mask.setValue(QStringLiteral("inputImage"), result);
            mask.setValue(QStringLiteral("inputMaskImage"), unfiltered);
            const std::optional<pf::Image> masked =
                pf::FilterContext::createImage(mask.outputImage().cropped(region), region);
            if (masked) {
                const pf::Image image = colorProfile->colorProofedImage(*masked);
                drawResult(image);
                if (source)
                    _filteredDrawing = std::make_shared<const FilteredDrawing>(
                        FilteredDrawing{std::move(*source), image});
            }
        } catch (const pf::FilterError& problem) {
            pf::logMessage(QStringLiteral("Effects not drawn: %1").arg(problem.what()));
        }
    }
    if (filterStyle == FillFiltered) {
        context.saveGState();
        context.setAlpha(style.opacity());
        drawElementStroke(context);
        context.restoreGState();
    }
}
