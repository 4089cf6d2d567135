// The checked reading of an archive's object table, shared by both unarchivers.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/BinaryPlistReader.h"
#include "platform/archives/Coding.h"
#include "platform/archives/HashIndex.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::detail {

// Reads the archive's property list and keeps the stack of objects being decoded. Every step
// checks what it reads and reports damage by throwing ArchiveError with the location (key or
// position, and the class being decoded). A Ref names one object of the property list.
class ArchiveReader {
public:
    enum class Form { Keyed, Sequential };
    using Ref = uint64_t;
    static constexpr Ref kMissing = ~Ref(0);
    // Decodes the body of an object of the named class from the frame just opened for it;
    // returns nullptr when no class of that name is registered.
    using DecodeBody = std::function<std::shared_ptr<Coding>(std::string_view className)>;

    // Deepest nesting of objects, arrays and dictionaries accepted.
    static constexpr int kMaxDepth = 256;

    ArchiveReader(const QByteArray& data, Form form, DecodeBody decodeBody);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Keyed form: the value under key in the current object; kMissing when there is none.
    Ref valueForKey(std::string_view key) const;
    size_t keyCount() const;

    // Sequential form: the next value of the current object (throws past the end).
    Ref nextValue();
    size_t valuesLeft() const;

    // Typed readings of a value (inline, or one UID reference to a number, string or data).
    // `key` names the location in messages; empty in the sequential form.
    bool toBool(Ref node, std::string_view key);
    int64_t toSigned(Ref node, int64_t min, int64_t max, std::string_view key);
    uint64_t toUnsigned(Ref node, uint64_t max, std::string_view key);
    double toReal(Ref node, std::string_view key);
    // The text of a string node; *isNull set when the node is the archive's null.
    std::string toText(Ref node, std::string_view key, bool* isNull = nullptr);
    // The same text without a copy where the archive holds it as bytes, else in `storage`.
    std::string_view toTextView(Ref node, std::string_view key, std::string& storage,
                                bool* isNull = nullptr);
    QByteArray toBytes(Ref node, std::string_view key, bool* isNull);
    std::shared_ptr<Coding> toObject(Ref node, std::string_view key);
    ArchiveValue toValue(Ref node, std::string_view key);

    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;

private:
    // Frames are kept for reuse when their object is done, so decoding an object allocates
    // nothing for its keys.
    struct Frame {
        std::string className;
        // Keyed form: the keys as views into the data, or into `convertedKeys` for UTF-16 ones.
        std::vector<std::pair<std::string_view, Ref>> entries;
        std::deque<std::string> convertedKeys;
        std::unordered_map<std::string_view, Ref> index; // keyed form, large objects
        // Keyed form: where the search for the next key starts. Objects are mostly read in the
        // order they were written, so the search usually ends at its first step.
        mutable size_t cursor = 0;
        std::vector<Ref> values; // sequential form
        size_t next = 0;
    };

    using Object = BinaryPlistReader::Object;
    using Type = BinaryPlistReader::Type;

    Object objectOf(Ref ref, std::string_view key) const;
    void openFrame(Frame& frame, const Object& container, std::string_view key);
    std::vector<Ref> members(const Object& array, std::string_view key) const;
    Ref itemOf(const Object& dictionary, std::string_view name, std::string_view key) const;
    Ref entryRef(uint64_t uid, std::string_view key) const;
    Object followReference(Ref ref, std::string_view key) const;
    std::string_view className(const Object& dictionary, std::string_view key,
                               std::string& storage) const;
    bool isText(const Object& object, std::string_view text) const;
    Frame& pushFrame(std::string_view className);
    const Frame& frame() const { return *_frames[_depth - 1]; }
    ArchiveValue decodeEntry(uint64_t uid, std::string_view key, bool isMember = false);
    void spend(size_t& budget, size_t count, std::string_view key) const;

    // ASCII keys already read, by their Ref modulo the size: the objects of a class share their
    // keys, so that most keys are found here rather than read again.
    struct KnownKey {
        Ref ref = kMissing;
        std::string_view text;
    };
    std::array<KnownKey, 1024> _knownKeys;

    Form _form;
    DecodeBody _decodeBody;
    BinaryPlistReader _plist;
    Object _objects; // the "$objects" array: UID i names its member i
    std::vector<std::unique_ptr<Frame>> _frames; // the first _depth are open, innermost last
    size_t _depth = 0;
    // Per UID, the places that refer to it, counted up to 2. An object referred to from one
    // place only is decoded once and handed to that place alone: the reader keeps no hold on it,
    // so that what its owner drops (an intermediate value, a copied path) is freed at once
    // rather than when the whole archive is done.
    std::vector<uint8_t> _uses;
    // UID -> index in _decoded of the objects the reader keeps: those referred to from several
    // places, or that are members of a collection (which may be decoded more than once).
    HashIndex _keptSlots;
    std::vector<std::shared_ptr<Coding>> _decoded;
    std::vector<uint64_t> _inProgress; // UIDs of the objects being decoded, innermost last
    // Work left (keys scanned, values framed), and collection members left to build: an archive
    // that refers to one large dictionary or array many times could otherwise make the decoder
    // work or allocate far beyond its own size.
    size_t _workBudget = 0;
    size_t _memberBudget = 0;
};

// Looks each class name up in the registry once per archive rather than once per object.
// Factory is CodingRegistry::KeyedFactory or SequentialFactory.
template <class Factory> class FactoryCache {
public:
    using Lookup = Factory (*)(std::string_view);
    explicit FactoryCache(Lookup lookup) : _lookup(lookup) {}

    const Factory& find(std::string_view name) {
        for (const auto& [className, factory] : _factories)
            if (className == name)
                return factory;
        return _factories.emplace_back(std::string(name), _lookup(name)).second;
    }

private:
    Lookup _lookup;
    // An archive names a few dozen classes: a search in order beats hashing each name. A deque
    // keeps the factories handed out where they are.
    std::deque<std::pair<std::string, Factory>> _factories;
};

} // namespace pf::detail
