// JPEG 2000 through openjpeg, with the header checked before the codestream is decoded.
#include "import/pdfresources/PdfJpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace pw {

namespace {

// The bytes openjpeg reads from.
struct MemorySource {
    const char* data;
    size_t size;
    // Bytes handed out so far. The callbacks below keep it at or under `size`, so `size - at`
    // cannot wrap.
    size_t at = 0;
};

// Gives fewer bytes than asked for near the end of the data. At the end it gives -1, which
// openjpeg takes as the end of the stream.
OPJ_SIZE_T readFrom(void* buffer, OPJ_SIZE_T bytes, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    if (source->at >= source->size)
        return static_cast<OPJ_SIZE_T>(-1);
    const size_t count = std::min<size_t>(bytes, source->size - source->at);
    std::memcpy(buffer, source->data + source->at, count);
    source->at += count;
    return count;
}

// Moves on without copying, at most to the end, and returns how far it really moved; a backward
// skip is refused.
OPJ_OFF_T skipIn(OPJ_OFF_T bytes, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    if (bytes < 0)
        return -1;
    const size_t count = std::min<size_t>(static_cast<size_t>(bytes), source->size - source->at);
    source->at += count;
    return static_cast<OPJ_OFF_T>(count);
}

OPJ_BOOL seekTo(OPJ_OFF_T position, void* user) {
    auto* source = static_cast<MemorySource*>(user);
    // The end itself is a valid position; a read from there reports -1.
    if (position < 0 || static_cast<size_t>(position) > source->size)
        return OPJ_FALSE;
    source->at = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// Drops openjpeg's messages, so the caller learns of a failure from the outcome alone.
void quiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

std::optional<OPJ_CODEC_FORMAT> formatOf(std::string_view data) {
    static constexpr char jp2Signature[] = "\x00\x00\x00\x0CjP  \r\n\x87\n";
    static constexpr char codestreamStart[] = "\xFF\x4F\xFF\x51";
    // The length is compared as a number because the signature begins with zero bytes, where a
    // string comparison would stop. The size test comes first so that memcmp stays within the
    // data.
    if (data.size() >= 12 && std::memcmp(data.data(), jp2Signature, 12) == 0)
        return OPJ_CODEC_JP2;
    if (data.size() >= 4 && std::memcmp(data.data(), codestreamStart, 4) == 0)
        return OPJ_CODEC_J2K;
    return std::nullopt;
}

// Components all of the image's size, 1 to 4 of them, 1 to 16 bits each.
bool hasPlainComponents(const opj_image_t& image) {
    if (image.numcomps < 1 || image.numcomps > 4 || image.x1 <= image.x0 || image.y1 <= image.y0)
        return false;
    const OPJ_UINT32 width = image.x1 - image.x0, height = image.y1 - image.y0;
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& component = image.comps[i];
        // A step of 1 both ways means one sample per pixel, which lets pixelOf use the same index
        // in each component.
        if (component.dx != 1 || component.dy != 1 || component.prec < 1 ||
            component.prec > 16)
            return false;
        // The header may state a component's size before decoding sets it.
        if (component.w != 0 && (component.w != width || component.h != height))
            return false;
    }
    return true;
}

// A decoded sample as 0..255.
int byteOf(const opj_image_comp_t& component, size_t index) {
    int value = component.data[index];
    // Signed samples are centred on zero: at 8 bits, -128 becomes 0 and 127 becomes 255.
    if (component.sgnd)
        value += 1 << (component.prec - 1);
    const int maximum = (1 << component.prec) - 1;
    // A sample beyond its precision is cut to the range before scaling. With 4 bits the maximum is
    // 15, so 7 becomes 7 * 255 / 15 = 119; at 16 bits the largest product, 65535 * 255, still fits
    // an int.
    value = std::clamp(value, 0, maximum);
    return component.prec == 8 ? value : value * 255 / maximum;
}

// Adding 0.5 before the cast rounds to the nearest: 127.6 becomes 128. The sYCC sums can leave the
// range, so 306 becomes 255.
int clampedByte(double value) {
    return std::clamp(static_cast<int>(value + 0.5), 0, 255);
}

// Pixels with alpha are premultiplied here because the QImage they go into is of a premultiplied
// format; those from qRgb are opaque and need no such step.
QRgb pixelOf(const opj_image_t& image, size_t index) {
    const auto sample = [&](int component) { return byteOf(image.comps[component], index); };
    switch (image.numcomps) {
    case 1:
        return qRgb(sample(0), sample(0), sample(0));
    case 2:
        return qPremultiply(qRgba(sample(0), sample(0), sample(0), sample(1)));
    case 3:
        if (image.color_space == OPJ_CLRSPC_SYCC) {
            // Chroma is stored around 128. Y 128, Cb 128, Cr 255 gives cb 0 and cr 127, hence red
            // 306 cut to 255, green 37 and blue 128.
            const double y = sample(0), cb = sample(1) - 128.0, cr = sample(2) - 128.0;
            return qRgb(clampedByte(y + 1.402 * cr),
                        clampedByte(y - 0.344136 * cb - 0.714136 * cr),
                        clampedByte(y + 1.772 * cb));
        }
        return qRgb(sample(0), sample(1), sample(2));
    default:
        if (image.color_space == OPJ_CLRSPC_CMYK) {
            // Black darkens what each ink leaves: C 255, M 0, Y 0, K 51 gives k = 204, hence red
            // 0, green 204 and blue 204.
            const int k = 255 - sample(3);
            return qRgb((255 - sample(0)) * k / 255, (255 - sample(1)) * k / 255,
                        (255 - sample(2)) * k / 255);
        }
        return qPremultiply(qRgba(sample(0), sample(1), sample(2), sample(3)));
    }
}

} // namespace

