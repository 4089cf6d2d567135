// Encoding TIFF into memory through libtiff's client procedures, so that the file itself is
// written in one atomic step by the caller.
#include "platform/imageio/TiffEncoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace pf {

namespace {

// A growable in-memory file that libtiff writes, seeks and reads back.
struct MemoryFile {
    QByteArray bytes;
    // May lie past the end after a seek: a read there gives 0 bytes, a write there grows the file.
    toff_t position = 0;
    // The first message libtiff reported; encodeRows fails on any text here, even when the libtiff
    // calls themselves returned success.
    QString error;
};

// Gives at most what is left: with 10 bytes held and the position at 8, a request for 4 copies 2
// and leaves the position at 10.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->position >= toff_t(file->bytes.size()))
        return 0;
    // The subtraction is unsigned, so it relies on the test above: a position past the end would
    // wrap round to a huge count.
    const tmsize_t n = std::min<tmsize_t>(size, tmsize_t(file->bytes.size()) - file->position);
    std::memcpy(buffer, file->bytes.constData() + file->position, size_t(n));
    file->position += toff_t(n);
    return n;
}

// Overwrites bytes already held and grows the file when the write ends past them, as happens when
// libtiff goes back to fill in an offset. A return of 0 is a short write, which libtiff takes as
// failure.
tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t end = file->position + toff_t(size);
    // Keeps `end` well within qsizetype, so the cast in the resize below cannot overflow.
    if (end > toff_t(std::numeric_limits<qsizetype>::max() / 2))
        return 0;
    // libtiff is C code: an exception must not pass through its frames, so running out of memory
    // becomes a failed write.
    try {
        if (end > toff_t(file->bytes.size()))
            file->bytes.resize(qsizetype(end));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::memcpy(file->bytes.data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

// Moves the position without changing the file's size. A `whence` other than SEEK_CUR and SEEK_END
// counts from the start.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(file->position);
    else if (whence == SEEK_END)
        base = file->bytes.size();
    // toff_t is unsigned, so a step back arrives as a huge number; the cast gives its sign back.
    // SEEK_END with -4 in a file of 100 bytes leads to 96.
    const int64_t target = base + int64_t(offset);
    // A target before the start is refused and the position stays where it was.
    if (target < 0)
        return toff_t(-1);
    file->position = toff_t(target);
    return file->position;
}

// Nothing to release: the MemoryFile belongs to encodeRows, which takes the bytes out after
// closing.
int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return toff_t(static_cast<MemoryFile*>(handle)->bytes.size());
}

// 0 says that the file cannot be mapped, so libtiff reads through readProc instead.
int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message, since later ones tend to be consequences of it. Returning 1 marks the
// error as handled, which keeps libtiff from calling its global handler as well.
int recordError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->error.isEmpty()) {
        char text[512];
        // Cuts a long message at 511 bytes and the terminator.
        std::vsnprintf(text, sizeof text, format, arguments);
        file->error = QString::fromUtf8(module ? module : "TIFF") + QStringLiteral(": ") +
                      QString::fromUtf8(text);
    }
    return 1;
}

// Returning 1 drops the warning before libtiff's global handler can print it. The file's error
// stays untouched, so a warning does not fail the encoding.
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

bool isWrittenCompression(int code) {
    return code == TiffOptions::CompressionNone || code == TiffOptions::CompressionLZW ||
           code == TiffOptions::CompressionPackBits;
}

// What is written: the samples' shape and where each row's samples come from.
struct Rows {
    int width = 0;
    int height = 0;
    SampleBuffer::Layout layout = SampleBuffer::Layout::RGB;
    // Read only when the layout has alpha; selects the ExtraSamples value in setColourTags.
    bool associatedAlpha = false;
    // Fills one row of width x samplesPerPixel bytes.
    std::function<void(int y, uint8_t* row)> fill;

    int samplesPerPixel() const { return SampleBuffer::samplesPerPixel(layout); }
    size_t bytesPerRow() const { return size_t(width) * size_t(samplesPerPixel()); }
    bool hasAlpha() const {
        return layout == SampleBuffer::Layout::RGBA || layout == SampleBuffer::Layout::CMYKA;
    }
};

void setColourTags(TIFF* tiff, const Rows& image) {
    using Layout = SampleBuffer::Layout;
    switch (image.layout) {
    case Layout::Gray: TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK); break;
    case Layout::RGB:
    case Layout::RGBA: TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); break;
    case Layout::CMYK:
    case Layout::CMYKA:
        // Separated alone does not say which inks are meant; the ink set names them.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        break;
    }
    if (image.hasAlpha()) {
        // One extra sample beyond those the photometric tag accounts for: RGBA has 3 + 1, CMYKA 4
        // + 1. libtiff copies the array, so a local one will do.
        const uint16_t extra[] = {image.associatedAlpha ? uint16_t(EXTRASAMPLE_ASSOCALPHA)
                                                        : uint16_t(EXTRASAMPLE_UNASSALPHA)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
}

// Must run before the first row is written, as the tags decide how rows are coded. The result is
// that of the last call; an error libtiff reports for an earlier tag reaches encodeRows through
// the file's error.
bool writeTags(TIFF* tiff, const Rows& image, const TiffOptions& options) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, image.samplesPerPixel());
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Set before the strip size is asked for below, because libtiff lets the codec adjust that
    // size.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, options.compression);
    setColourTags(tiff, image);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(options.resolution));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(options.resolution));
    if (!options.iccProfile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(options.iccProfile.size()),
                     options.iccProfile.constData());
    // Strips of about 256 KiB: libtiff's default of 8 KiB restarts the coder every few rows.
    const size_t rows = std::max<size_t>(1, (size_t(256) << 10) / image.bytesPerRow());
    // RGB 1000 pixels wide has rows of 3000 bytes, so 262144 / 3000 gives 87 rows per strip. A row
    // above 256 KiB still gets a strip of one row, and a grey image one pixel wide is held to
    // 65535. The division needs a row of at least one byte.
    return TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                        TIFFDefaultStripSize(tiff, uint32_t(std::min<size_t>(rows, 65535)))) == 1;
}

