// Private to the platform layer: a picture's pixels as the streams of a PDF image.
#pragma once

#include "platform/graphics/Image.h"

#include <QByteArray>

namespace pf {

// The rows of an image XObject and of its soft mask, each row after the PNG "up" predictor
// (PDF's /Predictor 12: a tag byte, then each byte less the one above it), deflated with zlib's
// framing (/FlateDecode). Smooth pictures, gradients above all, deflate smaller so and faster.
struct PdfPictureStreams {
    // Unpremultiplied red, green and blue, eight bits each.
    QByteArray colour;
    // Alpha, eight bits; empty when every pixel is opaque.
    QByteArray alpha;
};

// The streams of premultiplied `pixels`, with their colours unpremultiplied as cairo writes them,
// deflated at `level` (1 fastest … 9 smallest) a row at a time: besides the streams, it holds a
// few rows. Empty streams for a null image.
PdfPictureStreams pdfPictureStreams(const Image& pixels, int level = 1);

} // namespace pf
