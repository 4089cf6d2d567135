// The interface of every class that can be written into and read from an archive.
#pragma once

#include <string_view>

namespace pf {

class KeyedArchiver;
class SequentialArchiver;

// A class that archives itself. Each archivable class:
//  - names itself with archiveClassName() (the name stored in archives, e.g. "plDatabaseShape");
//  - writes its values in encodeWithCoder(), by key;
//  - reads them back in a constructor taking KeyedUnarchiver& (the keyed "init with coder"),
//    registered once under the same name with CodingRegistry::registerClass<T>(name).
// Classes that also have a form without keys override encodeWithSequentialCoder() and add a
// constructor taking SequentialUnarchiver&.
//
// Objects travel as std::shared_ptr: an object encoded twice in one archive is stored once, and
// decoding gives back one shared object for it.
//
//     class plLayer : public pf::Coding {
//     public:
//         explicit plLayer(pf::KeyedUnarchiver& coder)
//             : _name(coder.decodeStringForKey("Name")),
//               _visible(coder.decodeBoolForKey("Visible")) {}
//         std::string_view archiveClassName() const override { return "plLayer"; }
//         void encodeWithCoder(pf::KeyedArchiver& coder) const override {
//             coder.encodeString(_name, "Name");
//             coder.encodeBool(_visible, "Visible");
//         }
//     };
//     pf::CodingRegistry::registerClass<plLayer>("plLayer");   // once, at start-up
//
// Decoding errors are exceptions (pf::ArchiveError, see KeyedUnarchiver.h): constructors simply
// let them pass, and the archive's reader receives them.
class Coding {
public:
    virtual ~Coding() = default;

    // The class name stored in archives; must match the name the class is registered under.
    virtual std::string_view archiveClassName() const = 0;

    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;

    // Writes the values without keys. The default throws std::logic_error: a class without a
    // sequential form must not be given to a SequentialArchiver.
    virtual void encodeWithSequentialCoder(SequentialArchiver& coder) const;
};

} // namespace pf
