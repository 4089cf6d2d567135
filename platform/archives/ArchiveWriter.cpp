// The object table and value containers shared by the keyed and the sequential archivers.
#include "platform/archives/ArchiveWriter.h"

#include <algorithm>
#include <stdexcept>

namespace pf::detail {

namespace {

// Builds an archive as a flat table of objects that refer to one another by UID, the index of an
// entry in the table. The put methods turn a value into a property-list node and file it in the
// container currently open in _plist; strings, objects and mixed values first get a table entry,
// and what is filed is a UID node naming it. Storing an object opens its container and runs the
// encode body, which calls back into the put methods, so open containers nest as the objects do.
// The table is gathered in _objectRefs and reaches "$objects" when data() or finish() runs.
constexpr uint64_t kArchiveVersion = 100000;

} // namespace

ArchiveWriter::ArchiveWriter(Form form, EncodeBody encodeBody)
    : _form(form), _encodeBody(std::move(encodeBody)) {
    _root = _plist.addDictionary();
    _plist.open(_root);
    _plist.set("$version", _plist.addUnsigned(kArchiveVersion));
    _plist.set("$archiver",
               _plist.addString(form == Form::Keyed ? "NSKeyedArchiver" : "SequentialArchiver"));
    const Ref top = _plist.addDictionary();
    _plist.set("$top", top);
    _objects = _plist.addArray();
    _plist.set("$objects", _objects);
    _plist.close();
    // Must be the first entry: UID 0 is what the reference methods return for a null string,
    // object or value. The next entry appended gets UID 1.
    appendObject(_plist.addString("$null"));
    // The top container stays open: the values encoded outside any object go into it.
    _plist.open(top);
    // Values have no keys in this form, so "$top" is closed again and its "$values" array is left
    // open in its place.
    if (form == Form::Sequential) {
        const Ref values = _plist.addArray();
        _plist.set("$values", values);
        _plist.close();
        _plist.open(values);
    }
}

ArchiveWriter::~ArchiveWriter() = default;

// The single point where a value enters the open container. The key is ignored in the sequential
// form, where the order of the calls is all that identifies a value.
void ArchiveWriter::put(std::string_view key, Ref value) {
    if (_form == Form::Sequential)
        _plist.append(value);
    else
        _plist.set(key, value);
}

void ArchiveWriter::putBool(std::string_view key, bool value) {
    put(key, _plist.addBool(value));
}

void ArchiveWriter::putSigned(std::string_view key, int64_t value) {
    put(key, _plist.addSigned(value));
}

void ArchiveWriter::putUnsigned(std::string_view key, uint64_t value) {
    put(key, _plist.addUnsigned(value));
}

void ArchiveWriter::putReal(std::string_view key, double value) {
    put(key, _plist.addReal(value));
}

// Stores the text inline in the container, whereas putString goes through the table, which shares
// equal strings and can express null.
void ArchiveWriter::putText(std::string_view key, std::string_view utf8) {
    put(key, _plist.addString(utf8));
}

void ArchiveWriter::putBytes(std::string_view key, const QByteArray& value) {
    put(key, _plist.addData(value));
}

void ArchiveWriter::putString(std::string_view key, const QString& value) {
    put(key, uidNode(stringReference(value)));
}

void ArchiveWriter::putObject(std::string_view key, const std::shared_ptr<const Coding>& object) {
    put(key, uidNode(objectReference(object)));
}

// The address is not recorded because nothing here keeps the object alive: a later object
// allocated at the same address would be mistaken for it.
void ArchiveWriter::putUnsharedObject(std::string_view key, const Coding& object) {
    put(key, uidNode(newObject(object, false)));
}

void ArchiveWriter::putValue(std::string_view key, const ArchiveValue& value) {
    put(key, uidNode(valueReference(value)));
}

uint64_t ArchiveWriter::appendObject(Ref object) {
    _objectRefs.push_back(object);
    return _objectRefs.size() - 1;
}

ArchiveWriter::Ref ArchiveWriter::uidNode(uint64_t uid) {
    return _plist.addUid(uid);
}

// A null string becomes UID 0, while an empty one gets an entry of its own. The null test has to
// precede the lookup, since QString compares null and empty as equal.
uint64_t ArchiveWriter::stringReference(const QString& value) {
    if (value.isNull())
        return 0;
    const auto found = _stringUids.constFind(value);
    if (found != _stringUids.constEnd())
        return found.value();
    const uint64_t uid = appendObject(_plist.addString(value.toStdString()));
    _stringUids.insert(value, uid);
    return uid;
}

// Stores one class record per name and returns its UID on later calls. The record is opened on top
// of the container in use and closed before returning, so the caller's container is current again.
uint64_t ArchiveWriter::classReference(std::string_view name) {
    for (const auto& [className, uid] : _classUids)
        if (className == name)
            return uid;
    const Ref record = _plist.addDictionary();
    _plist.open(record);
    _plist.set("$classname", _plist.addString(name));
    const Ref classes = _plist.addArray();
    const Ref classNames[] = {_plist.addString(name), _plist.addString("NSObject")};
    _plist.fill(classes, classNames);
    _plist.set("$classes", classes);
    _plist.close();
    const uint64_t uid = appendObject(record);
    _classUids.emplace_back(std::string(name), uid);
    return uid;
}

// Identifies objects by address, not by content: two equal objects get two entries, and one object
// reached twice gets one.
uint64_t ArchiveWriter::objectReference(const std::shared_ptr<const Coding>& shared) {
    const Coding* object = shared.get();
    if (!object)
        return 0;
    const uint32_t found = _objectUids.find(uint64_t(reinterpret_cast<uintptr_t>(object)));
    if (found != HashIndex::Empty) {
        // A known object is either finished, and can be shared, or still being encoded further up
        // the call stack, which means the graph leads back to it. With A holding B and B holding
        // A, the second visit to A throws.
        if (std::find(_inProgress.begin(), _inProgress.end(), object) != _inProgress.end())
            throw std::logic_error("archiving an object graph with a cycle through class " +
                                   std::string(object->archiveClassName()));
        return found;
    }
    // Held before encoding starts, so the address recorded by newObject stays taken for the life
    // of the writer.
    _archived.push_back(shared);
    return newObject(*object, true);
}

uint64_t ArchiveWriter::newObject(const Coding& object, bool shared) {
    const Ref dictionary = _plist.addDictionary();
    const uint64_t uid = appendObject(dictionary);
    // Recorded before the body is encoded, so that a reference back to it is found (a cycle).
    if (shared)
        _objectUids.insert(uint64_t(reinterpret_cast<uintptr_t>(&object)), uint32_t(uid));
    const Ref classUid = uidNode(classReference(object.archiveClassName()));
    _plist.open(dictionary);
    _plist.set("$class", classUid);
    // The dictionary is complete once it has "$class" and "$values", so it is closed and the array
    // takes its place. In both forms exactly one container is left open for the body.
    if (_form == Form::Sequential) {
        const Ref values = _plist.addArray();
        _plist.set("$values", values);
        _plist.close();
        _plist.open(values);
    }
    _inProgress.push_back(&object);
    // Undoes the open container and the _inProgress entry on leaving, also when the body throws,
    // as it does for a cycle.
    struct Leave {
        ArchiveWriter& writer;
        ~Leave() {
            writer._plist.close();
            writer._inProgress.pop_back();
        }
    } leave{*this};
    _encodeBody(object);
    return uid;
}

// Returns the UID of a table entry for the value. Strings and objects are shared through their own
// lookups; numbers, bytes and collections get a new entry each time.
uint64_t ArchiveWriter::valueReference(const ArchiveValue& value) {
    switch (value.kind()) {
    case ArchiveValue::Kind::Null:
        return 0;
    case ArchiveValue::Kind::Bool:
        return appendObject(_plist.addBool(*value.get<bool>()));
    case ArchiveValue::Kind::Integer:
        return appendObject(_plist.addSigned(*value.get<int64_t>()));
    case ArchiveValue::Kind::Real:
        return appendObject(_plist.addReal(*value.get<double>()));
    case ArchiveValue::Kind::String:
        return stringReference(*value.get<QString>());
    case ArchiveValue::Kind::Bytes:
        return appendObject(_plist.addData(*value.get<QByteArray>()));
    case ArchiveValue::Kind::Object:
        return objectReference(*value.get<ArchiveValue::Object>());
    case ArchiveValue::Kind::Array: {
        const Ref dictionary = _plist.addDictionary();
        const uint64_t uid = appendObject(dictionary);
        const Ref classUid = uidNode(classReference("NSArray"));
        _plist.open(dictionary);
        _plist.set("$class", classUid);
        const Ref members = _plist.addArray();
        std::vector<Ref> memberRefs;
        memberRefs.reserve(value.get<ArchiveValue::Array>()->size());
        // Members may be collections themselves: the recursion opens and closes its own containers
        // above this one, and the references are gathered first and put into the array in one go.
        for (const ArchiveValue& member : *value.get<ArchiveValue::Array>())
            memberRefs.push_back(uidNode(valueReference(member)));
        _plist.fill(members, memberRefs);
        _plist.set("NS.objects", members);
        _plist.close();
        return uid;
    }
    case ArchiveValue::Kind::Dictionary: {
        const Ref dictionary = _plist.addDictionary();
        const uint64_t uid = appendObject(dictionary);
        const Ref classUid = uidNode(classReference("NSDictionary"));
        _plist.open(dictionary);
        _plist.set("$class", classUid);
        const Ref keys = _plist.addArray();
        const Ref members = _plist.addArray();
        std::vector<Ref> keyRefs;
        std::vector<Ref> memberRefs;
        // Keys and members go into two parallel arrays, matched by position: {a: 1, b: 2} gives
        // the UIDs of a and b in "NS.keys" and those of 1 and 2 in "NS.objects".
        for (const auto& [name, member] : *value.get<ArchiveValue::Dictionary>()) {
            keyRefs.push_back(uidNode(stringReference(name)));
            memberRefs.push_back(uidNode(valueReference(member)));
        }
        _plist.fill(keys, keyRefs);
        _plist.fill(members, memberRefs);
        _plist.set("NS.keys", keys);
        _plist.set("NS.objects", members);
        _plist.close();
        return uid;
    }
    }
    return 0;
}

QByteArray ArchiveWriter::data() {
    _plist.fill(_objects, {_objectRefs.data(), _objectRefs.size()});
    return _plist.serialize(_root);
}

std::pair<std::shared_ptr<const BinaryPlistWriter>, BinaryPlistWriter::Ref> ArchiveWriter::finish() {
    _plist.fill(_objects, {_objectRefs.data(), _objectRefs.size()});
    // The top container opened in the constructor is still open at this point. Afterwards _plist
    // is moved out, which is why nothing can be encoded any more.
    _plist.storeOpenContainers();
    return {std::make_shared<const BinaryPlistWriter>(std::move(_plist)), _root};
}

} // namespace pf::detail
