// PdfOperand: one operand of a content-stream operator, as the scanner read it.
#pragma once

#include <string>
#include <vector>

namespace pw {

// A number (integer or real, kept in double until an operator reads it as a float), a name
// (its bytes without the slash, #xx escapes undone), a string (its bytes, escapes undone), a
// boolean, null, an array, or a dictionary (its entries as alternating name keys and values).
struct PdfOperand {
    enum class Type { Null, Boolean, Number, Name, String, Array, Dictionary };

    Type type = Type::Null;
    double number = 0.0;
    bool boolean = false;
    std::string bytes;
    std::vector<PdfOperand> elements;

    static PdfOperand ofNumber(double value) {
        PdfOperand operand;
        operand.type = Type::Number;
        operand.number = value;
        return operand;
    }
    static PdfOperand ofBytes(Type type, std::string value) {
        PdfOperand operand;
        operand.type = type;
        operand.bytes = std::move(value);
        return operand;
    }
};

} // namespace pw
