// TraceBitmap: allocation and counting.
#include "import/tracing/TraceBitmap.h"

#include <potracelib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <numeric>
#include <type_traits>

namespace pw {

namespace {

static_assert(TraceBitmap::WordBits == 64, "packed rows are read eight bytes to the word");

// Word k of a packed 1-bit row of `count` bits, its first pixel the most significant bit and
// the bits past the row's end clear; the bytes past the row's end are not read.
TraceBitmap::Word packedWord(const unsigned char* bits, int count, int k, bool lsbFirst,
                             bool clearBits) {
    const int bytes = (count + 7) / 8, first = k * 8;
    uint64_t word = 0;
    // A whole word is one load; only a row's last word may have fewer bytes.
    if (first + 8 <= bytes)
        std::memcpy(&word, bits + first, 8);
    else
        std::memcpy(&word, bits + first, size_t(bytes - first));
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    if (lsbFirst) {
        // Each byte's bits reversed: halves, then pairs, then single bits swapped.
        word = (word & 0xf0f0f0f0f0f0f0f0) >> 4 | (word & 0x0f0f0f0f0f0f0f0f) << 4;
        word = (word & 0xcccccccccccccccc) >> 2 | (word & 0x3333333333333333) << 2;
        word = (word & 0xaaaaaaaaaaaaaaaa) >> 1 | (word & 0x5555555555555555) << 1;
    }
    if (clearBits)
        word = ~word;
    const int inside = count - 64 * k;
    return inside >= 64 ? word : word & ~(~uint64_t{0} >> inside);
}

// The set bits of a word, counted in registers: std::popcount is a library call on processors
// the build does not assume have the instruction.
int bitsSet(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555;
    word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return int((word * 0x0101010101010101) >> 56);
}

} // namespace

static_assert(std::is_same_v<TraceBitmap::Word, potrace_word>,
              "the bitmap's word must be the tracing library's");

TraceBitmap::TraceBitmap(int width, int height)
    : _width(width), _height(height), _wordsPerRow((width + WordBits - 1) / WordBits),
      _words(size_t(_wordsPerRow) * size_t(height), Word{0}) {}

std::optional<TraceBitmap> TraceBitmap::allocate(int width, int height) {
    if (width < 0 || height < 0 || width > MaxPixelCount || height > MaxPixelCount ||
        int64_t{width} * height > MaxPixelCount)
        return std::nullopt;
    try {
        return TraceBitmap(width, height);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void TraceBitmap::setPixels(int from, int to, int row) {
    if (to <= from)
        return;
    constexpr Word All = ~Word{0};
    Word* words = _words.data() + size_t(row) * size_t(_wordsPerRow);
    const int first = from / WordBits, last = (to - 1) / WordBits;
    // Bits from `from` on in the first word, up to `to` in the last: the leftmost pixel is the
    // most significant bit.
    const Word head = All >> (from % WordBits);
    const Word tail = All << (WordBits - 1 - (to - 1) % WordBits);
    if (first == last) {
        words[first] |= head & tail;
        return;
    }
    words[first] |= head;
    std::fill(words + first + 1, words + last, All);
    words[last] |= tail;
}

void TraceBitmap::setPixelsFromBits(int row, int at, const unsigned char* bits, int count,
                                    bool lsbFirst, bool clearBits) {
    if (count <= 0)
        return;
    Word* words = _words.data() + size_t(row) * size_t(_wordsPerRow);
    // Pixel i of the packed row lands on pixel at + i: word j of the row takes the packed
    // word j shifted right by `at`, and what the packed word before it shifts out.
    Word carry = 0;
    const int packed = (count + 63) / 64;
    for (int j = 0; j < packed; ++j) {
        const Word word = packedWord(bits, count, j, lsbFirst, clearBits);
        words[j] |= at == 0 ? word : word >> at | carry;
        carry = at == 0 ? 0 : word << (WordBits - at);
    }
    if (carry)
        words[packed] |= carry;
}

int64_t TraceBitmap::bitCount(const unsigned char* bits, int count, bool lsbFirst) {
    // The order of the bits of a whole word does not change their count: only the last word,
    // which ends inside the row, is read in order to clear what lies past the end.
    const int whole = count / 64;
    int64_t set = 0;
    for (int k = 0; k < whole; ++k) {
        uint64_t word;
        std::memcpy(&word, bits + size_t(k) * 8, 8);
        set += bitsSet(word);
    }
    if (whole * 64 < count)
        set += bitsSet(packedWord(bits, count, whole, lsbFirst, false));
    return set;
}

int64_t TraceBitmap::pixelCount() const {
    return std::accumulate(_words.begin(), _words.end(), int64_t{0},
                           [](int64_t sum, Word word) { return sum + std::popcount(word); });
}

} // namespace pw
