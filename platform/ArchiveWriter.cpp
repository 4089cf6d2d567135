// The object table and value containers shared by the keyed and the sequential archivers.
#include "platform/ArchiveWriter.h"

#include <plist/plist.h>

#include <stdexcept>

namespace pf::detail {

namespace {

constexpr uint64_t kArchiveVersion = 100000;

// Builds the record that ArchiveReader::className reads. "$classes" lists the name and NSObject,
// whatever bases the C++ class has. The caller receives the node and must attach it to the tree.
plist_t classRecord(std::string_view name) {
    plist_t record = plist_new_dict();
    const std::string text(name);
    plist_dict_set_item(record, "$classname", plist_new_string(text.c_str()));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(text.c_str()));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(record, "$classes", classes);
    return record;
}

} // namespace

// Sets up the skeleton the reader checks for. Nodes belong to whatever they are attached to, so
// _root owns everything, while _objects and _containers are borrowed pointers into its tree.
ArchiveWriter::ArchiveWriter(Form form, EncodeBody encodeBody)
    : _form(form), _encodeBody(std::move(encodeBody)) {
    _root = plist_new_dict();
    plist_dict_set_item(_root, "$version", plist_new_uint(kArchiveVersion));
    plist_dict_set_item(_root, "$archiver", plist_new_string(form == Form::Keyed
                                                                 ? "NSKeyedArchiver"
                                                                 : "SequentialArchiver"));
    plist_t top = plist_new_dict();
    plist_dict_set_item(_root, "$top", top);
    _objects = plist_new_array();
    plist_dict_set_item(_root, "$objects", _objects);
    // The null marker must be the first entry, because the functions below return 0 as the
    // reference for null.
    appendObject(plist_new_string("$null"));
    if (form == Form::Keyed) {
        _containers.push_back(top);
    } else {
        plist_t values = plist_new_array();
        plist_dict_set_item(top, "$values", values);
        _containers.push_back(values);
    }
}

ArchiveWriter::~ArchiveWriter() { plist_free(_root); }

// Adds the node to the innermost open container, which takes ownership of it. The sequential form
// drops the key, so the order of the calls is all that tells a reader which value is which.
void ArchiveWriter::put(std::string_view key, void* node) {
    plist_t container = _containers.back();
    if (_form == Form::Sequential) {
        plist_array_append_item(container, node);
        return;
    }
    const std::string keyText(key);
    plist_dict_set_item(container, keyText.c_str(), node);
}

void ArchiveWriter::putBool(std::string_view key, bool value) { put(key, plist_new_bool(value)); }

void ArchiveWriter::putSigned(std::string_view key, int64_t value) {
    // Property-list integers are 64-bit two's complement; a negative number keeps its bits.
    put(key, plist_new_uint(uint64_t(value)));
}

void ArchiveWriter::putUnsigned(std::string_view key, uint64_t value) {
    put(key, plist_new_uint(value));
}

void ArchiveWriter::putReal(std::string_view key, double value) {
    put(key, plist_new_real(value));
}

// Stores the text inline in the container, whereas putString puts it in the object table and
// stores a reference.
void ArchiveWriter::putText(std::string_view key, const std::string& utf8) {
    put(key, plist_new_string(utf8.c_str()));
}

void ArchiveWriter::putBytes(std::string_view key, const QByteArray& value) {
    put(key, plist_new_data(value.constData(), uint64_t(value.size())));
}

void ArchiveWriter::putString(std::string_view key, const QString& value) {
    put(key, uidNode(stringReference(value)));
}

// The reference is computed before put runs. By then objectReference has closed the containers it
// opened, so the node lands in the caller's container and not in that of the object just written.
void ArchiveWriter::putObject(std::string_view key, const std::shared_ptr<const Coding>& object) {
    put(key, uidNode(objectReference(object)));
}

void ArchiveWriter::putValue(std::string_view key, const ArchiveValue& value) {
    put(key, uidNode(valueReference(value)));
}

// The returned uid is the node's index in "$objects", so entries must be added through here to
// keep the count and the array in step.
uint64_t ArchiveWriter::appendObject(void* node) {
    plist_array_append_item(_objects, node);
    return _objectCount++;
}

void* ArchiveWriter::uidNode(uint64_t uid) { return plist_new_uid(uid); }

// Equal strings share one entry. The null test has to come before the lookup: QString compares a
// null string equal to an empty one, so null could otherwise pick up the entry of an empty string.
uint64_t ArchiveWriter::stringReference(const QString& value) {
    if (value.isNull())
        return 0;
    const auto found = _stringUids.constFind(value);
    if (found != _stringUids.constEnd())
        return found.value();
    const uint64_t uid = appendObject(plist_new_string(value.toUtf8().constData()));
    _stringUids.insert(value, uid);
    return uid;
}

