// A bounds-checked reader of binary property lists that parses objects on demand.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pf::detail {

// Reads the "bplist00" format straight from the bytes: the trailer, the offset table and each
// object when asked for it. Every length, count, offset and reference is checked against the
// data before use, so damaged input gives ArchiveError and never a read out of bounds, a large
// allocation or a recursion (containers are only ever read one level at a time).
class BinaryPlistReader {
public:
    enum class Type {
        Null,
        Bool,
        Integer,
        Real,
        Date,
        Data,
        String,
        Uid,
        Array,
        Dictionary,
        Other
    };

    // One object's header: its type, and where its content starts and how long it is.
    struct Object {
        Type type = Type::Other;
        uint64_t count = 0; // bytes of data, characters of a string, members of a container
        size_t content = 0; // offset of the content in the data
        uint8_t width = 0;  // bytes of an integer, real or UID; 2 for UTF-16 strings
    };

    // Checks the header and the trailer; throws ArchiveError when they are damaged.
    explicit BinaryPlistReader(const QByteArray& data);

    uint64_t topObject() const { return _topObject; }
    uint64_t objectCount() const { return _objectCount; }

    // The object under a reference; throws ArchiveError when the reference or the object's
    // extent is out of range.
    Object object(uint64_t ref) const;

    bool boolValue(const Object& object) const;
    // The integer's 64 bits (8-byte integers are signed; 16-byte ones keep their low 64 bits).
    uint64_t integerBits(const Object& object) const;
    double realValue(const Object& object) const;
    uint64_t uidValue(const Object& object) const;
    // A string's text in UTF-8.
    std::string stringValue(const Object& object) const;
    // The text of a one-byte string where it lies in the data; valid while the reader lives.
    std::string_view byteStringView(const Object& object) const;
    // Data read from one object is one buffer, however often it is read: what was shared when
    // written stays shared.
    QByteArray dataValue(const Object& object) const;
    // Member i of an array, or key i / value i of a dictionary, as a reference.
    uint64_t memberRef(const Object& container, uint64_t i) const;
    uint64_t keyRef(const Object& dictionary, uint64_t i) const;
    uint64_t valueRef(const Object& dictionary, uint64_t i) const;

    // Per UID below uidCount, the places that refer to it (members of arrays and dictionaries,
    // keys included), counted up to 2. Never throws: damaged objects and members are passed
    // over, as reading them when they are reached fails anyway.
    std::vector<uint8_t> uidUses(uint64_t uidCount) const;

private:
    uint64_t readUnsigned(size_t offset, unsigned width) const;
    // The big-endian number at offset, which the caller has checked lies in the data.
    uint64_t readChecked(size_t offset, unsigned width) const;
    // Where the object under `ref` starts, or 0 when the reference or its offset is damaged.
    size_t offsetOf(uint64_t ref) const;
    // The members of the array or dictionary at offset (two refs an entry for a dictionary) as
    // where their refs start and how many there are; nothing for any other or damaged object.
    std::pair<size_t, uint64_t> memberRefsAt(size_t offset) const;
    // The UID stored at offset, or nothing when no sound UID object lies there.
    std::optional<uint64_t> uidAt(size_t offset) const;
    void require(bool condition, const char* problem) const;

    // The caller's bytes, shared: read only through const access, which never copies them.
    QByteArray _data;
    mutable std::unordered_map<size_t, QByteArray> _dataRead; // by the data's offset
    unsigned _offsetWidth = 0;
    unsigned _refWidth = 0;
    uint64_t _objectCount = 0;
    uint64_t _topObject = 0;
    size_t _offsetTable = 0;
};

} // namespace pf::detail
