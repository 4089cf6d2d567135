// Builds a binary property list object by object and writes it in one pass.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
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
        Ascii,
        Utf16,
        Data,
        Uid,
        Array,
        Dict
    };
    struct Object {
        Kind kind;
        // Bool, integers, real bits, UID; for text and data an index into _blobs; for arrays
        // and dictionaries an index into _containers.
        uint64_t bits = 0;
    };
    struct Container {
        std::vector<Ref> first;  // array members, or dictionary keys
        std::vector<Ref> second; // dictionary values
    };

    Ref add(Object object);
    Ref unique(Kind kind, uint64_t bits);

    std::vector<Object> _objects;
    std::vector<Container> _containers;
    std::vector<std::string> _blobs;               // string bytes (ASCII or UTF-16BE) and data
    std::unordered_map<uint64_t, Ref> _scalars[4]; // bool, signed, unsigned, UID
    std::unordered_map<uint64_t, Ref> _reals;
    // Looked up by string_view, so that setting a key costs no allocation.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> _strings;
    // For dictionaries with many keys: key -> position, so that set() stays constant time.
    std::unordered_map<Ref, std::unordered_map<Ref, size_t>> _keyPositions;
};

} // namespace pf::detail
