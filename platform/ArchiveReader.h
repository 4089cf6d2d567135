// The checked reading of an archive's object table, shared by both unarchivers.
#pragma once

#include "platform/ArchiveValue.h"
#include "platform/Coding.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pf::detail {

// Owns the parsed property list and the stack of objects being decoded. Every step checks what
// it reads and reports damage by throwing ArchiveError with the location (key or position, and
// the class being decoded). Nodes are libplist nodes, passed as opaque pointers.
class ArchiveReader {
public:
    enum class Form { Keyed, Sequential };
    // Decodes the body of an object of the named class from the frame just opened for it;
    // returns nullptr when no class of that name is registered.
    using DecodeBody = std::function<std::shared_ptr<Coding>(std::string_view className)>;

    // Deepest nesting of objects, arrays and dictionaries accepted.
    static constexpr int kMaxDepth = 256;

    ArchiveReader(const QByteArray& data, Form form, DecodeBody decodeBody);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Keyed form: the node under key in the current object; nullptr when missing.
    const void* valueForKey(std::string_view key) const;
    size_t keyCount() const;

    // Sequential form: the next value of the current object (throws past the end).
    const void* nextValue();
    size_t valuesLeft() const;

    // Typed readings of a node (inline, or one reference to a number, string or data object).
    // `key` names the location in messages; empty in the sequential form.
    bool toBool(const void* node, std::string_view key);
    int64_t toSigned(const void* node, int64_t min, int64_t max, std::string_view key);
    uint64_t toUnsigned(const void* node, uint64_t max, std::string_view key);
    double toReal(const void* node, std::string_view key);
    // The text of a string node; *isNull set when the node is the archive's null.
    std::string toText(const void* node, std::string_view key, bool* isNull = nullptr);
    QByteArray toBytes(const void* node, std::string_view key, bool* isNull);
    std::shared_ptr<Coding> toObject(const void* node, std::string_view key);
    ArchiveValue toValue(const void* node, std::string_view key);

    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;

private:
    struct Frame {
        std::string className;
        std::vector<std::pair<std::string, const void*>> entries; // keyed form
        std::unordered_map<std::string_view, const void*> index;  // keyed form, large objects
        std::vector<const void*> values;                          // sequential form
        size_t next = 0;
    };

    void openFrame(Frame& frame, const void* container);
    const void* objectAt(uint64_t uid, std::string_view key) const;
    const void* followReference(const void* node, std::string_view key) const;
    std::string className(const void* dictionary, std::string_view key) const;
    ArchiveValue decodeEntry(uint64_t uid, std::string_view key);
    void spend(size_t members, std::string_view key);

    Form _form;
    DecodeBody _decodeBody;
    void* _root = nullptr;
    std::vector<const void*> _objects;
    std::vector<std::unique_ptr<Frame>> _frames;
    std::unordered_map<uint64_t, std::shared_ptr<Coding>> _decoded;
    std::unordered_set<uint64_t> _inProgress;
    // Members left to read: arrays shared many times could otherwise expand without bound.
    size_t _budget = 0;
};

} // namespace pf::detail
