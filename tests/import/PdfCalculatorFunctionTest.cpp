// PostScript calculator functions: every operator of the subset, tint transforms as producers
// write them, and hostile programs, which fail with a reason and never hang or overflow.
#include "import/pdfresources/PdfCalculatorFunction.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pw::PdfCalculatorFunction;

// One row of the operator table. Rows are filled by position, so a row that changes domainEnd must
// also spell out the output count before it, and one that changes rangeEnd must give both.
struct Case {
    const char* program;
    std::vector<double> inputs;
    std::vector<double> expected;
    // Sets how many range pairs are passed to compile, so a row expecting two or three values has
    // to state it; the default fits a single result.
    size_t outputs = 1;
    // Wide enough that the inputs reach the program unchanged, except in the row that sets it to
    // 1: there 5 is clipped to 1, and 2 mul gives 2 instead of 10.
    double domainEnd = 100; // each input's domain is [-domainEnd, domainEnd]
    // Must stay above the largest expected result, 1024 from the exp row. The last row narrows it
    // to 5, so 0.5 - 10 = -9.5 comes out as -5.
    double rangeEnd = 2000; // each output's range is [-rangeEnd, rangeEnd]
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

// Inputs are already on the stack when a program starts, so rows that bring their own operands pop
// the input first. Comparisons go through ifelse because a boolean left on the stack is not
// accepted as a result.
TEST(PdfCalculatorFunction, EvaluatesEveryOperatorOfTheSubset) {
    // Several rows pin down a rounding or sign rule: idiv and truncate cut towards zero, mod takes
    // the sign of the dividend (-7 mod 2 is -1), and round sends halves upwards, so 2.5 gives 3
    // but -2.5 gives -2. Angles are in degrees, and atan answers with a positive angle, 270 for -1
    // over 0. For bitshift, 1 shifted left by 4 is 16 and 64 shifted right by 3 is 8, together 24.
    const Case cases[] = {
        // arithmetic
        {"{ 2 add }", {0.5}, {2.5}},
        {"{ 3 sub }", {0.5}, {-2.5}},
        {"{ 4 mul }", {0.5}, {2}},
        {"{ 4 div }", {0.5}, {0.125}},
        {"{ pop 7 2 idiv }", {0}, {3}},
        {"{ pop -7 2 mod }", {0}, {-1}},
        {"{ neg }", {0.5}, {-0.5}},
        {"{ pop -3 abs }", {0}, {3}},
        {"{ sqrt }", {0.25}, {0.5}},
        {"{ pop 2 10 exp }", {0}, {1024}},
        {"{ pop 100 log }", {0}, {2}},
        {"{ pop 1 ln }", {0}, {0}},
        {"{ pop 90 sin }", {0}, {1}},
        {"{ pop 180 cos }", {0}, {-1}},
        {"{ pop -1 0 atan }", {0}, {270}},
        {"{ pop 2.5 round }", {0}, {3}},
        {"{ pop -2.5 round }", {0}, {-2}},
        {"{ pop -2.5 floor }", {0}, {-3}},
        {"{ pop -2.5 ceiling }", {0}, {-2}},
        {"{ pop -2.7 truncate }", {0}, {-2}},
        {"{ pop 3.9 cvi }", {0}, {3}},
        {"{ pop 3 cvr 2 div }", {0}, {1.5}},
        // relational, boolean and bitwise, read through ifelse
        {"{ 0.5 gt { 1 } { 0 } ifelse }", {0.7}, {1}},
        {"{ 0.5 ge { 1 } { 0 } ifelse }", {0.5}, {1}},
        {"{ 0.5 lt { 1 } { 0 } ifelse }", {0.5}, {0}},
        {"{ 0.5 le { 1 } { 0 } ifelse }", {0.5}, {1}},
        {"{ 0.5 eq { 1 } { 0 } ifelse }", {0.5}, {1}},
        {"{ 0.5 ne { 1 } { 0 } ifelse }", {0.5}, {0}},
        {"{ pop true false or true and { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop true true xor not { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop 12 10 and 12 10 or add 12 10 xor add }", {0}, {8 + 14 + 6}},
        {"{ pop 5 not }", {0}, {-6}},
        {"{ pop 1 4 bitshift 64 -3 bitshift add }", {0}, {24}},
        {"{ pop true { 0.25 } if }", {0}, {0.25}},
        {"{ pop false { 0.25 } if 0.75 }", {0}, {0.75}},
        // stack
        {"{ dup add }", {0.25}, {0.5}},
        {"{ 1 exch sub }", {0.25}, {0.75}},
        {"{ 2 copy add add }", {0.25, 0.5}, {0.25, 1.25}, 2},
        {"{ 1 index sub }", {0.25, 0.75}, {0.25, 0.5}, 2},
        {"{ 3 1 roll }", {0.1, 0.2, 0.3}, {0.3, 0.1, 0.2}, 3},
        {"{ 3 -1 roll }", {0.1, 0.2, 0.3}, {0.2, 0.3, 0.1}, 3},
        // nested conditionals, comments
        {"{ % a comment\n dup 0.5 gt { 0.8 gt { 3 } { 2 } ifelse } { pop 1 } ifelse }", {0.6}, {2}},
        // the domain clips the input, the range the output
        {"{ 2 mul }", {5}, {2}, 1, 1},
        {"{ 10 sub }", {0.5}, {-5}, 1, 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QString error;
        std::vector<double> domain, range;
        // One pair per input: the length of the domain tells compile how many inputs the function
        // takes.
        for (size_t i = 0; i < c.inputs.size(); ++i)
            domain.insert(domain.end(), {-c.domainEnd, c.domainEnd});
        for (size_t i = 0; i < c.outputs; ++i)
            range.insert(range.end(), {-c.rangeEnd, c.rangeEnd});
        const auto function =
            pwtest::valueOrNone(PdfCalculatorFunction::compile(c.program, domain, range), &error);
        // The function is dereferenced below, so a failed compile has to end the test here; the
        // rows after it are then not run.
        ASSERT_TRUE(function) << error.toStdString();
        const auto outputs = pwtest::valueOrNone(function->evaluate(c.inputs), &error);
        ASSERT_TRUE(outputs) << error.toStdString();
        // Checked before the loop, which indexes the outputs by the expected count.
        ASSERT_EQ(outputs->size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR((*outputs)[i], c.expected[i], 1e-9) << i;
    }
}

// The tint transform ghostscript writes for the Tk logo's orange: one tint into CMYK.
TEST(PdfCalculatorFunction, TintTransformIntoCmyk) {
    // Each step leaves one ink below the tint and keeps the tint on top for the next. With 0.4 the
    // stack grows from 0.4 to 0 0.4, then 0 0.316 0.4, then 0 0.316 0.364 0.4, and the last 0 mul
    // turns the tint itself into black. The results are therefore in C, M, Y, K order, one for
    // each of the four range pairs.
    const auto function = PdfCalculatorFunction::compile(
        "{dup 0 mul exch dup 0.79 mul exch dup 0.91 mul exch 0 mul }", {0, 1},
        {0, 1, 0, 1, 0, 1, 0, 1});
    ASSERT_TRUE(function);
    for (const auto& [tint, cmyk] :
         std::vector<std::pair<double, std::vector<double>>>{{1.0, {0, 0.79, 0.91, 0}},
                                                             {0.4, {0, 0.316, 0.364, 0}},
                                                             {0.0, {0, 0, 0, 0}}}) {
        const auto outputs = function->evaluate(std::vector<double>{tint});
        ASSERT_TRUE(outputs);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR((*outputs)[i], cmyk[i], 1e-9) << tint << " " << i;
    }
}

// Programs a hostile file may hold: each is refused when read or fails when run, with a
// reason, within the bounds.
TEST(PdfCalculatorFunction, HostileProgramsFailWithAReason) {
    // Rows that compile are run with the input 0.5, and their failures depend on it: neg 1 sub
    // gives -1.5 for ln, and cvi makes an integer so that idiv reaches its zero divisor instead of
    // failing on the type. In the second row nine dups make ten values and each 10 copy adds ten
    // more, heading for 210. The row of 9000 "1 pop" pairs never holds more than two values, so
    // only its length can stop it.
    const struct {
        std::string program;
        // Tells which stage must fail: true means compile accepts the program and evaluate refuses
        // it, false means compile refuses it.
        bool compiles;
        const char* reason; // part of the message
    } cases[] = {
        {"{ " + repeated("dup ", 200) + "}", true, "stack overflow"},
        {"{ " + repeated("dup ", 9) + repeated("10 copy ", 20) + "}", true, "stack overflow"},
        {"{ pop pop }", true, "stack underflow"},
        {"{ 0 div }", true, "division by zero"},
        {"{ cvi 0 idiv }", true, "division by zero"},
        {"{ cvi 0 mod }", true, "division by zero"},
        {"{ neg 1 sub ln }", true, "logarithm"},
        {"{ 1 add neg sqrt }", true, "square root"},
        {"{ pop 0 0 atan }", true, "atan"},
        {"{ pop 1e300 1e300 mul 1e300 mul }", true, "no number"},
        {"{ pop 1e300 cvi }", true, "out of range"},
        {"{ 0.5 idiv }", true, "integer"},
        {"{ true add }", true, "number"},
        {"{ 1 { 2 } if }", true, "boolean"},
        {"{ pop }", true, "too few results"},
        {"{ pop true }", true, "no number"},
        {"{ 5 index }", true, "index past"},
        {"{ 9 1 roll }", true, "roll"},
        {"{ dup repeat }", false, "unknown operator repeat"},
        {"{ { dup } loop }", false, "without if"},
        {"{ /name exch def }", false, "unknown operator"},
        {"{ 1 add ", false, "not closed"},
        {"1 add }", false, "does not start"},
        {"{ 1 add } 2", false, "after the program"},
        {"{ { 1 } { 2 } if }", false, "without ifelse"},
        {repeated("{ true ", 100) + repeated("} if ", 100), false, "nest too deeply"},
        {"{ " + repeated("1 pop ", 9000) + "}", false, "too long"},
        {"{ " + std::string(70 * 1024, ' ') + "}", false, "too long"},
    };
    for (const auto& c : cases) {
        // Cut short because some programs run to tens of thousands of characters.
        SCOPED_TRACE(c.program.substr(0, 60));
        QString error;
        const auto function =
            pwtest::valueOrNone(PdfCalculatorFunction::compile(c.program, {0, 1}, {0, 1}), &error);
        ASSERT_EQ(bool(function), c.compiles) << error.toStdString();
        if (function) {
            // Writes into the same error string as the compile, so the check of the reason below
            // serves both stages.
            EXPECT_FALSE(pwtest::valueOrNone(function->evaluate(std::vector<double>{0.5}), &error));
        }
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

// The program stays the same in each call, so the last one, which compiles, shows that the
// refusals come from the intervals and not from the empty braces.
TEST(PdfCalculatorFunction, RefusesDomainsAndRangesThatAreNoIntervals) {
    EXPECT_FALSE(PdfCalculatorFunction::compile("{ }", {}, {0, 1}));
    // An odd count leaves a lower end without its upper end.
    EXPECT_FALSE(PdfCalculatorFunction::compile("{ }", {0, 1, 2}, {0, 1}));
    EXPECT_FALSE(PdfCalculatorFunction::compile("{ }", {1, 0}, {0, 1}));
    EXPECT_FALSE(PdfCalculatorFunction::compile("{ }", {0, 1}, {}));
    // 66 numbers are 33 complete pairs, none with its ends reversed.
    EXPECT_FALSE(PdfCalculatorFunction::compile("{ }", std::vector<double>(66, 0.0), {0, 1}));
    EXPECT_TRUE(PdfCalculatorFunction::compile("{ }", {0, 1}, {0, 1}));
}
