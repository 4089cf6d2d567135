// The path string: locale-independent number formatting and the token scanner.
#include "geometry/PathString.h"

#include "platform/services/Logging.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pw {

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isCommandLetter(char c) {
    return c == 'M' || c == 'L' || c == 'C' || c == 'Z';
}

// Rough decimal magnitude of a number lexeme that from_chars found out of range: positive for an
// overflow, negative for an underflow.
long decimalMagnitude(std::string_view mantissa, long exponent) {
    long magnitude = 0;
    size_t i = 0;
    while (i < mantissa.size() && (mantissa[i] == '0'))
        ++i;
    if (i < mantissa.size() && mantissa[i] != '.') {
        while (i < mantissa.size() && isDigit(mantissa[i])) {
            ++magnitude;
            ++i;
        }
    } else if (i < mantissa.size()) {
        ++i; // the full stop
        while (i < mantissa.size() && mantissa[i] == '0') {
            --magnitude;
            ++i;
        }
    }
    return magnitude + exponent;
}

} // namespace

void appendPathNumber(std::string& text, double value) {
    // to_chars with the general format and a precision of 6 gives printf's "%.6g" of the C
    // locale, which is "%lg": the same text whatever locale the process runs in.
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    text.append(buffer, result.ptr);
}

void PathStringScanner::skipWhiteSpace() {
    while (_position < _text.size() && isWhiteSpace(_text[_position]))
        ++_position;
}

bool PathStringScanner::isAtEnd() {
    skipWhiteSpace();
    return _position >= _text.size();
}

std::string_view PathStringScanner::scanCommand() {
    skipWhiteSpace();
    const size_t start = _position;
    while (_position < _text.size() && isCommandLetter(_text[_position]))
        ++_position;
    return _text.substr(start, _position - start);
}

std::optional<float> PathStringScanner::scanFloat() {
    skipWhiteSpace();
    size_t end = _position;
    bool negative = false;
    if (end < _text.size() && (_text[end] == '+' || _text[end] == '-')) {
        negative = _text[end] == '-';
        ++end;
    }
    const size_t mantissaStart = end;
    size_t digits = 0;
    while (end < _text.size() && isDigit(_text[end])) {
        ++end;
        ++digits;
    }
    if (end < _text.size() && _text[end] == '.') {
        ++end;
        while (end < _text.size() && isDigit(_text[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const std::string_view mantissa = _text.substr(mantissaStart, end - mantissaStart);

    // An exponent counts only when digits follow its letter and optional sign.
    long exponent = 0;
    if (end < _text.size() && (_text[end] == 'e' || _text[end] == 'E')) {
        size_t e = end + 1;
        bool negativeExponent = false;
        if (e < _text.size() && (_text[e] == '+' || _text[e] == '-')) {
            negativeExponent = _text[e] == '-';
            ++e;
        }
        if (e < _text.size() && isDigit(_text[e])) {
            while (e < _text.size() && isDigit(_text[e])) {
                exponent = std::min(exponent * 10 + (_text[e] - '0'), 100000L);
                ++e;
            }
            if (negativeExponent)
                exponent = -exponent;
            end = e;
        }
    }

    // from_chars takes no leading plus sign; the sign is applied afterwards.
    const std::string_view lexeme = _text.substr(mantissaStart, end - mantissaStart);
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(
        lexeme.data(), lexeme.data() + lexeme.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = decimalMagnitude(mantissa, exponent) > 0 ? std::numeric_limits<float>::infinity()
                                                         : 0.0f;
    _position = end;
    return negative ? -value : value;
}

void logPathStringError(std::string_view message) {
    pf::logMessage(QStringLiteral("initWithStringPathDescrition error:") +
                   QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

} // namespace pw