// Objects of the same class share one record, written at the first use of the name.
uint64_t ArchiveWriter::classReference(std::string_view name) {
    const std::string key(name);
    const auto found = _classUids.find(key);
    if (found != _classUids.end())
        return found->second;
    const uint64_t uid = appendObject(classRecord(name));
    _classUids.emplace(key, uid);
    return uid;
}

// Writes an object at its first use and returns the same uid for later ones, so sharing survives
// the round trip. The first object of a new archive gets uid 1, its class record 2, and whatever
// its body refers to follows from 3.
uint64_t ArchiveWriter::objectReference(const std::shared_ptr<const Coding>& shared) {
    const Coding* object = shared.get();
    if (!object)
        return 0;
    const auto found = _objectUids.find(object);
    if (found != _objectUids.end()) {
        // A known uid whose body is still being written means that the object refers back to
        // itself; ArchiveReader refuses such cycles too.
        if (_inProgress.count(object))
            throw std::logic_error("archiving an object graph with a cycle through class " +
                                   std::string(object->archiveClassName()));
        return found->second;
    }
    plist_t dictionary = plist_new_dict();
    const uint64_t uid = appendObject(dictionary);
    // Registered before the body is encoded, since the cycle check above relies on finding the
    // object here.
    _objectUids.emplace(object, uid);
    // The uids are looked up by address, so the object is kept alive: if it were freed, a new
    // object at the same address would be mistaken for it.
    _archived.push_back(shared);
    plist_dict_set_item(dictionary, "$class", uidNode(classReference(object->archiveClassName())));
    plist_t container = dictionary;
    if (_form == Form::Sequential) {
        container = plist_new_array();
        plist_dict_set_item(dictionary, "$values", container);
    }
    _inProgress.insert(object);
    _containers.push_back(container);
    // Whether or not the body throws, the container stack and the progress mark are put back, so
    // later values go to the enclosing container.
    try {
        _encodeBody(*object);
    } catch (...) {
        _containers.pop_back();
        _inProgress.erase(object);
        throw;
    }
    _containers.pop_back();
    _inProgress.erase(object);
    return uid;
}

// Puts any value in the object table and returns its uid. Strings and objects reuse an existing
// entry, while numbers, bools, bytes and collections get a new one each time.
uint64_t ArchiveWriter::valueReference(const ArchiveValue& value) {
    switch (value.kind()) {
    case ArchiveValue::Kind::Null:
        return 0;
    case ArchiveValue::Kind::Bool:
        return appendObject(plist_new_bool(*value.get<bool>()));
    case ArchiveValue::Kind::Integer:
        return appendObject(plist_new_uint(uint64_t(*value.get<int64_t>())));
    case ArchiveValue::Kind::Real:
        return appendObject(plist_new_real(*value.get<double>()));
    case ArchiveValue::Kind::String:
        return stringReference(*value.get<QString>());
    case ArchiveValue::Kind::Bytes: {
        const QByteArray& bytes = *value.get<QByteArray>();
        return appendObject(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case ArchiveValue::Kind::Object:
        return objectReference(*value.get<ArchiveValue::Object>());
    case ArchiveValue::Kind::Array: {
        plist_t dictionary = plist_new_dict();
        // The collection takes its uid before its members do. In a new archive, an array of true
        // and "a" becomes entry 1, its class record 2 and the members 3 and 4, so "NS.objects"
        // holds references to 3 and 4.
        const uint64_t uid = appendObject(dictionary);
        plist_dict_set_item(dictionary, "$class", uidNode(classReference("NSArray")));
        plist_t members = plist_new_array();
        for (const ArchiveValue& member : *value.get<ArchiveValue::Array>())
            plist_array_append_item(members, uidNode(valueReference(member)));
        plist_dict_set_item(dictionary, "NS.objects", members);
        return uid;
    }
    case ArchiveValue::Kind::Dictionary: {
        plist_t dictionary = plist_new_dict();
        const uint64_t uid = appendObject(dictionary);
        plist_dict_set_item(dictionary, "$class", uidNode(classReference("NSDictionary")));
        plist_t keys = plist_new_array();
        plist_t members = plist_new_array();
        // Both arrays grow by one in each round, which gives the reader the equal counts and
        // matching positions it requires.
        for (const auto& [name, member] : *value.get<ArchiveValue::Dictionary>()) {
            plist_array_append_item(keys, uidNode(stringReference(name)));
            plist_array_append_item(members, uidNode(valueReference(member)));
        }
        plist_dict_set_item(dictionary, "NS.keys", keys);
        plist_dict_set_item(dictionary, "NS.objects", members);
        return uid;
    }
    }
    return 0;
}

// Serialises what has been put so far. QByteArray copies the bytes, so libplist's buffer can be
// released before returning.
QByteArray ArchiveWriter::data() const {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(_root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

} // namespace pf::detail
