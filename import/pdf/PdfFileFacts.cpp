// The facts of a PDF file: protection, pages, their sizes and the metadata check.
#include "import/pdf/PdfFileFacts.h"

#include "import/pdf/PdfFileReader.h"
#include "import/pdf/ViewLibraryDrawing.h"
#include "import/pdf/XmpMetadata.h"

#include <algorithm>

namespace pw {

namespace {

// The size the page is shown at: turned and scaled as viewers show it.
pf::Size sizeOf(const std::optional<PdfPageGeometry>& geometry) {
    return geometry ? geometry->displayedSize() : pf::Size();
}

} // namespace

PdfFileFacts PdfFileFacts::read(const QByteArray& data) {
    const PdfFileReader reader(data);
    if (!reader.isOpen() || reader.pageCount() == 0) {
        // A file qpdf cannot open may still be drawn by the view library, page by page.
        PdfFileFacts redrawable = viewLibraryDrawing().redrawableFacts(data);
        if (!reader.isOpen() || redrawable.pageCount > 0)
            return redrawable;
    }
    PdfFileFacts facts;
    facts.isProtected = reader.isEncrypted();
    facts.pageCount = reader.pageCount();
    for (int i = 0; i < std::min(facts.pageCount, MaxPageSizes); ++i)
        facts.pageSizes.push_back(sizeOf(reader.geometry(i)));
    if (const std::optional<QByteArray> packet = reader.metadataStream(XmpMetadata::MaxBytes)) {
        if (const std::optional<XmpMetadata> metadata = XmpMetadata::read(*packet)) {
            facts.metadata = *packet;
            facts.metadataFormatIsPdf = metadata->isPdfFormat();
        }
    }
    return facts;
}

} // namespace pw
