// The element database's archive: its layout, the identifier rules on reading, and hostile
// archives that must give an error or a sound database.
#include "tests/model/ElementFixtures.h"
#include "tests/model/ForgedArchive.h"

#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>

namespace {

// Turns databases and hand-built archives into bytes, reads them back, and checks either the
// repaired database or the error. Bytes come from archived for a real database and from
// forgedArchive for layouts no real database would write; readDatabase then gives a database, or
// null with an error text. Class names are looked up in a registry that lives outside the fixture:
// the suite fills it once before its first test, so a test that binds a name to another class has
// to bind it back before anything else is read.
class plDatabaseArchivingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }
};

// Only x varies, so a test can tell the elements apart by their bounds after reading:
// rectangleAt(20) has the bounds (20, 0, 8, 8).
std::shared_ptr<plDatabaseShape> rectangleAt(float x) {
    return std::shared_ptr<plDatabaseShape>(plDatabaseShape::shapeCreate(
        plDatabaseShape::ShapeRectangle, {x, 0, 8, 8}, nullptr, nullptr));
}

// An empty name is replaced by "L" and the identifier, so layerWith(7) is called "L7" and no layer
// made here is nameless.
std::shared_ptr<plLayer> layerWith(uint32_t identifier, const QString& name = {}) {
    auto layer = std::make_shared<plLayer>();
    layer->setIdentifier(identifier);
    layer->setName(name.isEmpty() ? QStringLiteral("L%1").arg(identifier) : name);
    return layer;
}

// Null stands for an archive that was refused; the reason goes to error, which a caller that needs
// only the outcome may leave out.
std::shared_ptr<plDatabase> readDatabase(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<plDatabase>(data),
                                error);
}

QByteArray archived(const plDatabase& database) {
    pf::KeyedArchiver coder;
    // The coder wants shared ownership, but the caller owns the database, in one test on the
    // stack. The empty deleter lends it out: with the default one the last pointer would delete an
    // object it does not own. The coder ends with this function, so the loan does too.
    coder.encodeObject(std::shared_ptr<const pf::Coding>(&database, [](const pf::Coding*) {}),
                       "root");
    return coder.encodedData();
}

// What an archive written under the database's class name holds, read by a class of its own.
struct ArchiveLayout : pf::Coding {
    explicit ArchiveLayout(pf::KeyedUnarchiver& coder)
        : count(coder.decodeInt32ForKey("DatabaseCount")),
          currentLayer(coder.decodeInt32ForKey("CurrentLayer")) {
        // Asks which keys exist without decoding the elements. Four probes cover the three slots
        // its test appends and one beyond, so a gap such as Id0 and Id2, or a key too many, shows
        // in the list.
        for (int k = 0; k < 4; ++k)
            if (coder.containsValueForKey("Id" + std::to_string(k)))
                keys.push_back("Id" + std::to_string(k));
    }
    // The name it is registered under, not its own, so that the archive's root object counts as
    // this class.
    std::string_view archiveClassName() const override { return "plDatabase"; }
    // Empty because objects of this type are only read.
    void encodeWithCoder(pf::KeyedArchiver&) const override {}
    int count;
    int currentLayer;
    std::vector<std::string> keys;
};

} // namespace

