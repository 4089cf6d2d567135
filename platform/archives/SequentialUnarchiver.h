// Reads values without keys, in order, trusting nothing in the data.
#pragma once

#include "platform/archives/ArchiveError.h"
#include "platform/archives/ArchiveValue.h"
#include "platform/archives/Coding.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace pf {

namespace detail {
class ArchiveReader;
}

// Reads what SequentialArchiver writes. Each call takes the next value of the object being
// decoded (or of the root). Errors are reported as by KeyedUnarchiver: reading past the last
// value, a value of another kind than asked for, an unknown class or any damage throws
// pf::ArchiveError naming the position and the class; nothing crashes.
class SequentialUnarchiver {
public:
    // Parses the data; throws ArchiveError when it is not a sequential archive.
    explicit SequentialUnarchiver(const QByteArray& data);
    ~SequentialUnarchiver();
    SequentialUnarchiver(const SequentialUnarchiver&) = delete;
    SequentialUnarchiver& operator=(const SequentialUnarchiver&) = delete;

    // The first value of a sequential archive, or the reason it cannot be read.
    static Result<ArchiveValue> unarchiveRootValue(const QByteArray& data);

    // True when the object being decoded (or the root) has no further values.
    bool atEnd() const;

    bool decodeBool();
    int32_t decodeInt32();
    int64_t decodeInt64();
    uint32_t decodeUInt32();
    uint64_t decodeUInt64();
    float decodeFloat();
    double decodeDouble();
    Point decodePoint();
    Size decodeSize();
    Rect decodeRect();
    QByteArray decodeBytes();
    // A string; the archive's null reads as the null string.
    QString decodeString();

    // A count of items that follow: an int32 in 0 .. (values left) / valuesPerItem.
    int32_t decodeCount(int32_t valuesPerItem = 1);

    // The next object; nullptr when it is the archive's null.
    std::shared_ptr<Coding> decodeObject();

    // The next object, which must be of class T or a subclass (else ArchiveError).
    template <class T> std::shared_ptr<T> decodeObjectOfClass() {
        std::shared_ptr<Coding> object = decodeObject();
        if (!object)
            return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed)
            failWrongClass(object->archiveClassName());
        return typed;
    }

    ArchiveValue decodeValue();

    // Reports a fault the decoding class finds itself, as every other: throws ArchiveError
    // naming the position and the class.
    [[noreturn]] void failWithError(const std::string& problem) const;

private:
    [[noreturn]] void failWrongClass(std::string_view found) const;

    std::unique_ptr<detail::ArchiveReader> _reader;
};

} // namespace pf
