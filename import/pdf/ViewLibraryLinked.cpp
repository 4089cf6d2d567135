// The import's drawing in the programs that link the view library and librsvg.
#include "import/pdf/ViewLibraryDrawing.h"

#include "import/svg/KVSvgToPdf.h"

namespace pw {

const ViewLibraryDrawing& viewLibraryDrawing() {
    return linkedViewLibraryDrawing();
}

void prepareViewLibraryDrawing() {}

std::optional<QByteArray> svgPdfDrawing(const QByteArray& svg, const QString& baseFile, int size) {
    return KVSvgToPdf::renderInThisProcess(svg, baseFile, size);
}

} // namespace pw
