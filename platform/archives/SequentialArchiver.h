// Writes values without keys, in order, for the classes whose archive form has no keys.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/Coding.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace pf {

namespace detail {
class ArchiveWriter;
}

// The sequential form: values are read back in the order they were written, each checked
// against the kind the reader asks for. Stored in a binary property list with the same object
// table as the keyed form ("$archiver" "SequentialArchiver", "$top" holding "$values", every
// object a dictionary of "$class" and "$values"), so shared objects stay shared here too.
// Objects written here encode themselves with Coding::encodeWithSequentialCoder().
class SequentialArchiver {
public:
    SequentialArchiver();
    ~SequentialArchiver();
    SequentialArchiver(const SequentialArchiver&) = delete;
    SequentialArchiver& operator=(const SequentialArchiver&) = delete;

    // The data of a sequential archive holding one object, or one value.
    static QByteArray archivedDataWithRootObject(const std::shared_ptr<const Coding>& object);
    static QByteArray archivedDataWithRootValue(const ArchiveValue& value);

    void encodeBool(bool value);
    void encodeInt32(int32_t value);
    void encodeInt64(int64_t value);
    void encodeUInt32(uint32_t value);
    void encodeUInt64(uint64_t value);
    void encodeFloat(float value);
    void encodeDouble(double value);
    void encodePoint(Point value);
    void encodeSize(Size value);
    void encodeRect(Rect value);
    void encodeBytes(const QByteArray& value);
    void encodeString(const QString& value);
    // nullptr writes the archive's null.
    void encodeObject(const std::shared_ptr<const Coding>& object);
    void encodeValue(const ArchiveValue& value);

    QByteArray encodedData() const;

private:
    std::unique_ptr<detail::ArchiveWriter> _writer;
};

} // namespace pf
