// plotwright-import-drawing.so: the view library's drawing, which the import program loads on
// demand.
#include "import/pdf/ViewLibraryDrawing.h"

extern "C" __attribute__((visibility("default"))) const pw::ViewLibraryDrawing*
plotwrightViewLibraryDrawing() {
    return &pw::linkedViewLibraryDrawing();
}
