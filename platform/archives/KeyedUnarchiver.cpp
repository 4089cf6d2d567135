// Reads an object graph from a keyed archive, trusting nothing in it.
#include "platform/archives/KeyedUnarchiver.h"

#include "platform/archives/ArchiveReader.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/GeometryText.h"

#include <limits>
#include <unordered_map>

namespace pf {

// Decodes values by key through one ArchiveReader: each decode call looks the key up as a node,
// returns the default if it is missing, and otherwise has the reader convert the node. For an
// object, the reader calls back with the class name, and the registered factory builds it from
// this same unarchiver, so nested constructors use the same methods. The callback holds `this`, so
// the unarchiver must stay at one address. Faults surface as exceptions, which unarchiveObject()
// turns into a Failure.
KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data)
    : _reader(std::make_unique<detail::ArchiveReader>(
          data, detail::ArchiveReader::Form::Keyed,
          [this,
           cache = std::make_shared<detail::FactoryCache<CodingRegistry::KeyedFactory>>(
               &CodingRegistry::keyedFactory)](std::string_view name) -> std::shared_ptr<Coding> {
              // The cache sits behind a shared_ptr, so copies of this callback share one cache.
              const auto& factory = cache->find(name);
              // An unregistered name yields an empty function, and calling that would throw
              // std::bad_function_call; the null result reports the unknown class to the reader
              // instead.
              return factory ? factory(*this) : nullptr;
          })) {}

KeyedUnarchiver::~KeyedUnarchiver() = default;

Result<std::shared_ptr<Coding>> KeyedUnarchiver::unarchiveObject(const QByteArray& data,
                                                                 std::string_view key) {
    try {
        // Constructed inside the try because parsing already throws on data that is not a keyed
        // archive.
        KeyedUnarchiver coder(data);
        std::shared_ptr<Coding> object = coder.decodeObjectForKey(key);
        // A missing key and a stored null both arrive here as nullptr, so both give this message.
        if (!object)
            return Failure{QStringLiteral("the archive has no object under \"%1\"")
                               .arg(QString::fromUtf8(key.data(), qsizetype(key.size())))};
        return object;
    } catch (const std::exception& e) {
        // Catches std::exception rather than ArchiveError alone, so a standard exception thrown by
        // a model's constructor also becomes a Failure.
        return Failure{QString::fromUtf8(e.what())};
    }
}

// Builds the text without throwing, because unarchiveObjectOfClass() checks the type after the
// unarchiver, and with it the reader, has been destroyed.
std::string KeyedUnarchiver::rootClassMessage(std::string_view key, std::string_view found) {
    return "key \"" + std::string(key) + "\" of the archive root: unexpected class \"" +
           std::string(found) + "\"";
}

void KeyedUnarchiver::failWrongClass(std::string_view key, std::string_view found) const {
    _reader->fail(key, "unexpected class \"" + std::string(found) + "\"");
}

void KeyedUnarchiver::failWrongType(std::string_view key, std::string_view expected) const {
    _reader->fail(key, "expected " + std::string(expected));
}

void KeyedUnarchiver::failWithError(std::string_view key, const std::string& problem) const {
    _reader->fail(key, problem);
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
    // Tests only that a node exists, without converting it, so a value of an unsuitable type still
    // counts as present.
    return _reader->valueForKey(key) != detail::ArchiveReader::kMissing;
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key, bool defaultValue) {
    const auto node = _reader->valueForKey(key);
    return node != detail::ArchiveReader::kMissing ? _reader->toBool(node, key) : defaultValue;
}

int32_t KeyedUnarchiver::decodeInt32ForKey(std::string_view key, int32_t defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    // The reader checks the range before the cast, so the narrowing loses nothing: 2147483648 is
    // refused rather than wrapping to -2147483648.
    return int32_t(_reader->toSigned(node, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max(), key));
}

int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key, int64_t defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    return _reader->toSigned(node, std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max(), key);
}

uint32_t KeyedUnarchiver::decodeUInt32ForKey(std::string_view key, uint32_t defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    // Only an upper bound is passed, as the lower one is zero by type. 4294967296 is refused here
    // instead of becoming 0.
    return uint32_t(_reader->toUnsigned(node, std::numeric_limits<uint32_t>::max(), key));
}