// Three rectangles at x 0, 10 and 20 lose the middle one. The archive must then say 2 and hold Id0
// and Id1, with the rectangle from x 20 moved down to Id1.
TEST_F(plDatabaseArchivingTest, DeletedSlotsAreNotWrittenAndIndexesCloseUp) {
    plDatabase database;
    database.appendDbElement(rectangleAt(0));
    database.appendDbElement(rectangleAt(10));
    database.appendDbElement(rectangleAt(20));
    database.deleteElement(1);
    database.setCurrentLayer(0);
    const QByteArray data = archived(database);

    // Binds the database's name to the layout class for one read, so the raw keys can be looked at
    // without the database's own reading code.
    pf::CodingRegistry::registerClass<ArchiveLayout>("plDatabase");
    // A failed read becomes null here and is asserted only after the name is bound back.
    const auto layout =
        pf::KeyedUnarchiver::unarchiveObjectOfClass<ArchiveLayout>(data).valueOr(nullptr);
    // Has to come before the assertion: a failing ASSERT leaves the test at once, and the registry
    // would keep the layout class for readDatabase below and for later tests.
    pf::CodingRegistry::registerClass<plDatabase>("plDatabase");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->count, 2);
    EXPECT_EQ(layout->keys, (std::vector<std::string>{"Id0", "Id1"}));

    QString error;
    const auto read = readDatabase(data, &error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->count(), 2u);
    EXPECT_EQ(read->getElement(0)->bounds(), pf::Rect(0, 0, 8, 8));
    EXPECT_EQ(read->getElement(1)->bounds(), pf::Rect(20, 0, 8, 8));
    EXPECT_EQ(read->layers().size(), 1u);
    EXPECT_EQ(read->layers()[0]->name(), database.layers()[0]->name());
    // The first bytes come from a database with a deleted slot, the second from one that never had
    // it, so equality also shows that the deletion leaves no trace.
    EXPECT_EQ(archived(*read), data) << "write, read, write gives the same bytes";
}

