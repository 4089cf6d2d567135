// A picture's PDF image streams read back: inflated and unpredicted, they are its unpremultiplied
// colour and alpha bytes.
#include "platform/graphics/PdfPictureEncoding.h"

#include "tests/platform/FilterTestImages.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdint>
#include <random>

namespace {

// The rows a stream holds: inflated (zlib's framing), each row's "up" tag checked and undone.
QByteArray unpredictedRows(const QByteArray& stream, int rowBytes, int rows) {
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32((rowBytes + 1) * rows), framed.data());
    const QByteArray predicted = qUncompress(framed + stream);
    if (predicted.size() != qsizetype(rowBytes + 1) * rows)
        return {};
    QByteArray bytes;
    QByteArray above(rowBytes, '\0');
    for (int y = 0; y < rows; ++y) {
        const char* row = predicted.constData() + qsizetype(y) * (rowBytes + 1);
        if (row[0] != 2)
            return {};
        for (int x = 0; x < rowBytes; ++x)
            above[x] = char(uint8_t(above[x]) + uint8_t(row[x + 1]));
        bytes += above;
    }
    return bytes;
}

struct Unpremultiplied {
    QByteArray colour;
    QByteArray alpha;
    bool opaque = true;
};

Unpremultiplied unpremultiplied(const pf::Image& image) {
    Unpremultiplied bytes;
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                            y * image.bytesPerRow());
        for (int x = 0; x < image.pixelsWide(); ++x) {
            const uint32_t alpha = row[x] >> 24;
            bytes.alpha += char(alpha);
            bytes.opaque = bytes.opaque && alpha == 255;
            for (const int shift : {16, 8, 0}) {
                const uint32_t channel = (row[x] >> shift) & 0xff;
                bytes.colour += char(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
            }
        }
    }
    return bytes;
}

// Opaque rows of a smooth gradient above `seeThroughFrom`, noise below it when `noisy`, else
// the varied bitmap's see-through rows.
pf::Image picture(int width, int height, int seeThroughFrom, bool noisy) {
    pf::Image image = pwtest::variedBitmap(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + y * image.bytesPerRow());
        for (int x = 0; x < width; ++x) {
            if (y < seeThroughFrom)
                row[x] = 0xff000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8;
            else if (noisy)
                row[x] = 0x80000000u | (random() & 0x7f7f7f);
        }
    }
    return image;
}

} // namespace

// Each stream inflates to the picture's rows, predicted from the row above: its colours
// unpremultiplied, and its alpha, which an opaque picture leaves out. A mask begun only where
// the first see-through row comes still holds the opaque rows above it, and a picture whose
// streams outgrow the first output block comes out whole.
TEST(PdfPictureEncoding, StreamsInflateToThePicturesUnpremultipliedRows) {
    const struct {
        const char* name;
        pf::Image image;
    } cases[] = {
        {"see-through below its first row", pwtest::variedBitmap(16, 12)},
        {"opaque", picture(16, 12, 12, false)},
        {"see-through below opaque rows", picture(16, 12, 7, false)},
        {"one pixel wide", picture(1, 9, 4, false)},
        {"noise deflating to several output blocks", picture(320, 300, 20, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = c.image.pixelsWide();
        const int height = c.image.pixelsHigh();
        const Unpremultiplied expected = unpremultiplied(c.image);
        const pf::PdfPictureStreams streams = pf::pdfPictureStreams(c.image);
        EXPECT_EQ(unpredictedRows(streams.colour, width * 3, height), expected.colour);
        if (expected.opaque)
            EXPECT_TRUE(streams.alpha.isEmpty());
        else
            EXPECT_EQ(unpredictedRows(streams.alpha, width, height), expected.alpha);
    }
}

TEST(PdfPictureEncoding, ANullPictureHasNoStreams) {
    const pf::PdfPictureStreams streams = pf::pdfPictureStreams(pf::Image());
    EXPECT_TRUE(streams.colour.isEmpty());
    EXPECT_TRUE(streams.alpha.isEmpty());
}
