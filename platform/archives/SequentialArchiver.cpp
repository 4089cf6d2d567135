// Writes values without keys, in order, for the classes whose archive form has no keys.
#include "platform/archives/SequentialArchiver.h"

#include "platform/archives/ArchiveWriter.h"
#include "platform/archives/GeometryText.h"

namespace pf {

// Turns a run of values into a sequential archive by handing each one to a single ArchiveWriter
// with an empty key, so the order of the calls is what a reader must repeat. Points, sizes and
// rectangles go out as text. The callback given to the writer runs an object's
// encodeWithSequentialCoder() on this same archiver, so a nested object's values come through
// these methods too. That callback holds `this`, so the archiver must stay at one address while
// its writer lives.
SequentialArchiver::SequentialArchiver()
    : _writer(std::make_unique<detail::ArchiveWriter>(
          detail::ArchiveWriter::Form::Sequential,
          [this](const Coding& object) { object.encodeWithSequentialCoder(*this); })) {}

// Defined here because the header only declares ArchiveWriter, and unique_ptr needs the complete
// type to delete it.
SequentialArchiver::~SequentialArchiver() = default;

QByteArray
SequentialArchiver::archivedDataWithRootObject(const std::shared_ptr<const Coding>& object) {
    SequentialArchiver archiver;
    archiver.encodeObject(object);
    return archiver.encodedData();
}

QByteArray SequentialArchiver::archivedDataWithRootValue(const ArchiveValue& value) {
    SequentialArchiver archiver;
    archiver.encodeValue(value);
    return archiver.encodedData();
}

void SequentialArchiver::encodeBool(bool value) {
    _writer->putBool({}, value);
}
void SequentialArchiver::encodeInt32(int32_t value) {
    _writer->putSigned({}, value);
}
void SequentialArchiver::encodeInt64(int64_t value) {
    _writer->putSigned({}, value);
}
void SequentialArchiver::encodeUInt32(uint32_t value) {
    _writer->putUnsigned({}, value);
}
void SequentialArchiver::encodeUInt64(uint64_t value) {
    _writer->putUnsigned({}, value);
}
void SequentialArchiver::encodeFloat(float value) {
    _writer->putReal({}, value);
}
void SequentialArchiver::encodeDouble(double value) {
    _writer->putReal({}, value);
}
// A point takes up one text value, not two numbers; decodePoint() takes it back as one.
void SequentialArchiver::encodePoint(Point value) {
    _writer->putText({}, stringFromPoint(value));
}
void SequentialArchiver::encodeSize(Size value) {
    _writer->putText({}, stringFromSize(value));
}
void SequentialArchiver::encodeRect(Rect value) {
    _writer->putText({}, stringFromRect(value));
}
void SequentialArchiver::encodeBytes(const QByteArray& value) {
    _writer->putBytes({}, value);
}
void SequentialArchiver::encodeString(const QString& value) {
    _writer->putString({}, value);
}

void SequentialArchiver::encodeObject(const std::shared_ptr<const Coding>& object) {
    _writer->putObject({}, object);
}

void SequentialArchiver::encodeValue(const ArchiveValue& value) {
    _writer->putValue({}, value);
}

QByteArray SequentialArchiver::encodedData() const {
    return _writer->data();
}

} // namespace pf
