// PostScript calculator functions: a tokenizer and compiler of the operator subset into a flat
// program with forward jumps for `if` and `ifelse`, and the bounded interpreter that runs it.
#include "import/pdfresources/PdfCalculatorFunction.h"

#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfShadingFunction.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace pw {

// Compiles the text of a PostScript calculator function into a flat list of instructions and runs
// that list on a stack of limited size. The compiler takes words from the tokenizer and lays out
// nested procedures as relative forward jumps. An evaluation clamps the inputs to the domain,
// pushes them on a new stack, lets the machine run the code over it and clamps the topmost values
// to the range as results. The compiler keeps the first reason it fails for and the machine throws
// its reason; both reach the caller as a failure.
enum class PdfCalculatorFunction::Op : unsigned char {
    PushInt, PushReal, PushBool, JumpIfFalse, Jump,
    Abs, Add, Atan, Ceiling, Cos, Cvi, Cvr, Div, Exp, Floor, Idiv, Ln, Log, Mod, Mul, Neg, Round,
    Sin, Sqrt, Sub, Truncate,
    And, Bitshift, Eq, Ge, Gt, Le, Lt, Ne, Not, Or, Xor,
    Copy, Dup, Exch, Index, Pop, Roll,
};

namespace {

using Op = PdfCalculatorFunction::Op;
using Instruction = PdfCalculatorFunction::Instruction;

// The keys are views of string literals, so they stay valid as long as the table does.
const std::unordered_map<std::string_view, Op>& operatorsByName() {
    static const std::unordered_map<std::string_view, Op> table = {
        {"abs", Op::Abs},       {"add", Op::Add},         {"atan", Op::Atan},
        {"ceiling", Op::Ceiling}, {"cos", Op::Cos},       {"cvi", Op::Cvi},
        {"cvr", Op::Cvr},       {"div", Op::Div},         {"exp", Op::Exp},
        {"floor", Op::Floor},   {"idiv", Op::Idiv},       {"ln", Op::Ln},
        {"log", Op::Log},       {"mod", Op::Mod},         {"mul", Op::Mul},
        {"neg", Op::Neg},       {"round", Op::Round},     {"sin", Op::Sin},
        {"sqrt", Op::Sqrt},     {"sub", Op::Sub},         {"truncate", Op::Truncate},
        {"and", Op::And},       {"bitshift", Op::Bitshift}, {"eq", Op::Eq},
        {"ge", Op::Ge},         {"gt", Op::Gt},           {"le", Op::Le},
        {"lt", Op::Lt},         {"ne", Op::Ne},           {"not", Op::Not},
        {"or", Op::Or},         {"xor", Op::Xor},         {"copy", Op::Copy},
        {"dup", Op::Dup},       {"exch", Op::Exch},       {"index", Op::Index},
        {"pop", Op::Pop},       {"roll", Op::Roll},
    };
    return table;
}

// A delimiter ends a word without any white space: "2{" is read as "2" and "{". NUL is tested
// apart because the view built from the literal stops before its terminator.
bool isDelimiter(char c) {
    return std::string_view(" \t\r\n\f\v{}()<>[]/%").find(c) != std::string_view::npos ||
           c == '\0';
}

// The program's words: braces, numbers and operator names; comments are skipped.
class Tokens {
public:
    // Holds a reference, and the words returned are views into the same text, so the text must
    // outlive both.
    explicit Tokens(const std::string& text) : _text(text) {}