PdfJpeg2000::Result PdfJpeg2000::decoded(std::string_view data, int64_t maxPixels) {
    Result result;
    const std::optional<OPJ_CODEC_FORMAT> format = formatOf(data);
    if (!format)
        return result;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(*format));
    if (!codec)
        return result;
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return result;

    // Declared before the stream and so destroyed after it: the stream holds only a pointer to it,
    // and the null free function leaves its lifetime to this scope.
    MemorySource source{data.data(), data.size()};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(1 << 16, OPJ_TRUE));
    if (!stream)
        return result;
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    // The callbacks do not tell openjpeg how much data there is, so the length is given
    // separately.
    opj_stream_set_user_data_length(stream.get(), data.size());
    opj_stream_set_read_function(stream.get(), readFrom);
    opj_stream_set_skip_function(stream.get(), skipIn);
    opj_stream_set_seek_function(stream.get(), seekTo);

    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header))
        return result;
    std::unique_ptr<opj_image_t, ImageDeleter> image(header);
    // Must come before the sizes are computed: it rules out x1 <= x0, where the unsigned
    // difference would wrap.
    if (!hasPlainComponents(*image))
        return result;
    const int64_t width = image->x1 - image->x0, height = image->y1 - image->y0;
    if (width * height > maxPixels || width > INT32_MAX || height > INT32_MAX) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    // Checked again after decoding, since openjpeg applies a JP2 palette then, which can change
    // the number and precision of the components.
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()) || !hasPlainComponents(*image))
        return result;
    // A component width of 0 passed the header check; now each component must hold samples at the
    // full size, because byteOf indexes them without a bounds check.
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (!image->comps[i].data || image->comps[i].w != width || image->comps[i].h != height)
            return result;

    QImage decodedImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (decodedImage.isNull())
        return result;
    for (int y = 0; y < decodedImage.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(decodedImage.scanLine(y));
        for (int x = 0; x < decodedImage.width(); ++x)
            row[x] = pixelOf(*image, size_t(y) * size_t(width) + size_t(x));
    }
    // Set only once the pixels are complete; the earlier returns other than TooLarge leave the
    // default, Unreadable.
    result.outcome = Outcome::Decoded;
    result.image = std::move(decodedImage);
    return result;
}

} // namespace pw
