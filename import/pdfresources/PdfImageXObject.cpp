// Image XObjects: samples, JPEG and JPEG 2000 data, and soft masks, with their sizes checked
// before anything is allocated.
#include "import/pdfresources/PdfImageXObject.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfCmykJpeg.h"
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "import/pdfresources/PdfJpeg2000.h"
#include "import/pdfresources/PdfSampleMapping.h"
#include "import/pdfresources/PdfShadingFunction.h"
#include "import/pdf/PdfStreamData.h"
#include "platform/services/Localization.h"

#include <QBuffer>
#include <QImageReader>

#include <qpdf/QPDF.hh>

#include <vector>

namespace pw {

namespace {

// Largest encoded JPEG or JPEG 2000 file read from a stream whose earlier filters are undone.
constexpr int64_t MaxEncodedImageBytes = int64_t{256} << 20;

void reportTooLarge(KVPDFDatabase& store) {
    store.addError(pf::localizedString("An image was left out: it is too large to import."));
}

void reportShortData(KVPDFDatabase& store) {
    store.addError(
        pf::localizedString("An image was left out: its data is shorter than its size."));
}

void reportUnreadable(KVPDFDatabase& store) {
    store.addError(pf::localizedString("An image was left out: its data could not be read."));
}

// The byte layout of rows of samples: each row starts on a whole byte.
struct SampleLayout {
    int64_t rowBytes = 0;
    int64_t totalBytes = 0;
};

// The small depths all divide 8, so a sample never crosses a byte; sampleAt() relies on this when
// it reads a single byte for each sample.
bool isSupportedDepth(int bitsPerComponent) {
    return bitsPerComponent == 1 || bitsPerComponent == 2 || bitsPerComponent == 4 ||
           bitsPerComponent == 8 || bitsPerComponent == 16;
}

// Each side is held to the limit before the two are multiplied, so the product cannot overflow 64
// bits. Zero and negative sizes fail as well.
bool isSupportedSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= pf::Image::MaxPixelCount &&
           height <= pf::Image::MaxPixelCount && width * height <= pf::Image::MaxPixelCount;
}

// Within bounds the products below stay far from overflowing: at most 2^28 pixels, 4
// components and 16 bits.
SampleLayout layoutOf(int width, int height, int bitsPerComponent, int components) {
    SampleLayout layout;
    // Adding 7 rounds up to whole bytes: 10 pixels of 3 components at 1 bit are 30 bits, which
    // take (30 + 7) / 8 = 4 bytes.
    layout.rowBytes = (int64_t(width) * components * bitsPerComponent + 7) / 8;
    layout.totalBytes = layout.rowBytes * height;
    return layout;
}

// Sample `index` of a row as 0..1.
float sampleAt(const uint8_t* row, int64_t index, int bitsPerComponent) {
    // Samples are packed from the high bit down, and 16-bit ones hold their high byte first. The
    // index counts components, not pixels.
    switch (bitsPerComponent) {
    case 8:
        return row[index] / 255.0f;
    case 16:
        return row[index * 2] / 255.0f; // the high byte
    default: {
        // Sample 5 at 2 bits starts at bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4. The
        // mask 3 then leaves 0 to 3, and dividing by 3 maps the largest sample to exactly 1.
        const int64_t bit = index * bitsPerComponent;
        const int shift = 8 - bitsPerComponent - int(bit % 8);
        const int maximum = (1 << bitsPerComponent) - 1;
        return float((row[bit / 8] >> shift) & maximum) / float(maximum);
    }
    }
}

uint32_t opaquePixel(const float* rgb) {
    // Expects values from 0 to 1. Adding a half rounds to the nearest level: 0.5 gives 128, and 1
    // gives 255.5, cut to 255. The mask keeps a channel out of its neighbour's bits.
    const auto channel = [](float value) { return uint32_t(value * 255.0f + 0.5f) & 0xFF; };
    return 0xFF000000u | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

// The filter names of a stream, in order; nothing when "Filter" is neither a name nor an array
// of names.
std::optional<std::vector<std::string>> filtersOf(QPDFObjectHandle dictionary) {
    // A missing filter gives an empty list, which is a valid answer and differs from the nothing
    // of an ill-formed entry. The names keep their leading slash, as callers compare them with it.
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    std::vector<std::string> names;
    if (filter.isName()) {
        names.push_back(filter.getName());
    } else if (filter.isArray()) {
        for (QPDFObjectHandle item : filter.getArrayAsVector()) {
            if (!item.isName())
                return std::nullopt;
            names.push_back(item.getName());
        }
    } else if (!filter.isNull()) {
        return std::nullopt;
    }
    return names;
}

// The encoded image file: the stream's raw data, with the general filters before the image
// filter undone (as in [/FlateDecode /DCTDecode]) within MaxEncodedImageBytes.
std::optional<std::string> encodedImageFile(QPDFObjectHandle stream, size_t filterCount) {
    // With one filter, that filter is the image's own, so the raw data already is the encoded
    // file. The caller passes at least 1.
    if (filterCount == 1) {
        std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        if (!raw)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    }
    // A new stream has to belong to a document, so a stream without an owner cannot be unwrapped.
    QPDF* owner = stream.getOwningQPDF();
    if (!owner)
        return std::nullopt;
    // A stream of the same raw data whose filters stop before the image filter.
    QPDFObjectHandle dictionary = stream.getDict();
    QPDFObjectHandle filters = QPDFObjectHandle::newArray();
    QPDFObjectHandle parameters = QPDFObjectHandle::newArray();
    QPDFObjectHandle givenParameters = dictionary.getKey("/DecodeParms");
    // The loop stops one short to leave the image filter out: of three filters, 0 and 1 are
    // copied. Filters and parameters are matched by position, so a null stands in wherever no
    // parameter array is given. More than one filter means that "Filter" is an array, so it can be
    // indexed here.
    for (size_t i = 0; i + 1 < filterCount; ++i) {
        filters.appendItem(dictionary.getKey("/Filter").getArrayItem(int(i)));
        parameters.appendItem(givenParameters.isArray()
                                  ? givenParameters.getArrayItem(int(i))
                                  : QPDFObjectHandle::newNull());
    }
    // The changed filters go into the new stream's dictionary; the image's own dictionary stays as
    // it was for the later reads of "ColorSpace" and "Decode".
    QPDFObjectHandle outer = QPDFObjectHandle::newStream(owner, stream.getRawStreamData());
    outer.getDict().replaceKey("/Filter", filters);
    outer.getDict().replaceKey("/DecodeParms", parameters);
    PdfStreamData data = PdfStreamData::decoded(outer, MaxEncodedImageBytes);
    // A file that was not fully decoded is refused, not handed on cut short.
    if (!data.isComplete())
        return std::nullopt;
    return std::move(data.bytes);
}

// The "Decode" array of an image of `components` components; empty when absent or ill-formed.
std::vector<double> decodeArray(QPDFObjectHandle dictionary, int components) {
    // Two numbers for each component are needed, 6 for three components. An array of another
    // length counts as absent, and imageFromSamples() then leaves the samples as they are.
    std::vector<double> decode =
        finiteNumbers(dictionary.getKey("/Decode")).value_or(std::vector<double>{});
    return decode.size() == size_t(components) * 2 ? decode : std::vector<double>{};
}

// A JPEG file through the platform's image reader, its size checked before it is decoded.
std::optional<pf::Image> jpegImage(const std::string& file, KVPDFDatabase& store) {
    // The byte array borrows the string's memory without a copy, so `file` must outlive the buffer
    // and the reader. Both end with this function.
    QByteArray bytes = QByteArray::fromRawData(file.data(), qsizetype(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Qt takes this limit in megabytes, hence the shift by 20. It still bounds the decoding when
    // the reader cannot tell the size beforehand and the check below is passed over.
    reader.setAllocationLimit(int(MaxImageSampleBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid() && !isSupportedSize(size.width(), size.height())) {
        reportTooLarge(store);
        return std::nullopt;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        reportUnreadable(store);
        return std::nullopt;
    }
    return pf::Image(image);
}

// A CMYK JPEG: its stored samples through the image's "Decode" and four-component space, as
// drawing programs read them, where the image reader would guess at Adobe's inversion.
std::optional<pf::Image> cmykJpegImage(const std::string& file, QPDFObjectHandle dictionary,
                                       KVPDFDatabase& store) {
    // Nothing is returned here without a message, because the caller then tries jpegImage(), which
    // reports its own failures.
    const std::optional<PdfJpegSamples> jpeg = cmykJpegSamples(file, pf::Image::MaxPixelCount);
    if (!jpeg)
        return std::nullopt;
    std::optional<PdfColorSpace> space;
    QPDFObjectHandle spaceObject = dictionary.getKey("/ColorSpace");
    // The samples come four to a pixel, so a space with another number of components cannot read
    // them. Such a space, a mapped one or a missing one gives way to plain CMYK.
    if (!spaceObject.isNull() && !PdfSampleMapping::isMappedSpace(spaceObject))
        space = colorSpaceFromObject(spaceObject, store);
    if (!space || space->numberOfComponents() != 4)
        space = PdfColorSpace::deviceCMYK();
    return imageFromSamples(jpeg->samples, jpeg->width, jpeg->height, 8, *space,
                            decodeArray(dictionary, 4));
}

// Works from the file alone: the dictionary is not passed in, so its "ColorSpace" and "Decode"
// play no part. Both failures leave a message in the store.
std::optional<pf::Image> jpeg2000Image(const std::string& file, KVPDFDatabase& store) {
    PdfJpeg2000::Result result = PdfJpeg2000::decoded(file, pf::Image::MaxPixelCount);
    switch (result.outcome) {
    case PdfJpeg2000::Outcome::Decoded:
        return pf::Image(result.image);
    case PdfJpeg2000::Outcome::TooLarge:
        reportTooLarge(store);
        return std::nullopt;
    case PdfJpeg2000::Outcome::Unreadable:
        break;
    }
    reportUnreadable(store);
    return std::nullopt;
}

// Only true integers count, so a width written as 8.0 gives nothing. The range is checked before
// the cast, which could otherwise turn a huge number into a plausible small one.
std::optional<int> integerForKey(QPDFObjectHandle dictionary, const char* key) {
    QPDFObjectHandle value = dictionary.getKey(key);
    if (!value.isInteger())
        return std::nullopt;
    const long long number = value.getIntValue();
    if (number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    return int(number);
}

// Sizes, depth and colour space are all settled from the dictionary first, since together they
// give the byte count that limits the decoding. Only then is the stream's data read.
std::optional<pf::Image> sampledImage(QPDFObjectHandle stream, KVPDFDatabase& store) {
    QPDFObjectHandle dictionary = stream.getDict();
    const std::optional<int> width = integerForKey(dictionary, "/Width");
    const std::optional<int> height = integerForKey(dictionary, "/Height");
    const std::optional<int> bits = integerForKey(dictionary, "/BitsPerComponent");
    if (!width || !height || !bits || !isSupportedDepth(*bits)) {
        reportUnreadable(store);
        return std::nullopt;
    }
    if (!isSupportedSize(*width, *height)) {
        reportTooLarge(store);
        return std::nullopt;
    }
    QPDFObjectHandle spaceObject = dictionary.getKey("/ColorSpace");
    std::optional<PdfSampleMapping> mapping;
    std::optional<PdfColorSpace> space;
    if (PdfSampleMapping::isMappedSpace(spaceObject)) {
        // Reading the mapping may add a message of its own. Comparing the count before and after
        // adds the general one only when it did not, so that a failure is neither silent nor told
        // twice.
        const qsizetype reported = store.errors().size();
        mapping = PdfSampleMapping::read(spaceObject, *bits, store);
        if (mapping)
            space = mapping->target();
        else if (store.errors().size() == reported)
            reportUnreadable(store);
    } else {
        space = colorSpaceFromObject(spaceObject, store);
    }
    if (!space)
        return std::nullopt;
    // The file's rows are measured in the mapping's input components, the result in those of its
    // target. With one input and three target components, 1000 by 1000 pixels at 8 bits are
    // 1,000,000 bytes read and 3,000,000 made, and both must keep within the limit.
    const int components = mapping ? mapping->inputComponents() : space->numberOfComponents();
    const SampleLayout layout = layoutOf(*width, *height, *bits, components);
    // A mapped image is made of 8-bit samples of its target space, as large again.
    const int64_t mappedBytes = mapping ? int64_t(*width) * *height * space->numberOfComponents() : 0;
    if (layout.totalBytes > MaxImageSampleBytes || mappedBytes > MaxImageSampleBytes) {
        reportTooLarge(store);
        return std::nullopt;
    }
    // Bytes past the rows are never decoded: the budget ends the decoding there.
    const PdfStreamData data = PdfStreamData::decoded(stream, layout.totalBytes);
    // The rows are read by offset without further checks, so every byte of the layout has to be
    // there.
    if (int64_t(data.bytes.size()) < layout.totalBytes) {
        reportShortData(store);
        return std::nullopt;
    }
    if (mapping)
        return imageFromSamples(mapping->mapped(data.bytes, *width, *height), *width, *height, 8,
                                *space);
    return imageFromSamples(data.bytes, *width, *height, *bits, *space,
                            decodeArray(dictionary, components));
}

// Looks at the first number alone: [1 0] counts as inverted, [0 1] does not, and neither does an
// array of any other length.
bool decodesInverted(QPDFObjectHandle dictionary) {
    QPDFObjectHandle decode = dictionary.getKey("/Decode");
    double first = 0;
    return decode.isArray() && decode.getArrayNItems() == 2 &&
           decode.getArrayItem(0).getValueAsNumber(first) && first == 1.0;
}

} // namespace

// The last filter decides the path, because filters are undone in order and the last one yields
// the samples. JPEG and JPEG 2000 go to their own decoders; everything else, including a stream
// without filters, is read as plain samples.
std::optional<pf::Image> imageFromPDFStream(QPDFObjectHandle stream, KVPDFDatabase& store) {
    if (!stream.isStream())
        return std::nullopt;
    const std::optional<std::vector<std::string>> filters = filtersOf(stream.getDict());
    if (!filters) {
        reportUnreadable(store);
        return std::nullopt;
    }
    if (filters->empty() || (filters->back() != "/DCTDecode" && filters->back() != "/JPXDecode"))
        return sampledImage(stream, store);
    const std::optional<std::string> file = encodedImageFile(stream, filters->size());
    if (!file || file->empty()) {
        reportUnreadable(store);
        return std::nullopt;
    }
    if (filters->back() == "/JPXDecode")
        return jpeg2000Image(*file, store);
    // Every JPEG is tried as CMYK first, so that a four-component file does not reach the
    // platform's reader unless this attempt gives nothing.
    if (std::optional<pf::Image> cmyk = cmykJpegImage(*file, stream.getDict(), store))
        return cmyk;
    return jpegImage(*file, store);
}

// Turns samples into opaque pixels row by row: unpacked to 0..1, stretched by "Decode", converted
// by the colour space, then packed. It reports nothing when it refuses its input, so a caller that
// wants a message must add it.
std::optional<pf::Image> imageFromSamples(std::string_view samples, int width, int height,
                                          int bitsPerComponent, const PdfColorSpace& space,
                                          std::span<const double> decode) {
    if (!isSupportedDepth(bitsPerComponent) || !isSupportedSize(width, height))
        return std::nullopt;
    const int components = space.numberOfComponents();
    const SampleLayout layout = layoutOf(width, height, bitsPerComponent, components);
    if (int64_t(samples.size()) < layout.totalBytes)
        return std::nullopt;
    pf::Image image(width, height);
    if (image.isNull())
        return std::nullopt;

    // One row's buffers serve the whole image, which keeps the floating-point copy to a single row
    // whatever the height.
    std::vector<float> rowComponents(size_t(width) * size_t(components));
    std::vector<float> rowRGB(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(samples.data()) + y * layout.rowBytes;
        for (size_t i = 0; i < rowComponents.size(); ++i)
            rowComponents[i] = sampleAt(row, int64_t(i), bitsPerComponent);
        // Each component runs from its own first number to its second: a sample of 0.25 under [1
        // 0] becomes 1 + 0.25 * (0 - 1) = 0.75. Without a full array the samples stay at 0..1.
        if (decode.size() == size_t(components) * 2)
            for (size_t i = 0; i < rowComponents.size(); ++i) {
                // Components are interleaved, so with three of them entry 7 of the row is
                // component 1 of pixel 2.
                const size_t c = i % size_t(components);
                rowComponents[i] = float(decode[2 * c] +
                                         rowComponents[i] * (decode[2 * c + 1] - decode[2 * c]));
            }
        space.rgbFromComponentRow(rowComponents, rowRGB);
        // Rows are found by the image's own stride, which need not equal four bytes times the
        // width. The product is taken in 64 bits, as it can pass the range of int in a large
        // image.
        auto* pixels = reinterpret_cast<uint32_t*>(image.bits() + int64_t(y) * image.bytesPerRow());
        for (int x = 0; x < width; ++x)
            pixels[x] = opaquePixel(&rowRGB[size_t(x) * 3]);
    }
    return image;
}

// Gives a grey image that is white where the stencil paints, the form in which imageMaskedBy()
// reads white as opaque.
std::optional<pf::Image> stencilMaskFromPDFStream(QPDFObjectHandle stream, KVPDFDatabase& store) {
    if (!stream.isStream())
        return std::nullopt;
    QPDFObjectHandle dictionary = stream.getDict();
    const std::optional<int> width = integerForKey(dictionary, "/Width");
    const std::optional<int> height = integerForKey(dictionary, "/Height");
    const std::optional<int> bits = integerForKey(dictionary, "/BitsPerComponent");
    const bool isStencil = dictionary.getKey("/ImageMask").isBool() &&
                           dictionary.getKey("/ImageMask").getBoolValue();
    // The depth may be left out, as a stencil has 1 bit a sample; one that is given must say the
    // same.
    if (!isStencil || !width || !height || (bits && *bits != 1)) {
        reportUnreadable(store);
        return std::nullopt;
    }
    if (!isSupportedSize(*width, *height)) {
        reportTooLarge(store);
        return std::nullopt;
    }
    const SampleLayout layout = layoutOf(*width, *height, 1, 1);
    const PdfStreamData data = PdfStreamData::decoded(stream, layout.totalBytes);
    if (int64_t(data.bytes.size()) < layout.totalBytes) {
        reportShortData(store);
        return std::nullopt;
    }
    // Read as grey, a 0 sample is black: the painting samples become white by inverting.
    std::optional<pf::Image> grey =
        imageFromSamples(data.bytes, *width, *height, 1, PdfColorSpace::deviceGray());
    // With "Decode" [1 0] the 1 samples paint, and they are white already, so inverting would swap
    // the painted and the empty parts.
    if (grey && !decodesInverted(dictionary)) {
        QImage inverted = grey->qImage();
        inverted.invertPixels();
        grey = pf::Image(inverted, grey->resolution());
    }
    return grey;
}

// Brings both to the larger width and the larger height before masking: an image of 100 by 400 and
// a mask of 300 by 200 meet at 300 by 400. As the sizes then agree, imageMaskedBy() does no
// smoothing and the stencil keeps its hard edges.
pf::Image imageStenciledBy(const pf::Image& image, const pf::Image& mask) {
    const QSize size = image.qImage().size().expandedTo(mask.qImage().size());
    // A wide image under a tall mask could ask for more pixels than either holds.
    if (!isSupportedSize(size.width(), size.height()))
        return imageMaskedBy(image, mask);
    // The fast transformation repeats pixels without blending them, so enlarging adds no
    // half-transparent edge.
    const auto atSize = [&](const QImage& pixels) {
        return pixels.size() == size
                   ? pixels
                   : pixels.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    // The resolution grows with the width to keep the picture's size on the page: 100 pixels at 72
    // become 300 at 216. The image must not be empty, as its width is the divisor.
    const double scale = double(size.width()) / image.qImage().width();
    return imageMaskedBy(pf::Image(atSize(image.qImage()), image.resolution() * scale),
                         pf::Image(atSize(mask.qImage())));
}

// The result has the image's size and resolution; a mask of another size is fitted to it, smoothly
// and without regard to its proportions.
pf::Image imageMaskedBy(const pf::Image& image, const pf::Image& mask) {
    QImage alpha = mask.qImage();
    if (alpha.size() != image.qImage().size())
        alpha = alpha.scaled(image.qImage().size(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    // One byte a pixel lets the loop index the mask by x.
    alpha = alpha.convertToFormat(QImage::Format_Grayscale8);
    // This format keeps colours unmultiplied by alpha, so the loop can change the alpha and leave
    // red, green and blue as they are.
    QImage masked = image.qImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(masked.scanLine(y));
        const uchar* grey = alpha.constScanLine(y);
        // The mask multiplies the alpha already there, so transparent parts stay so: an alpha of
        // 200 under grey 128 gives 200 * 128 / 255 = 100, and white keeps 200.
        for (int x = 0; x < masked.width(); ++x)
            pixels[x] = qRgba(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x]),
                              qAlpha(pixels[x]) * grey[x] / 255);
    }
    return pf::Image(masked, image.resolution());
}

} // namespace pw