uint64_t KeyedUnarchiver::decodeUInt64ForKey(std::string_view key, uint64_t defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    return _reader->toUnsigned(node, std::numeric_limits<uint64_t>::max(), key);
}

float KeyedUnarchiver::decodeFloatForKey(std::string_view key, float defaultValue) {
    const auto node = _reader->valueForKey(key);
    // The value is read as for decodeDoubleForKey() and then rounded to float, so a stored 0.1
    // comes back as the float nearest to it.
    return node != detail::ArchiveReader::kMissing ? float(_reader->toReal(node, key))
                                                   : defaultValue;
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key, double defaultValue) {
    const auto node = _reader->valueForKey(key);
    return node != detail::ArchiveReader::kMissing ? _reader->toReal(node, key) : defaultValue;
}

Point KeyedUnarchiver::decodePointForKey(std::string_view key, Point defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    // Backs the view that toTextView() returns, so it has to outlive the parsing below.
    std::string storage;
    const std::optional<Point> point = pointFromString(_reader->toTextView(node, key, storage));
    if (!point)
        _reader->fail(key, "not a point");
    // Reached only with a value, since fail() throws and does not return.
    return *point;
}

Size KeyedUnarchiver::decodeSizeForKey(std::string_view key, Size defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    std::string storage;
    const std::optional<Size> size = sizeFromString(_reader->toTextView(node, key, storage));
    // The text must match the whole form: "{3, 4" without its closing brace is an error and does
    // not fall back to the default.
    if (!size)
        _reader->fail(key, "not a size");
    return *size;
}

Rect KeyedUnarchiver::decodeRectForKey(std::string_view key, Rect defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    std::string storage;
    const std::optional<Rect> rect = rectFromString(_reader->toTextView(node, key, storage));
    if (!rect)
        _reader->fail(key, "not a rectangle");
    return *rect;
}

QByteArray KeyedUnarchiver::decodeBytesForKey(std::string_view key,
                                              const QByteArray& defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    bool isNull = false;
    QByteArray bytes = _reader->toBytes(node, key, &isNull);
    // The flag separates a stored null, which gives the default, from stored empty bytes, which
    // come back empty.
    return isNull ? defaultValue : bytes;
}

QString KeyedUnarchiver::decodeStringForKey(std::string_view key, const QString& defaultValue) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return defaultValue;
    bool isNull = false;
    std::string storage;
    const std::string_view text = _reader->toTextView(node, key, storage, &isNull);
    // fromUtf8() copies the characters, so the result no longer depends on `storage` or on the
    // reader's data.
    return isNull ? defaultValue : QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int32_t KeyedUnarchiver::decodeCountForKey(std::string_view key, int32_t keysPerItem) {
    const auto node = _reader->valueForKey(key);
    if (node == detail::ArchiveReader::kMissing)
        return 0;
    // With 10 keys and 3 keys per item the limit is 3, so a count of 4 is refused. The max() keeps
    // a zero or negative keysPerItem from dividing by zero or turning the limit negative. The
    // limit is only an upper bound: it does not show that the items' own keys exist.
    const int64_t limit = int64_t(_reader->keyCount()) / std::max<int32_t>(keysPerItem, 1);
    const int64_t count = _reader->toSigned(node, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max(), key);
    if (count < 0 || count > limit)
        _reader->fail(key, "count " + std::to_string(count) + " does not fit the data");
    // The count now lies between 0 and the limit and has passed the int32 range check, so the cast
    // is exact.
    return int32_t(count);
}

std::shared_ptr<Coding> KeyedUnarchiver::decodeObjectForKey(std::string_view key) {
    const auto node = _reader->valueForKey(key);
    // Gives the object whatever its class; decodeObjectOfClass() adds the type check on top of
    // this.
    return node != detail::ArchiveReader::kMissing ? _reader->toObject(node, key) : nullptr;
}

ArchiveValue KeyedUnarchiver::decodeValueForKey(std::string_view key) {
    const auto node = _reader->valueForKey(key);
    // A default-constructed ArchiveValue is Null, which is why decodeArrayOfClass() and
    // decodeDictionaryOfClass() treat a missing key and a stored null alike, as empty.
    return node != detail::ArchiveReader::kMissing ? _reader->toValue(node, key) : ArchiveValue();
}

} // namespace pf
