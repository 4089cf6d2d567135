// libFuzzer target: keyed and sequential unarchivers fed arbitrary bytes must only ever succeed
// or throw ArchiveError, also when the bytes decode into drawings of the model's classes.
#include "inspector/InspectorArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Reads every kind of value, nested objects, arrays, dictionaries and counted key runs.
struct Probe : pf::Coding {
    Probe() = default;
    explicit Probe(pf::KeyedUnarchiver& coder) {
        coder.decodeBoolForKey("b");
        coder.decodeInt32ForKey("i");
        coder.decodeInt64ForKey("l");
        coder.decodeUInt32ForKey("u");
        coder.decodeUInt64ForKey("q");
        coder.decodeFloatForKey("f", 1.0f);
        coder.decodeDoubleForKey("d");
        coder.decodePointForKey("p");
        coder.decodeSizeForKey("s");
        coder.decodeRectForKey("r");
        coder.decodeBytesForKey("data");
        coder.decodeStringForKey("name");
        coder.decodeObjectOfClass<Probe>("child");
        coder.decodeArrayOfClass<Probe>("members");
        coder.decodeDictionaryOfClass<Probe>("named");
        coder.decodeValueForKey("value");
        const int32_t count = coder.decodeCountForKey("count");
        for (int32_t i = 0; i < count; ++i)
            coder.decodePointForKey("pt." + std::to_string(i));
    }
    explicit Probe(pf::SequentialUnarchiver& coder) {
        const int32_t count = coder.decodeCount(2);
        for (int32_t i = 0; i < count; ++i) {
            coder.decodeInt32();
            coder.decodePoint();
        }
        coder.decodeObjectOfClass<Probe>();
        coder.decodeValue();
    }
    std::string_view archiveClassName() const override { return "Probe"; }
    void encodeWithCoder(pf::KeyedArchiver&) const override {}
};

const bool registered = [] {
    pf::CodingRegistry::registerClass<Probe>("Probe");
    pw::inspector::registerArchiveClasses();
    return true;
}();

} // namespace

// Model classes reach fonts (a style that turns fill text on gets the default text), which need
// the application the program always has.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        pf::KeyedUnarchiver coder(bytes);
        coder.decodeObjectForKey("root");
        // The root keys of a drawing's package.
        coder.decodeObjectForKey("DocumentProperty");
        coder.decodeObjectForKey("Database");
        coder.decodeValueForKey("value");
        coder.decodeRectForKey("r");
    } catch (const pf::ArchiveError&) {
    }
    try {
        pf::SequentialUnarchiver coder(bytes);
        while (!coder.atEnd())
            coder.decodeValue();
    } catch (const pf::ArchiveError&) {
    }
    return 0;
}
