// PdfOperationRecord: one recorded drawing operation of a PDF page and the state it used.
#pragma once

#include "import/conversion/KVPDFGraphicState.h"

namespace pw {

// The operations a scan records, named as the records name them.
enum class PdfOperationKind {
    fill,
    stroke,
    image,
    text,
    clipping,
    saveGraphicState,
    restoreGraphicState,
};

// "fill", "stroke", "image", "text", "clipping", "saveGraphicState", "restoreGraphicState".
const char* operationName(PdfOperationKind kind);

// Whether the operation puts paint on the page (text is drawn through its own records).
inline bool paints(PdfOperationKind kind) {
    return kind == PdfOperationKind::fill || kind == PdfOperationKind::stroke ||
           kind == PdfOperationKind::image;
}

// A value: the snapshot is an independent copy of the state at recording time (sharing only the
// clipping paths, which never change). The path, image, text, matrices and clipping paths the
// operation used are read from it.
struct PdfOperationRecord {
    PdfOperationKind operation = PdfOperationKind::fill;
    KVPDFGraphicState graphicState;
};

} // namespace pw
