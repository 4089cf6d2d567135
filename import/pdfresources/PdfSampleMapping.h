// PdfSampleMapping: image samples of a colour space that names the colours of another one.
#pragma once

#include "import/pdfresources/PdfColorSpace.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KVPDFDatabase;

namespace pw {

// The samples of an image in a mapped space ("Indexed", "Separation", "DeviceN", read by
// colorSpaceFromObject) turned into 8-bit samples of its base space. An index is the sample's
// integer value, a tint its value over the largest one. A one-component space maps each sample
// value once, into a table that every pixel is then looked up in.
class PdfSampleMapping {
public:
    // Whether `space` is an array headed by "Indexed", "Separation" or "DeviceN".
    static bool isMappedSpace(QPDFObjectHandle space);

    // The mapping of `space` for samples of `bitsPerComponent` bits (1, 2, 4, 8 or 16);
    // nothing, with colorSpaceFromObject's message, when the space cannot be read.
    static std::optional<PdfSampleMapping> read(QPDFObjectHandle space, int bitsPerComponent,
                                                KVPDFDatabase& store);

    // Samples per pixel of the image.
    int inputComponents() const { return _space.numberOfComponents(); }
    // The space the mapped samples are in.
    PdfColorSpace target() const { return _space.base(); }

    // `width` x `height` pixels of samples (rows starting on whole bytes, as many bytes as they
    // need) as 8-bit samples of target(), rows without padding. The caller checks the size.
    std::string mapped(std::string_view samples, int width, int height) const;

private:
    PdfSampleMapping(PdfColorSpace space, int bitsPerComponent, bool indexed)
        : _space(std::move(space)), _bits(bitsPerComponent), _indexed(indexed) {}

    // The integer value of sample `index` of a row: 16-bit samples give their high byte.
    int levelAt(const uint8_t* row, int64_t index) const;
    // The space's component of a sample level: an index, or a tint in 0..1.
    float componentOfLevel(int level) const;
    void appendTargetBytes(std::span<const float, 4> components, uint8_t* out) const;

    PdfColorSpace _space;
    int _bits = 8;
    bool _indexed = false;
    // One input: target().numberOfComponents() bytes for each sample level.
    std::vector<uint8_t> _table;
};

} // namespace pw
