// libFuzzer target: arbitrary bytes as picture data (a file, a paste, a drop), read into a
// picture as the program reads one. Reading must end without a crash; a picture made of the bytes
// keeps them exactly, has a size and a raster, and can be copied.
#include "model/images/KVImage.h"
#include "platform/services/PostScriptConverter.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/RefusingFlattener.h"
#include "tests/support/ResultValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    pw::setPdfPictureFlattener(std::make_unique<pwfuzz::RefusingFlattener>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // EPS goes to ghostscript, another program; what it gives back has the fuzzer epsconversion.
    if (pf::PostScriptConverter::looksLikeEps(bytes))
        return 0;
    QString error;
    const std::shared_ptr<KVImage> image =
        pwtest::objectOrNull(KVImage::imageWithData(bytes), &error);
    if (!image) {
        if (error.isEmpty())
            std::abort(); // a refusal says why
        return 0;
    }
    const pf::Size pictureSize = image->originalSize();
    if (image->imageData() != bytes || !image->hasRaster() || !(pictureSize.width >= 1) ||
        !(pictureSize.height >= 1))
        std::abort();
    const std::shared_ptr<KVImage> twin = image->copy();
    if (!twin || twin->imageData() != bytes || twin->originalSize() != pictureSize)
        std::abort();
    (void)image->CIImage();
    return 0;
}
