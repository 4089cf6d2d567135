// The checked reading of an archive's object table, shared by both unarchivers.
#include "platform/ArchiveReader.h"

#include "platform/ArchiveError.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace pf::detail {

namespace {

// Objects with more keys than this get a hash index; smaller ones are searched in order.
constexpr size_t kIndexedKeyCount = 16;

// libplist takes mutable handles even for reading, so the constness is dropped in this one place.
plist_t node(const void* p) { return const_cast<plist_t>(p); }

plist_type typeOf(const void* p) { return plist_get_node_type(node(p)); }

const char* typeName(const void* p) {
    switch (typeOf(p)) {
    case PLIST_BOOLEAN:
        return "a bool";
    case PLIST_UINT:
        return "an integer";
    case PLIST_REAL:
        return "a real";
    case PLIST_STRING:
        return "a string";
    case PLIST_ARRAY:
        return "an array";
    case PLIST_DICT:
        return "a dictionary";
    case PLIST_DATE:
        return "a date";
    case PLIST_DATA:
        return "data";
    case PLIST_UID:
        return "a reference";
    default:
        return "an unknown value";
    }
}

// The view points into the node's own text and lives no longer than the property list; toText
// copies it for its callers.
std::string_view stringOf(const void* p) {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node(p), &length);
    return text ? std::string_view(text, length) : std::string_view();
}

// Callers test for PLIST_UID first, because 0 is a meaningful result: the reference to null.
uint64_t uidOf(const void* p) {
    uint64_t uid = 0;
    plist_get_uid_val(node(p), &uid);
    return uid;
}

// Gathers the children into a vector so that they can be reached by position, as the object table
// is by uid. The nodes still belong to the property list; the iterator is ours to free.
std::vector<const void*> arrayItems(const void* array) {
    std::vector<const void*> items;
    items.reserve(plist_array_get_size(node(array)));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(node(array), &iter);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node(array), iter, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    std::free(iter);
    return items;
}

const void* dictItem(const void* dictionary, const char* key) {
    return plist_dict_get_item(node(dictionary), key);
}

// The mutable class names are read into the same ArchiveValue collections as the plain ones.
bool isArrayClass(std::string_view name) { return name == "NSArray" || name == "NSMutableArray"; }

bool isDictionaryClass(std::string_view name) {
    return name == "NSDictionary" || name == "NSMutableDictionary";
}

} // namespace

// Validates the outer structure step by step, then opens a frame for "$top", so that the root
// values are read with the same calls as the members of an object. No frame exists until the end,
// so failures up to there carry no location.
ArchiveReader::ArchiveReader(const QByteArray& data, Form form, DecodeBody decodeBody)
    : _form(form), _decodeBody(std::move(decodeBody)) {
    // The "bplist00" header alone takes 8 bytes, and plist_from_bin takes a 32-bit length, which
    // the cast below would otherwise cut short.
    if (data.size() < 8 || uint64_t(data.size()) > std::numeric_limits<uint32_t>::max())
        throw ArchiveError("not an archive: no binary property list");
    plist_from_bin(data.constData(), uint32_t(data.size()), &_root);
    if (!_root)
        throw ArchiveError("not an archive: damaged binary property list");
    if (typeOf(_root) != PLIST_DICT)
        fail({}, "not an archive: the root is not a dictionary");
    const void* archiver = dictItem(_root, "$archiver");
    // The archiver name must match the requested form, because the two forms lay out object bodies
    // differently: keys in one, a "$values" array in the other.
    const char* expected = form == Form::Keyed ? "NSKeyedArchiver" : "SequentialArchiver";
    if (!archiver || typeOf(archiver) != PLIST_STRING || stringOf(archiver) != expected)
        fail({}, std::string("not an archive: \"$archiver\" is not ") + expected);
    const void* objects = dictItem(_root, "$objects");
    if (!objects || typeOf(objects) != PLIST_ARRAY)
        fail({}, "not an archive: no \"$objects\" array");
    _objects = arrayItems(objects);
    // Slot 0 must hold the null marker, since reference 0 is treated as null everywhere below
    // without looking at the table.
    if (_objects.empty() || typeOf(_objects[0]) != PLIST_STRING || stringOf(_objects[0]) != "$null")
        fail({}, "not an archive: \"$objects\" does not start with \"$null\"");
    const void* top = dictItem(_root, "$top");
    if (!top || typeOf(top) != PLIST_DICT)
        fail({}, "not an archive: no \"$top\" dictionary");
    // Each member costs at least one byte of data; four times the size leaves room for arrays
    // that are legitimately shared a few times.
    _budget = size_t(data.size()) * 4 + 4096;
    // This bottom frame stays until the reader is destroyed, so _frames.back() is valid in
    // valueForKey, nextValue and the other readers.
    auto frame = std::make_unique<Frame>();
    frame->className = "the archive root";
    if (form == Form::Sequential) {
        top = dictItem(top, "$values");
        if (!top || typeOf(top) != PLIST_ARRAY)
            fail({}, "not an archive: no \"$values\" array in \"$top\"");
    }
    openFrame(*frame, top);
    _frames.push_back(std::move(frame));
}

