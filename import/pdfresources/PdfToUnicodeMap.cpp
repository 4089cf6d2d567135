// Reading a ToUnicode CMap's character and range sections.
#include "import/pdfresources/PdfToUnicodeMap.h"

#include <cctype>
#include <deque>
#include <optional>
#include <string>

namespace pw {

namespace {

// Longest source code: 4 bytes. Longest destination: 64 UTF-16 units (a ligature or a short
// word; PDF producers write one to three).
constexpr size_t MaxCodeDigits = 8;
constexpr size_t MaxDestinationDigits = 256;

// The tokens of CMap text that the sections use: hexadecimal strings, array brackets and
// keywords. Comments and other strings are skipped; each step moves forward, so reading is
// linear in the text's length.
class CMapTokens {
public:
    enum class Kind { End, Hex, OpenArray, CloseArray, Word };
    struct Token {
        Kind kind = Kind::End;
        std::string_view text; // the digits of a hexadecimal string, the word itself
        bool tooLong = false;  // a hexadecimal string of more than MaxDestinationDigits
    };

    explicit CMapTokens(std::string_view text) : _text(text) {}

    Token next() {
        skipSpaceAndComments();
        if (_at >= _text.size())
            return {};
        const char c = _text[_at];
        if (c == '<')
            return hexString();
        if (c == '[' || c == ']') {
            ++_at;
            return {c == '[' ? Kind::OpenArray : Kind::CloseArray, {}};
        }
        if (c == '(') {
            skipLiteralString();
            return next();
        }
        const size_t start = _at;
        while (_at < _text.size() && !isDelimiter(_text[_at]))
            ++_at;
        if (_at == start) // a lone delimiter such as '>' or '{'
            ++_at;
        return {Kind::Word, _text.substr(start, _at - start)};
    }

private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
    }
    static bool isDelimiter(char c) {
        return isSpace(c) || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' ||
               c == ')' || c == '/' || c == '{' || c == '}' || c == '%';
    }

    void skipSpaceAndComments() {
        while (_at < _text.size()) {
            if (isSpace(_text[_at])) {
                ++_at;
            } else if (_text[_at] == '%') {
                while (_at < _text.size() && _text[_at] != '\n' && _text[_at] != '\r')
                    ++_at;
            } else {
                return;
            }
        }
    }

    // Digits up to '>' (white space inside is allowed and dropped). A dictionary's "<<" is a
    // word to the sections, so it is passed over.
    Token hexString() {
        ++_at;
        if (_at < _text.size() && _text[_at] == '<') {
            ++_at;
            return {Kind::Word, "<<"};
        }
        const size_t start = _at;
        Token token{Kind::Hex, {}};
        size_t digits = 0;
        bool clean = true;
        while (_at < _text.size() && _text[_at] != '>') {
            const char c = _text[_at];
            if (std::isxdigit(static_cast<unsigned char>(c)))
                ++digits;
            else if (!isSpace(c))
                token.kind = Kind::Word; // not a hexadecimal string: no entry uses it
            else
                clean = false;
            ++_at;
        }
        const size_t end = _at;
        if (_at < _text.size())
            ++_at; // '>'
        token.tooLong = digits > MaxDestinationDigits;
        token.text = _text.substr(start, end - start);
        if (!clean && token.kind == Kind::Hex && !token.tooLong)
            token.text = compacted(token.text);
        return token;
    }

    // The digits without the white space between them, kept in this reader.
    std::string_view compacted(std::string_view digits) {
        std::string& kept = _compacted.emplace_back();
        for (const char c : digits)
            if (!isSpace(c))
                kept += c;
        return kept;
    }

    void skipLiteralString() {
        int depth = 0;
        for (; _at < _text.size(); ++_at) {
            const char c = _text[_at];
            if (c == '\\') {
                ++_at;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++_at;
                return;
            }
        }
    }

