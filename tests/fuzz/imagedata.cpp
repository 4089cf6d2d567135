// libFuzzer target: arbitrary bytes as picture data (a file, a paste, a drop), read into a
// picture as the program reads one. Reading must end without a crash; a picture made of the bytes
// keeps them exactly, has a size and a raster, and can be copied.
#include "model/images/KVImage.h"
#include "model/images/PdfPictureFlattener.h"
#include "platform/services/PostScriptConverter.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// PDF data is drawn in the import program, which its own fuzzer reads; here every page is
// measured as a small one and refused, as the program refuses a page it cannot draw.
class RefusingFlattener : public pw::PdfPictureFlattener {
public:
    pw::FlattenedPdfPicture flattened(const QByteArray&) const override {
        pw::FlattenedPdfPicture refused;
        refused.pageSize = pf::Size(20, 10);
        refused.problem = QStringLiteral("not drawn here");
        return refused;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    pw::setPdfPictureFlattener(std::make_unique<RefusingFlattener>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // EPS goes to ghostscript, another program.
    if (pf::PostScriptConverter::looksLikeEps(bytes))
        return 0;
    QString error;
    const std::shared_ptr<KVImage> image = KVImage::imageWithData(bytes, &error);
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
