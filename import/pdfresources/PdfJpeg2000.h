// PdfJpeg2000: JPEG 2000 data (a JP2 file or a bare codestream) decoded through openjpeg.
#pragma once

#include <QImage>

#include <cstdint>
#include <string_view>

namespace pw {

struct PdfJpeg2000 {
    enum class Outcome { Decoded, TooLarge, Unreadable };
    struct Result {
        Outcome outcome = Outcome::Unreadable;
        QImage image; // ARGB32, premultiplied; set when Decoded
    };

    // The header is read first: an image over `maxPixels` pixels, or whose components differ in
    // size (subsampled), is refused before the codestream is decoded. 1 component is grey, 2
    // grey and alpha, 3 RGB (sYCC taken to RGB), 4 CMYK when the file says so, else RGB and
    // alpha. Precisions up to 16 bits are reduced to 8.
    static Result decoded(std::string_view data, int64_t maxPixels);
};

} // namespace pw
