// TraceBitmap: a 1-bit bitmap in the word layout the tracing library reads.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pw {

// Rows of machine words, row 0 at the bottom; the leftmost pixel of a word is its most
// significant bit. The word is the library's own (`unsigned long`, 64 bits on our targets), so
// a row holds (width + WordBits - 1) / WordBits words: rows of 32-bit words would put every
// pixel past the 32nd of a row in the wrong place.
class TraceBitmap {
public:
    using Word = unsigned long;
    static constexpr int WordBits = std::numeric_limits<Word>::digits;
    // Largest pixel count allocated (16 Ki x 32 Ki): a bitmap of it takes 64 MiB.
    static constexpr int64_t MaxPixelCount = int64_t{1} << 29;

    // A clear bitmap, or nothing when a side is negative, the pixel count exceeds MaxPixelCount
    // or the memory cannot be had. Sides of 0 give a bitmap without words.
    static std::optional<TraceBitmap> allocate(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    int wordsPerRow() const { return _wordsPerRow; }

    // Pixel x of row `row` (from the bottom); both must lie inside.
    void setPixel(int x, int row) { _words[index(x, row)] |= mask(x); }
    // Pixels from..to - 1 of row `row`, a word at a time; nothing when to <= from. Both ends
    // must lie inside the row (to may be its width).
    void setPixels(int from, int to, int row);
    // Sets pixel at + i of row `row` for each i < count whose bit in `bits` is set, or with
    // `clearBits` is clear: a packed row of a 1-bit image, whose leftmost pixel is a byte's most
    // significant bit, or with `lsbFirst` its least. Only the bytes that hold the `count` bits
    // are read. Pixels at..at + count - 1 must lie inside the row; at must be below WordBits.
    void setPixelsFromBits(int row, int at, const unsigned char* bits, int count, bool lsbFirst,
                           bool clearBits);
    bool pixel(int x, int row) const { return (_words[index(x, row)] & mask(x)) != 0; }
    // Number of set pixels.
    int64_t pixelCount() const;
    // Number of set bits among the first `count` of a packed 1-bit row, read as above.
    static int64_t bitCount(const unsigned char* bits, int count, bool lsbFirst);

    // height x wordsPerRow words, row after row.
    const Word* words() const { return _words.data(); }
    Word* words() { return _words.data(); }

private:
    TraceBitmap(int width, int height);
    size_t index(int x, int row) const {
        return size_t(row) * size_t(_wordsPerRow) + size_t(x / WordBits);
    }
    static Word mask(int x) { return Word{1} << (WordBits - 1 - x % WordBits); }

    int _width = 0;
    int _height = 0;
    int _wordsPerRow = 0;
    std::vector<Word> _words;
};

} // namespace pw
