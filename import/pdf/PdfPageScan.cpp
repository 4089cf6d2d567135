// The error list and record budget shared by the stores of one page.
#include "import/pdf/PdfPageScan.h"

#include "platform/services/Localization.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pw {

// Charges what one page costs against its budgets, and makes a refusal by most of them a lasting
// stop. takeOperation, takeOperator and enterNestedContent test before they spend, and on failure
// call stopRecording, which sets a flag and lists one message. takeCodedRecords refuses without
// stopping, so its caller can go on with single records. The drawing counters are apart from this:
// they saturate just above their limits and do not stop the scan.
void PdfPageScan::addError(const QString& message) {
    if (_listed.contains(message))
        return;
    _listed.insert(message);
    _errors.append(message);
}

bool PdfPageScan::takeOperation(const KVPDFGraphicState& snapshot) {
    if (_recordingStopped)
        return false;
    // Measuring also enters the state's shared values in the tables of _measure, so imagePixels()
    // has to be read after this call to include this record's image.
    const int64_t bytes = _measure.bytesOf(snapshot);
    if (bytes > _replyBytesLeft || _measure.imagePixels() > _imagePixels) {
        stopRecording();
        return false;
    }
    _replyBytesLeft -= bytes;
    _replyBytes += bytes;
    ++_operationCount;
    return true;
}

bool PdfPageScan::takeCodedRecords(int64_t count, int64_t bytes) {
    // The reply's images were held to PdfRecordCoding::MaxImagePixels as it was read.
    if (_recordingStopped || bytes > _replyBytesLeft ||
        _imagePixels < PdfRecordCoding::MaxImagePixels || count > INT_MAX - _operationCount)
        return false;
    _replyBytesLeft -= bytes;
    _replyBytes += bytes;
    _operationCount += int(count);
    return true;
}

bool PdfPageScan::takeOperator() {
    if (_operatorsLeft <= 0) {
        stopRecording();
        return false;
    }
    --_operatorsLeft;
    ++_operatorsRun;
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

namespace {

// Adds `amount` to `total` without overflow: past `budget` the exact figure does not matter.
void addSaturating(int64_t& total, double amount, int64_t budget) {
    // Written as a negation so that NaN is turned away too.
    if (!(amount > 0))
        return;
    // Added as doubles, so that a huge amount cannot overflow int64_t: with a budget of 64000, a
    // sum of 70000.5 is stored as 64001.
    const double sum = double(total) + amount;
    total = sum > double(budget) ? budget + 1 : int64_t(sum);
}

void addPixels(int64_t& total, double pixels) {
    addSaturating(total, pixels, PdfPageScan::MaxDrawnImagePixels);
}

} // namespace

void PdfPageScan::countDrawnImage(double width, double height) {
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)
        addPixels(_drawnImagePixels, std::min(width, 1e9) * std::min(height, 1e9));
}

void PdfPageScan::repeatDrawnImages(int64_t pixelsBefore, double times) {
    addPixels(_drawnImagePixels, double(_drawnImagePixels - pixelsBefore) * times);
}

void PdfPageScan::repeatDrawnOperators(int64_t operatorsBefore, double times) {
    addSaturating(_redrawnOperators, double(drawnOperators() - operatorsBefore + 1) * times,
                  MaxRedrawnOperators);
}

void PdfPageScan::stopRecording() {
    _recordingStopped = true;
    reportTooComplex();
}

void PdfPageScan::reportTooComplex() {
    addError(pf::localizedString("The page is too complex: part of it was not imported."));
}

} // namespace pw
