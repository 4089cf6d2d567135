// The path string, the text form of both path classes: number formatting, scanner and reader.
#pragma once

#include "geometry/PathAccess.h"

#include <optional>
#include <string>
#include <string_view>

namespace pw {

// Appends the value as printf's "%lg" does in the C locale (six significant digits, the shorter of
// fixed and exponent notation, trailing zeros dropped), whatever the process locale.
void appendPathNumber(std::string& text, double value);

// The path string of either path class: "M x y ",
// "L x y ", "C x1 y1 x2 y2 x y ", "Z " per element, each coordinate rounded to a float first so
// that both classes write the same text for the same path. Other element types are skipped.
template <class Path> std::string writePathString(const Path& path) {
    using Access = PathAccess<Path>;
    std::string text;
    text.reserve(static_cast<size_t>(Access::count(path)) * 24);
    auto appendPoint = [&text](const typename Access::Point& p) {
        appendPathNumber(text, static_cast<float>(p.x));
        text += ' ';
        appendPathNumber(text, static_cast<float>(p.y));
        text += ' ';
    };
    for (int i = 0; i < Access::count(path); ++i) {
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            text += "M ";
            appendPoint(Access::point(path, i, 0));
            break;
        case KVLineToElement:
            text += "L ";
            appendPoint(Access::point(path, i, 0));
            break;
        case KVCurveToElement:
            text += "C ";
            for (int which = 0; which < 3; ++which)
                appendPoint(Access::point(path, i, which));
            break;
        case KVClosePathElement:
            text += "Z ";
            break;
        }
    }
    return text;
}

// Reads the tokens of a path string: command runs and numbers, each after any white space.
class PathStringScanner {
public:
    explicit PathStringScanner(std::string_view text) : _text(text) {}

    // True when nothing but white space is left.
    bool isAtEnd();
    // The longest run of the letters M, L, C and Z; empty when the next character is none of them.
    std::string_view scanCommand();
    // A number in the scanner syntax (optional sign, digits with an optional full stop, optional
    // exponent) read as a float: overflow gives an infinity, underflow zero. Nothing when the
    // next characters are no number; then nothing is consumed.
    std::optional<float> scanFloat();

private:
    void skipWhiteSpace();

    std::string_view _text;
    size_t _position = 0;
};

// Reads a path string into builder (moveToPoint, lineToPoint, curveToPoint(end, control 1,
// control 2), closePath taking float pairs through makePoint). Stops at the first malformed token
// and answers its message; everything appended before it stays. Answers nothing on success.
template <class Builder, class MakePoint>
std::optional<std::string_view> readPathString(std::string_view text, Builder& builder,
                                               MakePoint makePoint) {
    PathStringScanner scanner(text);
    float v[6];
    auto scanValues =
        [&scanner, &v](int count, const char* const* messages) -> std::optional<std::string_view> {
        for (int i = 0; i < count; ++i) {
            const std::optional<float> value = scanner.scanFloat();
            if (!value)
                return messages[i];
            v[i] = *value;
        }
        return std::nullopt;
    };
    static constexpr const char* moveMessages[] = {"Command M Invalid Value X",
                                                   "Command M Invalid Value Y"};
    static constexpr const char* lineMessages[] = {"Command L Invalid Value X",
                                                   "Command L Invalid Value Y"};
    static constexpr const char* curveMessages[] = {
        "Command C Invalid Value X",  "Command C Invalid Value Y",  "Command C Invalid Value X1",
        "Command C Invalid Value Y1", "Command C Invalid Value X2", "Command C Invalid Value Y2"};

    while (!scanner.isAtEnd()) {
        const std::string_view command = scanner.scanCommand();
        if (command.empty())
            return "Invalid Command";
        // A run of several letters (ZM, MM) names no command: it is consumed and skipped.
        if (command == "M") {
            if (auto error = scanValues(2, moveMessages))
                return error;
            builder.moveToPoint(makePoint(v[0], v[1]));
        } else if (command == "L") {
            if (auto error = scanValues(2, lineMessages))
                return error;
            builder.lineToPoint(makePoint(v[0], v[1]));
        } else if (command == "C") {
            if (auto error = scanValues(6, curveMessages))
                return error;
            builder.curveToPoint(makePoint(v[4], v[5]), makePoint(v[0], v[1]),
                                 makePoint(v[2], v[3]));
        } else if (command == "Z") {
            builder.closePath();
        }
    }
    return std::nullopt;
}

// Writes the log line of a path string that failed to read.
void logPathStringError(std::string_view message);

} // namespace pw
