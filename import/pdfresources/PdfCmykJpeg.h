// The samples of a four-component (CMYK) JPEG file as they are stored, for a page to read
// through its own colour space and decode array.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pw {

struct PdfJpegSamples {
    int width = 0;
    int height = 0;
    std::string samples; // four bytes a pixel, rows without padding
};

// The samples of `file` when it is a JPEG of four components within `maxPixels` pixels, as
// libjpeg decodes them (YCCK already turned to CMYK, values not inverted whatever an Adobe
// marker says); nothing for any other file or a damaged one.
std::optional<PdfJpegSamples> cmykJpegSamples(const std::string& file, int64_t maxPixels);

} // namespace pw
