// What the export sheet asks of an export: resolution, transparency, quality and TIFF compression.
#pragma once

namespace pw {

// The export sheet's options (its option keys in brackets).
struct ExportOptions {
    // ["resolution"] pixels per inch: the bitmap's scale (resolution / 72), the resolution
    // stored in the file and the one effects render at; also used by PDF and EPS effects.
    float resolution = 300.0f;
    // ["transparentImage"] no white background; with TIFF and a CMYK profile the five-channel
    // CMYK-plus-alpha file.
    bool transparentImage = true;
    // [kCGImageDestinationLossyCompressionQuality] 0 to 1, for lossy types.
    float lossyCompressionQuality = 0.5f;
    // ["{TIFF}" "Compression"] 1 none, 5 LZW, 32773 PackBits.
    int tiffCompression = 1;
};

} // namespace pw
