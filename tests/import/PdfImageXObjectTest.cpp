// Image XObjects: samples of every depth and model, sizes and short data refused, soft masks,
// JPEG and JPEG 2000 files.
#include "import/pdfresources/PdfImageXObject.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfJpeg2000.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>

namespace {

// The tests compare these messages as whole strings with what the store collects, so the wording
// here and the wording the importer reports have to change together.
const std::string tooLarge = "An image was left out: it is too large to import.";
const std::string shortData = "An image was left out: its data is shorter than its size.";

// `space` and `more` are pasted in as raw PDF syntax, so a caller can pass a name, a whole array
// or an indirect reference, and further entries such as a filter. Sizes and depths go in
// unchecked, which lets the refusal tests write a width of 0, a height of -2 or a depth of 3 bits.
std::string imageDictionary(int width, int height, const std::string& space, int bits,
                            const std::string& more = "") {
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) + " /ColorSpace " + space + " /BitsPerComponent " +
           std::to_string(bits) + " " + more + " >>";
}

// The pixel as opaque 0xRRGGBB, or with its alpha as 0xAARRGGBB when not opaque.
uint32_t pixel(const pf::Image& image, int x, int y) {
    // Dropping a full alpha lets the expected tables be written as plain 0xRRGGBB. A
    // half-transparent pixel keeps its top byte, so it cannot equal a six-digit expectation by
    // accident.
    const uint32_t value = image.pixelAt(x, y);
    return (value >> 24) == 0xFF ? value & 0xFFFFFF : value;
}

// The four bytes are compared one at a time, alpha included, because a difference of the whole
// numbers would weigh red 65536 times as much as blue. The tolerance is inclusive: 0xFF7F7F and
// 0xFF8080 are near at 1 but not at 0.
bool isNear(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Quality 100 keeps a flat colour close enough to its source for the small tolerance the JPEG test
// allows; the format stays lossy, so an exact comparison would not do.
std::string jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(writer.write(image));
    return bytes.toStdString();
}

// A CMYK JPEG, written by ghostscript: a page of pure magenta.
std::string cmykJpeg() {
    // The folder and the file in it are deleted when this object goes out of scope, so the bytes
    // are read out before the function returns. `file` is declared later and therefore closed
    // first.
    QTemporaryDir folder;
    const QString path = folder.filePath("cmyk.jpg");
    // At 72 dots per inch one point is one pixel, and `-g6x4` sets the page in pixels, so the
    // image comes out 6 wide and 4 high, the size of the orange test image. Filling the clip path
    // covers the whole page, so a pixel picked anywhere is magenta.
    EXPECT_TRUE(pwtest::programOutput("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                             "-sDEVICE=jpegcmyk", "-g6x4", "-r72",
                                             "-sOutputFile=" + path, "-c",
                                             "0 1 0 0 setcmykcolor clippath fill showpage"}));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// JPEG 2000 output collected in memory (the JP2 writer seeks back to finish its boxes).
struct MemorySink {
    // The output so far. It is a member apart from `at` because, after a seek back, the end of the
    // output and the place of the next write differ.
    std::string bytes;
    // Where the next write goes: advanced by writes and skips, set outright by seeks. It may lie
    // before the end of `bytes`, or past it after a skip.
    size_t at = 0;
};

// Grows the output only when the write reaches past its end, so bytes rewritten after a seek back
// replace the old ones and leave the rest standing. With 100 bytes held and `at` 10, a write of 4
// keeps the size at 100 and moves `at` to 14. A gap left by a skip is filled with zeros by the
// resize.
OPJ_SIZE_T writeTo(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    if (sink->bytes.size() < sink->at + count)
        sink->bytes.resize(sink->at + count);
    std::memcpy(sink->bytes.data() + sink->at, buffer, count);
    sink->at += count;
    return count;
}
// Moves the position without touching the bytes; the next write fills any gap. The count is
// returned to tell OpenJPEG that the whole distance was skipped.
OPJ_OFF_T skipIn(OPJ_OFF_T count, void* user) {
    static_cast<MemorySink*>(user)->at += size_t(count);
    return count;
}
// The position is absolute, counted from the start of the output, unlike the relative count of
// `skipIn`.
OPJ_BOOL seekTo(OPJ_OFF_T position, void* user) {
    static_cast<MemorySink*>(user)->at = size_t(position);
    return OPJ_TRUE;
}

