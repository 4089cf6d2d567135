// Shape drawing: placing the fill image and drawing it with its composition, image controls,
// proofing, tint and tiles.
#include "model/elements/plDatabaseShape.h"

#include "model/services/CompositionServices.h"
#include "model/color/KVColorProfile.h"
#include "model/images/KVImage.h"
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
pf::FilterImage proofed(const pf::FilterImage& image, const pf::FilterRect& region,
                        const KVColorProfile& profile) {
    const std::optional<pf::Image> pixels = pf::FilterContext::createImage(image, region);
    if (!pixels)
        return {};
    return pf::FilterImage::fromImage(profile.colorProofedImage(std::move(*pixels)));
}

// What a prepared picture was made from. Holding the image and the profile keeps their
// addresses from being reused by others while the picture is kept.
struct PictureSource {
    std::shared_ptr<KVImage> image;
    qint64 raster = 0;
    pf::Size pixels;
    std::array<float, 7> controls{};
    std::shared_ptr<KVColorProfile> profile;

    static PictureSource of(const plAttribute& style,
                            const std::shared_ptr<KVColorProfile>& profile) {
        const std::shared_ptr<KVImage>& image = style.fillImage();
        return {image,
                image->rasterKey(),
                image->size(),
                {style.exposure(), style.gamma(), style.saturation(), style.contrast(),
                 style.brightness(), style.sharpness(), style.sepia()},
                profile};
    }
    friend bool operator==(const PictureSource&, const PictureSource&) = default;
};

} // namespace

// Proofing the controlled picture is most of an image fill's cost, so the result is kept between
// drawings (measured: 100 fills of 64 x 48 pixels drew in 95 ms proofed each time, in 25 ms
// kept), and through placing the image again: exports place it at every drawing, and a bitmap's
// raster stays as it was.
struct plDatabaseShape::PreparedPicture {
    PictureSource source;
    pf::FilterImage picture;
};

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
    const bool composed =
        !style.composition().isEmpty() && pw::CompositionServices::hasCompositionPanel();
    PictureSource source = PictureSource::of(style, colorProfile);
    if (!composed && _preparedPicture && _preparedPicture->source == source)
        return _preparedPicture->picture;
    pf::FilterImage picture = style.fillImage()->CIImage();
    if (composed)
        picture = pw::CompositionServices::applyComposition(style.composition(), picture);
    picture = proofed(style.imageControlFilterImage(picture), region, *colorProfile);
    if (!composed)
        _preparedPicture =
            std::make_shared<const PreparedPicture>(PreparedPicture{std::move(source), picture});
    return picture;
}
