// A picture's pixels as PDF image streams: unpremultiplied, predicted row by row, deflated.
#include "platform/graphics/PdfPictureEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

namespace pf {

namespace {

// The PNG predictor's tag for "up": each byte less the byte above it.
constexpr uint8_t UpPredictor = 2;
// The least the deflated stream grows by when zlib fills it.
constexpr qsizetype OutputStep = qsizetype(64) << 10;

// The least and the most window zlib takes, as powers of two.
constexpr int LeastWindowBits = 9;
constexpr int MostWindowBits = 15;

// The window that holds all of `inputBytes` (zlib's own, 32 KiB, for larger inputs): a small
// picture deflates about as small with it, and zlib's tables, sized with it, are a few
// kilobytes to clear and fill instead of the 256 KiB of its defaults (measured: an eighth less
// of the encoders' time on a page of 2,200 small gradient pictures, and 15 bytes more in all).
int windowBitsFor(qsizetype inputBytes) {
    int bits = LeastWindowBits;
    while (bits < MostWindowBits && (qsizetype(1) << bits) < inputBytes)
        ++bits;
    return bits;
}

// `rows` rows of `rowBytes` given one at a time, each predicted from the one before and
// deflated with zlib's framing as they come, so that only a row or two is held besides the
// output: the bytes are those of deflating the whole predicted picture at once.
class PredictedRowsDeflater {
public:
    PredictedRowsDeflater(qsizetype rowBytes, int rows, int level)
        : _above(size_t(rowBytes), 0), _predicted(size_t(rowBytes) + 1) {
        const qsizetype inputBytes = (rowBytes + 1) * rows;
        const int windowBits = windowBitsFor(inputBytes);
        // zlib's default memory level (8) goes with its largest window; a smaller window
        // takes a hash table and a block buffer as much smaller.
        const int memoryLevel = windowBits - (MostWindowBits - 8);
        if (deflateInit2(&_stream, level, Z_DEFLATED, windowBits, memoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        _firstOutput =
            std::min(OutputStep, qsizetype(deflateBound(&_stream, uLong(inputBytes))));
    }
    ~PredictedRowsDeflater() { deflateEnd(&_stream); }
    PredictedRowsDeflater(const PredictedRowsDeflater&) = delete;
    PredictedRowsDeflater& operator=(const PredictedRowsDeflater&) = delete;

    void addRow(const uint8_t* row) {
        _predicted[0] = UpPredictor;
        for (size_t x = 0; x < _above.size(); ++x) {
            _predicted[x + 1] = uint8_t(row[x] - _above[x]);
            _above[x] = row[x];
        }
        deflateInput(_predicted.data(), _predicted.size(), Z_NO_FLUSH);
    }

    QByteArray finished() {
        deflateInput(nullptr, 0, Z_FINISH);
        _output.resize(qsizetype(_stream.total_out));
        _output.squeeze();
        return std::move(_output);
    }

private:
    void deflateInput(uint8_t* input, size_t size, int flush) {
        _stream.next_in = input;
        _stream.avail_in = uInt(size);
        for (;;) {
            if (_stream.avail_out == 0)
                growOutput();
            const int status = deflate(&_stream, flush);
            if (status == Z_STREAM_END || (flush == Z_NO_FLUSH && _stream.avail_in == 0 &&
                                           _stream.avail_out > 0))
                return;
            if (status != Z_OK && status != Z_BUF_ERROR)
                throw std::bad_alloc();
        }
    }

    void growOutput() {
        const qsizetype used = qsizetype(_stream.total_out);
        _output.resize(used == 0 ? _firstOutput : used + std::max(OutputStep, used / 2));
        _stream.next_out = reinterpret_cast<Bytef*>(_output.data()) + used;
        _stream.avail_out = uInt(_output.size() - used);
    }

    z_stream _stream{};
    qsizetype _firstOutput = OutputStep; // room for the whole stream, when small
    std::vector<uint8_t> _above;
    std::vector<uint8_t> _predicted;
    QByteArray _output;
};

// Unpremultiplies one row into its colour and alpha bytes; whether every pixel is opaque.
bool unpremultipliedRow(const uint32_t* pixels, int width, uint8_t* rgb, uint8_t* alpha) {
    bool opaque = true;
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t alphaOf = pixel >> 24;
        *alpha++ = uint8_t(alphaOf);
        opaque = opaque && alphaOf == 255;
        for (const int shift : {16, 8, 0}) {
            const uint32_t channel = (pixel >> shift) & 0xff;
            *rgb++ = alphaOf == 0 ? 0 : uint8_t((channel * 255 + alphaOf / 2) / alphaOf);
        }
    }
    return opaque;
}

} // namespace

PdfPictureStreams pdfPictureStreams(const Image& pixels, int level) {
    if (pixels.isNull())
        return {};
    const int width = pixels.pixelsWide();
    const int height = pixels.pixelsHigh();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    std::vector<uint8_t> alpha(static_cast<size_t>(width));
    PredictedRowsDeflater colour(qsizetype(width) * 3, height, level);
    // Made at the first row that is not opaque, given the opaque rows above it first: an
    // opaque picture has no mask.
    std::optional<PredictedRowsDeflater> mask;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels.constBits() +
                                                            qsizetype(y) * pixels.bytesPerRow());
        const bool opaque = unpremultipliedRow(row, width, rgb.data(), alpha.data());
        colour.addRow(rgb.data());
        if (!opaque && !mask) {
            mask.emplace(qsizetype(width), height, level);
            const std::vector<uint8_t> opaqueRow(size_t(width), 255);
            for (int above = 0; above < y; ++above)
                mask->addRow(opaqueRow.data());
        }
        if (mask)
            mask->addRow(alpha.data());
    }
    PdfPictureStreams streams;
    streams.colour = colour.finished();
    if (mask)
        streams.alpha = mask->finished();
    return streams;
}

} // namespace pf