    // The next word; empty at the end.
    std::string_view next() {
        while (_at < _text.size()) {
            const char c = _text[_at];
            // The skip stops at the line end, which the white-space branch then consumes; the loop
            // goes on because another comment may follow.
            if (c == '%') {
                while (_at < _text.size() && _text[_at] != '\n' && _text[_at] != '\r')
                    ++_at;
            } else if (std::string_view(" \t\r\n\f\v", 6).find(c) != std::string_view::npos ||
                       c == '\0') {
                ++_at;
            } else {
                break;
            }
        }
        if (_at >= _text.size())
            return {};
        const size_t start = _at;
        // Each delimiter is a word of one character. Without this case a "(" or "]" would give an
        // empty word, which callers take for the end of the text; this way the compiler refuses it
        // as an unknown operator.
        if (_text[_at] == '{' || _text[_at] == '}' || isDelimiter(_text[_at])) {
            ++_at;
        } else {
            while (_at < _text.size() && !isDelimiter(_text[_at]))
                ++_at;
        }
        return std::string_view(_text).substr(start, _at - start);
    }

private:
    const std::string& _text;
    size_t _at = 0;
};

// Tries an integer first, then a real, and each must use up the whole word: "3" becomes PushInt,
// while "3.0", "1e3" and integers too large for long long become PushReal.
std::optional<Instruction> numberInstruction(std::string_view word) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars does not accept a leading plus sign.
    if (first != last && *first == '+')
        ++first;
    long long integer = 0;
    if (auto [end, problem] = std::from_chars(first, last, integer);
        problem == std::errc() && end == last)
        return Instruction{Op::PushInt, integer};
    double real = 0;
    // std::from_chars also reads "inf" and "nan", which the finite check turns away.
    if (auto [end, problem] = std::from_chars(first, last, real);
        problem == std::errc() && end == last && std::isfinite(real))
        return Instruction{Op::PushReal, real};
    return std::nullopt;
}

// A recursive descent over the words: block() calls conditional() at each inner brace, and that
// calls block() again one level deeper. An object compiles one program, since the words are used
// up on the way.
class Compiler {
public:
    explicit Compiler(const std::string& text) : _tokens(text) {}

    std::optional<std::vector<Instruction>> program() {
        std::vector<Instruction> code;
        if (_tokens.next() != "{")
            return fail("the program does not start with {");
        if (!block(code, 0))
            return std::nullopt;
        // Only an empty word, the end of the text, may follow the closing brace.
        if (!_tokens.next().empty())
            return fail("text after the program's closing }");
        return code;
    }

    // Has a meaning only after program() returned nothing.
    std::string error;

private:
    // Returns nullopt so that program() can fail in one statement; the functions returning bool
    // ignore the value and return false themselves.
    std::nullopt_t fail(std::string reason) {
        if (error.empty())
            error = std::move(reason);
        return std::nullopt;
    }

    // The count runs over the whole program, nested procedures included, not over the vector
    // given. An instruction is counted when it is first appended; copying a finished procedure
    // into the code around it does not count it again.
    bool append(std::vector<Instruction>& code, Instruction instruction) {
        if (++_instructions > PdfCalculatorFunction::MaxInstructions) {
            fail("the program is too long");
            return false;
        }
        code.push_back(std::move(instruction));
        return true;
    }

    // The words up to the `}` that closes a block whose `{` was read.
    bool block(std::vector<Instruction>& code, int depth) {
        // Bounds the recursion, and so the native stack, for a program made of many opening
        // braces. The outermost block has depth 0.
        if (depth > PdfCalculatorFunction::MaxNesting) {
            fail("procedures nest too deeply");
            return false;
        }
        for (;;) {
            const std::string_view word = _tokens.next();
            if (word.empty()) {
                fail("a { is not closed");
                return false;
            }
            if (word == "}")
                return true;
            if (word == "{") {
                if (!conditional(code, depth))
                    return false;
                continue;
            }
            std::optional<Instruction> instruction;
            // Operators get an operand of 0 that the machine does not read.
            if (word == "true" || word == "false")
                instruction = Instruction{Op::PushBool, word == "true"};
            else if (const auto found = operatorsByName().find(word);
                     found != operatorsByName().end())
                instruction = Instruction{found->second, 0LL};
            else
                instruction = numberInstruction(word);
            // "if" and "ifelse" are not in the table, so either one ends here when no procedure
            // stands before it. Only the first 40 bytes of the word go into the message.
            if (!instruction) {
                fail("unknown operator " + std::string(word.substr(0, 40)));
                return false;
            }
            if (!append(code, *instruction))
                return false;
        }
    }

