// Reads values without keys, in order, trusting nothing in the data.
#include "platform/archives/SequentialUnarchiver.h"

#include "platform/archives/ArchiveReader.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/GeometryText.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace pf {

namespace {

// Values of the sequential form have positions, not keys.
constexpr std::string_view kNoKey{};

} // namespace

// The callback turns a class name from the data into an object: the factory found for the name
// reads its values from this same unarchiver, and a name without a factory gives nullptr. Copies
// of the callback share one cache through the shared_ptr. It captures `this`, so the unarchiver
// must stay where it was built.
SequentialUnarchiver::SequentialUnarchiver(const QByteArray& data)
    : _reader(std::make_unique<detail::ArchiveReader>(
          data, detail::ArchiveReader::Form::Sequential,
          [this, cache = std::make_shared<detail::FactoryCache<CodingRegistry::SequentialFactory>>(
                     &CodingRegistry::sequentialFactory)](
              std::string_view name) -> std::shared_ptr<Coding> {
              const auto& factory = cache->find(name);
              return factory ? factory(*this) : nullptr;
          })) {}

SequentialUnarchiver::~SequentialUnarchiver() = default;

// The coder is built inside the try, so data that fails to parse becomes a Failure just as a bad
// value does. One value is taken; values after it are not asked for.
Result<ArchiveValue> SequentialUnarchiver::unarchiveRootValue(const QByteArray& data) {
    try {
        SequentialUnarchiver coder(data);
        return coder.decodeValue();
    } catch (const std::exception& e) {
        return Failure{QString::fromUtf8(e.what())};
    }
}

void SequentialUnarchiver::failWrongClass(std::string_view found) const {
    _reader->fail(kNoKey, "unexpected class \"" + std::string(found) + "\"");
}

void SequentialUnarchiver::failWithError(const std::string& problem) const {
    _reader->fail(kNoKey, problem);
}

bool SequentialUnarchiver::atEnd() const {
    return _reader->valuesLeft() == 0;
}

bool SequentialUnarchiver::decodeBool() {
    return _reader->toBool(_reader->nextValue(), kNoKey);
}

// The int32 limits go to the reader along with the value, so the range is its concern before the
// cast narrows the 64-bit result.
int32_t SequentialUnarchiver::decodeInt32() {
    return int32_t(_reader->toSigned(_reader->nextValue(), std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max(), kNoKey));
}

int64_t SequentialUnarchiver::decodeInt64() {
    return _reader->toSigned(_reader->nextValue(), std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max(), kNoKey);
}

uint32_t SequentialUnarchiver::decodeUInt32() {
    return uint32_t(
        _reader->toUnsigned(_reader->nextValue(), std::numeric_limits<uint32_t>::max(), kNoKey));
}

uint64_t SequentialUnarchiver::decodeUInt64() {
    return _reader->toUnsigned(_reader->nextValue(), std::numeric_limits<uint64_t>::max(), kNoKey);
}

// The cast rounds to float, so a number written with encodeDouble() can lose digits when read this
// way.
float SequentialUnarchiver::decodeFloat() {
    return float(_reader->toReal(_reader->nextValue(), kNoKey));
}

double SequentialUnarchiver::decodeDouble() {
    return _reader->toReal(_reader->nextValue(), kNoKey);
}

Point SequentialUnarchiver::decodePoint() {
    const std::optional<Point> point =
        pointFromString(_reader->toText(_reader->nextValue(), kNoKey));
    // fail() throws and does not return, so the dereference below is reached only with a parsed
    // point. Sizes and rectangles follow the same pattern.
    if (!point)
        _reader->fail(kNoKey, "not a point");
    return *point;
}

Size SequentialUnarchiver::decodeSize() {
    const std::optional<Size> size = sizeFromString(_reader->toText(_reader->nextValue(), kNoKey));
    if (!size)
        _reader->fail(kNoKey, "not a size");
    return *size;
}

Rect SequentialUnarchiver::decodeRect() {
    const std::optional<Rect> rect = rectFromString(_reader->toText(_reader->nextValue(), kNoKey));
    if (!rect)
        _reader->fail(kNoKey, "not a rectangle");
    return *rect;
}

QByteArray SequentialUnarchiver::decodeBytes() {
    bool isNull = false;
    return _reader->toBytes(_reader->nextValue(), kNoKey, &isNull);
}

// The flag keeps the archive's null apart from an empty text: the first gives a QString whose
// isNull() is true, the second an empty string that is not null.
QString SequentialUnarchiver::decodeString() {
    bool isNull = false;
    const std::string text = _reader->toText(_reader->nextValue(), kNoKey, &isNull);
    return isNull ? QString() : QString::fromUtf8(text);
}

// Refuses a count the remaining values cannot satisfy, so a damaged number cannot drive a caller's
// loop or allocation. With 10 values left and 3 per item the limit is 10 / 3 = 3, so a count of 4
// fails.
int32_t SequentialUnarchiver::decodeCount(int32_t valuesPerItem) {
    const int64_t count =
        _reader->toSigned(_reader->nextValue(), std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max(), kNoKey);
    // Computed after nextValue() has taken the count itself, so only the values that follow it are
    // measured. A `valuesPerItem` below 1 is treated as 1, which also avoids a division by zero.
    const int64_t limit = int64_t(_reader->valuesLeft()) / std::max<int32_t>(valuesPerItem, 1);
    if (count < 0 || count > limit)
        _reader->fail(kNoKey, "count " + std::to_string(count) + " does not fit the data");
    return int32_t(count);
}

std::shared_ptr<Coding> SequentialUnarchiver::decodeObject() {
    return _reader->toObject(_reader->nextValue(), kNoKey);
}

ArchiveValue SequentialUnarchiver::decodeValue() {
    return _reader->toValue(_reader->nextValue(), kNoKey);
}

} // namespace pf
