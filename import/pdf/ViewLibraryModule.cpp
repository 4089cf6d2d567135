// plotwright-import-drawing.so: the view library's drawing, which the import program loads on
// demand.
#include "import/pdf/ViewLibraryDrawing.h"

#include "platform/graphics/PdfDocument.h"

extern "C" __attribute__((visibility("default"))) const pw::ViewLibraryDrawing*
plotwrightViewLibraryDrawing() {
    // The view library comes with the module: loaded ahead in the background, the first page
    // drawn finds both there.
    static_cast<void>(pf::PdfDocument::openLibrary());
    return &pw::linkedViewLibraryDrawing();
}
