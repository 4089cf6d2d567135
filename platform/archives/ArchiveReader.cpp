// The checked reading of an archive's object table, shared by both unarchivers.
#include "platform/archives/ArchiveReader.h"

#include "platform/archives/ArchiveError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf::detail {

namespace {

// Objects with more keys than this get a hash index; smaller ones are searched from the cursor.
constexpr size_t kIndexedKeyCount = 64;

// The article is part of each name because the names complete messages such as "expected a string,
// found an integer".
const char* typeName(BinaryPlistReader::Type type) {
    using Type = BinaryPlistReader::Type;
    switch (type) {
    case Type::Null:
        return "a null";
    case Type::Bool:
        return "a bool";
    case Type::Integer:
        return "an integer";
    case Type::Real:
        return "a real";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Dictionary:
        return "a dictionary";
    case Type::Date:
        return "a date";
    case Type::Data:
        return "data";
    case Type::Uid:
        return "a reference";
    case Type::Other:
        break;
    }
    return "an unknown value";
}

// Mutable and immutable classes are decoded alike, into a plain ArchiveValue array.
bool isArrayClass(std::string_view name) {
    return name == "NSArray" || name == "NSMutableArray";
}

bool isDictionaryClass(std::string_view name) {
    return name == "NSDictionary" || name == "NSMutableDictionary";
}

} // namespace

// Checks the archive's outer structure in the order the later steps rely on it, then opens a frame
// for the top-level values, so that the first reads of the caller go through the same calls as the
// reads inside an object. Until that frame is open, fail has no owner to name and reports the bare
// problem.
ArchiveReader::ArchiveReader(const QByteArray& data, Form form, DecodeBody decodeBody)
    : _form(form), _decodeBody(std::move(decodeBody)), _plist(data) {
    const Object root = _plist.object(_plist.topObject());
    if (root.type != Type::Dictionary)
        fail({}, "not an archive: the root is not a dictionary");
    // The two forms lay out their objects differently, so an archive of one form is refused by a
    // reader of the other.
    const char* expected = form == Form::Keyed ? "NSKeyedArchiver" : "SequentialArchiver";
    const Ref archiver = itemOf(root, "$archiver", {});
    // The type is tested before the text is read because toText would follow a reference, and the
    // object table it looks in is not set up yet.
    if (archiver == kMissing || objectOf(archiver, {}).type != Type::String ||
        toText(archiver, {}) != expected)
        fail({}, std::string("not an archive: \"$archiver\" is not ") + expected);
    const Ref objects = itemOf(root, "$objects", {});
    if (objects == kMissing || objectOf(objects, {}).type != Type::Array)
        fail({}, "not an archive: no \"$objects\" array");
    _objects = objectOf(objects, {});
    // Reference 0 means null throughout the reader, which holds only if entry 0 is the "$null"
    // marker and not a real object.
    if (_objects.count == 0 || objectOf(entryRef(0, {}), {}).type != Type::String ||
        toText(entryRef(0, {}), {}) != "$null")
        fail({}, "not an archive: \"$objects\" does not start with \"$null\"");
    // Counts how often each table entry is referred to, from which decodeEntry tells the objects
    // it must keep for another use.
    _uses = _plist.uidUses(_objects.count);
    Ref top = itemOf(root, "$top", {});
    if (top == kMissing || objectOf(top, {}).type != Type::Dictionary)
        fail({}, "not an archive: no \"$top\" dictionary");
    // A sequential archive has no names for its top-level values: they are an array that nextValue
    // hands out in order.
    if (form == Form::Sequential) {
        top = itemOf(objectOf(top, {}), "$values", {});
        if (top == kMissing || objectOf(top, {}).type != Type::Array)
            fail({}, "not an archive: no \"$values\" array in \"$top\"");
    }
    // Every key, value and member costs at least one byte of data: a sound archive reads within
    // these limits (each object's keys are counted twice: once to find its class, once to frame
    // it), and only the members of shared collections can go beyond.
    _workBudget = size_t(data.size()) * 4 + 4096;
    // Charged for members of arrays and dictionaries, apart from the work budget for keys and
    // values of objects. For 1000 bytes of data the limits are 8096 units of work and 5096
    // members.
    _memberBudget = size_t(data.size()) + 4096;
    openFrame(pushFrame("the archive root"), objectOf(top, {}), {});
    ++_depth;
}

