// Writes an object graph as a keyed archive in a binary property list.
#include "platform/archives/KeyedArchiver.h"

#include "platform/archives/ArchiveWriter.h"
#include "platform/archives/EncodedArchive.h"
#include "platform/archives/GeometryText.h"

namespace pf {

// Passes each keyed value to one ArchiveWriter, which builds the archive. For an object, the
// writer calls back into encodeWithCoder() with this archiver, so the object's own encode calls
// arrive through the same methods and reach the same writer. The callback holds `this`, so the
// archiver must stay at one address while the writer lives. The result is taken at the end, as
// bytes or as an EncodedArchive.
KeyedArchiver::KeyedArchiver()
    : _writer(std::make_unique<detail::ArchiveWriter>(
          detail::ArchiveWriter::Form::Keyed,
          [this](const Coding& object) { object.encodeWithCoder(*this); })) {}

// Defined here because destroying the unique_ptr needs the complete ArchiveWriter, which the
// header only declares.
KeyedArchiver::~KeyedArchiver() = default;

QByteArray KeyedArchiver::archivedDataWithRootObject(const std::shared_ptr<const Coding>& object) {
    KeyedArchiver archiver;
    archiver.encodeObject(object, "root");
    return archiver.encodedData();
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) {
    _writer->putBool(key, value);
}

void KeyedArchiver::encodeInt32(int32_t value, std::string_view key) {
    _writer->putSigned(key, value);
}

void KeyedArchiver::encodeInt64(int64_t value, std::string_view key) {
    _writer->putSigned(key, value);
}

void KeyedArchiver::encodeUInt32(uint32_t value, std::string_view key) {
    _writer->putUnsigned(key, value);
}

void KeyedArchiver::encodeUInt64(uint64_t value, std::string_view key) {
    // Kept apart from the signed path because values from 2^63 upwards have no int64_t form.
    _writer->putUnsigned(key, value);
}

void KeyedArchiver::encodeFloat(float value, std::string_view key) {
    _writer->putReal(key, value);
}

void KeyedArchiver::encodeDouble(double value, std::string_view key) {
    _writer->putReal(key, value);
}

void KeyedArchiver::encodePoint(Point value, std::string_view key) {
    // Geometry is stored as text, so the decoder has to parse it with the matching function from
    // GeometryText.
    _writer->putText(key, stringFromPoint(value));
}

void KeyedArchiver::encodeSize(Size value, std::string_view key) {
    _writer->putText(key, stringFromSize(value));
}

void KeyedArchiver::encodeRect(Rect value, std::string_view key) {
    _writer->putText(key, stringFromRect(value));
}

void KeyedArchiver::encodeBytes(const QByteArray& value, std::string_view key) {
    _writer->putBytes(key, value);
}

void KeyedArchiver::encodeString(const QString& value, std::string_view key) {
    _writer->putString(key, value);
}

void KeyedArchiver::encodeObject(const std::shared_ptr<const Coding>& object,
                                 std::string_view key) {
    _writer->putObject(key, object);
}

void KeyedArchiver::encodeUnsharedObject(const Coding& object, std::string_view key) {
    _writer->putUnsharedObject(key, object);
}

void KeyedArchiver::encodeValue(const ArchiveValue& value, std::string_view key) {
    _writer->putValue(key, value);
}

QByteArray KeyedArchiver::encodedData() const {
    return _writer->data();
}

EncodedArchive KeyedArchiver::finishEncoding() {
    auto [plist, top] = _writer->finish();
    // The property list moves into the EncodedArchive along with `top`, the index its data()
    // starts writing from. A structured binding is not moved implicitly, hence the explicit
    // std::move.
    return {std::move(plist), top};
}

} // namespace pf
