// Layers: defaults, independent copies, the archive round trip and damaged archives.
#include "model/database/plLayer.h"

#include "platform/archives/KeyedUnarchiver.h"
#include "tests/model/ForgedArchive.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

namespace {

// Checks a layer's defaults, the independence of its copies, and what comes back when its archive
// is read. The archives are either packed from a real layer or forged key by key, and both kinds
// pass through readLayer(), which yields the layer or a null pointer with an error text. Absent
// keys are accepted, while a value of the wrong type or out of range makes the whole read fail.
std::shared_ptr<plLayer> readLayer(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<plLayer>(data), error);
}

} // namespace

TEST(plLayer, NewLayersAndTheirCopies) {
    plLayer layer;
    EXPECT_EQ(layer.name(), "Layer");
    EXPECT_TRUE(layer.visible());
    EXPECT_EQ(layer.identifier(), 0u);
    EXPECT_FALSE(layer.locked());

    layer.setName("Sketch");
    layer.setLocked(true);
    layer.setIdentifier(12);
    std::unique_ptr<plLayer> copy = layer.copy();
    EXPECT_NE(copy.get(), &layer);
    // The descriptions are compared before the copy is renamed, while the two layers should still
    // match in content.
    EXPECT_EQ(copy->description(), layer.description());
    copy->setName("Ink");
    EXPECT_EQ(layer.name(), "Sketch");
}

TEST(plLayer, ArchiveRoundTrip) {
    struct Case {
        QString name;
        bool visible;
        uint32_t identifier;
        bool locked;
    };
    // The identifiers cover both ends of the unsigned 32-bit range, 0 and 4294967295, and the
    // visible and locked flags differ from each other in the first two cases, so swapped keys
    // would show.
    const Case cases[] = {
        {"Layer 1", true, 0, false},
        {"", false, 1, true},
        {QString::fromUtf8("Ébauche ✓"), true, 4294967295u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        plLayer layer;
        layer.setName(c.name);
        layer.setVisible(c.visible);
        layer.setIdentifier(c.identifier);
        layer.setLocked(c.locked);
        QString error;
        const auto read = readLayer(layer.packed(), &error);
        ASSERT_NE(read, nullptr) << error.toStdString();
        EXPECT_EQ(read->name(), c.name);
        EXPECT_EQ(read->visible(), c.visible);
        EXPECT_EQ(read->identifier(), c.identifier);
        EXPECT_EQ(read->locked(), c.locked);
    }
}

// An absent Visible key reads as false, although a newly made layer is visible: the constructor's
// default must not show through when an archive lacks the key.
TEST(plLayer, MissingKeysReadAsNoneNoAndZero) {
    const auto onlyName =
        readLayer(pwtest::forgedArchive("plLayer", [](auto& c) { c.encodeString("Old", "Name"); }));
    ASSERT_NE(onlyName, nullptr);
    EXPECT_EQ(onlyName->name(), "Old");
    EXPECT_FALSE(onlyName->visible());
    EXPECT_FALSE(onlyName->locked());
    EXPECT_EQ(onlyName->identifier(), 0u);

    const auto empty = readLayer(pwtest::forgedArchive("plLayer", [](auto&) {}));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->name().isNull());
}

TEST(plLayer, DamagedArchivesFailCleanly) {
    plLayer layer;
    const QByteArray good = layer.packed();
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Each entry breaks one thing. 4294967296 is one more than an identifier can hold and would
    // wrap to 0 if it were simply narrowed, just as -1 would become 4294967295, so both must be
    // refused before conversion.
    const Case cases[] = {
        {"identifier is a string",
         pwtest::forgedArchive("plLayer", [](auto& c) { c.encodeString("7", "Identifier"); })},
        {"identifier is negative",
         pwtest::forgedArchive("plLayer", [](auto& c) { c.encodeInt64(-1, "Identifier"); })},
        {"identifier beyond 32 bits",
         pwtest::forgedArchive("plLayer",
                               [](auto& c) { c.encodeInt64(4294967296, "Identifier"); })},
        {"name is a number",
         pwtest::forgedArchive("plLayer", [](auto& c) { c.encodeInt32(3, "Name"); })},
        {"visible is a string",
         pwtest::forgedArchive("plLayer", [](auto& c) { c.encodeString("yes", "Visible"); })},
        {"root of another class", pwtest::forgedArchive("plElementExtra", [](auto&) {})},
        {"unknown class", pwtest::forgedArchive("plNoSuchLayer", [](auto&) {})},
        {"cut short", good.left(good.size() / 2)},
        {"not an archive", QByteArray("bplist00 garbage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // A failed read must give both signs: no layer, and a message saying why.
        EXPECT_EQ(readLayer(c.data, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}
