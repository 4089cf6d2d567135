// Images of few colours are layered without the quantiser: the same layers as through it.
#include "import/tracing/FewColourLayers.h"
#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include "tests/import/TracingImages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using pwtest::imageFromRows;

namespace {

// Runs of `value` and `other` in turn, 7 + y pixels long on row y: runs end on either side of
// the layer bitmap's word boundaries.
pf::Image striped(int wide, int high, uint32_t value, uint32_t other) {
    pf::Image image(wide, high);
    for (int y = 0; y < high; ++y) {
        // Rows are found by the image's stride, which need not equal the width times four. Each
        // row starts with `other`: on row 0, pixels 0 to 6 are `other` and 7 to 13 are `value`.
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + size_t(y) * image.bytesPerRow());
        for (int x = 0; x < wide; ++x)
            row[x] = (x / (7 + y)) % 2 ? value : other;
    }
    return image;
}

// `count` distinct opaque greys in a row.
pf::Image greys(int count) {
    pf::Image image(count, 1);
    auto* row = reinterpret_cast<uint32_t*>(image.bits());
    // The multiplication copies one byte into all three colour channels: x = 3 gives 0x30 and so
    // 0xff303030. It holds for up to 16 greys, since x = 16 would give 256 and spill into the next
    // channel.
    for (int x = 0; x < count; ++x)
        row[x] = 0xff000000 | uint32_t(x * 16) * 0x010101u;
    return image;
}

// A 1-bit image whose rows hold runs of every length, from single pixels to ones longer than
// 64 that start and end mid-byte, and whole rows of either bit; with `only`, every pixel is that
// bit. The bits past each row's end are set, as a reader may leave them.
QImage oneBit(int wide, int high, QImage::Format format, QList<QRgb> colours,
              std::optional<int> only = std::nullopt) {
    QImage image(wide, high, format);
    image.setColorTable(colours);
    // This sets the padding bits too, and setPixel below touches just the pixels within the width,
    // so the padding stays set.
    image.fill(1);
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x) {
            // Row 1 has runs of 14 and row 5 runs of 66, longer than a word. Every fifth row is a
            // single run. Adding y below changes the starting bit from row to row, so row 4 is all
            // 0 and row 9 all 1.
            const int run = y % 5 == 4 ? wide : 1 + (y * 13) % 90;
            image.setPixel(x, y, only.value_or((x / run + y) % 2));
        }
    return image;
}

// A failed ASSERT leaves this function but not the test that called it. The size check comes first
// because both vectors are indexed together.
void expectSameLayers(const std::vector<KVImageVectRep>& actual,
                      const std::vector<KVImageVectRep>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "layer " << i);
        EXPECT_EQ(actual[i].pixelValue(), expected[i].pixelValue());
        EXPECT_EQ(actual[i].levels(), expected[i].levels());
        EXPECT_EQ(actual[i].colour(), expected[i].colour());
        EXPECT_EQ(actual[i].outlineTransform(), expected[i].outlineTransform());
        // A layer may have no bitmap, but then it must be missing on both sides before either
        // pointer is followed.
        ASSERT_EQ(actual[i].bitmap() != nullptr, expected[i].bitmap() != nullptr);
        if (!actual[i].bitmap())
            continue;
        const pw::TraceBitmap& a = *actual[i].bitmap();
        const pw::TraceBitmap& b = *expected[i].bitmap();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        // Whole words are compared, so bits beyond the image's width must agree as well.
        EXPECT_TRUE(std::equal(a.words(), a.words() + size_t(a.wordsPerRow()) * a.height(),
                               b.words()));
    }
}

} // namespace

