// Writes an object graph as a keyed archive in a binary property list.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/Coding.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace pf {

namespace detail {
class ArchiveWriter;
}

class EncodedArchive;

// Archive layout: a binary property list whose root dictionary holds "$archiver"
// ("NSKeyedArchiver"), "$version" (100000), "$top" (the root keys) and "$objects" (index 0 is
// "$null"; each object a dictionary of its keys plus "$class", a reference to a class record with
// "$classname" and "$classes"). Objects, strings and bytes written as objects are stored once in
// "$objects" and referenced by property-list UIDs, so an object encoded twice (the same
// shared_ptr) is stored once and comes back as one shared object.
//
// Use: encode the root values by key on a fresh archiver (they land in "$top"), then take
// encodedData(). Inside encodeWithCoder() the same calls write the keys of the object being
// encoded. Keys are unique per object; writing a key twice keeps the last value.
//
// Points, sizes and rectangles are written as the text forms "{x, y}", "{w, h}" and
// "{{x, y}, {w, h}}" in the C locale with the shortest digits that read back to the same float.
//
// Encoding cannot fail on valid objects; an object graph with a cycle is a programming error
// (std::logic_error), since the decoder refuses cycles.
class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The data of an archive holding one object under the root key "root".
    static QByteArray archivedDataWithRootObject(const std::shared_ptr<const Coding>& object);

    void encodeBool(bool value, std::string_view key);
    void encodeInt32(int32_t value, std::string_view key);
    void encodeInt64(int64_t value, std::string_view key);
    void encodeUInt32(uint32_t value, std::string_view key);
    void encodeUInt64(uint64_t value, std::string_view key);
    void encodeFloat(float value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    void encodePoint(Point value, std::string_view key);
    void encodeSize(Size value, std::string_view key);
    void encodeRect(Rect value, std::string_view key);
    // Bytes stored in the object itself.
    void encodeBytes(const QByteArray& value, std::string_view key);
    // A string object, stored once per distinct text.
    void encodeString(const QString& value, std::string_view key);
    // An object by reference; nullptr writes the archive's null.
    void encodeObject(const std::shared_ptr<const Coding>& object, std::string_view key);
    // An object stored anew at every call and never shared, as an object made for this one
    // call would be (a colour or a path encoded as an object of its own): no copy is needed.
    void encodeUnsharedObject(const Coding& object, std::string_view key);
    // Any value by reference (numbers become number objects, arrays and dictionaries become
    // array and dictionary objects holding references to their members).
    void encodeValue(const ArchiveValue& value, std::string_view key);

    // An array object of objects, in order; null members are written as the archive's null.
    template <class T>
    void encodeArray(const std::vector<std::shared_ptr<T>>& objects, std::string_view key) {
        ArchiveValue::Array array;
        array.reserve(objects.size());
        for (const auto& object : objects)
            array.emplace_back(object);
        encodeValue(ArchiveValue(std::move(array)), key);
    }

    // A dictionary object from string keys to objects.
    template <class T>
    void encodeDictionary(const std::map<QString, std::shared_ptr<T>>& objects,
                          std::string_view key) {
        ArchiveValue::Dictionary dictionary;
        for (const auto& [name, object] : objects)
            dictionary.emplace(name, ArchiveValue(object));
        encodeValue(ArchiveValue(std::move(dictionary)), key);
    }

    // The binary property list of everything encoded so far.
    QByteArray encodedData() const;
    // Ends the encoding: everything encoded, to be written out later (elsewhere). Nothing may
    // be encoded afterwards.
    EncodedArchive finishEncoding();

private:
    std::unique_ptr<detail::ArchiveWriter> _writer;
};

} // namespace pf