ArchiveReader::~ArchiveReader() = default;


// Adds the key and the object being decoded to the plist reader's errors, which know nothing of
// either.
ArchiveReader::Object ArchiveReader::objectOf(Ref ref, std::string_view key) const {
    try {
        return _plist.object(ref);
    } catch (const ArchiveError& e) {
        fail(key, e.what());
    }
}

// Collects the references of an array's members without decoding them. `key` serves the error
// message alone.
std::vector<ArchiveReader::Ref> ArchiveReader::members(const Object& array,
                                                       std::string_view key) const {
    std::vector<Ref> refs;
    refs.reserve(size_t(array.count));
    try {
        for (uint64_t i = 0; i < array.count; ++i)
            refs.push_back(_plist.memberRef(array, i));
    } catch (const ArchiveError& e) {
        fail(key, e.what());
    }
    return refs;
}

// Strings of one byte per character are compared where they lie in the data; wider ones have to be
// converted first.
bool ArchiveReader::isText(const Object& object, std::string_view text) const {
    if (object.type != Type::String)
        return false;
    if (object.width == 1)
        return _plist.byteStringView(object) == text;
    return _plist.stringValue(object) == text;
}

// Searches from the start and takes the first match. It serves the archive's own small records,
// where no frame is open for the dictionary; values of an object being decoded go through
// valueForKey.
ArchiveReader::Ref ArchiveReader::itemOf(const Object& dictionary, std::string_view name,
                                         std::string_view key) const {
    for (uint64_t i = 0; i < dictionary.count; ++i)
        if (isText(objectOf(_plist.keyRef(dictionary, i), key), name))
            return _plist.valueRef(dictionary, i);
    return kMissing;
}

// The frame above the open ones, emptied for a new object; opened by incrementing _depth.
ArchiveReader::Frame& ArchiveReader::pushFrame(std::string_view className) {
    // Frames are reused at the same depth, which saves allocating them for each object. Each one
    // is held by pointer, so a reference to an outer frame stays good when the vector grows for a
    // deeper one.
    if (_depth == _frames.size())
        _frames.push_back(std::make_unique<Frame>());
    Frame& frame = *_frames[_depth];
    frame.className.assign(className);
    frame.entries.clear();
    // The entries may hold views into the converted keys, so the two are always emptied together.
    frame.convertedKeys.clear();
    frame.index.clear();
    frame.cursor = 0;
    frame.values.clear();
    frame.next = 0;
    return frame;
}

// Fills a frame with either the ordered values or the named entries of an object, depending on the
// form. Callers raise `_depth` afterwards, so an error in here names the enclosing object and the
// key that led to this one.
void ArchiveReader::openFrame(Frame& frame, const Object& container, std::string_view key) {
    if (_form == Form::Sequential) {
        frame.values = members(container, key);
        return;
    }
    frame.entries.reserve(size_t(container.count));
    for (uint64_t i = 0; i < container.count; ++i) {
        const Ref nameRef = _plist.keyRef(container, i);
        // Objects of one class tend to share their key strings, so the text of a key seen before
        // is taken from a small table. A reference has one possible slot, its number modulo the
        // table size, and a newcomer simply replaces what was there.
        KnownKey& known = _knownKeys[size_t(nameRef % _knownKeys.size())];
        if (known.ref == nameRef) {
            frame.entries.emplace_back(known.text, _plist.valueRef(container, i));
            continue;
        }
        const Object name = objectOf(nameRef, key);
        if (name.type != Type::String)
            fail(key, "object with a key that is not a string");
        std::string_view text;
        if (name.width == 1) {
            text = _plist.byteStringView(name);
            // Only text that lies in the archive's data is remembered. Converted text belongs to
            // one frame and is gone when that frame is reused.
            known = KnownKey{nameRef, text};
        } else {
            // The entry views the string inside the container, so strings already there must not
            // move while further keys are added.
            frame.convertedKeys.push_back(_plist.stringValue(name));
            text = frame.convertedKeys.back();
        }
        frame.entries.emplace_back(text, _plist.valueRef(container, i));
    }
    // valueForKey takes an empty index as the sign to search the entries one by one.
    if (frame.entries.size() > kIndexedKeyCount) {
        frame.index.reserve(frame.entries.size());
        for (const auto& [name, value] : frame.entries)
            frame.index.emplace(name, value);
    }
}

