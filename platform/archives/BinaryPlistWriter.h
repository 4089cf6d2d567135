// Builds a binary property list object by object and writes it in one pass.
#pragma once

#include "platform/archives/HashIndex.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::detail {

// Objects are added in any order and named by a Ref; containers may be filled after they are
// created. Scalars (booleans, integers, reals, strings, UIDs) are stored once per distinct value,
// as the format allows, which keeps repeated keys and class references small. serialize() writes
// the "bplist00" form with the narrowest offsets and references that fit.
class BinaryPlistWriter {
public:
    using Ref = uint32_t;

    Ref addBool(bool value);
    Ref addSigned(int64_t value);
    Ref addUnsigned(uint64_t value);
    Ref addReal(double value);
    // UTF-8 text; written as ASCII when it is, else as UTF-16.
    Ref addString(std::string_view utf8);
    Ref addData(const QByteArray& value);
    Ref addUid(uint64_t value);
    Ref addArray();
    Ref addDictionary();

    void append(Ref array, Ref member);
    // Sets key (a string) to value; a key set twice keeps the last value.
    void set(Ref dictionary, std::string_view key, Ref value);

    QByteArray serialize(Ref top) const;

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
        uint32_t size = 0; // bytes of text and data
        // Bool, integers, real bits, UID; for text and data the offset of their bytes in
        // _bytes; for arrays and dictionaries an index into _containers.
        uint64_t bits = 0;
    };
    // Members of every container live in one list each, threaded through _members, so that
    // a container costs no allocation of its own.
    struct Member {
        Ref key; // dictionaries only
        Ref value;
        uint32_t next = None;
    };
    struct Container {
        uint32_t first = None;
        uint32_t last = None;
        uint32_t count = 0;
        // A bit per key (its Ref modulo 64) set in a dictionary: a clear bit proves a key new
        // without a search.
        uint64_t keyBits = 0;
    };

    Ref add(Object object);
    Ref unique(Kind kind, uint64_t bits);
    void appendMember(Container& container, Ref key, Ref value);
    uint32_t memberWithKey(Ref dictionary, Ref key);
    size_t objectSize(const Object& object, unsigned refWidth) const;
    void writeObject(Output& out, const Object& object, unsigned refWidth) const;

    std::vector<Object> _objects;
    std::vector<Container> _containers;
    std::vector<Member> _members;
    std::string _bytes; // string bytes (ASCII or UTF-16BE) and data, one after the other
    HashIndex _scalars[5]; // by Kind up to Uid: the value's bits -> Ref
    std::vector<Ref> _uids; // UID value -> Ref, None where not added
    HashIndex _asciiStrings; // hash of the text -> Ref
    std::unordered_map<std::string, Ref> _otherStrings; // UTF-8 text -> Ref
    // For dictionaries with many keys (a database's element keys): key -> member index, so that
    // set() stays constant time.
    std::unordered_map<Ref, std::unordered_map<Ref, uint32_t>> _keyPositions;
};

} // namespace pf::detail
