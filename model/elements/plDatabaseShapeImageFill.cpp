// Shape drawing: placing the fill image and drawing it with its composition, image controls,
// proofing, tint and tiles.
#include "model/elements/plDatabaseShape.h"

#include "model/services/CompositionServices.h"
#include "model/color/KVColorProfile.h"
#include "model/images/KVImage.h"
#include "model/images/PictureCache.h"
#include "model/style/plAttribute.h"

#include "geometry/RectGeometry.h"

#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterError.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"

#include <array>
#include <optional>

namespace {

constexpr int FitStyle = 0;
constexpr int FillStyle = 1;
constexpr int StretchStyle = 2;
constexpr int UnscaledStyle = 3;
constexpr int TileStyle = 4;

// The output of the built-in filter `name` given `inputs` over its defaults.
pf::FilterImage filtered(const char* name,
                         std::initializer_list<std::pair<const char*, pf::FilterValue>> inputs) {
    std::unique_ptr<pf::Filter> filter =
        pf::FilterRegistry::filterWithName(QString::fromLatin1(name));
    filter->setDefaults();
    for (const auto& [key, value] : inputs)
        filter->setValue(QString::fromLatin1(key), value);
    return filter->outputImage();
}

// `image` as the profile's device shows it, over the pixels of `region`.
std::optional<pf::Image> proofed(const pf::FilterImage& image, const pf::FilterRect& region,
                                 const KVColorProfile& profile) {
    // Not const: the proofing then works in the made pixels instead of a copy.
    std::optional<pf::Image> pixels = pf::FilterContext::createImage(image, region);
    if (!pixels)
        return std::nullopt;
    return profile.colorProofedImage(std::move(*pixels));
}

// A fill picture after its image controls and proofing, by value, so that an export can make it
// when its page is written. Its pixels are made once per raster, controls and profile, and kept
// in the PictureCache for the screen; an export makes those the cache lacks without keeping
// them, so that it holds one picture's at a time.
struct PreparedFill {
    std::shared_ptr<KVImage> image;
    qint64 raster = 0;
    pw::ImageControls controls;
    std::shared_ptr<KVColorProfile> profile;

    static PreparedFill of(const plAttribute& style,
                           const std::shared_ptr<KVColorProfile>& profile) {
        const std::shared_ptr<KVImage>& image = style.fillImage();
        return {image, image->rasterKey(), style.imageControls(), profile};
    }

    pw::PictureCache::Key key() const {
        const pw::ImageControls& c = controls;
        return {raster,
                {c.exposure, c.gamma, c.saturation, c.contrast, c.brightness, c.sharpness, c.sepia},
                profile.get()};
    }

    // The prepared pixels over `region` (the raster's own pixels), as a filter image.
    pf::FilterImage picture(const pf::FilterRect& region, bool keep) const {
        pw::PictureCache& cache = pw::PictureCache::shared();
        if (std::optional<pf::Image> kept = cache.find(key()))
            return pf::FilterImage::fromImage(*kept);
        const pf::FilterImage raster =
            image->isPdf() ? image->CIImage() : bitmapPicture(image->bitmapPixels(keep));
        const std::optional<pf::Image> pixels =
            proofed(plAttribute::imageControlFilterImage(controls, raster), region, *profile);
        if (!pixels)
            return {};
        if (keep)
            cache.insert(key(), *pixels, profile);
        return pf::FilterImage::fromImage(*pixels);
    }

    // A bitmap's pixels top down, as KVImage::CIImage gives them.
    pf::FilterImage bitmapPicture(const pf::Image& pixels) const {
        const pf::FilterImage bitmap = pf::FilterImage::fromImage(pixels);
        if (bitmap.isEmpty())
            return bitmap;
        return bitmap.transformed(
            pf::AffineTransform(1, 0, 0, -1, 0, image->originalSize().height));
    }
};

} // namespace

void plDatabaseShape::rebuildImageCache(float resolution) {
    plAttribute& style = *attribute();
    style.setValidImageCache(true);
    const std::shared_ptr<KVImage>& image = style.fillImage();
    if (!image)
        return;
    // Contents coordinates have no place in the box when the contents transformation is
    // singular: the image then has nowhere to go.
    const std::optional<pf::AffineTransform> toContents = contentsTransformation().inverted();
    if (!toContents) {
        _imageRect = pf::ZeroRect;
        return;
    }
    KVBezierPath outline = _shapePath;
    outline.transformUsingAffineTransform(*toContents);
    const pf::Rect b = outline.bounds();
    const pf::Size o = image->originalSize();
    _imageRect = b;
    switch (style.imageFillStyle()) {
    case FitStyle:
        _imageRect = aspectFitRect(o, b);
        image->scaleToSize(_imageRect.size, resolution);
        break;
    case FillStyle:
        _imageRect = aspectFillRect(o, b);
        image->scaleToSize(_imageRect.size, resolution);
        break;
    case StretchStyle:
        image->scaleToSize(_imageRect.size, resolution);
        break;
    case UnscaledStyle:
        _imageRect = pf::Rect(b.origin, o);
        image->scaleToSize(o, resolution);
        break;
    case TileStyle:
        image->scaleToSize(o, resolution);
        break;
    default:
        break;
    }
}

