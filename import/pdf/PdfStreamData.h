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

    // The stream's data with every lossless filter qpdf decodes (Flate and LZW with their
    // predictors, ASCII85, ASCIIHex, RunLength, in any chain) undone, at most `maxBytes` of
    // them; image codecs (DCT, JPX, CCITT, JBIG2) are left to their readers. Decoding stops at the budget, so a stream
    // that inflates without end is never inflated whole; a damaged stream gives what came out
    // before the fault. qpdf's warnings are not written anywhere.
    static PdfStreamData decoded(QPDFObjectHandle stream, int64_t maxBytes);
};

} // namespace pw
