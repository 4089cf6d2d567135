// TraceBitmap: allocation and counting.
#include "import/tracing/TraceBitmap.h"

#include <potracelib.h>

#include <algorithm>
#include <bit>
#include <new>
#include <numeric>
#include <type_traits>

namespace pw {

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

int64_t TraceBitmap::pixelCount() const {
    return std::accumulate(_words.begin(), _words.end(), int64_t{0},
                           [](int64_t sum, Word word) { return sum + std::popcount(word); });
}

} // namespace pw