ArchiveReader::~ArchiveReader() {
    _frames.clear();
    if (_root)
        plist_free(_root);
}

// Fills the frame from a "$values" array in the sequential form, or from a dictionary in the keyed
// form. Exactly one of values and entries is filled, which lets decodeEntry charge the sum of both
// sizes.
void ArchiveReader::openFrame(Frame& frame, const void* container) {
    if (_form == Form::Sequential) {
        frame.values = arrayItems(container);
        return;
    }
    frame.entries.reserve(plist_dict_get_size(node(container)));
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node(container), &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node(container), iter, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        // libplist hands out an allocated copy of the key, which is freed once the frame has its
        // own; the value stays owned by the property list.
        frame.entries.emplace_back(key ? std::string(key) : std::string(), value);
        std::free(key);
    }
    std::free(iter);
    // The index holds views of the strings in entries, so it is built after the last entry is
    // added: a growing vector would move the strings and leave the views dangling. With 16 keys or
    // fewer it stays empty, which valueForKey takes as the sign to search in order.
    if (frame.entries.size() > kIndexedKeyCount) {
        frame.index.reserve(frame.entries.size());
        for (const auto& [key, value] : frame.entries)
            frame.index.emplace(key, value);
    }
}

// Looks in the innermost frame alone, so the result depends on which object is being decoded at
// the moment. A missing key is not an error here; the caller decides.
const void* ArchiveReader::valueForKey(std::string_view key) const {
    const Frame& frame = *_frames.back();
    if (!frame.index.empty()) {
        const auto found = frame.index.find(key);
        return found == frame.index.end() ? nullptr : found->second;
    }
    for (const auto& [name, value] : frame.entries)
        if (name == key)
            return value;
    return nullptr;
}

// For an object, as opposed to the root, the count includes its "$class" entry, because openFrame
// copies the whole dictionary.
size_t ArchiveReader::keyCount() const { return _frames.back()->entries.size(); }

// Values have no names in this form, so they must be taken in the order in which they were
// written. The position advances before the caller converts the value: if the first one then turns
// out to have the wrong type, fail reports it as value 1.
const void* ArchiveReader::nextValue() {
    Frame& frame = *_frames.back();
    if (frame.next >= frame.values.size())
        fail({}, "no value left");
    return frame.values[frame.next++];
}

size_t ArchiveReader::valuesLeft() const {
    const Frame& frame = *_frames.back();
    return frame.values.size() - frame.next;
}

// Builds the location from the innermost frame: a key if one was given, else the position in the
// sequential form, else the class name alone.
void ArchiveReader::fail(std::string_view key, const std::string& problem) const {
    std::string where;
    const std::string& owner = _frames.empty() ? std::string() : _frames.back()->className;
    if (!key.empty())
        where = "key \"" + std::string(key) + "\" of " + owner + ": ";
    else if (_form == Form::Sequential && !_frames.empty())
        where = "value " + std::to_string(_frames.back()->next) + " of " + owner + ": ";
    else if (!owner.empty())
        where = owner + ": ";
    throw ArchiveError(where + problem);
}