// Decoders mostly ask for keys in the order they were written, so the search starts just after the
// last hit. With keys a, b and c and a just read, b matches at the first comparison, while asking
// for a again looks at b and c and then wraps round to it. A missing key leaves the cursor where
// it was.
ArchiveReader::Ref ArchiveReader::valueForKey(std::string_view key) const {
    const Frame& current = frame();
    if (!current.index.empty()) {
        const auto found = current.index.find(key);
        return found == current.index.end() ? kMissing : found->second;
    }
    const size_t count = current.entries.size();
    size_t i = current.cursor;
    for (size_t n = 0; n < count; ++n, i = i + 1 == count ? 0 : i + 1) {
        if (current.entries[i].first == key) {
            current.cursor = i + 1 == count ? 0 : i + 1;
            return current.entries[i].second;
        }
    }
    return kMissing;
}

// Counts named entries, so it is 0 inside an object of a sequential archive.
size_t ArchiveReader::keyCount() const {
    return frame().entries.size();
}

// Moves on before the value is converted, so an error in the first value is reported as "value 1".
ArchiveReader::Ref ArchiveReader::nextValue() {
    Frame& frame = *_frames[_depth - 1];
    if (frame.next >= frame.values.size())
        fail({}, "no value left");
    return frame.values[frame.next++];
}

size_t ArchiveReader::valuesLeft() const {
    return frame().values.size() - frame().next;
}

// Does not return, which the switches in the conversions below rely on: their default branches
// have no return value. The message starts with the key if there is one, in a sequential archive
// with the position instead, and otherwise with the owner alone.
void ArchiveReader::fail(std::string_view key, const std::string& problem) const {
    std::string where;
    const std::string owner = _depth == 0 ? std::string() : frame().className;
    if (!key.empty())
        where = "key \"" + std::string(key) + "\" of " + owner + ": ";
    else if (_form == Form::Sequential && _depth > 0)
        where = "value " + std::to_string(frame().next) + " of " + owner + ": ";
    else if (!owner.empty())
        where = owner + ": ";
    throw ArchiveError(where + problem);
}

// Turns an object number into the plist reference of its table entry. Numbers come from the data,
// so the range is checked here before the table is read.
ArchiveReader::Ref ArchiveReader::entryRef(uint64_t uid, std::string_view key) const {
    if (uid >= _objects.count)
        fail(key, "reference " + std::to_string(uid) + " out of range");
    return _plist.memberRef(_objects, uid);
}

// Follows one step only. A direct value comes back as it is, and a reference that leads to another
// reference comes back as one and is turned down by the type check of the caller.
ArchiveReader::Object ArchiveReader::followReference(Ref ref, std::string_view key) const {
    const Object object = objectOf(ref, key);
    if (object.type != Type::Uid)
        return object;
    return objectOf(entryRef(_plist.uidValue(object), key), key);
}

// Numbers are accepted as well, with everything but zero counting as true.
bool ArchiveReader::toBool(Ref ref, std::string_view key) {
    const Object object = followReference(ref, key);
    switch (object.type) {
    case Type::Bool:
        return _plist.boolValue(object);
    case Type::Integer:
        return _plist.integerBits(object) != 0;
    case Type::Real:
        return _plist.realValue(object) != 0.0;
    default:
        fail(key, std::string("expected a bool, found ") + typeName(object.type));
    }
}

