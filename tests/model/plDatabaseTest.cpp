// The element database as a store: identity of indexes, layers and their identifiers, the
// selection and the node editor, exclusions, modes and the view scale.
#include "tests/model/ElementFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/color/KVColorProfile.h"
#include "model/style/plAttribute.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

// Builds small databases in memory and asserts what a call leaves behind in slots, layers,
// selection, editors and modes. The element classes are registered once before the first test, and
// the tests otherwise share nothing, since each makes its own database. Tests that need stored
// elements start from withRectangles(), where an index is also the order of insertion; the others
// begin with an empty database and its single starting layer. Identifiers, names and indexes
// follow separate rules, so the tests check them apart: an index is a position, an identifier is
// what a style stores.
class plDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }

    // A database of `n` rectangles, element i at (10 i, 0).
    static std::unique_ptr<plDatabase> withRectangles(int n) {
        auto database = std::make_unique<plDatabase>();
        // The rectangles are 8 wide on a pitch of 10, so neighbours keep a gap of 2 and none
        // overlap.
        for (int i = 0; i < n; ++i)
            database->appendDbElement(plDatabaseShape::shapeCreate(
                plDatabaseShape::ShapeRectangle, {float(10 * i), 0, 8, 8}, nullptr, nullptr));
        return database;
    }
};

} // namespace

TEST_F(plDatabaseTest, ANewDatabaseHasOneLayerAndTheNextLayerTakesTheNextIdentifier) {
    plDatabase database;
    ASSERT_EQ(database.layers().size(), 1u);
    const plLayer& first = *database.layers()[0];
    EXPECT_EQ(first.identifier(), 0u);
    EXPECT_EQ(first.name(), QStringLiteral("Layer 1"));
    EXPECT_TRUE(first.visible());
    EXPECT_FALSE(first.locked());
    EXPECT_EQ(database.currentLayer(), 0u);
    EXPECT_EQ(database.nextLayerIdentifier(), 1u);
    EXPECT_EQ(database.count(), 0u);
    EXPECT_EQ(database.viewScale(), 1.0f);
    EXPECT_EQ(database.offscreenRenderingResolution(), 72.0f);
    EXPECT_EQ(database.colorProfile(), KVColorProfile::profileGenericRGB());
    EXPECT_EQ(database.bezierPathElement(), pw::NotFound);

    const auto second = database.layerWithUniqueName();
    EXPECT_EQ(second->identifier(), 1u);
    EXPECT_EQ(second->name(), QStringLiteral("Layer 2"));
    EXPECT_EQ(database.layers().size(), 1u) << "the caller adds the new layer";
    // The counter moves when a layer is made, not when it is appended, so a layer that is dropped
    // still uses up its identifier.
    EXPECT_EQ(database.nextLayerIdentifier(), 2u);
}

TEST_F(plDatabaseTest, NamesRunOutAfter1999) {
    plDatabase database;
    // The database already holds "Layer 1", so filling 3 to 1999 leaves 2 as the one free number
    // in that range.
    for (int n = 1999; n >= 3; --n) {
        auto layer = std::make_shared<plLayer>();
        layer->setName(QStringLiteral("Layer %1").arg(n));
        database.mutableLayers().append(layer);
    }
    EXPECT_EQ(database.layerWithUniqueName()->name(), QStringLiteral("Layer 2"));
    // The layer made just above was dropped, so its name is still free in the array. This one is
    // appended, and with 1 to 1999 taken the next call falls back to a fixed name.
    database.mutableLayers().append(database.layerWithUniqueName());
    EXPECT_EQ(database.layerWithUniqueName()->name(), QStringLiteral("TheLayer"));
}

TEST_F(plDatabaseTest, ANewLayerNeverTakesAnIdentifierInUse) {
    plDatabase database;
    // This is the largest 32-bit identifier. Changing it on the layer leaves the database's
    // counter at 1.
    database.layers()[0]->setIdentifier(0xffffffffu);
    const auto layer = std::make_shared<plLayer>();
    layer->setIdentifier(1);
    database.mutableLayers().append(layer);
    // The counter meets 1, which is taken: the smallest unused identifier is 0.
    EXPECT_EQ(database.layerWithUniqueName()->identifier(), 0u);
    // After handing out 0 the counter stands at 1 again, though a layer has that identifier: it is
    // only a candidate, tested for use when the next layer is made.
    EXPECT_EQ(database.nextLayerIdentifier(), 1u);
}