// An 8 x 8 RGB image, lossless, as a JP2 file or a bare codestream.
std::string jpeg2000Of(QRgb colour, OPJ_CODEC_FORMAT format) {
    // One entry for each of red, green and blue, in the order in which the sample loop below fills
    // them.
    opj_image_cmptparm_t parameters[3];
    // The fields not set below must be zero: the components then start at the origin and hold
    // unsigned samples.
    std::memset(parameters, 0, sizeof parameters);
    for (opj_image_cmptparm_t& component : parameters) {
        component.dx = component.dy = 1;
        component.w = component.h = 8;
        component.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
    // The image's own extent on the reference grid is set apart from its components' sizes. With a
    // step of 1 in both directions, 8 here agrees with the `w` and `h` of 8 above.
    image->x1 = image->y1 = 8;
    for (int i = 0; i < 64; ++i) {
        image->comps[0].data[i] = qRed(colour);
        image->comps[1].data[i] = qGreen(colour);
        image->comps[2].data[i] = qBlue(colour);
    }
    opj_cparameters_t settings;
    // This fills the whole structure with defaults, so it has to come before the settings that
    // follow, or it would overwrite them.
    opj_set_default_encoder_parameters(&settings);
    // Two resolutions mean a single halving, 8 x 8 to 4 x 4, which suits so small an image.
    settings.numresolution = 2;
    settings.tcp_numlayers = 1;
    // A rate of 0 for the only layer asks for no compression limit, which together with the
    // default reversible transform keeps the samples exact. `cp_disto_alloc` makes the encoder
    // allocate by these rates.
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(format);
    MemorySink sink;
    // OPJ_FALSE makes this an output stream. The write, skip and seek functions must be set before
    // the encoder runs.
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    // No free function is given, because the sink is a local variable that outlives the stream.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, writeTo);
    opj_stream_set_skip_function(stream, skipIn);
    opj_stream_set_seek_function(stream, seekTo);
    // The steps must run in this order, and the chain stops at the first that fails. Ending the
    // compression belongs to it: that is where the file is completed, with the seeks back that the
    // sink supports.
    const bool written = opj_setup_encoder(codec, &settings, image) &&
                         opj_start_compress(codec, image, stream) &&
                         opj_encode(codec, stream) && opj_end_compress(codec, stream);
    // An EXPECT does not leave the function, so the three OpenJPEG objects below are released
    // after a failed encoding too.
    EXPECT_TRUE(written);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return sink.bytes;
}

// The closing ">" is the end mark of the ASCIIHex filter.
std::string hexOf(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toHex().toStdString() + ">";
}

// ASCII base-85 with its end mark; a last group of n bytes gives n + 1 characters.
std::string ascii85Of(const std::string& bytes) {
    // Four bytes form one big-endian number, written as five base-85 digits from '!' upwards. The
    // 24 bytes of the filter test give 30 characters; the 26 bytes of its run-length chain give
    // six full groups and a last one of 2 bytes, so 33 characters, before the end mark.
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        // The last group may be short: its missing bytes count as zero below, so nothing past the
        // end of the string is read.
        const size_t count = std::min<size_t>(4, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i)
            group = group << 8 | (i < count ? uint8_t(bytes[at + i]) : 0u);
        // Filled from the back, as each remainder gives the lowest digit left. The digits are not
        // zero-terminated, so the append names its length. A group of zeros is written out as five
        // '!', without the one-letter short form.
        char digits[5];
        for (int i = 4; i >= 0; --i, group /= 85)
            digits[i] = char('!' + group % 85);
        text.append(digits, count + 1);
    }
    return text + "~>";
}

// Rows of `rowBytes` each behind a PNG filter byte: "Sub" (1) or "Up" (2), over `bytesPerPixel`.
std::string pngPredicted(const std::string& rows, size_t rowBytes, int type, size_t bytesPerPixel) {
    // Differences are taken from the unfiltered rows, not from `out`, since a decoder adds to
    // bytes it has already restored. They wrap at 256: with "Sub", 0x00 after 0xFF becomes 0x01,
    // and 0x01 + 0xFF gives 0x00 again. A row grows by its filter byte, from 12 to 13 in the
    // filter test.
    std::string out;
    for (size_t row = 0; row * rowBytes < rows.size(); ++row) {
        out += char(type);
        for (size_t i = 0; i < rowBytes; ++i) {
            const size_t at = row * rowBytes + i;
            // Where there is no neighbour, the first pixel of a row for "Sub" and the first row
            // for "Up", zero stands in and the byte goes out unchanged. A type other than 1 is
            // treated as "Up".
            const uint8_t before = type == 1 ? (i >= bytesPerPixel ? uint8_t(rows[at - bytesPerPixel]) : 0)
                                             : (row > 0 ? uint8_t(rows[at - rowBytes]) : 0);
            out += char(uint8_t(rows[at]) - before);
        }
    }
    return out;
}

