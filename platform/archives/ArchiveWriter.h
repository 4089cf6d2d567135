// The object table and value containers shared by the keyed and the sequential archivers.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/BinaryPlistWriter.h"
#include "platform/archives/Coding.h"
#include "platform/archives/HashIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf::detail {

// Builds the property list of an archive: "$top" and the "$objects" table. Values go into the
// current container: the dictionary of the object being encoded (keyed form) or its "$values"
// array (sequential form).
class ArchiveWriter {
public:
    enum class Form { Keyed, Sequential };
    // Called to let an object write its values into the container opened for it.
    using EncodeBody = std::function<void(const Coding&)>;

    ArchiveWriter(Form form, EncodeBody encodeBody);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void putBool(std::string_view key, bool value);
    void putSigned(std::string_view key, int64_t value);
    void putUnsigned(std::string_view key, uint64_t value);
    void putReal(std::string_view key, double value);
    void putText(std::string_view key, std::string_view utf8);
    void putBytes(std::string_view key, const QByteArray& value);
    void putString(std::string_view key, const QString& value);
    void putObject(std::string_view key, const std::shared_ptr<const Coding>& object);
    // An object stored anew, never looked up nor shared: for values built for the archive.
    void putUnsharedObject(std::string_view key, const Coding& object);
    void putValue(std::string_view key, const ArchiveValue& value);

    // Everything encoded so far.
    QByteArray data();
    // Ends the encoding: the property list of everything encoded and its top, holding none of
    // the encoded objects (bytes are shared through Qt's implicit sharing), to be written out
    // by its write() on any thread. Nothing may be encoded afterwards.
    std::pair<std::shared_ptr<const BinaryPlistWriter>, BinaryPlistWriter::Ref> finish();

private:
    using Ref = BinaryPlistWriter::Ref;

    void put(std::string_view key, Ref value);
    uint64_t appendObject(Ref object);
    uint64_t stringReference(const QString& value);
    uint64_t objectReference(const std::shared_ptr<const Coding>& object);
    // Stores `object` under a new UID; a shared one is recorded so that it is stored once.
    uint64_t newObject(const Coding& object, bool shared);
    uint64_t valueReference(const ArchiveValue& value);
    uint64_t classReference(std::string_view name);
    Ref uidNode(uint64_t uid);

    Form _form;
    EncodeBody _encodeBody;
    BinaryPlistWriter _plist;
    Ref _root = 0;
    Ref _objects = 0;
    std::vector<Ref> _objectRefs; // the members of "$objects": UID i names _objectRefs[i]
    // Holding every archived object keeps its address from being reused by another object while
    // this archive identifies objects by address.
    std::vector<std::shared_ptr<const Coding>> _archived;
    HashIndex _objectUids; // address -> UID
    std::vector<const Coding*> _inProgress; // the objects being encoded, innermost last
    QHash<QString, uint64_t> _stringUids;
    std::vector<std::pair<std::string, uint64_t>> _classUids; // a few dozen at most
};

} // namespace pf::detail