int64_t ArchiveReader::toSigned(Ref ref, int64_t min, int64_t max, std::string_view key) {
    const Object object = followReference(ref, key);
    int64_t value = 0;
    switch (object.type) {
    case Type::Integer:
        // The stored bits are taken as two's complement, so a value with all 64 bits set is -1.
        value = int64_t(_plist.integerBits(object));
        break;
    case Type::Real: {
        const double real = _plist.realValue(object);
        // Doubles of magnitude 2^63 and above do not fit; NaN fails both comparisons.
        if (!(real > -9223372036854775808.0 && real < 9223372036854775808.0))
            fail(key, "number out of range");
        // The fraction is dropped towards zero, 3.9 giving 3 and -3.9 giving -3, and the caller's
        // limits are applied to the result.
        value = int64_t(real);
        break;
    }
    case Type::Bool:
        value = _plist.boolValue(object) ? 1 : 0;
        break;
    default:
        fail(key, std::string("expected an integer, found ") + typeName(object.type));
    }
    if (value < min || value > max)
        fail(key, "number " + std::to_string(value) + " out of range");
    return value;
}

// Integers are judged by their raw bits. A stored -1 has all bits set, which is above 255 and
// fails for a byte, but is the largest number when the full 64 bits are asked for. Reals and bools
// go through toSigned and so cannot exceed the signed maximum.
uint64_t ArchiveReader::toUnsigned(Ref ref, uint64_t max, std::string_view key) {
    const Object object = followReference(ref, key);
    if (object.type == Type::Integer) {
        const uint64_t bits = _plist.integerBits(object);
        // A 64-bit unsigned value keeps all its bits; narrower ones must not be negative.
        if (max != std::numeric_limits<uint64_t>::max() && bits > max)
            fail(key, "number out of range");
        return bits;
    }
    const int64_t value = toSigned(ref, 0, std::numeric_limits<int64_t>::max(), key);
    if (uint64_t(value) > max)
        fail(key, "number out of range");
    return uint64_t(value);
}

double ArchiveReader::toReal(Ref ref, std::string_view key) {
    const Object object = followReference(ref, key);
    switch (object.type) {
    case Type::Real:
        return _plist.realValue(object);
    case Type::Integer:
        // Integers are read as signed here, unlike in toUnsigned.
        return double(int64_t(_plist.integerBits(object)));
    case Type::Bool:
        return _plist.boolValue(object) ? 1.0 : 0.0;
    default:
        fail(key, std::string("expected a number, found ") + typeName(object.type));
    }
}

// Copies the text, so the result does not depend on the local storage or on the archive's data.
std::string ArchiveReader::toText(Ref ref, std::string_view key, bool* isNull) {
    std::string storage;
    return std::string(toTextView(ref, key, storage, isNull));
}

// Avoids a copy where it can: one-byte text is a view of the archive's data, and other text is
// converted into `storage`, which must outlive the returned view.
std::string_view ArchiveReader::toTextView(Ref ref, std::string_view key, std::string& storage,
                                           bool* isNull) {
    if (isNull)
        *isNull = false;
    const Object direct = objectOf(ref, key);
    // Null has to be caught before the reference is followed, since entry 0 is itself a string and
    // would be returned as the text "$null".
    if (direct.type == Type::Uid && _plist.uidValue(direct) == 0) {
        if (isNull)
            *isNull = true;
        return {};
    }
    const Object object = followReference(ref, key);
    if (object.type != Type::String)
        fail(key, std::string("expected a string, found ") + typeName(object.type));
    if (object.width == 1)
        return _plist.byteStringView(object);
    storage = _plist.stringValue(object);
    return storage;
}

// Tells null from empty data through `isNull`, which must point to a bool here, while toTextView
// accepts none.
QByteArray ArchiveReader::toBytes(Ref ref, std::string_view key, bool* isNull) {
    *isNull = false;
    const Object direct = objectOf(ref, key);
    if (direct.type == Type::Uid && _plist.uidValue(direct) == 0) {
        *isNull = true;
        return {};
    }
    const Object object = followReference(ref, key);
    if (object.type != Type::Data)
        fail(key, std::string("expected data, found ") + typeName(object.type));
    return _plist.dataValue(object);
}