    // `{ a } if` or `{ a } { b } ifelse`, the first `{` read: a conditional jump over a (and
    // a jump from a's end over b).
    bool conditional(std::vector<Instruction>& code, int depth) {
        // The procedures are compiled into vectors of their own because the jump in front of each
        // needs its length first.
        std::vector<Instruction> whenTrue;
        if (!block(whenTrue, depth + 1))
            return false;
        std::string_view word = _tokens.next();
        std::vector<Instruction> whenFalse;
        const bool hasElse = word == "{";
        if (hasElse) {
            if (!block(whenFalse, depth + 1))
                return false;
            word = _tokens.next();
        }
        if (word != (hasElse ? "ifelse" : "if")) {
            fail(hasElse ? "two procedures without ifelse" : "a procedure without if");
            return false;
        }
        // The jump distance is the number of instructions to skip, one more with an else part, to
        // pass the Jump as well. "{ 1 } { 2 } ifelse" becomes JumpIfFalse 2, PushInt 1, Jump 1,
        // PushInt 2. As distances are relative, the finished code can be copied into an outer
        // procedure unchanged.
        if (!append(code, {Op::JumpIfFalse, size_t(whenTrue.size() + (hasElse ? 1 : 0))}))
            return false;
        code.insert(code.end(), whenTrue.begin(), whenTrue.end());
        if (hasElse) {
            if (!append(code, {Op::Jump, whenFalse.size()}))
                return false;
            code.insert(code.end(), whenFalse.begin(), whenFalse.end());
        }
        return true;
    }

    Tokens _tokens;
    size_t _instructions = 0;
};

// A value on the interpreter's stack.
struct Value {
    // The type says which of the three members below counts; the factories leave the other two at
    // zero or false.
    enum class Type : unsigned char { Int, Real, Bool } type = Type::Int;
    long long integer = 0;
    double real = 0;
    bool boolean = false;

    static Value ofInt(long long v) { return {Type::Int, v, 0, false}; }
    static Value ofReal(double v) { return {Type::Real, 0, v, false}; }
    static Value ofBool(bool v) { return {Type::Bool, 0, 0, v}; }
    bool isNumber() const { return type != Type::Bool; }
    // Meant for numbers only, so callers check isNumber() first. Integers beyond 2^53 may be
    // rounded.
    double number() const { return type == Type::Int ? double(integer) : real; }
};

// The failure of a run, with its reason.
struct RunError {
    const char* reason;
};

// Works on the caller's stack, which evaluate() fills beforehand and reads afterwards. An error
// may leave operands already popped, so the stack is of no use after a RunError.
class Machine {
public:
    explicit Machine(std::vector<Value>& stack) : _stack(stack) {}

    // The size is checked before the value goes on, so the stack does not grow past MaxStack here.
    void push(Value value) {
        if (_stack.size() >= PdfCalculatorFunction::MaxStack)
            throw RunError{"stack overflow"};
        _stack.push_back(value);
    }
    Value pop() {
        if (_stack.empty())
            throw RunError{"stack underflow"};
        const Value value = _stack.back();
        _stack.pop_back();
        return value;
    }
    Value popNumber() {
        const Value value = pop();
        if (!value.isNumber())
            throw RunError{"a number was expected"};
        return value;
    }
    // Takes the integer type only: a real 2.0 is refused, and the program has to apply cvi to it
    // first.
    long long popInt() {
        const Value value = pop();
        if (value.type != Value::Type::Int)
            throw RunError{"an integer was expected"};
        return value.integer;
    }
    bool popBool() {
        const Value value = pop();
        if (value.type != Value::Type::Bool)
            throw RunError{"a boolean was expected"};
        return value.boolean;
    }
    // Computed reals pass through here, so an overflow such as 1e308 times 10, or a NaN, ends the
    // run instead of spreading into later results.
    void pushReal(double value) {
        if (!std::isfinite(value))
            throw RunError{"the result is no number"};
        push(Value::ofReal(value));
    }

