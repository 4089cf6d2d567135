// The error list and record budget shared by the stores of one page.
#include "import/pdf/PdfPageScan.h"

#include "platform/services/Localization.h"

namespace pw {

void PdfPageScan::addError(const QString& message) {
    if (_listed.contains(message))
        return;
    _listed.insert(message);
    _errors.append(message);
}

bool PdfPageScan::takeOperation(const KVPDFGraphicState& snapshot) {
    if (_recordingStopped)
        return false;
    const int64_t bytes = _measure.bytesOf(snapshot);
    if (bytes > _replyBytesLeft) {
        stopRecording();
        return false;
    }
    _replyBytesLeft -= bytes;
    _replyBytes += bytes;
    ++_operationCount;
    return true;
}

bool PdfPageScan::takeOperator() {
    if (_operatorsLeft <= 0) {
        stopRecording();
        return false;
    }
    --_operatorsLeft;
    return true;
}

bool PdfPageScan::enterNestedContent() {
    if (_nestedContentsLeft <= 0) {
        stopRecording();
        return false;
    }
    --_nestedContentsLeft;
    return true;
}

void PdfPageScan::stopRecording() {
    _recordingStopped = true;
    reportTooComplex();
}

void PdfPageScan::reportTooComplex() {
    addError(pf::localizedString("The page is too complex: part of it was not imported."));
}

} // namespace pw
