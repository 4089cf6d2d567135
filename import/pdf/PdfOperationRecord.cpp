// Names of the recorded PDF operations.
#include "import/pdf/PdfOperationRecord.h"

namespace pw {

// Gives each kind of recorded operation its fixed text, a string literal that the caller must not
// free; a value outside the enumerators falls past the switch and gets an empty string, not null.
const char* operationName(PdfOperationKind kind) {
    switch (kind) {
    case PdfOperationKind::fill:
        return "fill";
    case PdfOperationKind::stroke:
        return "stroke";
    case PdfOperationKind::image:
        return "image";
    case PdfOperationKind::text:
        return "text";
    case PdfOperationKind::clipping:
        return "clipping";
    case PdfOperationKind::saveGraphicState:
        return "saveGraphicState";
    case PdfOperationKind::restoreGraphicState:
        return "restoreGraphicState";
    }
    return "";
}

} // namespace pw
