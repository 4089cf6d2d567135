// PdfCodeSet: a set of a font's codes, one byte each (a simple font) or two (a composite one).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pw {

class PdfCodeSet {
public:
    explicit PdfCodeSet(int bytesPerCode = 1)
        : _bytesPerCode(bytesPerCode == 2 ? 2 : 1), _codes(size_t(1) << (8 * _bytesPerCode)) {}

    int bytesPerCode() const { return _bytesPerCode; }
    // Whether the number is a code of the font's length.
    bool isCode(uint32_t code) const { return code < _codes.size(); }
    // A code beyond the font's code length is left out.
    void insert(uint32_t code) {
        if (code < _codes.size()) {
            _codes[code] = true;
            _any = true;
        }
    }
    bool contains(uint32_t code) const { return code < _codes.size() && _codes[code]; }
    bool empty() const { return !_any; }

    // Whether every code of a shown string is in the set; an odd last byte of a two-byte font's
    // string is no code and shows nothing.
    bool containsAll(std::string_view shown) const {
        const size_t step = size_t(_bytesPerCode);
        for (size_t i = 0; i + step <= shown.size(); i += step) {
            uint32_t code = uint8_t(shown[i]);
            if (step == 2)
                code = code << 8 | uint8_t(shown[i + 1]);
            if (!_codes[code])
                return false;
        }
        return true;
    }

private:
    int _bytesPerCode;
    std::vector<bool> _codes; // by code
    bool _any = false;
};

} // namespace pw