TEST(FewColourLayers, GiveTheQuantisersLayersExactly) {
    struct Case {
        std::string name;
        pf::Image image;
        int precision;
        int coverage;
    };
    // Precision is the number of leading bits per channel that tell leaves apart. At 6, 0x04 and
    // 0x07 both shift down to 1 and share a leaf, and 0x02 falls together with 0. At 8, 0x01 and
    // 0x03 stay apart. An empty image must be accepted too, not refused.
    const Case cases[] = {
        {"1-bit", imageFromRows({"kkw", "wkw", "kkk"}), 6, 2},
        {"1-bit, every layer", imageFromRows({"kw"}), 6, 0},
        {"runs across words", striped(300, 9, 0xff000000, 0xffffffff), 6, 2},
        {"transparent between", imageFromRows({"..bb", "rr..", "h.h."}), 6, 0},
        {"shared leaf weighed by the border", striped(70, 3, 0xff020000, 0x00000000), 6, 0},
        {"shared leaf of two opaque", striped(90, 5, 0xff040404, 0xff070707), 6, 2},
        {"three bits", imageFromRows({"rgb", "kwh"}), 3, 0},
        {"eight bits", striped(65, 2, 0xff010203, 0xff030201), 8, 2},
        {"empty image", pf::Image(), 6, 2},
        {"fifteen greys and the border", greys(15), 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check an image that was refused would go through the quantiser on both
        // sides, and the comparison would prove nothing.
        ASSERT_TRUE(pw::fewColourLayers(c.image.qImage(), c.precision, c.coverage)) << "taken apart";
        const auto layers = vectorizeToColourWithPrecision(c.image, c.precision, 3, c.coverage);
        const auto quantised = quantisedColourLayers(c.image, c.precision, 3, c.coverage);
        ASSERT_TRUE(layers && quantised);
        expectSameLayers(*layers, *quantised);
    }
}

TEST(FewColourLayers, OneBitImagesAreReadAsTheirArgbCopiesAre) {
    struct Case {
        std::string name;
        QImage image;
        bool inPlace;
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // The widths end rows mid-byte, mid-word and exactly on a word: 150 is two words and 22
    // pixels. The colours (200,0,0) and (201,1,1) share a leaf at precision 6, as 200 and 201 both
    // shift down to 50. With one colour in the table, bit 1 has no entry, so that image is not
    // read in place.
    const Case cases[] = {
        {"black on white", oneBit(150, 20, QImage::Format_Mono, {white, black}), true},
        {"white on black", oneBit(150, 20, QImage::Format_Mono, {black, white}), true},
        {"least significant bit first", oneBit(150, 20, QImage::Format_MonoLSB, {white, black}),
         true},
        {"a word wide", oneBit(64, 10, QImage::Format_Mono, {white, black}), true},
        {"narrower than a byte", oneBit(5, 10, QImage::Format_MonoLSB, {white, black}), true},
        {"red and transparent", oneBit(70, 10, QImage::Format_Mono, {qRgba(255, 0, 0, 255), 0}),
         true},
        {"half alpha", oneBit(70, 10, QImage::Format_Mono, {qRgba(200, 0, 0, 128), white}), true},
        {"a long row", oneBit(1000, 12, QImage::Format_Mono, {white, black}), true},
        {"a long row, least significant bit first",
         oneBit(1001, 12, QImage::Format_MonoLSB, {black, white}), true},
        {"every pixel black", oneBit(90, 6, QImage::Format_Mono, {white, black}, 1), true},
        {"every pixel white", oneBit(90, 6, QImage::Format_MonoLSB, {white, black}, 0), true},
        {"the same colour twice", oneBit(90, 6, QImage::Format_Mono, {black, black}), true},
        {"two colours of one leaf",
         oneBit(90, 6, QImage::Format_Mono, {qRgb(200, 0, 0), qRgb(201, 1, 1)}), true},
        {"one colour in the table", oneBit(70, 10, QImage::Format_Mono, {black}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pw::readsInPlace(c.image), c.inPlace);
        const pf::Image wide(c.image, 72);
        // The one-bit image goes in directly, while the quantiser gets the converted copy. This
        // must match even for the case that is not read in place.
        const auto layers = vectorizeToColourWithPrecision(c.image, 72, 6, 3, 2);
        const auto quantised = quantisedColourLayers(wide, 6, 3, 2);
        ASSERT_TRUE(layers && quantised);
        expectSameLayers(*layers, *quantised);

        // The same comparison is made on the finished outlines, through the tracer's two
        // overloads.
        pw::PotraceImageTracer tracer;
        const auto traced = tracer.vectorizeToColour(c.image, 72, 6, 3, 2);
        const auto tracedWide = tracer.vectorizeToColour(wide, 6, 3, 2);
        ASSERT_EQ(traced.size(), tracedWide.size());
        for (size_t i = 0; i < traced.size(); ++i) {
            EXPECT_EQ(traced[i].colour, tracedWide[i].colour);
            // Both paths must be present or both absent before they are followed. They are then
            // compared by content, since each trace makes its own.
            ASSERT_EQ(bool(traced[i].path), bool(tracedWide[i].path));
            if (traced[i].path) {
                EXPECT_EQ(*traced[i].path, *tracedWide[i].path);
            }
        }
    }
}

TEST(FewColourLayers, MoreDistinctPixelsThanTheOctreeCanHoldGoToTheQuantiser) {
    // Fifteen greys and the transparent border make sixteen distinct pixels, which still fit.
    EXPECT_TRUE(pw::fewColourLayers(greys(15).qImage(), 6, 2));
    // Sixteen greys and the transparent border are seventeen.
    EXPECT_FALSE(pw::fewColourLayers(greys(16).qImage(), 6, 2));
    // The refusal must not reach the caller: the public function still returns layers, and they
    // equal the quantiser's.
    const auto layers = vectorizeToColourWithPrecision(greys(16), 6, 3, 0);
    const auto quantised = quantisedColourLayers(greys(16), 6, 3, 0);
    ASSERT_TRUE(layers && quantised);
    expectSameLayers(*layers, *quantised);
}

TEST(FewColourLayers, RunsSetThePixelsFromTheirStartUpToTheirEnd) {
    // The runs are half open, so {0, 0} sets nothing and {3, 4} sets one pixel. The others fill a
    // word exactly, cross from one word into the next, or end at the last pixel of the row.
    const std::pair<int, int> runs[] = {{0, 0}, {3, 4}, {0, 64}, {60, 70}, {1, 149}, {64, 128},
                                        {63, 65}, {149, 150}};
    for (const auto& [from, to] : runs) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        std::optional<pw::TraceBitmap> runBits = pw::TraceBitmap::allocate(150, 2);
        std::optional<pw::TraceBitmap> pixelBits = pw::TraceBitmap::allocate(150, 2);
        // Only row 1 is written, but both rows are compared, so a run written to the wrong row or
        // past its end shows up.
        runBits->setPixels(from, to, 1);
        for (int x = from; x < to; ++x)
            pixelBits->setPixel(x, 1);
        EXPECT_TRUE(std::equal(runBits->words(), runBits->words() + 2 * runBits->wordsPerRow(),
                               pixelBits->words()));
        EXPECT_EQ(runBits->pixelCount(), to - from);
    }
}

TEST(FewColourLayers, PackedRowsSetThePixelsTheirBitsSay) {
    struct Case {
        int at, count;
        bool lsbFirst, clearBits;
    };
    // The offsets make source bytes and target words line up differently. Two cases, 2 + 190 and
    // 63 + 129, end exactly at the bitmap's width of 192.
    const Case cases[] = {{0, 64, false, false}, {2, 150, false, false}, {2, 150, true, true},
                          {1, 5, true, false},   {63, 129, false, true}, {0, 0, false, false},
                          {2, 190, false, true},  {2, 127, false, false}, {5, 64, true, true}};
    // Bytes of every pattern, and set bits past the last whole byte a row reads.
    std::vector<unsigned char> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " + " << c.count << (c.lsbFirst ? " lsb" : "")
                                        << (c.clearBits ? " clear" : ""));
        std::optional<pw::TraceBitmap> copied = pw::TraceBitmap::allocate(192, 2);
        std::optional<pw::TraceBitmap> pixels = pw::TraceBitmap::allocate(192, 2);
        copied->setPixelsFromBits(1, c.at, bytes.data(), c.count, c.lsbFirst, c.clearBits);
        int64_t set = 0;
        for (int i = 0; i < c.count; ++i) {
            // The first byte is 11, binary 00001011. Read from the least significant bit, pixels
            // 0, 1 and 3 are set; read from the most significant, pixels 4, 6 and 7.
            const int shift = c.lsbFirst ? i % 8 : 7 - i % 8;
            const bool bit = (bytes[size_t(i / 8)] >> shift) & 1;
            // Set bits are counted before clearBits is considered, because bitCount counts the
            // source's bits and takes no such argument.
            set += bit;
            // With clearBits the zeros become the set pixels; otherwise the ones do.
            if (bit != c.clearBits)
                pixels->setPixel(c.at + i, 1);
        }
        EXPECT_TRUE(std::equal(copied->words(), copied->words() + 2 * copied->wordsPerRow(),
                               pixels->words()));
        // Bits after the count must be left out even within a byte: five bits of the byte 11,
        // least significant first, give 3.
        EXPECT_EQ(pw::TraceBitmap::bitCount(bytes.data(), c.count, c.lsbFirst), set);
    }
}
