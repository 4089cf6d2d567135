// Image files by type identifier: TIFF through our libtiff encoder, the rest through
// QImageWriter, each encoded in memory and written atomically.
#include "platform/imageio/ImageDestination.h"

#include "platform/imageio/TiffEncoder.h"
#include "platform/services/AtomicFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {

// Holds one image, either premultiplied pixels or raw samples, and turns it into file bytes when
// finalize is called. finalize checks type, image and resolution in that order, and the encoders
// rely on those checks: encoded dereferences the type and encodeTiff expects one of the two image
// kinds. TIFF output goes through SampleBuffer and other types through QImage, so each path
// converts whichever kind it was not given. The bytes are complete in memory before the atomic
// write begins.
constexpr double MetresPerInch = 0.0254;

// Unpremultiplied 8-bit samples of a premultiplied ARGB32 image: RGBA, or RGB when `withAlpha`
// is false (the colour then shows as drawn over black, which callers avoid by filling white).
SampleBuffer samplesOfImage(const Image& image, bool withAlpha) {
    SampleBuffer samples(image.pixelsWide(), image.pixelsHigh(),
                         withAlpha ? SampleBuffer::Layout::RGBA : SampleBuffer::Layout::RGB);
    const int n = samples.samplesPerPixel();
    for (int y = 0; y < samples.height; ++y) {
        // Rows are found through bytesPerRow, since a row may be longer than its pixels.
        const auto* in = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                           size_t(y) * size_t(image.bytesPerRow()));
        uint8_t* out = samples.row(y);
        for (int x = 0; x < samples.width; ++x, out += n) {
            const uint32_t p = in[x];
            const unsigned a = p >> 24;
            const auto channel = [&](int shift) -> uint8_t {
                const unsigned c = (p >> shift) & 0xff;
                if (!withAlpha || a == 255)
                    return uint8_t(c);
                // Divides the alpha back out, rounding to nearest: a channel of 64 under alpha 128
                // gives (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would
                // divide by zero; the cap at 255 covers a channel larger than its alpha.
                return a == 0 ? 0 : uint8_t(std::min(255u, (c * 255 + a / 2) / a));
            };
            out[0] = channel(16);
            out[1] = channel(8);
            out[2] = channel(0);
            if (withAlpha)
                out[3] = uint8_t(a);
        }
    }
    return samples;
}

// Stops at the first pixel that is not fully opaque, so an opaque image costs a full scan. An
// image without pixels counts as opaque.
bool hasTransparency(const Image& image) {
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                            size_t(y) * size_t(image.bytesPerRow()));
        for (int x = 0; x < image.pixelsWide(); ++x)
            if ((row[x] >> 24) != 0xff)
                return true;
    }
    return false;
}

std::optional<QImage> qImageOfSamples(const SampleBuffer& samples) {
    using Layout = SampleBuffer::Layout;
    QImage::Format format;
    switch (samples.layout) {
    case Layout::Gray: format = QImage::Format_Grayscale8; break;
    case Layout::RGB: format = QImage::Format_RGB888; break;
    case Layout::RGBA: format = QImage::Format_RGBA8888; break;
    // Layouts without a matching QImage format end here, and encodeWithQt reports them as colours
    // the type cannot hold.
    default: return std::nullopt;
    }
    QImage image(samples.width, samples.height, format);
    if (image.isNull())
        return std::nullopt;
    // Copied row by row because QImage pads its scan lines to four bytes: five RGB pixels fill 15
    // bytes of a 16-byte line.
    for (int y = 0; y < samples.height; ++y)
        std::memcpy(image.scanLine(y), samples.row(y), samples.bytesPerRow());
    return image;
}

} // namespace

// An identifier missing from the table leaves _type empty; nothing fails until finalize reports
// it.
ImageDestination::ImageDestination(QString path, const QString& typeIdentifier)
    : _path(std::move(path)), _type(ImageTypeTable::typeForIdentifier(typeIdentifier)) {}

