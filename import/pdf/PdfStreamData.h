// PdfStreamData: a PDF stream's decoded bytes, read through qpdf within a byte budget.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>

namespace pw {

struct PdfStreamData {
    enum class Ending {
        Complete,   // every byte decoded
        OverBudget, // cut at the budget
        Damaged,    // qpdf could not decode past some point (or the object is not a stream)
    };
    std::string bytes;
    Ending ending = Ending::Complete;

    bool isComplete() const { return ending == Ending::Complete; }

    // The stream's data with its general-purpose filters (Flate, LZW, ASCII85, ASCIIHex,
    // RunLength) undone, at most `maxBytes` of them. Decoding stops at the budget, so a stream
    // that inflates without end is never inflated whole; a damaged stream gives what came out
    // before the fault. qpdf's warnings are not written anywhere.
    static PdfStreamData decoded(QPDFObjectHandle stream, int64_t maxBytes);
};

} // namespace pw