// TIFF predictor 2 over 8-bit samples: each component less the one of the pixel before it.
std::string tiffPredicted(const std::string& rows, size_t rowBytes, size_t bytesPerPixel) {
    // The copy already holds the first pixel of each row, which stays as it is; the loop replaces
    // the others. The subtraction reads `rows`, not `out`, so it sees original values. Unlike the
    // PNG form there is no filter byte, and the length stays the same.
    std::string out = rows;
    for (size_t at = 0; at < rows.size(); ++at)
        if (at % rowBytes >= bytesPerPixel)
            out[at] = char(uint8_t(rows[at]) - uint8_t(rows[at - bytesPerPixel]));
    return out;
}

} // namespace

// Samples of fewer than 8 bits are expected stretched to the full byte range: the 2-bit value 1
// becomes 255 / 3 = 0x55, the 4-bit value 8 becomes 8 x 17 = 0x88. The bytes 0xAA 0xFF of the
// nine-pixel row give alternating white and black and a ninth, white pixel from the top bit of the
// second byte.
TEST(PdfImageXObject, SamplesOfEveryDepthAndModel) {
    const struct {
        const char* name;
        std::string space;
        int bits;
        int width;
        std::string samples;           // two rows
        // So it holds one entry more than the width. The last one shows that the second row starts
        // on its own byte: a reader that ran on through the padding bits of the first would miss
        // it.
        std::vector<uint32_t> expected; // the first row's pixels, then the second's first
    } cases[] = {
        // A row of 9 one-bit samples takes two bytes; the bits after the ninth are not read.
        {"1-bit grey", "/DeviceGray", 1, 9, std::string("\xAA\xFF\x00\x00", 4),
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}},
        {"2-bit grey", "/DeviceGray", 2, 4, std::string("\x1B\x00", 2),
         {0, 0x555555, 0xAAAAAA, 0xFFFFFF, 0}},
        {"4-bit grey", "/DeviceGray", 4, 2, std::string("\x0F\x80", 2), {0, 0xFFFFFF, 0x888888}},
        {"8-bit grey", "/DeviceGray", 8, 2, std::string("\x00\x80\xFF\x10", 4),
         {0, 0x808080, 0xFFFFFF}},
        {"16-bit grey keeps the high byte", "/DeviceGray", 16, 1, std::string("\x80\xFF\x10\x00", 4),
         {0x808080, 0x101010}},
        {"8-bit RGB", "/DeviceRGB", 8, 2, std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12),
         {0xFF0000, 0x00FF00, 0x0000FF}},
        {"16-bit RGB", "/DeviceRGB", 16, 1, std::string("\xFF\xFF\x80\x00\x00\x00\x00\x00\x00\x00\xFF\x00", 12),
         {0xFF8000, 0x0000FF}},
        // Cyan and black as ghostscript draws them, through its default CMYK profile.
        {"8-bit CMYK", "/DeviceCMYK", 8, 2, std::string("\xFF\x00\x00\x00\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 16),
         {0x00AEEF, 0x231F20, 0xFFFFFF}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        // A store of its own for the case, so that the check for no errors at the end speaks of
        // this image alone.
        KVPDFDatabase store;
        const std::optional<pf::Image> image = pw::imageFromPDFStream(
            builder.stream(test.samples, imageDictionary(test.width, 2, test.space, test.bits)),
            store);
        // An ASSERT, since the lines below dereference the image and index by its size; a failure
        // here ends the whole test, not just this case.
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelsWide(), test.width);
        ASSERT_EQ(image->pixelsHigh(), 2);
        for (int x = 0; x < test.width; ++x)
            EXPECT_EQ(pixel(*image, x, 0), test.expected[size_t(x)]) << "x " << x;
        EXPECT_EQ(pixel(*image, 0, 1), test.expected.back());
        EXPECT_TRUE(store.errors().isEmpty());
    }
}