// Goes from the object's "$class" reference to the class record in the object table and on to the
// record's "$classname". As with toTextView, `storage` must outlive the result.
std::string_view ArchiveReader::className(const Object& dictionary, std::string_view key,
                                          std::string& storage) const {
    const Ref reference = itemOf(dictionary, "$class", key);
    if (reference == kMissing || objectOf(reference, key).type != Type::Uid)
        fail(key, "object without a class");
    const Object record = objectOf(entryRef(_plist.uidValue(objectOf(reference, key)), key), key);
    const Ref name = record.type == Type::Dictionary ? itemOf(record, "$classname", key) : kMissing;
    const Object text = name == kMissing ? Object() : objectOf(name, key);
    if (text.type != Type::String)
        fail(key, "damaged class record");
    if (text.width == 1)
        return _plist.byteStringView(text);
    storage = _plist.stringValue(text);
    return storage;
}

void ArchiveReader::spend(size_t& budget, size_t count, std::string_view key) const {
    // Compared before subtracting, because the unsigned budget would otherwise wrap round to a
    // huge number.
    if (count > budget)
        fail(key, "the archive expands beyond what its size can hold");
    budget -= count;
}

// Accepts only references. A null reference gives nullptr, while a reference to a number, a string
// or a collection is an error, since only a decoded class instance can be handed out as Coding.
std::shared_ptr<Coding> ArchiveReader::toObject(Ref ref, std::string_view key) {
    const Object direct = objectOf(ref, key);
    if (direct.type != Type::Uid)
        fail(key, std::string("expected an object, found ") + typeName(direct.type));
    ArchiveValue value = decodeEntry(_plist.uidValue(direct), key);
    if (value.isNull())
        return nullptr;
    const ArchiveValue::Object* object = value.get<ArchiveValue::Object>();
    if (!object)
        fail(key, "expected an object, found another kind of value");
    return *object;
}

// Converts by the type found instead of one the caller expects. It also serves decodeEntry for
// table entries that are plain values; decodeEntry turns away entries that are themselves
// references, so the two cannot call each other without end.
ArchiveValue ArchiveReader::toValue(Ref ref, std::string_view key) {
    const Object object = objectOf(ref, key);
    switch (object.type) {
    case Type::Uid:
        return decodeEntry(_plist.uidValue(object), key);
    case Type::Bool:
        return _plist.boolValue(object);
    case Type::Integer:
        return int64_t(_plist.integerBits(object));
    case Type::Real:
        return _plist.realValue(object);
    case Type::String:
        return QString::fromStdString(_plist.stringValue(object));
    case Type::Data:
        return _plist.dataValue(object);
    default:
        fail(key, std::string("unexpected ") + typeName(object.type));
    }
}