const void* ArchiveReader::objectAt(uint64_t uid, std::string_view key) const {
    if (uid >= _objects.size())
        fail(key, "reference " + std::to_string(uid) + " out of range");
    return _objects[uid];
}

// Follows a single step. If the target is itself a reference, it is returned as such and the
// caller's type check sees PLIST_UID.
const void* ArchiveReader::followReference(const void* p, std::string_view key) const {
    if (typeOf(p) != PLIST_UID)
        return p;
    return objectAt(uidOf(p), key);
}

// Numbers count as true when they are not zero. toReal and toBool call each other, but each passes
// on just the kinds the other reads directly, so the calls end.
bool ArchiveReader::toBool(const void* p, std::string_view key) {
    p = followReference(p, key);
    switch (typeOf(p)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node(p), &value);
        return value != 0;
    }
    case PLIST_UINT:
    case PLIST_REAL:
        return toReal(p, key) != 0.0;
    default:
        fail(key, std::string("expected a bool, found ") + typeName(p));
    }
}

// Accepts integers, reals and bools, and checks the result against the caller's range whatever the
// source was.
int64_t ArchiveReader::toSigned(const void* p, int64_t min, int64_t max, std::string_view key) {
    p = followReference(p, key);
    int64_t value = 0;
    if (typeOf(p) == PLIST_UINT) {
        uint64_t bits = 0;
        plist_get_uint_val(node(p), &bits);
        // The stored 64 bits are taken as two's complement, the reverse of
        // ArchiveWriter::putSigned: all bits set reads as -1.
        value = int64_t(bits);
    } else if (typeOf(p) == PLIST_REAL) {
        const double real = toReal(p, key);
        // Doubles of magnitude 2^63 and above do not fit; NaN fails both comparisons.
        if (!(real > -9223372036854775808.0 && real < 9223372036854775808.0))
            fail(key, "number out of range");
        // The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2.
        value = int64_t(real);
    } else if (typeOf(p) == PLIST_BOOLEAN) {
        value = toBool(p, key) ? 1 : 0;
    } else {
        fail(key, std::string("expected an integer, found ") + typeName(p));
    }
    if (value < min || value > max)
        fail(key, "number " + std::to_string(value) + " out of range");
    return value;
}

// With a max of 255, a stored -1 arrives as 2^64 - 1 and is refused by the comparison; with the
// full 64-bit max the same bits are a legitimate value and pass.
uint64_t ArchiveReader::toUnsigned(const void* p, uint64_t max, std::string_view key) {
    p = followReference(p, key);
    if (typeOf(p) == PLIST_UINT) {
        uint64_t bits = 0;
        plist_get_uint_val(node(p), &bits);
        // A 64-bit unsigned value keeps all its bits; narrower ones must not be negative.
        if (max != std::numeric_limits<uint64_t>::max() && bits > max)
            fail(key, "number out of range");
        return bits;
    }
    // Reals and bools go through toSigned, whose lower bound of 0 turns negative numbers away.
    const int64_t value = toSigned(p, 0, std::numeric_limits<int64_t>::max(), key);
    if (uint64_t(value) > max)
        fail(key, "number out of range");
    return uint64_t(value);
}

double ArchiveReader::toReal(const void* p, std::string_view key) {
    p = followReference(p, key);
    switch (typeOf(p)) {
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node(p), &value);
        return value;
    }
    case PLIST_UINT: {
        uint64_t bits = 0;
        plist_get_uint_val(node(p), &bits);
        // Integers are read as signed here too, so a stored -5 becomes -5.0 and not a number near
        // 2^64.
        return double(int64_t(bits));
    }
    case PLIST_BOOLEAN:
        return toBool(p, key) ? 1.0 : 0.0;
    default:
        fail(key, std::string("expected a number, found ") + typeName(p));
    }
}

