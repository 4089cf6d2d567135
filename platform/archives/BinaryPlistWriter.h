// Builds a binary property list object by object and writes it in one pass.
#pragma once

#include "platform/archives/HashIndex.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::detail {

// Objects are added in any order and named by a Ref. A container is created empty and filled
// later, either while it is open (open() ... close(); containers open inside one another, and
// set() and append() fill the innermost) or at once with fill(). Scalars (booleans, integers,
// reals, strings, UIDs) are stored once per distinct value, as the format allows, which keeps
// repeated keys and class references small. serialize() writes the "bplist00" form with the
// narrowest offsets and references that fit.
class BinaryPlistWriter {
public:
    using Ref = uint32_t;

    Ref addBool(bool value);
    Ref addSigned(int64_t value);
    Ref addUnsigned(uint64_t value);
    Ref addReal(double value);
    // UTF-8 text; written as ASCII when it is, else as UTF-16.
    Ref addString(std::string_view utf8);
    // Shares the bytes (Qt's implicit sharing) until they are written: the data of a large
    // archive is not copied twice, nor grown into a buffer that doubles. Bytes that share one
    // buffer with bytes added before (copies of one picture) are one object, written once.
    Ref addData(const QByteArray& value);
    Ref addUid(uint64_t value);
    Ref addArray();
    Ref addDictionary();

    // Makes `container` the innermost open one; its members so far are replaced by those set
    // or appended until the matching close().
    void open(Ref container);
    // Appends to the innermost open container, an array.
    void append(Ref member);
    // Sets key (a string) to value in the innermost open container, a dictionary; a key set
    // twice keeps the last value, in the place where it was first set.
    void set(std::string_view key, Ref value);
    void close();
    // Gives `array` the members given, replacing those it had.
    void fill(Ref array, std::span<const Ref> members);

    // The open containers are written with their members so far.
    QByteArray serialize(Ref top);
    // Stores the open containers' members so far, after which write() gives what serialize()
    // would. Nothing may be added afterwards.
    void storeOpenContainers();
    // The "bplist00" form, once the open containers are stored; reads this writer only.
    QByteArray write(Ref top) const;

private:
    enum class Kind : uint8_t {
        Bool,
        Signed,
        Unsigned,
        Real,
        Uid,
        Ascii,
        Utf16,
        Data,
        Array,
        Dict
    };
    static constexpr uint32_t None = UINT32_MAX;
    // UIDs below this are found by their value in _uids; an archive numbers its objects from 0.
    static constexpr uint64_t kDirectUids = uint64_t(1) << 24;
    class Output;
    struct Object {
        Kind kind;
        // Bytes of text and data; members of arrays and dictionaries.
        uint32_t size = 0;
        // Bool, integers, real bits, UID; for text the offset of its bytes in _bytes, for data
        // its index in _data; for arrays and dictionaries the index of their first member in
        // _refs.
        uint64_t bits = 0;
    };
    struct Member {
        Ref key; // dictionaries only
        Ref value;
    };
    // A container being filled: its members are the entries of _pending from `start` on.
    struct OpenContainer {
        Ref container;
        size_t start;
        // A bit per key (its Ref modulo 64): a clear bit proves a key new without a search.
        uint64_t keyBits = 0;
        // For dictionaries with many keys (a database's element keys): key -> position from
        // start, so that set() stays constant time.
        std::unique_ptr<HashIndex> keyPositions;
    };

    Ref add(Object object);
    Ref unique(Kind kind, uint64_t bits);
    uint32_t memberWithKey(OpenContainer& open, Ref key);
    // Stores the members of `open` so far, those in _pending before `end`, as its container's.
    void store(const OpenContainer& open, size_t end);
    size_t objectSize(const Object& object, unsigned refWidth) const;
    void writeObject(Output& out, const Object& object, unsigned refWidth) const;

    std::vector<Object> _objects;
    // The members of every stored container, one after the other, as they are written: a
    // dictionary's keys, then its values.
    std::vector<Ref> _refs;
    std::vector<Member> _pending; // members of the open containers, innermost last
    std::vector<OpenContainer> _open;
    std::vector<char> _bytes; // string bytes (ASCII or UTF-16BE), one after the other
    std::vector<QByteArray> _data; // data objects' bytes, shared with the caller
    // The buffer's start and size -> Ref; _data keeps every buffer alive, so none is reused.
    std::map<std::pair<const char*, qsizetype>, Ref> _dataByBuffer;
    HashIndex _scalars[5]; // by Kind up to Uid: the value's bits -> Ref
    std::vector<Ref> _uids; // UID value -> Ref, None where not added
    HashIndex _asciiStrings; // hash of the text -> Ref
    std::unordered_map<std::string, Ref> _otherStrings; // UTF-8 text -> Ref
};

} // namespace pf::detail
