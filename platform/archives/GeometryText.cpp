// Text forms of points, sizes and rectangles, written and read in the C locale.
#include "platform/archives/GeometryText.h"

#include <charconv>

namespace pf {

namespace {

// Turns points, sizes and rectangles into brace-and-comma text and parses it back. Writing builds
// each pair from two floats, and a rectangle nests two pairs. Reading runs a Scanner once from
// left to right, and succeeds only if the whole shape matches and nothing but blanks is left.
void appendFloat(std::string& text, float value) {
    // The shortest form of a float, such as -1.1754944e-38, fits well within 32 characters, so the
    // conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

std::string pairText(float a, float b) {
    std::string text = "{";
    appendFloat(text, a);
    text += ", ";
    appendFloat(text, b);
    text += '}';
    return text;
}

// A cursor over the text; every step fails (returns false) rather than reading past the end.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

    bool literal(char c) {
        skipSpaces();
        if (_p == _end || *_p != c)
            return false;
        ++_p;
        return true;
    }

    bool number(float& value) {
        // std::from_chars does not skip leading blanks itself. It also refuses a leading '+' and a
        // number beyond float range such as 1e60, and both make the read fail.
        skipSpaces();
        const auto result = std::from_chars(_p, _end, value);
        if (result.ec != std::errc{})
            return false;
        _p = result.ptr;
        return true;
    }

    bool pair(float& a, float& b) {
        // Stops at the first mismatch, so `a` may already be set when the pair fails; callers
        // discard their half-filled value then.
        return literal('{') && number(a) && literal(',') && number(b) && literal('}');
    }

    bool atEnd() {
        skipSpaces();
        return _p == _end;
    }

private:
    void skipSpaces() {
        while (_p != _end && (*_p == ' ' || *_p == '\t' || *_p == '\n'))
            ++_p;
    }

    const char* _p;
    const char* _end;
};

} // namespace

std::string stringFromPoint(Point point) {
    return pairText(point.x, point.y);
}

std::string stringFromSize(Size size) {
    return pairText(size.width, size.height);
}

std::string stringFromRect(Rect rect) {
    return "{" + stringFromPoint(rect.origin) + ", " + stringFromSize(rect.size) + "}";
}

std::optional<Point> pointFromString(std::string_view text) {
    Scanner scanner(text);
    Point point;
    if (!scanner.pair(point.x, point.y) || !scanner.atEnd())
        return std::nullopt;
    return point;
}

std::optional<Size> sizeFromString(std::string_view text) {
    Scanner scanner(text);
    Size size;
    if (!scanner.pair(size.width, size.height) || !scanner.atEnd())
        return std::nullopt;
    return size;
}

std::optional<Rect> rectFromString(std::string_view text) {
    Scanner scanner(text);
    Rect rect;
    // For "{{1, 2}, {3, 4}}" the outer brace is taken first, then {1, 2} as the origin, the comma,
    // {3, 4} as the size and the closing brace.
    if (!scanner.literal('{') || !scanner.pair(rect.origin.x, rect.origin.y) ||
        !scanner.literal(',') || !scanner.pair(rect.size.width, rect.size.height) ||
        !scanner.literal('}') || !scanner.atEnd())
        return std::nullopt;
    return rect;
}

} // namespace pf