    std::string_view _text;
    size_t _at = 0;
    std::deque<std::string> _compacted; // a deque: views into it stay valid
};

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

// A source code: 1 to MaxCodeDigits digits, read as one number.
std::optional<uint32_t> codeOf(const CMapTokens::Token& token) {
    if (token.kind != CMapTokens::Kind::Hex || token.text.empty() ||
        token.text.size() > MaxCodeDigits)
        return std::nullopt;
    uint32_t code = 0;
    for (const char c : token.text)
        code = code << 4 | uint32_t(hexValue(c));
    return code;
}

// A destination: UTF-16BE units, four digits each (a short last unit is padded with zeros, as
// PDF pads an odd hexadecimal string). Nothing for an empty or overlong string.
std::optional<std::u16string> unitsOf(const CMapTokens::Token& token) {
    if (token.kind != CMapTokens::Kind::Hex || token.tooLong || token.text.empty())
        return std::nullopt;
    std::u16string units;
    for (size_t i = 0; i < token.text.size(); i += 4) {
        char16_t unit = 0;
        for (size_t j = 0; j < 4; ++j)
            unit = char16_t(unit << 4 |
                            (i + j < token.text.size() ? hexValue(token.text[i + j]) : 0));
        units += unit;
    }
    return units;
}

QString textOf(const std::u16string& units) {
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

class MapReader {
public:
    explicit MapReader(std::string_view text) : _tokens(text) {}

    PdfToUnicodeMap read() {
        for (CMapTokens::Token token = _tokens.next(); token.kind != CMapTokens::Kind::End;
             token = _tokens.next()) {
            if (isFull())
                break;
            if (token.kind != CMapTokens::Kind::Word)
                continue;
            if (token.text == "beginbfchar")
                readCharacters();
            else if (token.text == "beginbfrange")
                readRanges();
        }
        return std::move(_map);
    }

private:
    // Entries are counted as they are read, repeated codes too, so that ranges read over and
    // over cost no more than the bound.
    bool isFull() const { return _entriesRead >= MaxToUnicodeEntries; }

    // The first entry for a code wins.
    void enter(uint32_t code, const std::u16string& units) {
        if (isFull())
            return;
        ++_entriesRead;
        _map.try_emplace(code, textOf(units));
    }

    static bool endsSection(const CMapTokens::Token& token, std::string_view keyword) {
        return token.kind == CMapTokens::Kind::End ||
               (token.kind == CMapTokens::Kind::Word && token.text == keyword);
    }

    // Pairs up to "endbfchar"; a pair that is not two hexadecimal strings is passed over.
    void readCharacters() {
        for (;;) {
            const CMapTokens::Token source = _tokens.next();
            if (endsSection(source, "endbfchar"))
                return;
            const CMapTokens::Token destination = _tokens.next();
            if (endsSection(destination, "endbfchar"))
                return;
            const std::optional<uint32_t> code = codeOf(source);
            const std::optional<std::u16string> units = unitsOf(destination);
            if (code && units)
                enter(*code, *units);
        }
    }

    // Ranges up to "endbfrange".
    void readRanges() {
        for (;;) {
            const CMapTokens::Token low = _tokens.next();
            if (endsSection(low, "endbfrange"))
                return;
            const CMapTokens::Token high = _tokens.next();
            if (endsSection(high, "endbfrange"))
                return;
            const CMapTokens::Token first = _tokens.next();
            if (endsSection(first, "endbfrange"))
                return;
            const std::optional<uint32_t> lowCode = codeOf(low);
            const std::optional<uint32_t> highCode = codeOf(high);
            const bool valid = lowCode && highCode && *lowCode <= *highCode;
            if (first.kind == CMapTokens::Kind::OpenArray) {
                if (!readRangeArray(valid ? lowCode : std::nullopt, highCode.value_or(0)))
                    return;
            } else if (valid) {
                if (const std::optional<std::u16string> units = unitsOf(first))
                    enterRange(*lowCode, *highCode, *units);
            }
        }
    }

    // low..high to the first destination, its last unit counting up. Stops at the map's
    // bound, so a range over every 4-byte code costs no more than the bound.
    void enterRange(uint32_t low, uint32_t high, std::u16string units) {
        const char16_t last = units.back();
        for (uint64_t code = low; code <= high && !isFull(); ++code) {
            units.back() = char16_t(last + (code - low));
            enter(uint32_t(code), units);
        }
    }

    // The destinations of an array up to ']', one per code from `low`, none past `high`;
    // false when the text ends inside the array.
    bool readRangeArray(std::optional<uint32_t> low, uint32_t high) {
        uint64_t code = low.value_or(0);
        for (;;) {
            const CMapTokens::Token element = _tokens.next();
            if (element.kind == CMapTokens::Kind::End)
                return false;
            if (element.kind == CMapTokens::Kind::CloseArray)
                return true;
            if (!low || code > high)
                continue;
            if (const std::optional<std::u16string> units = unitsOf(element))
                enter(uint32_t(code), *units);
            ++code;
        }
    }

    CMapTokens _tokens;
    PdfToUnicodeMap _map;
    int _entriesRead = 0;
};

} // namespace

std::optional<PdfToUnicodeMap> parseToUnicodeCMap(std::string_view text) {
    PdfToUnicodeMap map = MapReader(text).read();
    if (map.empty())
        return std::nullopt;
    return map;
}

} // namespace pw