TEST_F(plDatabaseTest, DeletingKeepsEveryIndex) {
    auto database = withRectangles(5);
    // Kept as a pointer so that the checks below compare the object itself and not its geometry.
    const auto fourth = database->getElement(4);
    // Slot 3 is filled with a plain element instead of being erased, so indexes held elsewhere
    // still name the same objects.
    database->deleteElement(3);
    EXPECT_EQ(database->count(), 5u);
    // typeid of the dereferenced pointer gives the dynamic type, so a subclass of
    // plDatabaseElement would fail here.
    EXPECT_EQ(typeid(*database->getElement(3)), typeid(plDatabaseElement));
    EXPECT_TRUE(plDatabase::isDeletedSlot(*database->getElement(3)));
    EXPECT_EQ(database->getElement(4), fourth);
    EXPECT_FALSE(plDatabase::isDeletedSlot(*fourth));

    // Compacting does erase the slot, and the indexes above it drop by one: the element at 4 is
    // now at 3. Indexes taken before this call no longer match.
    database->deleteElementAndCompact(1);
    EXPECT_EQ(database->count(), 4u);
    EXPECT_EQ(database->getElement(3), fourth);
    EXPECT_THROW(database->getElement(4), std::out_of_range);
    // With four elements left, 6 lies beyond even the append position, 4.
    EXPECT_THROW(database->insertElement(fourth, 6), std::out_of_range);
}

TEST_F(plDatabaseTest, InsertAndReplace) {
    auto database = withRectangles(2);
    const auto star =
        std::make_shared<plDatabaseShapeStar>(pf::Rect(0, 0, 10, 10), nullptr, nullptr);
    // Inserting pushes the second rectangle from 1 to 2, so the next free index becomes 3.
    database->insertElement(star, 1);
    EXPECT_EQ(database->getElement(1), star);
    EXPECT_EQ(database->nextIndex(), 3);
    // The star is already in slot 1; a second entry of the same element is not refused.
    EXPECT_EQ(database->appendDbElement(star), 3);
    const auto plain = std::make_shared<plDatabaseElement>();
    // The two overwriting calls take their arguments in opposite order: index then element here,
    // element then index below.
    database->replaceElementAtIndex(0, plain);
    database->setElement(plain, 2);
    EXPECT_EQ(database->getElement(0), plain);
    EXPECT_EQ(database->getElement(2), plain);
}

TEST_F(plDatabaseTest, ExclusionsHoldIndexPlusOne) {
    plDatabase database;
    database.excludeElementFromDraw(0);
    // The stored value is 1 for index 0, while isExcludedFromDraw() takes the plain index.
    // Clearing leaves no set at all, which differs from an empty one.
    EXPECT_EQ(*database.excludeFromDraw(), (std::set<int64_t>{1}));
    EXPECT_TRUE(database.isExcludedFromDraw(0));
    database.clearExcludeDrawList();
    EXPECT_FALSE(database.excludeFromDraw().has_value());
    EXPECT_FALSE(database.isExcludedFromDraw(0));

    // Vertex search has its own set with the same offset, so 4 and 2 are stored as 5 and 3. The
    // next call adds to that set and does not replace it.
    database.excludElementFromSearchVertexFromArray({4, 2});
    // One more than this index is 0x7fffffff, the largest 32-bit int; the set holds 64-bit values.
    database.excludeElementFromSearchVertex(0x7ffffffe);
    EXPECT_EQ(*database.excludeFromVertexSearch(), (std::set<int64_t>{3, 5, 0x7fffffff}));
    database.clearExcludeElementList();
    EXPECT_FALSE(database.isExcludedFromVertexSearch(4));
}

