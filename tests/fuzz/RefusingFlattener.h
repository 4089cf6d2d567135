// A flattener that draws no PDF page: fuzzers of pictures measure every page as a small one and
// refuse it, as the program refuses a page it cannot draw. PDF data is drawn in the import
// program, which its own fuzzer reads.
#pragma once

#include "model/images/PdfPictureFlattener.h"

namespace pwfuzz {

class RefusingFlattener : public pw::PdfPictureFlattener {
public:
    pw::FlattenedPdfPicture flattened(const QByteArray&) const override {
        pw::FlattenedPdfPicture refused;
        refused.pageSize = pf::Size(20, 10);
        refused.problem = QStringLiteral("not drawn here");
        return refused;
    }
};

} // namespace pwfuzz
