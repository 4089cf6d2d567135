// PdfCalculatorFunction: a PostScript calculator function (PDF function type 4), compiled once
// into a flat program and run by a small interpreter bounded in steps and stack.
#pragma once

#include "platform/services/Result.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace pw {

class PdfCalculatorFunction {
public:
    // Bounds on what a file may ask for. Real tint transforms are a few dozen operators long.
    static constexpr size_t MaxProgramBytes = 64 * 1024;
    static constexpr size_t MaxInstructions = 16 * 1024;
    static constexpr int MaxNesting = 64;
    static constexpr size_t MaxStack = 100;
    static constexpr size_t MaxSteps = 100 * 1024;
    static constexpr size_t MaxInputs = 32;
    static constexpr size_t MaxOutputs = 32;

    // The program text ("{ ... }") with the domain (two numbers per input) and the range (two
    // per output); a failure saying why for a text that is no program of the calculator's
    // operators or that passes a bound.
    static pf::Result<PdfCalculatorFunction>
    compile(const std::string& program, std::vector<double> domain, std::vector<double> range);
    // The same from a function stream (/FunctionType 4 with /Domain and /Range).
    static pf::Result<PdfCalculatorFunction> read(QPDFObjectHandle stream);

    size_t inputs() const { return _domain.size() / 2; }
    size_t outputs() const { return _range.size() / 2; }

    // The outputs for the inputs (each clipped to the domain; missing ones count as its start),
    // clipped to the range; a failure saying why when the program fails (an operand missing or
    // of the wrong type, a division by zero, the stack or the steps exhausted, too few
    // results).
    pf::Result<std::vector<double>> evaluate(std::span<const double> inputs) const;

    // One step of the compiled program: a value to push, an operator, or a jump.
    enum class Op : unsigned char;
    struct Instruction {
        Op op;
        std::variant<long long, double, bool, size_t> operand; // value pushed, or jump target
    };

private:
    std::vector<Instruction> _code;
    std::vector<double> _domain;
    std::vector<double> _range;
};

} // namespace pw
