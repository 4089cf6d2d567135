// CMYK JPEG files decoded through libjpeg, whose errors jump back here instead of exiting.
#include "import/pdfresources/PdfCmykJpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace pw {

namespace {

// Pairs libjpeg's error handler with a jump target. The manager has to stay the first member:
// libjpeg hands back only a pointer to it, and jumpBack casts that pointer to the whole struct to
// find the jump buffer.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// Decodes into `out`; false on any libjpeg error. Kept free of objects with destructors, which
// the jump back would skip.
bool decode(const std::string& file, int64_t maxPixels, PdfJpegSamples& out) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = ignoreMessage;
    // The first pass returns 0 and goes on; an error in a later libjpeg call lands here again with
    // 1. It has to be set before the decompressor is created, since jumpBack needs a filled
    // buffer.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // Multiplied in 64 bits, since 65535 by 65535 is 4294836225, too large for an int. The limit
    // is checked before the samples are allocated.
    const int64_t pixels = int64_t(info.image_width) * int64_t(info.image_height);
    if (info.num_components != 4 || pixels <= 0 || pixels > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to come after the header is read, which sets the default, and before decompression
    // starts.
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    const size_t rowBytes = size_t(out.width) * 4;
    out.samples.resize(rowBytes * size_t(out.height));
    // jpeg_read_scanlines advances output_scanline, so each pass writes the next row straight into
    // its place.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.samples.data() +
                                                  rowBytes * info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<PdfJpegSamples> cmykJpegSamples(const std::string& file, int64_t maxPixels) {
    if (file.empty())
        return std::nullopt;
    // Owned here rather than in decode, so a jump skips no destructor and partly decoded samples
    // are dropped on failure.
    PdfJpegSamples samples;
    if (!decode(file, maxPixels, samples))
        return std::nullopt;
    return samples;
}

} // namespace pw