// Decodes one entry of the object table. Null, plain values and objects already decoded are
// settled first; then collections are built here member by member, and other classes get a frame
// and are left to `_decodeBody`, which may come back here for the objects it refers to.
ArchiveValue ArchiveReader::decodeEntry(uint64_t uid, std::string_view key, bool isMember) {
    if (uid == 0)
        return {};
    const Ref ref = entryRef(uid, key);
    const Object entry = objectOf(ref, key);
    if (entry.type != Type::Dictionary) {
        if (entry.type == Type::Uid)
            fail(key, "reference to a reference");
        return toValue(ref, key);
    }
    // Members are kept even when they are referred to once. A collection is not kept itself but
    // built anew for each reference to it, so its single-use members can be reached again, and
    // both copies must then hold the same object.
    const bool kept = isMember || _uses[size_t(uid)] > 1;
    if (const uint32_t found = kept ? _keptSlots.find(uid) : HashIndex::Empty;
        found != HashIndex::Empty)
        return ArchiveValue(_decoded[found]);
    // An entry still being decoded is not in the kept objects yet, so meeting it again means that
    // it contains itself: if object 5 refers to 7 and 7 back to 5, the second visit to 5 stops
    // here.
    if (std::find(_inProgress.begin(), _inProgress.end(), uid) != _inProgress.end())
        fail(key, "the archive has a cycle through object " + std::to_string(uid));
    // Each level of nesting is a level of recursion, so the limit also bounds the use of the
    // stack.
    if (_depth > size_t(kMaxDepth))
        fail(key, "objects nested too deeply");
    // Reading the entry's keys is work too: charge it, so that no archive makes the decoder scan
    // a large dictionary once per reference to it.
    spend(_workBudget, size_t(entry.count), key);
    // Declared at this level because `name` may be a view into it and is used until the end of the
    // method.
    std::string nameStorage;
    const std::string_view name = className(entry, key, nameStorage);

    _inProgress.push_back(uid);
    // Takes the entry off the list on every way out, including an exception, so that the list
    // holds just the entries around the current one.
    struct Leave {
        ArchiveReader& reader;
        ~Leave() { reader._inProgress.pop_back(); }
    } leave{*this};
    // Closes the frame in the same manner; _depth must be back at the outer object before that
    // object reads its next value.
    struct Pop {
        size_t& depth;
        ~Pop() { --depth; }
    };

    if (isArrayClass(name) || isDictionaryClass(name)) {
        const Ref list = itemOf(entry, "NS.objects", key);
        if (list == kMissing || objectOf(list, key).type != Type::Array)
            fail(key, std::string(name) + " without \"NS.objects\"");
        const std::vector<Ref> items = members(objectOf(list, key), key);
        // Paid on each visit, before any member is decoded. Nine arrays that each hold ten
        // references to the next would otherwise unfold from a few bytes into a billion members.
        spend(_memberBudget, items.size(), key);
        std::vector<Ref> names;
        if (isDictionaryClass(name)) {
            const Ref keys = itemOf(entry, "NS.keys", key);
            if (keys == kMissing || objectOf(keys, key).type != Type::Array)
                fail(key, std::string(name) + " without \"NS.keys\"");
            names = members(objectOf(keys, key), key);
            // Keys and values are two parallel arrays, matched by position.
            if (names.size() != items.size())
                fail(key, std::string(name) + " with unequal counts of keys and values");
        }
        // Members are decoded one level down, so nesting counts against the depth limit; errors
        // still name the object that holds the collection.
        pushFrame(frame().className);
        ++_depth;
        Pop pop{_depth};
        auto memberValue = [&](Ref member) {
            const Object object = objectOf(member, key);
            if (object.type != Type::Uid)
                fail(key, "collection member is not a reference");
            // The last argument marks the entry as a collection member, which makes decodeEntry
            // keep the object.
            return decodeEntry(_plist.uidValue(object), key, true);
        };
        if (isArrayClass(name)) {
            ArchiveValue::Array array;
            array.reserve(items.size());
            for (const Ref item : items)
                array.push_back(memberValue(item));
            return array;
        }
        ArchiveValue::Dictionary dictionary;
        for (size_t i = 0; i < items.size(); ++i) {
            bool isNull = false;
            const std::string memberName = toText(names[i], key, &isNull);
            // toText also accepts a string stored in place, so the reference is asked for
            // separately. When a name occurs twice, the later value replaces the earlier one.
            if (isNull || objectOf(names[i], key).type != Type::Uid)
                fail(key, "dictionary key is not a string reference");
            dictionary.insert_or_assign(QString::fromStdString(memberName), memberValue(items[i]));
        }
        return dictionary;
    }

    // A keyed object has its values in the entry itself, next to "$class"; a sequential one has
    // them in a separate "$values" array.
    Object container = entry;
    if (_form == Form::Sequential) {
        const Ref values = itemOf(entry, "$values", key);
        if (values == kMissing || objectOf(values, key).type != Type::Array)
            fail(key, std::string(name) + " object without \"$values\"");
        container = objectOf(values, key);
    }
    Frame& opened = pushFrame(name);
    openFrame(opened, container, key);
    // One of the two lists is empty, depending on the form, so the sum is the number of keys or
    // values this object brings.
    spend(_workBudget, opened.entries.size() + opened.values.size(), key);
    ++_depth;
    std::shared_ptr<Coding> object;
    {
        Pop pop{_depth};
        // The body reads from the frame just opened and returns null for a class name it does not
        // know.
        object = _decodeBody(name);
    }
    // The frame is closed by now, so the message names the object that holds the unknown one,
    // together with the key.
    if (!object)
        fail(key, "unknown class \"" + std::string(name) + "\"");
    // Stored only once the body has returned, so that no other object gets a half-decoded one; a
    // reference met before that is reported as a cycle.
    if (kept) {
        _keptSlots.insert(uid, uint32_t(_decoded.size()));
        _decoded.push_back(object);
    }
    return ArchiveValue(std::move(object));
}

} // namespace pf::detail