    void run(const std::vector<Instruction>& code);

private:
    void arithmetic(Op op);
    void rounding(Op op);
    void logical(Op op);
    void comparison(Op op);
    void stackOperation(Op op);

    std::vector<Value>& _stack;
};

// PostScript angles are in degrees, while the C++ functions work in radians.
double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// add, sub and mul keep integers while the result fits.
void integerOrReal(Machine& machine, Op op, const Value& a, const Value& b) {
    // Two integers give an integer. If the result does not fit, control falls through to the real
    // calculation below, which also serves mixed operands.
    if (a.type == Value::Type::Int && b.type == Value::Type::Int) {
        long long result = 0;
        const bool overflow = op == Op::Add   ? __builtin_add_overflow(a.integer, b.integer, &result)
                              : op == Op::Sub ? __builtin_sub_overflow(a.integer, b.integer, &result)
                                              : __builtin_mul_overflow(a.integer, b.integer, &result);
        if (!overflow) {
            machine.push(Value::ofInt(result));
            return;
        }
    }
    const double x = a.number(), y = b.number();
    machine.pushReal(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
}

void Machine::arithmetic(Op op) {
    switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
        // The second operand lies on top, so it is popped first: "3 4 sub" has b = 4 and a = 3 and
        // gives -1. The other operators with two operands pop in the same order.
        const Value b = popNumber(), a = popNumber();
        integerOrReal(*this, op, a, b);
        return;
    }
    // The quotient is a real even for two integers: "4 2 div" gives 2.0, which idiv would then
    // refuse.
    case Op::Div: {
        const double b = popNumber().number(), a = popNumber().number();
        if (b == 0)
            throw RunError{"division by zero"};
        pushReal(a / b);
        return;
    }
    case Op::Idiv:
    case Op::Mod: {
        const long long b = popInt(), a = popInt();
        if (b == 0)
            throw RunError{"division by zero"};
        // The quotient 2^63 does not fit in long long, and C++ leaves both / and % undefined for
        // this pair.
        if (a == LLONG_MIN && b == -1)
            throw RunError{"the result is out of range"};
        // C++ truncates towards zero and the remainder takes the sign of the dividend: "-5 3 idiv"
        // gives -1 and "-5 3 mod" gives -2.
        push(Value::ofInt(op == Op::Idiv ? a / b : a % b));
        return;
    }
    case Op::Abs:
    case Op::Neg: {
        const Value a = popNumber();
        // The smallest integer has no positive counterpart in long long, so it goes on as a real.
        if (a.type == Value::Type::Int && a.integer != LLONG_MIN)
            push(Value::ofInt(op == Op::Abs ? std::llabs(a.integer) : -a.integer));
        else
            pushReal(op == Op::Abs ? std::fabs(a.number()) : -a.number());
        return;
    }
    case Op::Sqrt: {
        const double a = popNumber().number();
        if (a < 0)
            throw RunError{"square root of a negative number"};
        pushReal(std::sqrt(a));
        return;
    }
    case Op::Ln:
    case Op::Log: {
        const double a = popNumber().number();
        if (a <= 0)
            throw RunError{"logarithm of a number not above zero"};
        pushReal(op == Op::Ln ? std::log(a) : std::log10(a));
        return;
    }
    case Op::Exp: {
        // The exponent is on top: "2 3 exp" gives 8. A negative base with a fractional exponent
        // makes std::pow return NaN, which pushReal() turns into an error.
        const double exponent = popNumber().number(), base = popNumber().number();
        pushReal(std::pow(base, exponent));
        return;
    }
    case Op::Sin:
    case Op::Cos: {
        const double a = radians(popNumber().number());
        pushReal(op == Op::Sin ? std::sin(a) : std::cos(a));
        return;
    }
    case Op::Atan: {
        const double den = popNumber().number(), num = popNumber().number();
        if (num == 0 && den == 0)
            throw RunError{"atan of 0 over 0"};
        // std::atan2 answers between -180 and 180 degrees and the negative half is moved up by a
        // full turn: "-1 0 atan" gives -90, then 270.
        double angle = degrees(std::atan2(num, den));
        if (angle < 0)
            angle += 360;
        pushReal(angle);
        return;
    }
    default:
        rounding(op);
    }
}