TEST_F(plDatabaseTest, VisibilityFollowsTheLayerOfTheStyle) {
    auto database = withRectangles(3);
    auto hidden = database->layerWithUniqueName();
    hidden->setVisible(false);
    auto locked = database->layerWithUniqueName();
    locked->setLocked(true);
    // Both layers were made before either was appended, and they still differ in identifier, 1 and
    // 2, because making a layer advances the counter.
    database->mutableLayers().append(hidden);
    database->mutableLayers().append(locked);
    database->getElement(1)->attribute()->setLayer(hidden->identifier());
    database->getElement(2)->attribute()->setLayer(locked->identifier());
    // Element 0 was given no layer and counts as lying on the first one, whose identifier is 0.
    EXPECT_TRUE(database->elementVisible(0));
    EXPECT_FALSE(database->elementVisible(1));
    EXPECT_FALSE(database->elementVisible(2));
    // Indexes just outside the three elements answer false, where getElement() throws for one past
    // the end.
    EXPECT_FALSE(database->elementVisible(-1));
    EXPECT_FALSE(database->elementVisible(3));
    // The element's layer is still visible and unlocked, so the exclusion alone makes it
    // unpickable.
    database->excludeElementFromSearchVertex(0);
    EXPECT_FALSE(database->elementVisibleAndPickable(0));
    database->getElement(0)->attribute()->setLayer(99);
    EXPECT_FALSE(database->elementVisible(0)) << "no layer has the identifier";
}

TEST_F(plDatabaseTest, LayerLookups) {
    plDatabase database;
    auto second = database.layerWithUniqueName();
    database.mutableLayers().append(second);
    EXPECT_EQ(database.layerIndexFromId(1), 1);
    EXPECT_EQ(database.layerIndexFromId(5), pw::NotFound);
    EXPECT_EQ(database.layerFromId(1), second);
    EXPECT_EQ(database.layerFromId(5), nullptr);
    // An empty index set gives 0, which is here also the first layer's identifier.
    EXPECT_EQ(database.layerIdentifierFromIndexSet({}), 0u);
    EXPECT_EQ(database.layerIdentifierFromIndexSet({1}), 1u);
    EXPECT_EQ(database.layerIdentifierToIndexSet(1), (std::set<unsigned>{1}));
    // An unknown identifier selects index 0 and not an empty set, whereas layerIndexFromId()
    // answers NotFound for it.
    EXPECT_EQ(database.layerIdentifierToIndexSet(5), (std::set<unsigned>{0}));
}

TEST_F(plDatabaseTest, ObserversOfLayersHearChangesMadeThroughTheMutableArray) {
    struct Counter : pw::Observer {
        void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&,
                                    void*) override {
            ++changes;
        }
        int changes = 0;
    } counter;
    // Declared after the counter, so it is destroyed first and the observer outlives it.
    plDatabase database;
    database.addObserver(&counter, QStringLiteral("layers"), 0, nullptr);
    // The append and the removal below notify once each, which gives the 2 changes expected.
    database.mutableLayers().append(database.layerWithUniqueName());
    database.mutableLayers().remove(0);
    database.removeObserver(&counter, u"layers");
    EXPECT_EQ(counter.changes, 2);
}

TEST_F(plDatabaseTest, TheNodeEditorFollowsTheFirstSelectedElement) {
    auto database = withRectangles(8);
    database->setSelectedElementsInDatabase({7});
    database->setEditableBezierPathElement(7);
    EXPECT_EQ(database->bezierPathEditor().element(), database->getElement(7));
    int nodes = 0;
    // pointCount() may cover entries that are not nodes, so only the valid ones are added up; a
    // rectangle has four.
    for (int i = 0; i < database->bezierPathEditor().pointCount(); ++i)
        nodes += database->bezierPathEditor().isValidPoint(i);
    EXPECT_EQ(nodes, 4);

    // Element 7 is still first, so selecting 2 behind it leaves the editor alone. Once 2 comes
    // first, below, the editor is emptied and the edited index is dropped.
    database->setSelectedElementsInDatabase({7, 2});
    EXPECT_EQ(database->bezierPathElement(), 7);
    EXPECT_EQ(database->bezierPathEditor().element(), database->getElement(7));

    database->setSelectedElementsInDatabase({2, 7});
    EXPECT_EQ(database->bezierPathElement(), pw::NotFound);
    EXPECT_EQ(database->bezierPathEditor().element(), nullptr);

    // A path hidden while it is dragged is not shown in the editor.
    database->setSelectedElementsInDatabase({3});
    database->excludeElementFromDraw(3);
    database->setEditableBezierPathElement(3);
    // The edited index is kept although the editor shows nothing, so the two must not be taken as
    // equivalent.
    EXPECT_EQ(database->bezierPathElement(), 3);
    EXPECT_EQ(database->bezierPathEditor().element(), nullptr);

    database->setSelectedElementsInDatabase({});
    EXPECT_EQ(database->bezierPathElement(), pw::NotFound);
}

