// The content-stream operators the PDF import understands, by group, and their table.
#pragma once

#include "import/pdf/PdfScanner.h"
#include "platform/services/Logging.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace pw {

// The operators: graphics state (q Q cm gs w J j d), path construction (m l c v y h re),
// painting (f F f* b B b* B* s S n), clipping (W W*), colour (cs CS sc scn SC SCN g G rg RG k
// K), text (BT ET Tc Tw Tz Tf Tr Ts Td TD TL T* Tm Tj TJ ' "), external objects (Do) and inline images
// (ID). Built once.
const PdfOperatorTable& pdfOperatorTable();

void addStateOperators(PdfOperatorTable& table);
void addPathOperators(PdfOperatorTable& table);
void addColorOperators(PdfOperatorTable& table);
void addTextOperators(PdfOperatorTable& table);
void addXObjectOperators(PdfOperatorTable& table);

// The reason an operator that checks its operands gives up; the operator's boundary logs it
// (debug level) and the scan goes on.
struct PdfOperatorFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value, or a PdfOperatorFailure with `reason`.
template <class T> T required(std::optional<T> value, const char* reason) {
    if (!value)
        throw PdfOperatorFailure(reason);
    return std::move(*value);
}

// Runs `body`; a PdfOperatorFailure is logged as `logFormat` (with %1 for the reason).
template <class Body> void runChecked(const char* logFormat, Body body);

} // namespace pw

template <class Body> void pw::runChecked(const char* logFormat, Body body) {
    try {
        body();
    } catch (const PdfOperatorFailure& failure) {
        pf::logDebug(QString::fromLatin1(logFormat).arg(QString::fromUtf8(failure.what())));
    }
}
