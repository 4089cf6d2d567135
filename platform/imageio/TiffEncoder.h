// TIFF files made with libtiff: grey, RGB or CMYK, with unassociated alpha, compression,
// resolution and an embedded ICC profile.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/imageio/SampleBuffer.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

namespace pf {

struct TiffOptions {
    // Codes of the TIFF compression tag that are written: none, LZW, PackBits.
    static constexpr int CompressionNone = 1;
    static constexpr int CompressionLZW = 5;
    static constexpr int CompressionPackBits = 32773;

    int compression = CompressionNone;
    // Pixels per inch stored as the X and Y resolution; finite and positive.
    double resolution = 72.0;
    // ICC profile data embedded as it is; none when empty. Its colour space should match the
    // samples' (the writer does not check).
    QByteArray iccProfile;
};

class TiffEncoder {
public:
    // One image in one file's bytes: 8 bits per sample, contiguous samples, alpha (when the
    // layout has it) marked as unassociated (ExtraSamples 2), CMYK as separated with the CMYK
    // ink set. The file's bytes, or a message for an empty buffer, a compression other than
    // the three above, a resolution that is not finite and positive, or a libtiff failure.
    static Result<QByteArray> encode(const SampleBuffer& image, const TiffOptions& options);
    // A premultiplied bitmap exactly as it is held, so that reading the file back gives the
    // same pixels: RGB when every pixel is opaque, else RGBA with associated alpha
    // (ExtraSamples 1). Fails as the other form does.
    static Result<QByteArray> encode(const Image& image, const TiffOptions& options);
};

} // namespace pf