void ImageDestination::addImage(Image image, ImageProperties properties) {
    _image = std::move(image);
    _properties = std::move(properties);
}

void ImageDestination::addImage(SampleBuffer samples, ImageProperties properties) {
    _image = std::move(samples);
    _properties = std::move(properties);
}

Result<void> ImageDestination::finalize() {
    if (!_type)
        return Failure{QStringLiteral("The image type is not one the program writes")};
    if (std::holds_alternative<std::monostate>(_image))
        return Failure{QStringLiteral("No image to write")};
    // Rejects NaN and infinity as well as zero and negatives, because the value is later divided
    // and rounded to an integer.
    if (!std::isfinite(_properties.resolution) || _properties.resolution <= 0.0)
        return Failure{QStringLiteral("The image resolution must be positive")};
    const Result<QByteArray> bytes = encoded();
    if (!bytes)
        return Failure{bytes.error()};
    return writeFileAtomically(_path, bytes.value());
}

Result<QByteArray> ImageDestination::encoded() const {
    // Pixel buffers can be very large, so running out of memory while encoding becomes an ordinary
    // failure for the caller instead of an exception.
    try {
        return _type->identifier == QLatin1String(ImageTypeTable::TIFF) ? encodeTiff()
                                                                        : encodeWithQt();
    } catch (const std::bad_alloc&) {
        return Failure{QStringLiteral("Not enough memory to encode the image")};
    }
}

Result<QByteArray> ImageDestination::encodeTiff() const {
    TiffOptions options;
    options.compression = _properties.tiffCompression;
    options.resolution = _properties.resolution;
    options.iccProfile = _properties.iccProfile;
    // The alpha channel is kept only if some pixel needs it, so an opaque image becomes a
    // three-sample RGB file. Samples supplied directly keep their layout.
    if (const Image* image = std::get_if<Image>(&_image))
        return TiffEncoder::encode(samplesOfImage(*image, hasTransparency(*image)), options);
    return TiffEncoder::encode(std::get<SampleBuffer>(_image), options);
}

Result<QByteArray> ImageDestination::encodeWithQt() const {
    QImage image;
    if (const Image* premultiplied = std::get_if<Image>(&_image)) {
        // Opaque output drops the alpha channel; transparent output keeps it. Opaque pixels
        // premultiplied are already RGB32's, so they are read in place rather than converted.
        if (!hasTransparency(*premultiplied))
            image = QImage(premultiplied->constBits(), premultiplied->pixelsWide(),
                           premultiplied->pixelsHigh(), premultiplied->bytesPerRow(),
                           QImage::Format_RGB32);
        else if (_type->supportsAlpha)
            image = premultiplied->qImage();
        else
            image = premultiplied->qImage().convertToFormat(QImage::Format_RGB32);
    } else {
        std::optional<QImage> converted = qImageOfSamples(std::get<SampleBuffer>(_image));
        if (!converted)
            return Failure{QStringLiteral("This image type cannot hold the image's colours")};
        image = std::move(*converted);
    }
    // Qt stores resolution per metre as an integer: 72 per inch becomes 2834.6 and is stored as
    // 2835.
    const int dotsPerMetre = int(std::lround(_properties.resolution / MetresPerInch));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    if (!_properties.iccProfile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(_properties.iccProfile);
        // A profile Qt cannot read is left out and the image is still written.
        if (space.isValid())
            image.setColorSpace(space);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named explicitly because a memory buffer has no file extension to infer it
    // from.
    QImageWriter writer(&buffer, _type->writerFormat);
    // Maps 0 to 1 onto Qt's 0 to 100 after clamping, so 0.8 gives 80 and 1.5 gives 100.
    if (_type->lossy && _properties.lossyCompressionQuality)
        writer.setQuality(
            int(std::lround(std::clamp(*_properties.lossyCompressionQuality, 0.0f, 1.0f) * 100)));
    if (!writer.write(image))
        return Failure{writer.errorString()};
    buffer.close();
    return bytes;
}

} // namespace pf
