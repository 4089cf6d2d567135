// Reads an object graph from a keyed archive, trusting nothing in it.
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
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

namespace detail {
class ArchiveReader;
}

// Reads what KeyedArchiver writes (layout described there).
//
// Errors, one way throughout: a missing key gives the caller's default; anything else that is
// wrong throws pf::ArchiveError (see ArchiveError.h) with a message naming the key and the class
// being decoded: a value of the wrong type, a number out of the asked type's range, an unknown
// class, an object of another class than asked for, a reference out of range, a cycle, a count
// larger than the data can hold, nesting deeper than 256 objects. Decoding never crashes, hangs
// or allocates more than the data justifies. Model constructors let the error pass; a reader of a
// whole archive catches it once, or uses unarchiveObjectOfClass(), which returns the message.
//
// Numbers convert between kinds as the platform's do (an integer asked for as a float, a bool
// read from an integer), but never silently out of range or from NaN into an integer.
class KeyedUnarchiver {
public:
    // Parses the data; throws ArchiveError when it is not a keyed archive.
    explicit KeyedUnarchiver(const QByteArray& data);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // The object of class T (or a subclass) under key in the archive's root (never null), or
    // the reason when the data is damaged, the key is missing or holds something else.
    template <class T>
    static Result<std::shared_ptr<T>> unarchiveObjectOfClass(const QByteArray& data,
                                                             std::string_view key = "root") {
        const Result<std::shared_ptr<Coding>> object = unarchiveObject(data, key);
        if (!object)
            return Failure{object.error()};
        auto typed = std::dynamic_pointer_cast<T>(object.value());
        if (!typed)
            return Failure{
                QString::fromUtf8(rootClassMessage(key, object.value()->archiveClassName()))};
        return typed;
    }

    // The object under key in the archive's root (never null), or the reason there is none.
    static Result<std::shared_ptr<Coding>> unarchiveObject(const QByteArray& data,
                                                           std::string_view key = "root");

    // Whether the object being decoded (or the root) has a value, null included, for key.
    bool containsValueForKey(std::string_view key) const;

    bool decodeBoolForKey(std::string_view key, bool defaultValue = false);
    int32_t decodeInt32ForKey(std::string_view key, int32_t defaultValue = 0);
    int64_t decodeInt64ForKey(std::string_view key, int64_t defaultValue = 0);
    uint32_t decodeUInt32ForKey(std::string_view key, uint32_t defaultValue = 0);
    uint64_t decodeUInt64ForKey(std::string_view key, uint64_t defaultValue = 0);
    float decodeFloatForKey(std::string_view key, float defaultValue = 0.0f);
    double decodeDoubleForKey(std::string_view key, double defaultValue = 0.0);
    Point decodePointForKey(std::string_view key, Point defaultValue = {});
    Size decodeSizeForKey(std::string_view key, Size defaultValue = {});
    Rect decodeRectForKey(std::string_view key, Rect defaultValue = {});
    // Bytes stored inline or as a data object.
    QByteArray decodeBytesForKey(std::string_view key, const QByteArray& defaultValue = {});
    // A string object; the archive's null also gives the default.
    QString decodeStringForKey(std::string_view key, const QString& defaultValue = {});

    // A count of items that follow under keys of their own (such as "count" before "type.%d"):
    // an int32 that must lie in 0 .. (number of keys of this object) / keysPerItem, so a
    // damaged count can never drive a long loop or a large allocation. Missing gives 0.
    int32_t decodeCountForKey(std::string_view key, int32_t keysPerItem = 1);

    // The object under key; nullptr when the key is missing or holds the archive's null.
    std::shared_ptr<Coding> decodeObjectForKey(std::string_view key);

    // The object under key, which must be of class T or a subclass (else ArchiveError);
    // nullptr when the key is missing or holds the archive's null.
    template <class T> std::shared_ptr<T> decodeObjectOfClass(std::string_view key) {
        std::shared_ptr<Coding> object = decodeObjectForKey(key);
        if (!object)
            return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed)
            failWrongClass(key, object->archiveClassName());
        return typed;
    }

    // The array under key whose members must all be objects of class T (or a subclass);
    // empty when the key is missing or holds the archive's null.
    template <class T> std::vector<std::shared_ptr<T>> decodeArrayOfClass(std::string_view key) {
        std::vector<std::shared_ptr<T>> result;
        const ArchiveValue value = decodeValueForKey(key);
        if (value.isNull())
            return result;
        const ArchiveValue::Array* array = value.get<ArchiveValue::Array>();
        if (!array)
            failWrongType(key, "an array");
        result.reserve(array->size());
        for (const ArchiveValue& member : *array)
            result.push_back(memberOfClass<T>(key, member));
        return result;
    }

    // The dictionary under key whose values must all be objects of class T (or a subclass);
    // empty when the key is missing or holds the archive's null.
    template <class T>
    std::map<QString, std::shared_ptr<T>> decodeDictionaryOfClass(std::string_view key) {
        std::map<QString, std::shared_ptr<T>> result;
        const ArchiveValue value = decodeValueForKey(key);
        if (value.isNull())
            return result;
        const ArchiveValue::Dictionary* dictionary = value.get<ArchiveValue::Dictionary>();
        if (!dictionary)
            failWrongType(key, "a dictionary");
        for (const auto& [name, member] : *dictionary)
            result.emplace(name, memberOfClass<T>(key, member));
        return result;
    }

    // Any value under key, following references; Null when the key is missing.
    ArchiveValue decodeValueForKey(std::string_view key);

    // Reports a fault the decoding class finds itself (a required key missing, a value out of
    // its range) the same way as every other: throws ArchiveError naming the key and the class.
    [[noreturn]] void failWithError(std::string_view key, const std::string& problem) const;

private:
    template <class T>
    std::shared_ptr<T> memberOfClass(std::string_view key, const ArchiveValue& member) {
        const ArchiveValue::Object* object = member.get<ArchiveValue::Object>();
        if (!object)
            failWrongType(key, "objects as members");
        auto typed = std::dynamic_pointer_cast<T>(*object);
        if (!typed)
            failWrongClass(key, (*object)->archiveClassName());
        return typed;
    }

    static std::string rootClassMessage(std::string_view key, std::string_view found);
    [[noreturn]] void failWrongClass(std::string_view key, std::string_view found) const;
    [[noreturn]] void failWrongType(std::string_view key, std::string_view expected) const;

    std::unique_ptr<detail::ArchiveReader> _reader;
};

} // namespace pf