TEST_F(plDatabaseTest, OnlyPlainPathShapesShowTheirNodes) {
    plDatabase database;
    database.appendDbElement(
        std::make_shared<plDatabaseShapeStar>(pf::Rect(0, 0, 10, 10), nullptr, nullptr));
    database.setSelectedElementsInDatabase({0});
    database.setEditableBezierPathElement(0);
    EXPECT_EQ(database.bezierPathEditor().element(), nullptr);
    EXPECT_EQ(database.bezierPathEditor().pointCount(), 0);
}

TEST_F(plDatabaseTest, SortedSelectionsAndMembership) {
    plDatabase database;
    // The database is empty, yet these indexes are stored: the setter does not check them against
    // the count.
    database.setSelectedElementsInDatabase({5, 1, 3});
    EXPECT_EQ(database.sortedSelectedElementsFromFirstToLast(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(database.sortedSelectedElementsFromLastToFirst(), (std::vector<int>{5, 3, 1}));
    // Sorting leaves the selection's own order intact, which matters because the node editor goes
    // by its first entry.
    EXPECT_EQ(database.selectedElements(), (std::vector<int>{5, 1, 3}));
    EXPECT_TRUE(database.isElementInSelection(3));
    EXPECT_FALSE(database.isElementInSelection(2));
}

TEST_F(plDatabaseTest, ActivatingTheTextOnPathEditorClearsTheSelection) {
    auto database = withRectangles(2);
    database->setSelectedElementsInDatabase({0, 1});
    // The element is named by index and the editor then holds that same object, even though the
    // call also drops it from the selection.
    database->activateTextOnPathEditor(1, {2, 3});
    EXPECT_TRUE(database->selectedElements().empty());
    EXPECT_EQ(database->textOnPathEditor().element(), database->getElement(1));
}

TEST_F(plDatabaseTest, ExportSelectionModeSetsBothModes) {
    plDatabase database;
    database.setExportSelectionMode(true);
    EXPECT_TRUE(database.exportSelectionMode());
    EXPECT_TRUE(database.exportMode());
    // The link runs one way: turning export mode off leaves export selection mode on.
    database.setExportMode(false);
    EXPECT_TRUE(database.exportSelectionMode());
    EXPECT_FALSE(database.exportMode());
}

TEST_F(plDatabaseTest, OnlyFinitePositiveScalesAndResolutionsAreTaken) {
    plDatabase database;
    EXPECT_EQ(database.viewScale(), 1.0f) << "without a document";
    pwtest::FakeDocument document;
    database.setDocument(&document);
    const float inf = std::numeric_limits<float>::infinity();
    for (float refused : {0.0f, -2.0f, std::nanf(""), inf}) {
        SCOPED_TRACE(refused);
        // The scale is written straight into the document without telling the database, so
        // viewScale() has to ask for it when called. A refused value yields 1, and a refused
        // resolution leaves the 72 of a new database.
        document.scale = refused;
        database.setOffscreenRenderingResolution(refused);
        EXPECT_EQ(database.viewScale(), 1.0f);
        EXPECT_EQ(database.offscreenRenderingResolution(), 72.0f);
    }
    document.scale = 2.5f;
    database.setOffscreenRenderingResolution(300.0f);
    EXPECT_EQ(database.viewScale(), 2.5f);
    EXPECT_EQ(database.offscreenRenderingResolution(), 300.0f);
}

TEST_F(plDatabaseTest, AProfileChangeMarksEveryCachedImageStaleDeletedSlotsIncluded) {
    auto database = withRectangles(3);
    // The plain element now in slot 1 has an attribute of its own, so the loops below can mark and
    // check it like the rest.
    database->deleteElement(1);
    for (const auto& element : database->databaseArray())
        element->attribute()->setValidImageCache(true);
    // A null profile stands for generic RGB. That is what a new database already has, and the
    // caches are marked stale all the same.
    database->changeColorprofile(nullptr);
    EXPECT_EQ(database->colorProfile(), KVColorProfile::profileGenericRGB());
    for (const auto& element : database->databaseArray())
        EXPECT_FALSE(element->attribute()->validImageCache());
}

TEST_F(plDatabaseTest, DescriptionListsLayersThenElements) {
    auto database = withRectangles(1);
    const QString text = database->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Database \nLayers: ")));
    // indexOf() gives the first occurrence, so this sets the first layer entry against the start
    // of the element section.
    EXPECT_GT(text.indexOf(QStringLiteral("Elements: ")), text.indexOf(QStringLiteral("plLayer")));
}