std::string ArchiveReader::toText(const void* p, std::string_view key, bool* isNull) {
    if (isNull)
        *isNull = false;
    // Null has to be caught before the reference is followed: slot 0 holds the string "$null",
    // which would otherwise be returned as ordinary text. A caller that passes no isNull gets an
    // empty string for null.
    if (typeOf(p) == PLIST_UID && uidOf(p) == 0) {
        if (isNull)
            *isNull = true;
        return {};
    }
    p = followReference(p, key);
    if (typeOf(p) != PLIST_STRING)
        fail(key, std::string("expected a string, found ") + typeName(p));
    return std::string(stringOf(p));
}

QByteArray ArchiveReader::toBytes(const void* p, std::string_view key, bool* isNull) {
    *isNull = false;
    // Followed as a reference, null would lead to the "$null" string and fail as the wrong type.
    if (typeOf(p) == PLIST_UID && uidOf(p) == 0) {
        *isNull = true;
        return {};
    }
    p = followReference(p, key);
    if (typeOf(p) != PLIST_DATA)
        fail(key, std::string("expected data, found ") + typeName(p));
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node(p), &length);
    return QByteArray(bytes, qsizetype(length));
}

// Goes from the object's "$class" reference to the class record in the table, and takes the name
// from there. Each step is checked, as any of these nodes may be missing or of another type.
std::string ArchiveReader::className(const void* dictionary, std::string_view key) const {
    const void* reference = dictItem(dictionary, "$class");
    if (!reference || typeOf(reference) != PLIST_UID)
        fail(key, "object without a class");
    const void* record = objectAt(uidOf(reference), key);
    const void* name = typeOf(record) == PLIST_DICT ? dictItem(record, "$classname") : nullptr;
    if (!name || typeOf(name) != PLIST_STRING)
        fail(key, "damaged class record");
    return std::string(stringOf(name));
}

// Comparing before subtracting keeps the unsigned budget from wrapping. A 1000-byte archive may
// expand to 1000 * 4 + 4096 = 8096 members in all.
void ArchiveReader::spend(size_t members, std::string_view key) {
    if (members > _budget)
        fail(key, "the archive expands beyond what its size can hold");
    _budget -= members;
}

// Takes references alone, unlike toValue, which also accepts values stored inline. Null gives
// nullptr; an entry that decodes to a string, number or collection is an error.
std::shared_ptr<Coding> ArchiveReader::toObject(const void* p, std::string_view key) {
    if (typeOf(p) != PLIST_UID)
        fail(key, std::string("expected an object, found ") + typeName(p));
    ArchiveValue value = decodeEntry(uidOf(p), key);
    if (value.isNull())
        return nullptr;
    const ArchiveValue::Object* object = value.get<ArchiveValue::Object>();
    if (!object)
        fail(key, "expected an object, found another kind of value");
    return *object;
}

ArchiveValue ArchiveReader::toValue(const void* p, std::string_view key) {
    switch (typeOf(p)) {
    case PLIST_UID:
        return decodeEntry(uidOf(p), key);
    case PLIST_BOOLEAN:
        return toBool(p, key);
    case PLIST_UINT:
        return toSigned(p, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), key);
    case PLIST_REAL:
        return toReal(p, key);
    case PLIST_STRING:
        return QString::fromUtf8(toText(p, key));
    case PLIST_DATA: {
        bool isNull = false;
        return toBytes(p, key, &isNull);
    }
    default:
        fail(key, std::string("unexpected ") + typeName(p));
    }
}