void Machine::rounding(Op op) {
    // The operand is popped before the operator is looked at, since each operator handled here
    // takes exactly one number.
    const Value a = popNumber();
    // cvr comes before the integer shortcut because it is the one operator here that changes an
    // integer, 3 into 3.0.
    if (op == Op::Cvr) {
        pushReal(a.number());
        return;
    }
    // An integer is already whole, so it stays as it is and keeps its type.
    if (a.type == Value::Type::Int) {
        push(a);
        return;
    }
    const double x = a.real;
    if (op == Op::Cvi) {
        const double whole = std::trunc(x);
        // The limits lie just inside the range of long long, about 9.22e18, as converting a larger
        // real is undefined. The negated test would also refuse a NaN.
        if (!(whole >= -9.2e18 && whole <= 9.2e18))
            throw RunError{"cvi of a number out of range"};
        push(Value::ofInt((long long)whole));
        return;
    }
    // PostScript rounds halves up, towards positive infinity.
    pushReal(op == Op::Round     ? std::floor(x + 0.5)
             : op == Op::Floor   ? std::floor(x)
             : op == Op::Ceiling ? std::ceil(x)
                                 : std::trunc(x));
}

void Machine::logical(Op op) {
    // A boolean is inverted and an integer has its bits flipped: "5 not" gives -6.
    if (op == Op::Not) {
        const Value a = pop();
        if (a.type == Value::Type::Bool)
            push(Value::ofBool(!a.boolean));
        else if (a.type == Value::Type::Int)
            push(Value::ofInt(~a.integer));
        else
            throw RunError{"not of a real number"};
        return;
    }
    if (op == Op::Bitshift) {
        const long long shift = popInt(), a = popInt();
        // Shifting unsigned bits makes a right shift fill with zeros instead of the sign: -1
        // shifted by -60 gives 15.
        const auto bits = static_cast<unsigned long long>(a);
        // C++ leaves shifts by 64 or more undefined, so they give 0 here. This also keeps -shift
        // below from overflowing.
        if (shift >= 64 || shift <= -64)
            push(Value::ofInt(0));
        else
            push(Value::ofInt(static_cast<long long>(shift >= 0 ? bits << shift
                                                                : bits >> -shift)));
        return;
    }
    const Value b = pop(), a = pop();
    // The operands must be of one kind; for booleans, xor is the same as being unequal.
    if (a.type == Value::Type::Bool && b.type == Value::Type::Bool) {
        push(Value::ofBool(op == Op::And  ? a.boolean && b.boolean
                           : op == Op::Or ? a.boolean || b.boolean
                                          : a.boolean != b.boolean));
    } else if (a.type == Value::Type::Int && b.type == Value::Type::Int) {
        push(Value::ofInt(op == Op::And  ? a.integer & b.integer
                          : op == Op::Or ? a.integer | b.integer
                                         : a.integer ^ b.integer));
    } else {
        throw RunError{"and, or and xor take two booleans or two integers"};
    }
}

void Machine::comparison(Op op) {
    const Value b = pop(), a = pop();
    // Equality accepts mixed types: 1 and 1.0 are equal because both are compared as doubles, and
    // a number never equals a boolean. The ordering operators below refuse booleans instead.
    if (op == Op::Eq || op == Op::Ne) {
        bool equal = false;
        if (a.isNumber() && b.isNumber())
            equal = a.number() == b.number();
        else if (a.type == Value::Type::Bool && b.type == Value::Type::Bool)
            equal = a.boolean == b.boolean;
        push(Value::ofBool(op == Op::Eq ? equal : !equal));
        return;
    }
    if (!a.isNumber() || !b.isNumber())
        throw RunError{"comparison of a boolean"};
    const double x = a.number(), y = b.number();
    push(Value::ofBool(op == Op::Ge ? x >= y : op == Op::Gt ? x > y : op == Op::Le ? x <= y : x < y));
}