bool writeRows(TIFF* tiff, const Rows& image) {
    // libtiff may encode in place: each row is filled into a scratch row.
    std::vector<uint8_t> row(image.bytesPerRow());
    // Rows go from the top in order, since a compressed strip can only be built sequentially.
    // libtiff takes as many bytes as the tags imply, so they must agree with bytesPerRow().
    for (int y = 0; y < image.height; ++y) {
        image.fill(y, row.data());
        if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) != 1)
            return false;
    }
    return true;
}

// Looks at the top byte of each 32-bit pixel, its alpha, and stops at the first that is not 255.
// One such pixel makes the whole file RGBA.
bool isOpaque(const Image& image) {
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                            size_t(y) * size_t(image.bytesPerRow()));
        for (int x = 0; x < image.pixelsWide(); ++x)
            if ((row[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

// The image's premultiplied pixels as RGB or associated RGBA samples, unchanged.
Rows rowsOfImage(const Image& image) {
    const bool opaque = isOpaque(image);
    Rows rows{image.pixelsWide(), image.pixelsHigh(),
              opaque ? SampleBuffer::Layout::RGB : SampleBuffer::Layout::RGBA, !opaque, {}};
    // The image is held by reference and must outlive the Rows; `n` is copied because `rows`
    // itself is returned. A pixel 0x80402010 comes out as 40 20 10 and, in RGBA, 80 (hexadecimal).
    rows.fill = [&image, n = rows.samplesPerPixel()](int y, uint8_t* out) {
        const auto* in = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                           size_t(y) * size_t(image.bytesPerRow()));
        for (int x = 0; x < image.pixelsWide(); ++x, out += n) {
            const uint32_t p = in[x];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            if (n == 4)
                out[3] = uint8_t(p >> 24);
        }
    };
    return rows;
}

// The buffer is held by reference and must outlive the result. Its rows already have the file's
// sample order, so each is one copy.
Rows rowsOfSamples(const SampleBuffer& samples) {
    return {samples.width, samples.height, samples.layout, false,
            [&samples](int y, uint8_t* out) {
                std::memcpy(out, samples.row(y), samples.bytesPerRow());
            }};
}

// Checks the options before libtiff is started, then opens, writes and closes the file in memory.
// Both encode() forms end here.
Result<QByteArray> encodeRows(const Rows& image, const TiffOptions& options) {
    if (!isWrittenCompression(options.compression))
        return Failure{
            QStringLiteral("TIFF compression %1 is not written").arg(options.compression)};
    // The finiteness test comes first because a NaN would pass the comparison.
    if (!std::isfinite(options.resolution) || options.resolution <= 0.0)
        return Failure{QStringLiteral("The TIFF resolution must be positive")};
    // Declared before the handle is opened and alive until after TIFFClose, because libtiff keeps
    // its address for the procedures and the error handler.
    MemoryFile file;
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> openOptions(
        TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(openOptions.get(), &recordError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(openOptions.get(), &ignoreWarning, nullptr);
    TIFF* handle = TIFFClientOpenExt("memory", "w", &file, &readProc, &writeProc, &seekProc,
                                     &closeProc, &sizeProc, &mapProc, &unmapProc,
                                     openOptions.get());
    if (!handle)
        return Failure{file.error.isEmpty() ? QStringLiteral("libtiff could not start a file")
                                            : file.error};
    // Stops at the first failure. The flush writes the last strip and the directory while a
    // failure can still be seen: TIFFClose returns nothing.
    const bool written = writeTags(handle, image, options) && writeRows(handle, image) &&
                         TIFFFlush(handle) == 1;
    // Closed on failure too, to release the handle. Closing may still write or report an error, so
    // the error is tested and the bytes are taken only afterwards.
    TIFFClose(handle);
    if (!written || !file.error.isEmpty())
        return Failure{file.error.isEmpty() ? QStringLiteral("libtiff could not write the image")
                                            : file.error};
    return std::move(file.bytes);
}

QString emptyImage() {
    return QStringLiteral("The image to write as TIFF is empty");
}

} // namespace

Result<QByteArray> TiffEncoder::encode(const SampleBuffer& image, const TiffOptions& options) {
    // The members are public and can be changed apart from each other, so the size is checked
    // again: rows are copied by width and layout. CMYK of 10 x 2 must hold exactly 80 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.samples.size() != image.bytesPerRow() * size_t(image.height))
        return Failure{emptyImage()};
    return encodeRows(rowsOfSamples(image), options);
}

Result<QByteArray> TiffEncoder::encode(const Image& image, const TiffOptions& options) {
    if (image.isNull())
        return Failure{emptyImage()};
    return encodeRows(rowsOfImage(image), options);
}

} // namespace pf