// Turns a table entry into a value: null for 0, plain nodes through toValue, collections here, and
// other classes through the registered body decoder. That decoder calls back into this reader, so
// the function is re-entered for nested objects.
ArchiveValue ArchiveReader::decodeEntry(uint64_t uid, std::string_view key) {
    if (uid == 0)
        return {};
    const void* entry = objectAt(uid, key);
    if (typeOf(entry) != PLIST_DICT)
        return toValue(entry, key);
    // An object referenced several times is decoded once and shared. Collections are not kept in
    // _decoded: they are decoded again, and charged to the budget again, at each reference.
    if (const auto found = _decoded.find(uid); found != _decoded.end())
        return ArchiveValue(found->second);
    // An object enters _decoded after its body is complete, so meeting it again before that means
    // it contains itself.
    if (_inProgress.count(uid))
        fail(key, "the archive has a cycle through object " + std::to_string(uid));
    // The root frame counts as one, so 256 levels can be open below it before the next is refused.
    if (_frames.size() > size_t(kMaxDepth))
        fail(key, "objects nested too deeply");
    const std::string name = className(entry, key);

    _inProgress.insert(uid);
    // The destructor clears the mark on every way out, exceptions included; a mark left behind
    // would make a later reference to the same entry look like a cycle.
    struct Leave {
        ArchiveReader& reader;
        uint64_t uid;
        ~Leave() { reader._inProgress.erase(uid); }
    } leave{*this, uid};

    if (isArrayClass(name) || isDictionaryClass(name)) {
        const void* members = dictItem(entry, "NS.objects");
        if (!members || typeOf(members) != PLIST_ARRAY)
            fail(key, name + " without \"NS.objects\"");
        // The members are charged before any of them is decoded, so an oversized expansion stops
        // early.
        const std::vector<const void*> items = arrayItems(members);
        spend(items.size(), key);
        // Members are decoded one level down, so nesting counts against the depth limit; errors
        // still name the object that holds the collection.
        auto frame = std::make_unique<Frame>();
        frame->className = _frames.back()->className;
        _frames.push_back(std::move(frame));
        struct Pop {
            std::vector<std::unique_ptr<Frame>>& frames;
            ~Pop() { frames.pop_back(); }
        } pop{_frames};
        if (isArrayClass(name)) {
            ArchiveValue::Array array;
            array.reserve(items.size());
            for (const void* item : items) {
                if (typeOf(item) != PLIST_UID)
                    fail(key, "array member is not a reference");
                array.push_back(decodeEntry(uidOf(item), key));
            }
            return array;
        }
        // Keys and values are parallel arrays: names[i] belongs to items[i], hence the check for
        // equal counts.
        const void* keys = dictItem(entry, "NS.keys");
        if (!keys || typeOf(keys) != PLIST_ARRAY)
            fail(key, name + " without \"NS.keys\"");
        const std::vector<const void*> names = arrayItems(keys);
        if (names.size() != items.size())
            fail(key, name + " with unequal counts of keys and values");
        ArchiveValue::Dictionary dictionary;
        for (size_t i = 0; i < items.size(); ++i) {
            if (typeOf(names[i]) != PLIST_UID || typeOf(items[i]) != PLIST_UID)
                fail(key, "dictionary member is not a reference");
            bool isNull = false;
            const std::string memberName = toText(names[i], key, &isNull);
            if (isNull)
                fail(key, "dictionary key is null");
            // If a key occurs twice, the later value replaces the earlier one.
            dictionary.insert_or_assign(QString::fromUtf8(memberName),
                                        decodeEntry(uidOf(items[i]), key));
        }
        return dictionary;
    }

    // In the keyed form the fields sit beside "$class" in the entry itself; in the sequential form
    // they are in a separate array.
    const void* container = entry;
    if (_form == Form::Sequential) {
        container = dictItem(entry, "$values");
        if (!container || typeOf(container) != PLIST_ARRAY)
            fail(key, name + " object without \"$values\"");
    }
    auto frame = std::make_unique<Frame>();
    frame->className = name;
    openFrame(*frame, container);
    spend(frame->entries.size() + frame->values.size(), key);
    _frames.push_back(std::move(frame));
    std::shared_ptr<Coding> object;
    {
        // The frame is popped at the end of this block, before the check below, so an unknown
        // class is reported at the place in the holder that refers to it.
        struct Pop {
            std::vector<std::unique_ptr<Frame>>& frames;
            ~Pop() { frames.pop_back(); }
        } pop{_frames};
        object = _decodeBody(name);
    }
    if (!object)
        fail(key, "unknown class \"" + name + "\"");
    // Stored after decoding succeeded, so a failed or half-read object is not handed to a later
    // reference.
    _decoded.emplace(uid, object);
    return ArchiveValue(std::move(object));
}

} // namespace pf::detail