// In the cases of an impossible size, the 30 bytes would be plenty for a 2 x 2 RGB image, which
// needs 12. The zero width and the negative height share the message for images that are too
// large.
TEST(PdfImageXObject, BadSizesAndShortDataAreRefused) {
    const struct {
        const char* name;
        std::string dictionary;
        // How many bytes of 0x40 the stream holds. A 4 x 3 RGB image needs 36; "a row short" gives
        // 4 * 3 * 2 = 24, two rows of 12.
        size_t bytes;
        std::vector<std::string> errors;
    } cases[] = {
        {"100 000 x 100 000 over 30 bytes",
         imageDictionary(100000, 100000, "/DeviceRGB", 8), 30, {tooLarge}},
        {"over the samples bound", imageDictionary(16384, 16384, "/DeviceCMYK", 16), 30,
         {tooLarge}},
        {"no width", imageDictionary(0, 2, "/DeviceRGB", 8), 30,
         {tooLarge}},
        {"negative height", imageDictionary(2, -2, "/DeviceRGB", 8), 30, {tooLarge}},
        {"3 bits", imageDictionary(2, 2, "/DeviceGray", 3), 30,
         {"An image was left out: its data could not be read."}},
        {"a row short", imageDictionary(4, 3, "/DeviceRGB", 8), 4 * 3 * 2, {shortData}},
        {"a Lab space", imageDictionary(1, 1, "[/Lab << /WhitePoint [0.95 1 1.09] >>]", 8), 3,
         {"Unsupported colorspace Lab"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        EXPECT_FALSE(pw::imageFromPDFStream(
            builder.stream(std::string(test.bytes, '\x40'), test.dictionary), store));
        // The whole list is compared, so a second message for the same image would fail the case
        // too.
        EXPECT_EQ(pwtest::strings(store.errors()), test.errors);
    }
    // Bytes past the rows are not read.
    EXPECT_FALSE(pw::imageFromSamples(std::string(11, '\0'), 2, 2, 8, pw::PdfColorSpace::deviceRGB()));
    // Four RGB pixels take 12 bytes: 11 are one too few and refused, while the 88 bytes left over
    // here do no harm.
    EXPECT_TRUE(pw::imageFromSamples(std::string(100, '\0'), 2, 2, 8, pw::PdfColorSpace::deviceRGB()));
}

TEST(PdfImageXObject, SoftMasksOfEqualAndOtherSize) {
    pwtest::PdfBuilder builder;
    std::string redPixels;
    for (int i = 0; i < 4; ++i)
        redPixels += std::string("\xFF\x00\x00", 3);
    const struct {
        const char* name;
        std::string mask; // a grey image's dictionary and samples, or no stream
        // The masks are square, so this is their height as well. Zero picks a stream that has no
        // size or colour space at all.
        int maskWidth;
        std::vector<uint8_t> alphas; // of the 2 x 2 pixels
    } cases[] = {
        {"equal size", std::string("\xFF\x00\x80\x40", 4), 2, {0xFF, 0x00, 0x80, 0x40}},
        {"one pixel scaled to the image", "\x80", 1, {0x80, 0x80, 0x80, 0x80}},
        {"no image: unmasked", "", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QPDFObjectHandle image = builder.stream(redPixels, imageDictionary(2, 2, "/DeviceRGB", 8));
        // The handle refers to the stream's own dictionary, so the new key lands in the image that
        // the resources name below.
        image.getDict().replaceKey(
            "/SMask", test.maskWidth == 0
                          ? builder.stream("", "<< /Subtype /Image >>")
                          : builder.stream(test.mask, imageDictionary(test.maskWidth,
                                                                      test.maskWidth,
                                                                      "/DeviceGray", 8)));
        KVPDFDatabase store;
        // The image is drawn by a content stream rather than loaded directly, so the test covers
        // the path from the `Do` operator to the recorded graphic state. A stream unparses to its
        // indirect reference, which fits straight into the resources.
        ASSERT_TRUE(pwtest::scanContent(
            store, "/Im0 Do", builder.object("<< /XObject << /Im0 " + image.unparse() + " >> >>")));
        ASSERT_EQ(store.operations().size(), 1u);
        const pf::Image& made = store.operations()[0].graphicState.image();
        ASSERT_EQ(made.pixelsWide(), 2);
        for (int i = 0; i < 4; ++i) {
            const uint32_t value = made.pixelAt(i % 2, i / 2);
            // The index runs row by row: 3 is the pixel at x 1, y 1.
            EXPECT_EQ(value >> 24, test.alphas[size_t(i)]) << "pixel " << i;
            // Premultiplied red: the red channel equals the alpha.
            EXPECT_EQ((value >> 16) & 0xFF, test.alphas[size_t(i)]) << "pixel " << i;
        }
    }
}

// An image is deflated once as it loads: every record drawing it shares that form, which the
// reply carries as it is, and it inflates to the pixels the samples give.
TEST(PdfImageXObject, ALoadedImageIsKeptDeflatedForEveryRecordDrawingIt) {
    // The `cm` between the two draws scales the second one, so the records are made under
    // different matrices and still have to share one deflated image.
    pwtest::PdfBuilder builder;
    const std::string rows("\xFF\x00\x00\x00\x00\xFF", 6); // red, blue
    QPDFObjectHandle image = builder.stream(rows, imageDictionary(2, 1, "/DeviceRGB", 8));
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Im0 Do 2 0 0 2 0 0 cm /Im0 Do",
        builder.object("<< /XObject << /Im0 " + image.unparse() + " >> >>")));
    ASSERT_EQ(store.operations().size(), 2u);
    const KVPDFGraphicState& first = store.operations()[0].graphicState;
    // Checked before the comparison, which two records without a deflated image could otherwise
    // pass.
    ASSERT_TRUE(first.deflatedImage());
    EXPECT_EQ(first.deflatedImage(), store.operations()[1].graphicState.deflatedImage());
    // Read back through the record, so these pixels have been deflated and inflated again.
    const pf::Image pixels = first.image();
    ASSERT_EQ(pixels.pixelsWide(), 2);
    EXPECT_EQ(pixel(pixels, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(pixels, 1, 0), 0x0000FFu);
}

// A stencil mask stream as "Mask": its painting samples show the image, the others hide it,
// with hard edges at the finer of the two sizes; a soft mask beside it wins.
TEST(PdfImageXObject, StencilMasks) {
    pwtest::PdfBuilder builder;
    // Left open on purpose: the cases add the size, at times more entries, and the closing
    // brackets.
    const std::string stencil = "<< /Type /XObject /Subtype /Image /ImageMask true ";
    // Rows "010" and "101" of a 3 x 2 mask, each row on a whole byte.
    const std::string rows("\x40\xA0", 2);
    // By default a 0 bit paints, so the rows 010 and 101 give the alphas FF 00 FF and 00 FF 00;
    // Decode [1 0] swaps them. The coarse mask has the bits 0 and 1, each covering two columns and
    // four rows of the 4 x 4 image.
    const struct {
        const char* name;
        int imageWidth; // a square of red
        std::string maskDictionary;
        std::string maskData;
        bool softMaskToo;
        // The size of the finished image, the larger of image and stencil in each direction: one
        // pixel under a 3 x 2 stencil becomes 3 x 2. Where the stencil is not used, the image
        // keeps its own 1 x 1.
        int width, height;
        std::vector<uint8_t> alphas; // row by row
        std::vector<std::string> errors;
    } cases[] = {
        {"fine mask over one pixel", 1,
         stencil + "/Width 3 /Height 2 /BitsPerComponent 1 >>", rows, false, 3, 2,
         {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}, {}},
        {"Decode [1 0] paints the ones", 1,
         stencil + "/Width 3 /Height 2 /Decode [1 0] >>", rows, false, 3, 2,
         {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}, {}},
        {"coarse mask over a finer image", 4, stencil + "/Width 2 /Height 1 >>",
         std::string(1, '\x40'), false, 4, 4,
         {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
          0x00, 0x00}, {}},
        {"a soft mask wins", 1, stencil + "/Width 3 /Height 2 >>", rows, true, 1, 1, {0x80},
         {}},
        {"no stencil: unmasked", 1,
         "<< /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 >>",
         rows, false, 1, 1, {0xFF}, {"An image was left out: its data could not be read."}},
        {"short data: unmasked", 1, stencil + "/Width 3 /Height 3 >>", rows, false, 1, 1,
         {0xFF}, {shortData}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string red;
        for (int i = 0; i < test.imageWidth * test.imageWidth; ++i)
            red += std::string("\xFF\x00\x00", 3);
        QPDFObjectHandle image = builder.stream(
            red, imageDictionary(test.imageWidth, test.imageWidth, "/DeviceRGB", 8));
        // The key is set even in the cases whose mask cannot be used: a 3 x 3 stencil needs three
        // bytes and `rows` has two.
        image.getDict().replaceKey("/Mask", builder.stream(test.maskData, test.maskDictionary));
        if (test.softMaskToo)
            image.getDict().replaceKey(
                "/SMask", builder.stream("\x80", imageDictionary(1, 1, "/DeviceGray", 8)));
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(
            store, "/Im0 Do", builder.object("<< /XObject << /Im0 " + image.unparse() + " >> >>")));
        // A mask that fails does not take the image with it: the draw is still recorded, and only
        // the message tells of the mask.
        ASSERT_EQ(store.operations().size(), 1u);
        const pf::Image& made = store.operations()[0].graphicState.image();
        ASSERT_EQ(made.pixelsWide(), test.width);
        ASSERT_EQ(made.pixelsHigh(), test.height);
        for (int i = 0; i < test.width * test.height; ++i) {
            const uint32_t value = made.pixelAt(i % test.width, i / test.width);
            // The alpha and the premultiplied red must agree, so a hidden pixel has lost its
            // colour as well.
            EXPECT_EQ(value >> 24, test.alphas[size_t(i)]) << "pixel " << i;
            EXPECT_EQ((value >> 16) & 0xFF, test.alphas[size_t(i)]) << "pixel " << i;
        }
        EXPECT_EQ(pwtest::strings(store.errors()), test.errors);
    }
}

namespace {

// The colour of CMYK components as the import converts device CMYK.
QRgb deviceCmyk(std::array<float, 4> components) {
    // The import's own conversion supplies the expected colour, so the JPEG test checks which
    // components reach it and does not depend on the numbers of the profile. Components from 0 to
    // 1 are rounded to whole bytes.
    const std::array<float, 3> rgb = pw::PdfColorSpace::deviceCMYK().rgbFromComponents(components);
    return qRgb(qRound(rgb[0] * 255), qRound(rgb[1] * 255), qRound(rgb[2] * 255));
}

} // namespace

// The dictionaries here give no width, height, depth or colour space, so these have to come from
// the encoded file itself.
TEST(PdfImageXObject, JpegAndJpeg2000Files) {
    QImage orange(6, 4, QImage::Format_RGB32);
    orange.fill(qRgb(255, 128, 0));
    const std::string jpeg = jpegOf(orange);
    const std::string cmyk = cmykJpeg();
    ASSERT_FALSE(cmyk.empty());

    const struct {
        const char* name;
        std::string data;
        // Pasted in behind "/Filter", so a case can also give an array of filters or add a Decode
        // entry. Pure magenta, 0 1 0 0, is stored inverted as 1 0 1 1, which is why the two CMYK
        // cases expect different colours from the same bytes.
        std::string filter;
        int width;
        QRgb expected;
    } cases[] = {
        {"DCT RGB", jpeg, "/DCTDecode", 6, qRgb(255, 128, 0)},
        // ghostscript stores Adobe's inverted samples: read as stored, as poppler reads them,
        // they are dark; the decode array that files give them inverts them back.
        {"DCT CMYK, as stored", cmyk, "/DCTDecode", 6, deviceCmyk({1, 0, 1, 1})},
        {"DCT CMYK, decoded", cmyk, "/DCTDecode /Decode [1 0 1 0 1 0 1 0]", 6,
         deviceCmyk({0, 1, 0, 0})},
        {"Flate then DCT", pwtest::deflated(jpeg, ' ', 0, ""), "[/FlateDecode /DCTDecode]", 6,
         qRgb(255, 128, 0)},
        {"JP2 file", jpeg2000Of(qRgb(0, 128, 255), OPJ_CODEC_JP2), "/JPXDecode", 8,
         qRgb(0, 128, 255)},
        {"JPEG 2000 codestream", jpeg2000Of(qRgb(10, 20, 30), OPJ_CODEC_J2K), "/JPXDecode", 8,
         qRgb(10, 20, 30)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        const std::optional<pf::Image> image = pw::imageFromPDFStream(
            builder.stream(test.data, "<< /Subtype /Image /Filter " + test.filter + " >>"), store);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelsWide(), test.width);
        // The mask takes off the full alpha that qRgb sets, since `pixel` leaves it out for opaque
        // pixels. The tolerance of 3 is for the lossy JPEG cases.
        EXPECT_TRUE(isNear(pixel(*image, 1, 1), test.expected & 0xFFFFFF, 3))
            << std::hex << pixel(*image, 1, 1);
        EXPECT_TRUE(store.errors().isEmpty());
    }

    // Damaged files are refused with a message; a JPEG 2000 header over the bound is refused
    // before its codestream is decoded.
    pwtest::PdfBuilder builder;
    // Both damaged files report to this one store, and the list below has a single entry: the same
    // message is not listed twice.
    KVPDFDatabase store;
    EXPECT_FALSE(pw::imageFromPDFStream(
        builder.stream(jpeg.substr(0, 20), "<< /Filter /DCTDecode >>"), store));
    // The data starts like a codestream and goes on as plain text, so it cannot be refused by its
    // first bytes alone.
    EXPECT_FALSE(pw::imageFromPDFStream(
        builder.stream("\xFF\x4F\xFF\x51 not really", "<< /Filter /JPXDecode >>"), store));
    EXPECT_EQ(pwtest::strings(store.errors()),
              std::vector<std::string>{"An image was left out: its data could not be read."});
    // The image has 8 x 8 = 64 pixels, one more than the bound of 63.
    EXPECT_EQ(pw::PdfJpeg2000::decoded(jpeg2000Of(0, OPJ_CODEC_JP2), 63).outcome,
              pw::PdfJpeg2000::Outcome::TooLarge);
}

// Every lossless filter qpdf decodes, alone, chained and behind predictors, gives the samples.
TEST(PdfImageXObject, SamplesThroughEveryFilter) {
    // 4 x 2 RGB pixels.
    const std::string rgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x80\x80\x80"
                          "\x10\x20\x30\xFF\xFF\x00\x00\xFF\xFF\xFF\x00\xFF", 24);
    const std::string flate = pwtest::deflated(rgb, ' ', 0, "");
    // Common to the cases, which differ only in the filter entries and the encoded data, so the
    // same eight pixels are expected from each.
    const std::string rgbImage = "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    // Three colours of 8 bits over four columns make rows of 12 bytes and pixels of 3, the numbers
    // passed to `pngPredicted` and `tiffPredicted`. They have to change together.
    const std::string predictorParameters = "/Colors 3 /Columns 4 /BitsPerComponent 8";
    // Filters are listed in the order of decoding, so the data is encoded in the reverse order:
    // deflated first, then written as hex. In run-length data a byte n below 128 copies the n + 1
    // bytes behind it, one above 128 repeats the next byte 257 - n times, and 128 ends it: 0x17
    // leads a run of 24 and 0xFE repeats three times.
    const struct {
        const char* name;
        std::string data;
        std::string entries;
    } cases[] = {
        {"ASCIIHex", hexOf(rgb), "/Filter /ASCIIHexDecode"},
        {"ASCII85", ascii85Of(rgb), "/Filter /ASCII85Decode"},
        {"Flate", flate, "/Filter /FlateDecode"},
        // Literal runs and repeats, the way groff's pictures are written.
        {"RunLength",
         std::string("\x00\xFF\xFE\x00\x00\xFF\xFE\x00\x00\xFF\xFE\x80\x02\x10\x20"
                     "\x30\xFF\xFF\xFF\x00\xFE\xFF\x01\x00\xFF\x80", 26),
         "/Filter /RunLengthDecode"},
        {"chained ASCIIHex and Flate", hexOf(flate), "/Filter [/ASCIIHexDecode /FlateDecode]"},
        {"chained ASCII85, RunLength", ascii85Of(std::string("\x17", 1) + rgb + "\x80"),
         "/Filter [/ASCII85Decode /RunLengthDecode]"},
        {"Flate, PNG Sub predictor", pwtest::deflated(pngPredicted(rgb, 12, 1, 3), ' ', 0, ""),
         "/Filter /FlateDecode /DecodeParms << /Predictor 11 " + predictorParameters + " >>"},
        {"Flate, PNG Up predictor", pwtest::deflated(pngPredicted(rgb, 12, 2, 3), ' ', 0, ""),
         "/Filter /FlateDecode /DecodeParms << /Predictor 12 " + predictorParameters + " >>"},
        {"Flate, TIFF predictor", pwtest::deflated(tiffPredicted(rgb, 12, 3), ' ', 0, ""),
         "/Filter /FlateDecode /DecodeParms << /Predictor 2 " + predictorParameters + " >>"},
        {"chained ASCIIHex and Flate with a predictor",
         hexOf(pwtest::deflated(pngPredicted(rgb, 12, 2, 3), ' ', 0, "")),
         "/Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null << /Predictor 12 " +
             predictorParameters + " >>]"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        const std::optional<pf::Image> image = pw::imageFromPDFStream(
            builder.stream(test.data, "<< /Subtype /Image " + rgbImage + test.entries + " >>"),
            store);
        ASSERT_TRUE(image) << store.errors().join(' ').toStdString();
        for (int i = 0; i < 8; ++i) {
            // Read as unsigned bytes, because a plain char above 0x7F may be negative and would
            // spoil the other channels when shifted and joined.
            const auto* sample = reinterpret_cast<const uint8_t*>(rgb.data()) + i * 3;
            EXPECT_EQ(pixel(*image, i % 4, i / 4),
                      uint32_t(sample[0] << 16 | sample[1] << 8 | sample[2]))
                << "pixel " << i;
        }
        EXPECT_TRUE(store.errors().isEmpty());
    }

    // LZW, with the worked example of the format's own description: "-----A---B".
    pwtest::PdfBuilder builder;
    KVPDFDatabase store;
    const std::optional<pf::Image> lzw = pw::imageFromPDFStream(
        builder.stream(std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9),
                       imageDictionary(10, 1, "/DeviceGray", 8, "/Filter /LZWDecode")),
        store);
    ASSERT_TRUE(lzw);
    // Multiplying by 0x010101 repeats the grey byte in the three channels: '-' is 0x2D and gives
    // 0x2D2D2D.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixel(*lzw, x, 0), std::string("-----A---B")[size_t(x)] * 0x010101u) << x;
}

// Samples that name colours of another space: a colour table, a tint through its transform,
// process colourants; what still cannot be read keeps its message.
TEST(PdfImageXObject, IndexedSeparationAndDeviceNSamples) {
    // With an exponent of 1 this is a straight blend from C0, white at tint 0, to C1, red at tint
    // 1. The sample 0x80 is a tint of about 0.502, which leaves 0.498 of green and blue: 0xFF7F7F.
    const std::string redToWhite =
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>";
    const struct {
        const char* name;
        // TABLE and TINT4 are placeholders for streams, which have to be objects of the case's own
        // builder and are put in by the loop below.
        std::string space;
        int bits;
        int width;
        std::string samples; // one row
        // Left empty where the image must be refused. Errors alone do not mean a refusal: the tint
        // function that is no stream leaves a message and still gives an image.
        std::vector<uint32_t> expected;
        std::vector<std::string> errors;
    } cases[] = {
        // An index past the table takes its last colour.
        {"Indexed RGB", "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]", 8, 4,
         std::string("\x00\x01\x02\x09", 4), {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF}, {}},
        {"Indexed 4-bit grey", "[/Indexed /DeviceGray 3 (\\000\\100\\200\\377)]", 4, 4,
         std::string("\x01\x23", 2), {0, 0x404040, 0x808080, 0xFFFFFF}, {}},
        {"Indexed 1-bit, a table as a stream", "[/Indexed /DeviceRGB 1 TABLE]", 1, 3,
         std::string("\x40", 1), {0x102030, 0xA0B0C0, 0x102030}, {}},
        {"Separation through an exponential tint", "[/Separation /Spot /DeviceRGB " + redToWhite + "]",
         8, 3, std::string("\x00\x80\xFF", 3), {0xFFFFFF, 0xFF7F7F, 0xFF0000}, {}},
        {"DeviceN of one colourant", "[/DeviceN [/Spot] /DeviceRGB " + redToWhite + "]", 8, 2,
         std::string("\x00\xFF", 2), {0xFFFFFF, 0xFF0000}, {}},
        // Cyan and black as ghostscript draws them, through its default CMYK profile.
        {"DeviceN of process colourants", "[/DeviceN [/Black /Cyan] /DeviceCMYK " + redToWhite + "]",
         8, 3, std::string("\x00\xFF\xFF\x00\x00\x00", 6), {0x00AEEF, 0x231F20, 0xFFFFFF}, {}},
        {"DeviceN of two spot colourants", "[/DeviceN [/SpotA /SpotB] /DeviceRGB " + redToWhite + "]",
         8, 1, std::string(2, '\0'), {}, {"Unsupported colorspace DeviceN"}},
        {"Separation through a calculator function",
         "[/Separation /Spot /DeviceGray TINT4]", 8, 2, std::string("\x00\xFF", 2),
         {0xFFFFFF, 0x666666}, {}},
        {"Separation through a calculator function that is no stream: as dark as the tint",
         "[/Separation /Spot /DeviceGray << /FunctionType 4 /Domain [0 1] /Range [0 1] >>]", 8, 1,
         std::string(1, '\0'), {0xFFFFFF},
         {"Tint transform of colorspace Separation failed: the function is no stream"}},
        {"Indexed over Lab", "[/Indexed [/Lab << /WhitePoint [0.95 1 1.09] >>] 0 <000000>]", 8, 1,
         std::string(1, '\0'), {}, {"Unsupported colorspace Lab"}},
        {"Indexed with a short table", "[/Indexed /DeviceRGB 2 <FF0000>]", 8, 1,
         std::string(1, '\0'), {}, {"An image was left out: its data could not be read."}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        std::string space = test.space;
        // The calculator program gives 1 - 0.6 t: tint 0 stays white, and tint 1 becomes 0.4,
        // which is 102 of 255 or 0x66.
        if (const size_t at = space.find("TINT4"); at != std::string::npos)
            space.replace(at, 5, builder.stream("{ 0.6 mul 1 exch sub }",
                                                "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>")
                                     .unparse());
        // Six bytes make two RGB colours. The sample byte 0x40 starts with the bits 0, 1, 0, so
        // the three pixels take the first colour, the second and the first again.
        if (const size_t at = space.find("TABLE"); at != std::string::npos)
            space.replace(at, 5, builder.stream(std::string("\x10\x20\x30\xA0\xB0\xC0", 6))
                                     .unparse());
        const std::optional<pf::Image> image = pw::imageFromPDFStream(
            builder.stream(test.samples, imageDictionary(test.width, 1, space, test.bits)), store);
        // Compared before the branch, so the messages are checked for refused images and for those
        // that load.
        EXPECT_EQ(pwtest::strings(store.errors()), test.errors);
        if (test.expected.empty()) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        for (int x = 0; x < test.width; ++x)
            EXPECT_TRUE(isNear(pixel(*image, x, 0), test.expected[size_t(x)], 1))
                << "x " << x << ": " << std::hex << pixel(*image, x, 0);
    }
}