// The next identifier is the largest plus one, in whatever order the layers stand: 0, 3 and 1 give
// 4. After 0xffffffff that sum would wrap to 0, so the smallest free value is taken: 0 and 1 are
// in use, which leaves 2.
TEST_F(plDatabaseArchivingTest, TheNextLayerIdentifierFollowsTheLargest) {
    struct Case {
        const char* name;
        std::vector<uint32_t> identifiers;
        uint32_t next;
    };
    const Case cases[] = {
        {"2 and 7", {2, 7}, 8},
        {"0, 3 and 1", {0, 3, 1}, 4},
        {"none: a layer 0 is made", {}, 1},
        {"the largest identifier: the smallest unused", {0xffffffffu, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = pwtest::forgedArchive("plDatabase", [&](pf::KeyedArchiver& coder) {
            std::vector<std::shared_ptr<plLayer>> layers;
            for (uint32_t identifier : c.identifiers)
                layers.push_back(layerWith(identifier));
            coder.encodeArray(layers, "Layers");
            // The key holds a signed 32-bit number, so the identifier 0xffffffff is written as -1.
            coder.encodeInt32(c.identifiers.empty() ? 0 : int32_t(c.identifiers[0]),
                              "CurrentLayer");
            coder.encodeInt32(0, "DatabaseCount");
        });
        QString error;
        const auto database = readDatabase(data, &error);
        ASSERT_TRUE(database) << error.toStdString();
        EXPECT_EQ(database->nextLayerIdentifier(), c.next);
        EXPECT_FALSE(database->layers().empty());
        // The same value as nextLayerIdentifier gave just before: asking for it does not use it
        // up.
        EXPECT_EQ(database->layerWithUniqueName()->identifier(), c.next);
    }
}

// Each archive is damaged in one way; each gives an error, or a database whose layers are
// sound and whose slots share nothing.
TEST_F(plDatabaseArchivingTest, HostileArchivesGiveAnErrorOrASoundDatabase) {
    using Writer = std::function<void(pf::KeyedArchiver&)>;
    // One sound layer, so that the cases calling this are damaged only in their elements or count.
    // CurrentLayer is left out, which is no error in itself: the case with one element under two
    // keys lacks it too and must be read.
    const auto layers = [](pf::KeyedArchiver& coder) {
        coder.encodeArray(std::vector<std::shared_ptr<plLayer>>{layerWith(0)}, "Layers");
    };
    struct Case {
        const char* name;
        Writer write;
        bool fails;
    };
    const auto shape = rectangleAt(0);
    const Case cases[] = {
        {"count 2^31 - 1",
         [&](pf::KeyedArchiver& c) {
             // One element against a claimed 2147483647: the count has to be checked against what
             // is there, not believed.
             layers(c);
             c.encodeObject(shape, "Id0");
             c.encodeInt32(std::numeric_limits<int32_t>::max(), "DatabaseCount");
         },
         true},
        {"count -1",
         [&](pf::KeyedArchiver& c) {
             // A negative count is an error and must not pass for an empty database.
             layers(c);
             c.encodeInt32(-1, "DatabaseCount");
         },
         true},
        {"a missing Id",
         [&](pf::KeyedArchiver& c) {
             // A count of 2 asks for Id0 and Id1. Id1 is absent, and the elements at Id2 and Id3
             // must not move up to fill its place.
             layers(c);
             c.encodeObject(shape, "Id0");
             c.encodeObject(rectangleAt(5), "Id2");
             c.encodeObject(rectangleAt(9), "Id3");
             c.encodeInt32(2, "DatabaseCount");
         },
         true},
        {"a null Id",
         [&](pf::KeyedArchiver& c) {
             // The key is present but holds null. The good element at Id1 lies beyond the count of
             // 1 and does not make up for it.
             layers(c);
             c.encodeObject(nullptr, "Id0");
             c.encodeObject(shape, "Id1");
             c.encodeInt32(1, "DatabaseCount");
         },
         true},
        {"a layer where an element belongs",
         [&](pf::KeyedArchiver& c) {
             // The object is well formed but of the wrong class, so the class has to be checked as
             // well as the presence.
             layers(c);
             c.encodeObject(layerWith(4), "Id0");
             c.encodeInt32(1, "DatabaseCount");
         },
         true},
        {"elements where the layers belong",
         [&](pf::KeyedArchiver& c) {
             // With a count of 0 no element is read, so the error can come only from the layers.
             c.encodeArray(std::vector<std::shared_ptr<plDatabaseShape>>{shape}, "Layers");
             c.encodeInt32(0, "DatabaseCount");
         },
         true},
        {"no layers, a dangling current layer",
         [&](pf::KeyedArchiver& c) {
             // Repaired, not refused: a layer must be made, and the current layer moved from 12 to
             // one that exists.
             c.encodeInt32(12, "CurrentLayer");
             c.encodeObject(shape, "Id0");
             c.encodeInt32(1, "DatabaseCount");
         },
         false},
        {"one layer listed twice, two layers of one identifier",
         [&](pf::KeyedArchiver& c) {
             // The first and last entries are one object, so a reader that kept both would repeat
             // a pointer as well as the identifier 3.
             const auto twice = layerWith(3);
             c.encodeArray(std::vector<std::shared_ptr<plLayer>>{twice, layerWith(5), twice},
                           "Layers");
             c.encodeInt32(3, "CurrentLayer");
             c.encodeInt32(0, "DatabaseCount");
         },
         false},
        {"one element under two keys",
         [&](pf::KeyedArchiver& c) {
             layers(c);
             c.encodeObject(shape, "Id0");
             c.encodeObject(shape, "Id1");
             c.encodeInt32(2, "DatabaseCount");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto database = readDatabase(pwtest::forgedArchive("plDatabase", c.write), &error);
        EXPECT_EQ(!database, c.fails) << error.toStdString();
        if (c.fails) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_FALSE(database->layers().empty());
        EXPECT_TRUE(database->layerFromId(database->currentLayer()));
        std::set<uint32_t> identifiers;
        std::set<const plLayer*> layerObjects;
        for (const auto& layer : database->layers()) {
            EXPECT_TRUE(identifiers.insert(layer->identifier()).second);
            EXPECT_TRUE(layerObjects.insert(layer.get()).second);
        }
        // One set for the elements and all their parts: an object used twice fails the second
        // insertion, whether two elements share it or one holds it in two roles. A null part also
        // fails as soon as a second one turns up.
        std::set<const void*> owned;
        for (const auto& element : database->databaseArray()) {
            EXPECT_TRUE(owned.insert(element.get()).second);
            EXPECT_TRUE(owned.insert(element->attribute().get()).second);
            EXPECT_TRUE(owned.insert(element->elementExtra().get()).second);
            EXPECT_TRUE(owned.insert(element->filterGenerator().get()).second);
        }
    }
}

TEST_F(plDatabaseArchivingTest, ADamagedDatabaseKeepsItsElementsVisible) {
    // No layers: the one made has the identifier of new styles, so the elements stay in sight.
    const auto database = readDatabase(pwtest::forgedArchive("plDatabase", [](auto& c) {
        c.encodeObject(rectangleAt(0), "Id0");
        c.encodeInt32(1, "DatabaseCount");
    }));
    ASSERT_TRUE(database);
    EXPECT_EQ(database->layers()[0]->identifier(), 0u);
    EXPECT_TRUE(database->elementVisible(0));
    EXPECT_EQ(database->currentLayer(), 0u);

    // Two layers of one identifier: the first keeps it and its elements, the second gets a
    // fresh one.
    const auto twice = readDatabase(pwtest::forgedArchive("plDatabase", [](auto& c) {
        c.encodeArray(std::vector<std::shared_ptr<plLayer>>{layerWith(4, "A"), layerWith(4, "B")},
                      "Layers");
        c.encodeInt32(4, "CurrentLayer");
        c.encodeInt32(0, "DatabaseCount");
    }));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->layerFromId(4)->name(), QStringLiteral("A"));
    // The largest identifier in the archive is 4, so the second layer becomes 5 and the next to be
    // given out is 6.
    EXPECT_EQ(twice->layers()[1]->identifier(), 5u);
    EXPECT_EQ(twice->nextLayerIdentifier(), 6u);
}

// Elements written by hand so that two of them name one style, one parameter set and one chain,
// as no program writes them.
TEST_F(plDatabaseArchivingTest, StylesParametersAndChainsSharedInAnArchiveAreCopied) {
    auto style = std::make_shared<plAttribute>();
    style->setStrokeWidth(3);
    auto extra = std::make_shared<plElementExtra>();
    auto chain = kvFilterGenerator::filterGenerator();
    chain->addObject(KvFilter::filterWithName(QStringLiteral("CIGaussianBlur")));
    const auto element = [&](float x) {
        // The writer copies x and the three pointers, since it runs after this lambda has returned
        // and x is gone. The copied pointers still lead to the same three objects, which is what
        // makes the two elements share them.
        return std::make_shared<pwtest::Forged>("plDatabaseShape", [=](pf::KeyedArchiver& c) {
            c.encodeObject(extra, "elementExtra");
            c.encodeObject(style, "attribute");
            c.encodeObject(chain, "filterGenerator");
            c.encodeSize({8, 8}, "ShapeSize");
            c.encodeObject(
                std::make_shared<KVBezierPath>(KVBezierPath::bezierPathWithRect({x, 0, 8, 8})),
                "ShapePath");
        });
    };
    const auto database = readDatabase(pwtest::forgedArchive("plDatabase", [&](auto& c) {
        c.encodeObject(element(0), "Id0");
        c.encodeObject(element(10), "Id1");
        c.encodeInt32(2, "DatabaseCount");
    }));
    ASSERT_TRUE(database);
    const auto& a = database->getElement(0);
    const auto& b = database->getElement(1);
    EXPECT_NE(a->attribute(), b->attribute());
    EXPECT_NE(a->elementExtra(), b->elementExtra());
    EXPECT_NE(a->filterGenerator(), b->filterGenerator());
    // Looks at the filters inside: copying the generator alone would leave both chains with one
    // filter object.
    EXPECT_NE(a->filterGenerator()->filterChain()[0], b->filterGenerator()->filterChain()[0]);
    EXPECT_EQ(b->attribute()->strokeWidth(), 3.0f);
    // A change through one element must not reach the other, which also covers anything the two
    // styles might still share beneath their different pointers.
    a->attribute()->setStrokeWidth(9);
    EXPECT_EQ(b->attribute()->strokeWidth(), 3.0f);
}
