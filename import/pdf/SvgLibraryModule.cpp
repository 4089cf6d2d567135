// plotwright-import-svg.so: librsvg's drawing, which the import program loads on demand.
#include "import/pdf/ViewLibraryDrawing.h"
#include "import/svg/KVSvgToPdf.h"

extern "C" __attribute__((visibility("default"))) pw::SvgPdfDrawing plotwrightSvgPdfDrawing() {
    return &KVSvgToPdf::renderInThisProcess;
}
