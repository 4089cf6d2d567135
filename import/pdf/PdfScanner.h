// PdfScanner: reads a content stream's operands and operators and calls an operator table.
#pragma once

#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfOperand.h"
#include "platform/graphics/LineStyles.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KVPDFDatabase;
class InputSource;
class QPDFTokenizer;

namespace pw {

class PdfOperatorTable;

// Operands gather on a stack until an operator comes; a known operator's callback pops what it
// needs, and the stack is then cleared whatever it left. Unknown operators are skipped with their
// operands; an inline image's entries are the operands of its `ID`, which finds its data in
// inlineImageData(). Damaged syntax never stops the scan: a bad
// token is skipped, an operator found inside an open array drops the array.
//
// Hostile content is bounded: an operator with more than MaxOperandElements operands (nested
// elements counted) or with arrays nested deeper than MaxNesting is skipped without keeping its
// operands, and the scan stops as soon as the page stops recording (PdfPageScan).
class PdfScanner {
public:
    static constexpr int MaxOperandElements = 100000;
    static constexpr int MaxNesting = 32;

    // `stream`, `table` and `info` must outlive the scanner.
    PdfScanner(const PdfContentStream& stream, const PdfOperatorTable& table, KVPDFDatabase& info);
    PdfScanner(const PdfScanner&) = delete;
    PdfScanner& operator=(const PdfScanner&) = delete;

    // Reads the stream to its end (or until the page stops recording). An exception of a
    // callback other than std::bad_alloc is logged at the debug level with the operator's name
    // and the scan goes on. False only when the stream could not be read at all.
    bool scan();

    const PdfContentStream& contentStream() const { return _stream; }
    KVPDFDatabase& info() { return _info; }
    int operandCount() const { return static_cast<int>(_operands.size()); }

    // Pops remove the top operand whatever its type (an ill-typed operand is gone too) and give
    // nothing when the stack is empty or the operand is not of the type asked for.
    std::optional<PdfOperand> popObject();
    // A number that is finite as a single-precision float.
    std::optional<float> popNumber();
    // A name's bytes, without the slash.
    std::optional<std::string> popName();
    std::optional<std::string> popString();
    std::optional<std::vector<PdfOperand>> popArray();

    // The data of the inline image whose `ID` is being called (its samples as written, up to
    // the EI that ends them); empty at any other operator.
    const std::string& inlineImageData() const { return _inlineImageData; }

    // A clip set by `W` or `W*` with its rule: PDF applies it once the next painting operator
    // has painted the path, so the painting is not clipped by it.
    void setPendingClip(pf::WindingRule rule) { _pendingClip = rule; }
    std::optional<pf::WindingRule> takePendingClip() { return std::exchange(_pendingClip, {}); }

private:
    struct Reader;
    void callOperator(const std::string& name);
    // Counts the inline image whose dictionary the operands hold as drawn.
    void countInlineImage();
    // Reads the data of the inline image whose ID was just read: samples without a filter by
    // their length, where an EI follows them; else up to the first EI that qpdf takes for the
    // image's end (binary data may hold the letters EI).
    void readInlineImageData(std::shared_ptr<InputSource> input, QPDFTokenizer& tokenizer);

    const PdfContentStream& _stream;
    const PdfOperatorTable& _table;
    KVPDFDatabase& _info;
    std::vector<PdfOperand> _operands;
    std::string _inlineImageData;
    std::optional<pf::WindingRule> _pendingClip;
};

// The operators a scanner understands, by name.
class PdfOperatorTable {
public:
    using Callback = void (*)(PdfScanner&, KVPDFDatabase&);

    // Registers (or replaces) the callback of an operator.
    void setCallback(const std::string& name, Callback callback);
    // The callback of an operator; nullptr for one the table does not know.
    Callback callbackFor(const std::string& name) const;
    int count() const { return static_cast<int>(_callbacks.size()); }

private:
    std::vector<std::pair<std::string, Callback>> _callbacks; // sorted by name
};

} // namespace pw
