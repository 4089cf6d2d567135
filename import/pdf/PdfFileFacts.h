// PdfFileFacts: what the PDF import learns of a file before it scans a page.
#pragma once

#include "platform/graphics/Size.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace pw {

struct PdfFileFacts {
    // Pages whose sizes are kept; a file with more keeps the count only.
    static constexpr int MaxPageSizes = 100000;

    // Encrypted (with any password), or no document could be made of the data.
    bool isProtected = true;
    int pageCount = 0;
    // The media box size of each page, in order (a page without a usable box gives 0 x 0).
    std::vector<pf::Size> pageSizes;
    // The XMP packet of the document, when it is well-formed XML.
    std::optional<QByteArray> metadata;
    // The packet's Dublin Core format is "application/pdf" (ignoring case).
    bool metadataFormatIsPdf = false;

    // The facts of the data, read here with qpdf and libxml2 (the PDF view library counts
    // the pages of a file qpdf cannot open or finds no page in).
    static PdfFileFacts read(const QByteArray& data);

    friend bool operator==(const PdfFileFacts&, const PdfFileFacts&) = default;
};

} // namespace pw