void Machine::stackOperation(Op op) {
    switch (op) {
    case Op::Dup: {
        // Popping first reports an empty stack as an underflow.
        const Value a = pop();
        push(a);
        push(a);
        return;
    }
    case Op::Exch: {
        const Value b = pop(), a = pop();
        push(b);
        push(a);
        return;
    }
    case Op::Pop:
        pop();
        return;
    case Op::Copy: {
        // The count itself is off the stack before it is compared with the size, so only the
        // values beneath it are considered.
        const long long n = popInt();
        if (n < 0 || size_t(n) > _stack.size())
            throw RunError{"copy of more values than the stack holds"};
        // Tested for all n values at once, as the loop below adds them without push().
        if (_stack.size() + size_t(n) > PdfCalculatorFunction::MaxStack)
            throw RunError{"stack overflow"};
        // The start is kept as an index, which stays right while the stack grows: with 1 2 on it,
        // "2 copy" leaves 1 2 1 2.
        const size_t from = _stack.size() - size_t(n);
        for (size_t i = 0; i < size_t(n); ++i)
            _stack.push_back(_stack[from + i]);
        return;
    }
    case Op::Index: {
        const long long n = popInt();
        // Index 0 is the top, hence the >=: with 7 8 9 on the stack, "2 index" pushes 7.
        if (n < 0 || size_t(n) >= _stack.size())
            throw RunError{"index past the stack"};
        push(_stack[_stack.size() - 1 - size_t(n)]);
        return;
    }
    case Op::Roll: {
        const long long j = popInt(), n = popInt();
        if (n < 0 || size_t(n) > _stack.size())
            throw RunError{"roll of more values than the stack holds"};
        // A roll of no values changes nothing, and the remainder by n below would divide by zero.
        if (n == 0)
            return;
        // Brings j into 0 to n - 1, negative j included. With 1 2 3 on the stack, "3 1 roll" has
        // shift 1 and leaves 3 1 2; "3 -1 roll" has shift (-1 + 3) % 3 = 2 and leaves 2 3 1.
        const long long shift = ((j % n) + n) % n;
        const auto first = _stack.end() - ptrdiff_t(n);
        std::rotate(first, _stack.end() - ptrdiff_t(shift), _stack.end());
        return;
    }
    default:
        return;
    }
}

// std::get requires the operand type the compiler stored with each operator: long long, double or
// bool for the pushes and size_t for the jumps. A mismatch throws an exception that evaluate()
// does not catch.
void Machine::run(const std::vector<Instruction>& code) {
    size_t steps = 0;
    for (size_t at = 0; at < code.size(); ++at) {
        if (++steps > PdfCalculatorFunction::MaxSteps)
            throw RunError{"the program runs too long"};
        const Instruction& instruction = code[at];
        switch (instruction.op) {
        case Op::PushInt:
            push(Value::ofInt(std::get<long long>(instruction.operand)));
            break;
        case Op::PushReal:
            push(Value::ofReal(std::get<double>(instruction.operand)));
            break;
        case Op::PushBool:
            push(Value::ofBool(std::get<bool>(instruction.operand)));
            break;
        case Op::JumpIfFalse:
            // The loop's own increment follows, so a distance of 0 goes on with the next
            // instruction. A jump past the last instruction ends the run normally.
            if (!popBool())
                at += std::get<size_t>(instruction.operand);
            break;
        case Op::Jump:
            at += std::get<size_t>(instruction.operand);
            break;
        case Op::And: case Op::Or: case Op::Xor: case Op::Not: case Op::Bitshift:
            logical(instruction.op);
            break;
        case Op::Eq: case Op::Ne: case Op::Ge: case Op::Gt: case Op::Le: case Op::Lt:
            comparison(instruction.op);
            break;
        case Op::Copy: case Op::Dup: case Op::Exch: case Op::Index: case Op::Pop: case Op::Roll:
            stackOperation(instruction.op);
            break;
        // Whatever has no case above goes to arithmetic() and from there to rounding(), whose last
        // branch truncates. A new operator therefore needs a case of its own.
        default:
            arithmetic(instruction.op);
        }
    }
}