void plDatabaseShape::drawImageFill(pf::GraphicsContext& context,
                                    const std::shared_ptr<KVColorProfile>& colorProfile) const {
    const plAttribute& style = *attribute();
    const std::shared_ptr<KVImage>& image = style.fillImage();
    if (!image || (!image->hasRaster() && image->drawingProblem().isEmpty()))
        return;
    context.saveGState();
    _shapePath.addClip(context);
    context.concatCTM(contentsTransformation());
    // A picture that cannot be drawn is its crossed box, at no cost for controls or proofing.
    if (!image->drawingProblem().isEmpty()) {
        image->drawInRect(context, _imageRect);
        context.restoreGState();
        return;
    }
    try {
        const pf::Size pixels = image->size();
        pf::FilterRect source(0.0, 0.0, pixels.width, pixels.height);
        pf::Rect destination = _imageRect;
        if (drawsWhenWritten(context)) {
            // The picture's pixels are made while the page is written, one picture at a time.
            const PreparedFill fill = PreparedFill::of(style, colorProfile);
            pf::FilterContext::drawImageWhenWritten(
                context, [fill, source] { return fill.picture(source, false); }, destination,
                source);
            context.restoreGState();
            return;
        }
        pf::FilterImage picture = preparedPicture(colorProfile, source);
        if (style.fillMode() == plAttribute::FillTintedImage)
            picture = filtered("CIColorMonochrome", {{"inputImage", picture},
                                                     {"inputColor", style.CItintedImageColor()}});
        if (style.imageFillStyle() == TileStyle) {
            const pf::Size o = image->originalSize();
            if (_imageRect.size.width > o.width && _imageRect.size.height > o.height) {
                // The raster holds pixels per point of the original size (1 for a bitmap, more
                // for a PDF drawn at a higher resolution): tiles repeat every raster and the
                // crop covers the box in raster pixels.
                const double kx = o.width > 0.0f ? pixels.width / double(o.width) : 1.0;
                const double ky = o.height > 0.0f ? pixels.height / double(o.height) : 1.0;
                source = pf::FilterRect(0.0, 0.0, _imageRect.size.width * kx,
                                        _imageRect.size.height * ky);
                picture =
                    filtered("CIAffineTile",
                             {{"inputImage", picture},
                              {"inputTransform",
                               pf::AffineTransform::translation(pixels.width, pixels.height)}});
                picture =
                    filtered("CICrop",
                             {{"inputImage", picture},
                              {"inputRectangle",
                               pf::FilterVector{source.x, source.y, source.width, source.height}}});
            } else {
                destination.size = o;
            }
        }
        pf::FilterContext::drawImage(context, picture, destination, source);
    } catch (const pf::FilterError& problem) {
        pf::logMessage(QStringLiteral("Image fill not drawn: %1").arg(problem.what()));
    }
    context.restoreGState();
}

// A composition is rendered afresh each time: its repository may change under it.
pf::FilterImage
plDatabaseShape::preparedPicture(const std::shared_ptr<KVColorProfile>& colorProfile,
                                 const pf::FilterRect& region) const {
    const plAttribute& style = *attribute();
    if (!composedFill())
        return PreparedFill::of(style, colorProfile).picture(region, true);
    pf::FilterImage picture = pw::CompositionServices::applyComposition(
        style.composition(), style.fillImage()->CIImage());
    const std::optional<pf::Image> pixels =
        proofed(style.imageControlFilterImage(picture), region, *colorProfile);
    return pixels ? pf::FilterImage::fromImage(*pixels) : pf::FilterImage();
}

bool plDatabaseShape::composedFill() const {
    const plAttribute& style = *attribute();
    return !style.composition().isEmpty() && pw::CompositionServices::hasCompositionPanel();
}

// A bitmap fill that is neither composed, tinted nor tiled, drawn into a PDF or PostScript page.
bool plDatabaseShape::drawsWhenWritten(const pf::GraphicsContext& context) const {
    const plAttribute& style = *attribute();
    return context.drawsIntoVectors() && !style.fillImage()->isPdf() && !composedFill() &&
           style.fillMode() != plAttribute::FillTintedImage &&
           style.imageFillStyle() != TileStyle;
}
