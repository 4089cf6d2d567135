// Names of the recorded PDF operations.
#include "import/pdf/PdfOperationRecord.h"

namespace pw {

namespace {

int64_t stringBytes(const QString& string) {
    return string.isEmpty() ? 0 : int64_t{16} + 2 * (int64_t{string.size()} + 1);
}

} // namespace

int64_t recordBytes(const KVPDFGraphicState& snapshot) {
    int64_t bytes = sizeof(PdfOperationRecord);
    bytes += int64_t{snapshot.bp().elementCount()} * int64_t{sizeof(pf::PathElement)};
    bytes += int64_t(snapshot.dashArray().size() * sizeof(float));
    bytes += stringBytes(snapshot.fontName());
    if (const std::optional<PdfAttributedString>& text = snapshot.attributedString())
        bytes += stringBytes(text->string());
    return bytes;
}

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
