// The process's PDF picture flattener.
#include "model/images/PdfPictureFlattener.h"

namespace pw {

namespace {

std::unique_ptr<PdfPictureFlattener>& installed() {
    static std::unique_ptr<PdfPictureFlattener> flattener;
    return flattener;
}

} // namespace

PdfPictureFlattener* pdfPictureFlattener() {
    return installed().get();
}

// The flattener installed before is destroyed here, so a pointer taken earlier from
// pdfPictureFlattener() no longer points to anything; passing null uninstalls it.
void setPdfPictureFlattener(std::unique_ptr<PdfPictureFlattener> flattener) {
    installed() = std::move(flattener);
}

} // namespace pw