// Checks a list of low and high bounds. An empty list fails, and the negated comparison also
// refuses NaN; std::clamp in evaluate() depends on low not being above high.
bool validPairs(const std::vector<double>& values, size_t most) {
    if (values.empty() || values.size() % 2 != 0 || values.size() / 2 > most)
        return false;
    for (size_t i = 0; i < values.size(); i += 2)
        if (!(values[i] <= values[i + 1]))
            return false;
    return true;
}

pf::Failure failure(const std::string& reason) {
    return pf::Failure{QString::fromStdString(reason)};
}

} // namespace

pf::Result<PdfCalculatorFunction> PdfCalculatorFunction::compile(const std::string& program,
                                                                 std::vector<double> domain,
                                                                 std::vector<double> range) {
    if (!validPairs(domain, MaxInputs))
        return failure("the domain is no list of intervals");
    if (!validPairs(range, MaxOutputs))
        return failure("the range is no list of intervals");
    if (program.size() > MaxProgramBytes)
        return failure("the program is too long");
    Compiler compiler(program);
    std::optional<std::vector<Instruction>> code = compiler.program();
    if (!code)
        return failure(compiler.error);
    PdfCalculatorFunction function;
    function._code = std::move(*code);
    function._domain = std::move(domain);
    function._range = std::move(range);
    return function;
}

pf::Result<PdfCalculatorFunction> PdfCalculatorFunction::read(QPDFObjectHandle stream) {
    if (!stream.isStream())
        return failure("the function is no stream");
    QPDFObjectHandle dictionary = stream.getDict();
    // The limit passed is one byte above the longest program that compile() accepts.
    const PdfStreamData text = PdfStreamData::decoded(stream, int64_t(MaxProgramBytes) + 1);
    // A list that cannot be read becomes an empty one, which compile() then refuses with its own
    // reason.
    return compile(text.bytes,
                   finiteNumbers(dictionary.getKey("/Domain")).value_or(std::vector<double>{}),
                   finiteNumbers(dictionary.getKey("/Range")).value_or(std::vector<double>{}));
}

pf::Result<std::vector<double>>
PdfCalculatorFunction::evaluate(std::span<const double> inputs) const {
    // Each call has its own stack and leaves the function unchanged.
    std::vector<Value> stack;
    stack.reserve(MaxStack);
    for (size_t i = 0; i < this->inputs(); ++i) {
        const double low = _domain[2 * i], high = _domain[2 * i + 1];
        // An input that is missing or NaN takes the low bound, and inputs beyond the domain's
        // count are ignored. With the domain 0 to 1, an input of 1.5 becomes 1. Values go on as
        // reals, so a program needs cvi before it uses them as integers.
        const double given = i < inputs.size() && !std::isnan(inputs[i]) ? inputs[i] : low;
        stack.push_back(Value::ofReal(std::clamp(given, low, high)));
    }
    Machine machine(stack);
    try {
        machine.run(_code);
        if (stack.size() < outputs())
            throw RunError{"the program leaves too few results"};
        std::vector<double> results(outputs());
        // The results are the topmost values, the last output on top: with two outputs and 5 6 7
        // on the stack they are 6 and 7, and the 5 is ignored.
        const size_t first = stack.size() - outputs();
        for (size_t k = 0; k < outputs(); ++k) {
            const Value& value = stack[first + k];
            if (!value.isNumber() || !std::isfinite(value.number()))
                throw RunError{"a result is no number"};
            results[k] = std::clamp(value.number(), _range[2 * k], _range[2 * k + 1]);
        }
        return results;
    } catch (const RunError& failed) {
        return failure(failed.reason);
    }
}

} // namespace pw
