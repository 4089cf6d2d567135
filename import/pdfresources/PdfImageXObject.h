// Image XObjects of a PDF page made into platform images.
#pragma once

#include "import/pdfresources/PdfColorSpace.h"
#include "platform/graphics/Image.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class KVPDFDatabase;

namespace pw {

// Most bytes the samples of one image may decode to.
constexpr int64_t MaxImageSampleBytes = int64_t{512} << 20;

// The image of an image XObject's stream. A stream whose last filter is "DCTDecode" (JPEG) or
// "JPXDecode" (JPEG 2000) is read as that file, once the filters before it are undone; a CMYK
// JPEG is read as its samples are stored, through "Decode" and "ColorSpace" (device CMYK when
// it names no four-component space), as drawing programs read it. Any other stream is read as
// samples, through "Decode" where the space is not mapped: "ColorSpace" (through colorSpaceFromObject), "BitsPerComponent",
// "Width" and "Height", the data decoded no further than the rows need; samples of an Indexed,
// Separation or DeviceN space are first mapped into the space they name (PdfSampleMapping). Nothing when the
// stream is no such image: a size that is not positive or holds over pf::Image::MaxPixelCount
// pixels (refused before anything is allocated), data shorter than the rows need, bits other
// than 1, 2, 4, 8 or 16, or a file that cannot be read, each listed in the store's errors; a
// colour space that gives nothing lists its own message.
std::optional<pf::Image> imageFromPDFStream(QPDFObjectHandle stream, KVPDFDatabase& store);

// An opaque image of `width` x `height` pixels from rows of samples, each row starting on a
// whole byte, components in the order of `space` (grey, RGB or CMYK), taken to sRGB through
// it. 16-bit samples keep their high byte. A decode array of two numbers per component maps
// each component's 0..1 onto its pair (the image's "Decode": [1 0] inverts); any other is
// ignored. Nothing for bits other than 1, 2, 4, 8 or 16, a size that is not positive or over
// pf::Image::MaxPixelCount, or fewer bytes than the rows need; bytes past them are not read.
std::optional<pf::Image> imageFromSamples(std::string_view samples, int width, int height,
                                          int bitsPerComponent, const PdfColorSpace& space,
                                          std::span<const double> decode = {});

// `image` with the grey of `mask` as its alpha (white opaque, black clear); a mask of another
// size is scaled to the image first.
pf::Image imageMaskedBy(const pf::Image& image, const pf::Image& mask);

// The coverage of a stencil mask stream ("ImageMask" true, one bit a sample, "Width" and
// "Height"): white where a sample paints (0, or 1 under "Decode" [1 0]), black where it does
// not. Nothing, listed in the store's errors, when the stream is no such mask.
std::optional<pf::Image> stencilMaskFromPDFStream(QPDFObjectHandle stream, KVPDFDatabase& store);

// `image` shown only where the stencil `mask` is white. Made at the finer of the two sizes in
// each direction, both taken there pixel for pixel, so that neither a fine mask over a coarse
// image nor the reverse loses its hard edges; at the image's size when that would be more than
// pf::Image::MaxPixelCount pixels.
pf::Image imageStenciledBy(const pf::Image& image, const pf::Image& mask);

} // namespace pw
