// The edit layer: every operation's inverse, selection record and refresh; undo names; the
// layer list's notices; operations that change nothing; bad indexes.
#include "tests/model/EditLayerFixture.h"

#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

namespace {

using pwtest::CallLog;
using pwtest::endEvent;
using pwtest::FakeEditDocument;
using Manager = plDatabaseManager;

// The size is fixed at 40 by 30 and each call makes a new shape, so two calls with the same corner
// give separate objects.
std::shared_ptr<plDatabaseShape> rectangleAt(float x, float y) {
    return plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, {x, y, 40, 30}, nullptr,
                                        nullptr);
}

// Elements 0 rectangle, 1 star, 2 oval, 3 rounded rectangle; layers "A" (top) and "B"; two
// guides; elements 0 and 2 selected.
void fillDrawing(FakeEditDocument& document) {
    // The fixture writes to the database and the settings directly, not through the manager, so a
    // test starts with nothing to undo. The counts matter below: with four elements, two layers
    // and two guides, element 9, layer 2 and guide 2 are out of range.
    plDatabase& database = document.db;
    database.appendDbElement(rectangleAt(10, 10));
    database.appendDbElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar,
                                                          {60, 10, 50, 50}, nullptr, nullptr));
    database.appendDbElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval,
                                                          {10, 60, 40, 20}, nullptr, nullptr));
    database.appendDbElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRoundRect,
                                                          {60, 60, 40, 40}, nullptr, nullptr));
    // The database already holds one layer before anything is added to it, so only "B" has to be
    // made here.
    database.layers()[0]->setName("A");
    auto second = database.layerWithUniqueName();
    second->setName("B");
    database.mutableLayers().append(second);
    auto& guides = document.settings;
    guides.mutableGuideDatabase().append(kvGuide::guideFromPoint({0, 100}, 0));
    guides.mutableGuideDatabase().append(kvGuide::guideFromPoint({100, 0}, 90));
    // This is the selection that "[0 2]" stands for in the expected calls. It leaves out element
    // 1, which the undo checks select instead to tell the two states apart.
    database.setSelectedElementsInDatabase({0, 2});
}

// Gives a chain with a single filter, its parameters set to their defaults. Each call builds a new
// chain, so shapes given one here do not share it.
std::shared_ptr<kvFilterGenerator> chainOf(const char* name) {
    auto chain = kvFilterGenerator::filterGenerator();
    std::shared_ptr<KvFilter> filter = KvFilter::filterWithName(name);
    filter->setDefaults();
    chain->addObject(filter);
    return chain;
}

// An empty log gives an empty string, which is how a case with "" states that no refresh may
// happen.
std::string joined(const CallLog& log) {
    std::string text;
    for (const std::string& line : log)
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

// The change receives the manager and the document as arguments because the fixture is rebuilt for
// each case, while the table lives on. A captured pointer would refer to the document of an
// earlier case.
struct OperationCase {
    const char* name;
    std::function<void(Manager&, FakeEditDocument&)> change;
    // The calls made while doing and while undoing (the inverse's refresh, with the selection
    // it sees: "[0 2]" when the selection was restored before it ran, "[1]" when the operation
    // records no selection).
    const char* doing;
    const char* undoing;
    // When true, undo must bring back the selection {0, 2}. When false, it must leave {1}, the
    // selection made after the change, as it is.
    bool recordsSelection;
};

// The table is built once, on the first call, and its functions capture nothing. Indexes in the
// cases refer to the drawing made by fillDrawing, so adding or reordering elements there changes
// what these cases test.
const std::vector<OperationCase>& operationCases() {
    using D = FakeEditDocument;
    static const std::vector<OperationCase> cases = {
        {"replaceGuide",
         [](Manager& m, D&) {
             // Guide operations record no selection. Doing it logs "[0 2]", but by the time of the
             // undo element 1 is selected, so the inverse logs "[1]".
             m.replaceGuide(kvGuide::guideFromPoint({5, 5}, 45), 1);
         },
         "display [0 2]", "display [1]", false},
        {"deleteGuide", [](Manager& m, D&) { m.deleteGuide(0); }, "display [0 2]", "display [1]",
         false},
        {"addGuide",
         [](Manager& m, D&) {
             m.addGuide(kvGuide::guideFromPoint({7, 7}, 0));
         },
         "display [0 2]", "display [1]", false},
        {"setGuide", [](Manager& m, D&) { m.setGuide(1, false); }, "display [0 2]", "display [1]",
         false},
        {"setAttributeValue", [](Manager& m, D&) { m.setAttributeValue(5.0f, "strokeWidth", 0); },
         "update [0 2]", "update [0 2]", true},
        {"changeColorProfileFrom",
         [](Manager& m, D& d) {
             m.changeColorProfileFrom(d.settings.currentColorProfile(),
                                      KVColorProfile::profileGenericGray());
         },
         "profile *, update [0 2]", "profile *, update [0 2]", true},
        {"setElementPath",
         [](Manager& m, D&) {
             // Element 0 is a plain rectangle, whose path can be replaced. The star and the
             // rounded rectangle ignore the same call, which has a test of its own.
             m.setElementPath(0, KVBezierPath::bezierPathWithOvalInRect({0, 0, 10, 20}));
         },
         "update [0 2]", "update [0 2]", true},
        {"setElementAtIndex",
         [](Manager& m, D&) {
             m.setElementAtIndex(2, {pf::AffineTransform::translation(3, 4), pf::Size(9, 9)});
         },
         "update [0 2]", "update [0 2]", true},
        {"flipHorizontally of a star", [](Manager& m, D&) { m.flipHorizontally(1); },
         "update [0 2]", "update [0 2]", true},
        {"flipVertically of a rounded rectangle", [](Manager& m, D&) { m.flipVertically(3); },
         "update [0 2]", "update [0 2]", true},
        {"rotateAngle", [](Manager& m, D&) { m.rotateAngle(1, 30); }, "update [0 2]",
         "update [0 2]", true},
        {"setElementTransformation",
         [](Manager& m, D&) {
             // The matrix mixes scale, skew and shift, so an inverse that kept just the position
             // or the size would not give back the same archive.
             m.setElementTransformation(2, pf::AffineTransform(0.5, 0.2, -0.1, 2, 7, 9));
         },
         "update [0 2]", "update [0 2]", true},
        {"setElementBound",
         [](Manager& m, D&) {
             m.setElementBound(1, {1, 2, 33, 44});
         },
         "update [0 2]", "update [0 2]", true},
        {"transformElement, a rotation",
         [](Manager& m, D&) { m.transformElement(0, pf::AffineTransform::rotationByDegrees(30)); },
         "update [0 2]", "update [0 2]", true},
        {"transformElement, a singular scaling",
         [](Manager& m, D&) { m.transformElement(3, pf::AffineTransform::scaling(0, 1)); },
         "update [0 2]", "update [0 2]", true},
        {"changeCurrentLayer",
         [](Manager& m, D& d) { m.changeCurrentLayer(d.db.layers()[1]->identifier()); }, "", "",
         true},
        {"dragLayerPosition", [](Manager& m, D&) { m.dragLayerPosition(0, 2); }, "display [0 2]",
         "display [0 2]", true},
        {"changeLayer",
         [](Manager& m, D& d) {
             // The edit is made on a copy. Changing the held layer itself would alter the document
             // before the manager sees the call, and the manager would then compare equal layers
             // and register nothing.
             auto renamed = d.db.layers()[0]->copy();
             renamed->setLocked(true);
             m.changeLayer(0, std::move(renamed));
         },
         "update [0 2]", "update [0 2]", true},
        {"removeLayer", [](Manager& m, D&) { m.removeLayer(1); }, "", "display [1]", false},
        {"restoreLayerArray",
         [](Manager& m, D& d) {
             // Both layers are passed as copies in the opposite order, so the list keeps its
             // length and only the order differs.
             m.restoreLayerArray({d.db.layers()[1]->copy(), d.db.layers()[0]->copy()});
         },
         "display [0 2]", "display [1]", false},
        {"addNewLayer", [](Manager& m, D& d) { m.addNewLayer(d.db.layerWithUniqueName()); }, "", "",
         true},
        {"addNewLayer at a position",
         [](Manager& m, D& d) { m.addNewLayer(d.db.layerWithUniqueName(), 2); }, "", "", true},
        {"replaceElementAtIndex",
         [](Manager& m, D&) { m.replaceElementAtIndex(2, rectangleAt(0, 0)); }, "update [0 2]",
         "update [0 2]", true},
        {"changeElementExtra",
         [](Manager& m, D&) {
             auto extra = std::make_shared<plElementExtra>();
             extra->setRoundRectRadius(3);
             m.changeElementExtra(3, extra);
         },
         "update [0 2]", "update [0 2]", true},
        {"changeFilterGenerator",
         [](Manager& m, D&) { m.changeFilterGenerator(0, chainOf("CIGaussianBlur")); },
         "update [0 2]", "update [0 2]", true},
        {"changeAttribute",
         [](Manager& m, D& d) {
             // The style is copied before its fill mode changes, so the element still holds its
             // old style when the manager is called and there is a difference to record.
             auto style = pw::copyOfStyle(*d.db.getElement(1)->attribute());
             pw::setStyleFillMode(*style, pw::StyleCode::FillNone);
             m.changeAttribute(1, std::move(style));
         },
         "update [0 2]", "update [0 2]", true},
        {"insertElement", [](Manager& m, D&) { m.insertElement(rectangleAt(1, 1), 1); },
         "update [0 2]", "update [0 2]", true},
        {"setDatabaseArray",
         [](Manager& m, D& d) {
             // This is a copy of the list, so the swap leaves the database alone until
             // setDatabaseArray runs. The selection holds indexes, which is why it stays [0 2]
             // although another element now stands at 0.
             auto elements = d.db.databaseArray();
             std::swap(elements[0], elements[3]);
             m.setDatabaseArray(elements);
         },
         "update [0 2]", "update [0 2]", true},
        {"deleteElement", [](Manager& m, D&) { m.deleteElement(1); }, "update [0 2]",
         "update [0 2]", true},
        {"setElement into a held slot", [](Manager& m, D&) { m.setElement(rectangleAt(5, 5), 1); },
         "update [0 2]", "update [0 2]", true},
        {"appendElement", [](Manager& m, D&) { m.appendElement(rectangleAt(200, 200)); },
         "viewbounds, update [0 2]", "update [0 2]", true},
    };
    return cases;
}

// "profile *" stands for any profile name.
void expectCalls(const CallLog& log, const std::string& expected) {
    std::string actual = joined(log);
    // Each pass cuts a profile name up to the next ", " or the end of the text: "profile Some
    // Name, update [0 2]" becomes "profile *, update [0 2]". If no comma follows, end is npos and
    // the length is huge, which replace limits to the rest of the string.
    for (size_t at = 0; (at = actual.find("profile ", at)) != std::string::npos;) {
        const size_t end = actual.find(", ", at);
        actual.replace(at, end - at, "profile *");
        // Nine is the length of "profile *". Without this step the search would find the same text
        // again and the loop would not end.
        at += 9;
    }
    EXPECT_EQ(actual, expected);
}

class plDatabaseManagerTest : public pwtest::EditLayerTest {
protected:
    void SetUp() override {
        // The base class must run first, since fillDrawing uses the document it sets up.
        EditLayerTest::SetUp();
        fillDrawing(*document);
    }
};

} // namespace

// Runs each case through do, undo, redo and undo, comparing whole archives, so a side effect on
// any archived part of the document shows up too. One case scales by zero in x, which has no
// inverse matrix: undo can pass there only by putting back the old state, not by calculating it.
TEST_F(plDatabaseManagerTest, EveryOperationUndoesAndRedoesWithItsSelectionAndRefresh) {
    for (const OperationCase& c : operationCases()) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture gives each case the same drawing and an empty undo stack.
        // Otherwise deletions and moves from earlier cases would shift what the indexes mean.
        TearDown();
        SetUp();
        const QByteArray before = document->archives();
        document->log.clear();
        c.change(*manager, *document);
        // Ends the event, which closes the undo step. Changes made before one call of this belong
        // to one step.
        endEvent();
        expectCalls(document->log, c.doing);
        const QByteArray after = document->archives();
        // Guards the checks that follow: if the operation had changed nothing, comparing the
        // archive after undo with the one before would prove nothing.
        EXPECT_NE(after, before);
        ASSERT_TRUE(undo().canUndo());

        // The selection is moved away directly in the database, which adds no step. Undo then
        // either restores {0, 2} or leaves {1}, and the logged refresh shows whether the restoring
        // came before it.
        database().setSelectedElementsInDatabase({1});
        document->log.clear();
        ASSERT_TRUE(undo().undo());
        expectCalls(document->log, c.undoing);
        EXPECT_EQ(document->archives(), before);
        EXPECT_EQ(database().selectedElements(),
                  (c.recordsSelection ? std::vector<int>{0, 2} : std::vector<int>{1}));

        // Redo is followed by a second undo because the redo has to leave a working inverse
        // behind, not just the right document.
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(document->archives(), after);
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(document->archives(), before);
    }
}

TEST_F(plDatabaseManagerTest, SelectionChangesAndPathsOfParametricShapesMakeNoStep) {
    // Selecting refreshes the view but is not an undoable change, so the log has an entry while
    // canUndo stays false at the end.
    manager->setSelectedElements({3});
    endEvent();
    expectCalls(document->log, "update [3]");
    EXPECT_EQ(database().selectedElements(), std::vector<int>{3});

    // These shapes get their outline from parameters, so a path given from outside is ignored: the
    // archive stays the same and no step is made.
    for (unsigned index : {1u, 3u}) { // star, rounded rectangle
        const QByteArray before = document->archives();
        manager->setElementPath(index, KVBezierPath::bezierPathWithRect({0, 0, 5, 5}));
        endEvent();
        EXPECT_EQ(document->archives(), before);
    }
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(plDatabaseManagerTest, OperationsThatChangeNothingRegisterNothing) {
    auto& d = *document;
    // Several entries compare by content, not by identity: an equal copy of layer 0 counts as no
    // change. Layer targets count the gaps in the list before the move, so with two layers 0 to 1
    // leaves layer 0 in place, while 0 to 2 puts it last.
    const std::vector<std::pair<const char*, std::function<void()>>> noChanges = {
        {"same style value", [&] { manager->setAttributeValue(1.0f, "strokeWidth", 0); }},
        {"identity transform",
         [&] { manager->transformElement(0, pf::AffineTransform::identity()); }},
        {"no rotation", [&] { manager->rotateAngle(0, 0); }},
        {"same transformation",
         [&] { manager->setElementTransformation(0, d.db.getElement(0)->transformation()); }},
        {"same current layer", [&] { manager->changeCurrentLayer(d.db.currentLayer()); }},
        {"guide already valid", [&] { manager->setGuide(0, true); }},
        {"layer onto itself", [&] { manager->dragLayerPosition(1, 1); }},
        {"layer just below itself", [&] { manager->dragLayerPosition(0, 1); }},
        {"equal layer", [&] { manager->changeLayer(0, d.db.layers()[0]->copy()); }},
        {"same layer list", [&] { manager->restoreLayerArray(d.db.layers()); }},
        {"same element", [&] { manager->replaceElementAtIndex(0, d.db.getElement(0)); }},
        {"equal style", [&] { manager->changeAttribute(0, d.db.getElement(0)->attribute()); }},
        {"same array", [&] { manager->setDatabaseArray(d.db.databaseArray()); }},
        {"same profile",
         [&] {
             manager->changeColorProfileFrom(d.settings.currentColorProfile(),
                                             d.settings.currentColorProfile());
         }},
    };
    for (const auto& [name, change] : noChanges) {
        SCOPED_TRACE(name);
        change();
        endEvent();
        // Nothing clears the stack between these cases, so once one of them registers a step the
        // later ones fail as well. The first name reported is the one to look at.
        EXPECT_FALSE(undo().canUndo());
    }
    manager->deleteElement(1);
    endEvent();
    undo().removeAllActions();
    manager->deleteElement(1); // already a deleted slot
    manager->deleteGuide(0);
    endEvent();
    // Drops the step of the guide's first deletion. If it stayed, canUndo would be true at the end
    // whatever the second deletion did.
    undo().removeAllActions();
    manager->deleteGuide(0); // already deleted
    endEvent();
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(plDatabaseManagerTest, BadIndexesAreRefusedBeforeAnythingIsRegistered) {
    const QByteArray before = document->archives();
    // Positions allow one more value than indexes do. With two layers, 2 is a valid target or new
    // position, meaning the end, so 3 is the first one refused, while removeLayer already refuses
    // 2.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"element", [&] { manager->transformElement(9, pf::AffineTransform::scaling(2, 2)); }},
        {"negative element", [&] { manager->deleteElement(-1); }},
        {"insertion", [&] { manager->insertElement(rectangleAt(0, 0), 5); }},
        {"layer", [&] { manager->removeLayer(2); }},
        {"layer target", [&] { manager->dragLayerPosition(0, 3); }},
        {"new layer position", [&] { manager->addNewLayer(database().layerWithUniqueName(), 3); }},
        {"guide", [&] { manager->setGuide(2, false); }},
    };
    for (const auto& [name, change] : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(change(), std::out_of_range);
    }
    // A missing element or a matrix that is not finite is a bad argument, not a bad index, and so
    // throws a different type from the cases above.
    EXPECT_THROW(manager->appendElement(nullptr), std::invalid_argument);
    EXPECT_THROW(manager->transformElement(0, pf::AffineTransform(NAN, 0, 0, 1, 0, 0)),
                 std::invalid_argument);
    // Closing the event first makes sure that anything registered before the exception would
    // appear as a step in the check below.
    endEvent();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(document->archives(), before);
}

// The message names the index as the caller wrote it: -1 stays -1, not its unsigned wrap.
TEST_F(plDatabaseManagerTest, ARefusedIndexIsNamedAsTheCallerGaveIt) {
    // The last member is a piece of text the message must contain. Had -1 been turned into a
    // 32-bit unsigned number before the message was built, it would read 4294967295 and the search
    // for "-1" would fail.
    const std::vector<std::tuple<const char*, std::function<void()>, std::string>> refused = {
        {"manager, negative", [&] { manager->deleteElement(-1); }, "at index -1"},
        {"manager, past the end",
         [&] { manager->transformElement(9, pf::AffineTransform::scaling(2, 2)); }, "at index 9"},
        {"manager, negative insertion", [&] { manager->insertElement(rectangleAt(0, 0), -1); },
         "-1"},
        {"database, negative", [&] { (void)database().getElement(-1); }, "at index -1"},
    };
    for (const auto& [name, change, named] : refused) {
        SCOPED_TRACE(name);
        try {
            change();
            // Reached only when the call returns normally, so a missing exception counts as a
            // failure instead of passing unnoticed.
            ADD_FAILURE() << "not refused";
        } catch (const std::out_of_range& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(named), std::string::npos) << refusal.what();
        }
    }
}

TEST_F(plDatabaseManagerTest, NamesSetBeforeTheChangeReachTheUndoTitles) {
    // The name is set before there is any step to carry it. It has to stay with the step that the
    // following changes open, and the second name must not replace it.
    manager->setUndoActionName("Transform");
    manager->transformElement(0, pf::AffineTransform::translation(5, 0));
    manager->transformElement(2, pf::AffineTransform::translation(5, 0));
    endEvent();
    manager->setUndoActionName("Current Layer");
    manager->changeCurrentLayer(database().layers()[1]->identifier());
    endEvent();

    EXPECT_EQ(undo().undoMenuItemTitle(), "Undo Current Layer");
    // Undoing moves the title to the redo side and uncovers the step below: undo now offers
    // "Transform" and redo offers "Current Layer".
    undo().undo();
    EXPECT_EQ(undo().undoMenuItemTitle(), "Undo Transform");
    EXPECT_EQ(undo().redoMenuItemTitle(), "Redo Current Layer");
    undo().undo(); // both transforms are one step
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(undo().redoMenuItemTitle(), "Redo Transform");
    undo().redo();
    EXPECT_EQ(undo().undoActionName(), "Transform");
}

TEST_F(plDatabaseManagerTest, AppendUndoLeavesADeletedSlotAndRedoFillsTheSameIndex) {
    auto element = rectangleAt(300, 300);
    manager->appendElement(element);
    endEvent();
    undo().undo();
    // The count stays at 5 after the undo. The slot is marked deleted instead of being taken out,
    // so indexes held elsewhere keep their meaning and redo can fill index 4 again.
    ASSERT_EQ(database().count(), 5u);
    EXPECT_TRUE(plDatabase::isDeletedSlot(*database().getElement(4)));
    undo().redo();
    // The element as it was appended: records keep copies, so that an element they hold may
    // come back elsewhere and change there without changing what they put back.
    const auto archived = [](const plDatabaseElement& e) {
        // The pointer has an empty owner and just refers to the element, so nothing is deleted
        // when it goes away. The element has to outlive the call, which it does here.
        return pf::KeyedArchiver::archivedDataWithRootObject(
            std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &e));
    };
    EXPECT_EQ(archived(*database().getElement(4)), archived(*element));
}

TEST_F(plDatabaseManagerTest, TransformUndoRestoresTheBitsAndTheSelection) {
    // Compared with exact equality later on. Undoing by rotating back 30 degrees would leave
    // rounding errors, so the test demands that the stored matrix itself returns.
    const auto before = database().getElement(0)->transformation();
    manager->transformElement(0, pf::AffineTransform::rotationByDegrees(30));
    endEvent();
    const auto rotated = database().getElement(0)->transformation();
    // Emptying the selection makes sure that {0, 2} after the undo was put back by it and had not
    // simply stayed.
    database().setSelectedElementsInDatabase({});
    undo().undo();
    EXPECT_EQ(database().getElement(0)->transformation(), before);
    EXPECT_EQ(database().selectedElements(), (std::vector<int>{0, 2}));
    undo().redo();
    EXPECT_EQ(database().getElement(0)->transformation(), rotated);
}

// A drag transforms its elements at every pointer move inside one explicit step, and only the
// first move's copy of each element is kept: undo must still bring every element back to where
// the step began, redo to where it ended, and a later step must keep copies of its own.
TEST_F(plDatabaseManagerTest, ADragOfManyMovesUndoesToItsStartAndEachStepKeepsItsOwnCopies) {
    // Returns the matrices by value, so later moves cannot change a result that was already taken.
    const auto transformations = [&] {
        return std::vector<pf::AffineTransform>{database().getElement(0)->transformation(),
                                                database().getElement(2)->transformation()};
    };
    // One drag moves elements 0 and 2 five times each. With dx 3 that adds up to 15 in x and 5 in
    // y, and with -7 to -35 and 5. The explicit group makes it one step without endEvent.
    const auto drag = [&](float dx) {
        undo().beginUndoGrouping();
        for (int move = 0; move < 5; ++move)
            for (unsigned index : {0u, 2u})
                manager->transformElement(index, pf::AffineTransform::translation(dx, 1));
        undo().endUndoGrouping();
    };
    const auto start = transformations();
    drag(3);
    const auto afterFirst = transformations();
    drag(-7);
    const auto afterSecond = transformations();
    // If two of the states were equal, the undo and redo checks below could not tell which step
    // had been restored.
    ASSERT_NE(afterFirst, start);
    ASSERT_NE(afterSecond, afterFirst);

    // This must stop at the end of the first drag. If the second step had reused the first step's
    // copies, it would go all the way back to the start.
    undo().undo();
    EXPECT_EQ(transformations(), afterFirst);
    undo().undo();
    EXPECT_EQ(transformations(), start);
    EXPECT_EQ(database().selectedElements(), (std::vector<int>{0, 2}));
    undo().redo();
    EXPECT_EQ(transformations(), afterFirst);
    undo().redo();
    EXPECT_EQ(transformations(), afterSecond);
}

// The flip turns a star into a plain shape of its outline that keeps the chain, the parameters
// and the contents where they were; flipping back gives the outline again, undo the star.
TEST_F(plDatabaseManagerTest, FlippingAStarKeepsItsChainParametersAndContents) {
    auto star = std::static_pointer_cast<plDatabaseShape>(database().getElement(1));
    star->setFilterGenerator(chainOf("CIGaussianBlur"));
    auto extra = std::make_shared<plElementExtra>();
    extra->setStarSides(7);
    star->setElementExtra(extra);
    // Doubles the contents and shifts them by (3, 4), so (10, -5) goes to (23, -6) before the
    // shape's own matrix applies. An identity here would hide a conversion that lost the contents'
    // place.
    star->setContentsTransformation(pf::AffineTransform(2, 0, 0, 2, 3, 4));
    const auto outline = pwtest::documentOutline(*star);
    // The product is compared, not the two matrices, because the plain copy may divide the same
    // placement differently between contents and shape.
    const auto contentsToDocument =
        pf::concatenated(star->contentsTransformation(), star->transformation());

    const std::shared_ptr<plDatabaseShape> plain = star->plainShapeCopy();
    // A reference gives typeid the dynamic type. The exact type is needed because a star is also a
    // plDatabaseShape, so a cast would succeed for both.
    const plDatabaseShape& plainShape = *plain;
    EXPECT_EQ(typeid(plainShape), typeid(plDatabaseShape));
    EXPECT_EQ(plain->filterGenerator()->packed(), star->filterGenerator()->packed());
    EXPECT_EQ(plain->elementExtra()->starSides(), 7.0f);
    pwtest::expectSameOutline(pwtest::documentOutline(*plain), outline, 1e-4);
    const auto moved = pf::concatenated(plain->contentsTransformation(), plain->transformation());
    for (pf::PointD p : {pf::PointD(0, 0), pf::PointD(10, -5)}) {
        EXPECT_NEAR(moved.transformPoint(p).x, contentsToDocument.transformPoint(p).x, 1e-4);
        EXPECT_NEAR(moved.transformPoint(p).y, contentsToDocument.transformPoint(p).y, 1e-4);
    }

    // The first flip turns the star into a plain shape, the second flips that shape back. Both
    // fall in one event, so the single undo below has to pass over both and return the star.
    manager->flipHorizontally(1);
    manager->flipHorizontally(1);
    endEvent();
    const auto& flipped = static_cast<const plDatabaseShape&>(*database().getElement(1));
    EXPECT_EQ(typeid(flipped), typeid(plDatabaseShape));
    pwtest::expectSameOutline(pwtest::documentOutline(flipped), outline, 1e-3);
    EXPECT_EQ(flipped.elementExtra()->starSides(), 7.0f);
    EXPECT_FALSE(flipped.filterGenerator()->isEmpty());

    undo().undo();
    // Read from the database again, since the flip put a different object into the slot.
    const plDatabaseElement& restored = *database().getElement(1);
    EXPECT_EQ(typeid(restored), typeid(plDatabaseShapeStar));
    EXPECT_EQ(database().getElement(1)->elementExtra()->starSides(), 7.0f);
}

TEST_F(plDatabaseManagerTest, GuidesKeepTheirPlacesAndTheirFlagsBothWays) {
    // Guides start hidden so that adding one has a visible side effect: it turns them on, and the
    // undo must turn them off again as well as invalidate the guide.
    settings().setShowGuide(false);
    manager->addGuide(kvGuide::guideFromPoint({3, 3}, 0));
    endEvent();
    EXPECT_TRUE(settings().showGuide());
    undo().undo();
    EXPECT_FALSE(settings().showGuide());
    // The undone guide keeps its place at index 2 and is only marked invalid, as with deleted
    // elements. That is why the list still has three entries further down.
    EXPECT_FALSE(settings().guideDatabase()[2]->isValid());
    undo().redo();
    EXPECT_TRUE(settings().showGuide());
    EXPECT_TRUE(settings().guideDatabase()[2]->isValid());

    manager->deleteGuide(0);
    endEvent();
    undo().undo();
    EXPECT_TRUE(settings().guideDatabase()[0]->isValid());
    EXPECT_EQ(settings().guideDatabase().size(), 3u);

    // The old guide comes back as it was before the change, not as the new one.
    const EULine2d old = settings().guideDatabase()[1]->line();
    manager->replaceGuide(kvGuide::guideFromPoint({50, 50}, 30), 1);
    endEvent();
    undo().undo();
    EXPECT_EQ(settings().guideDatabase()[1]->line(), old);
}

TEST_F(plDatabaseManagerTest, LayerRemovalAndMoveCanBeRedone) {
    const QByteArray before = document->archives();
    manager->removeLayer(0);
    endEvent();
    const QByteArray removed = document->archives();
    manager->addNewLayer(database().layerWithUniqueName());
    endEvent();
    // A source index past the end is taken as the last layer, unlike a target past the end, which
    // throws. The new layer went in above "B", so "B" is last here and moves to the top.
    manager->dragLayerPosition(7, 0); // past the end: the last layer moves to the top
    endEvent();
    const QByteArray moved = document->archives();
    EXPECT_EQ(database().layers()[0]->name().toStdString(), std::string("B"));

    // Three events made three steps: removal, addition and move. The archive is compared after the
    // first redo and again after the third.
    undo().undo();
    undo().undo();
    undo().undo();
    EXPECT_EQ(document->archives(), before);
    undo().redo();
    EXPECT_EQ(document->archives(), removed);
    undo().redo();
    undo().redo();
    EXPECT_EQ(document->archives(), moved);
}

namespace {

// Counts the notices of the "layers" list by kind.
struct LayerNotices : pw::Observer {
    // Observing begins here and ends in the destructor, so the database has to outlive this
    // object. Declared in a test body, it is gone before the fixture is torn down.
    explicit LayerNotices(plDatabase& database) : database(database) {
        database.addObserver(this, "layers", pw::ObservingOptionNew | pw::ObservingOptionOld,
                             nullptr);
    }
    ~LayerNotices() override { database.removeObserver(this, u"layers"); }
    void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change& change,
                                void*) override {
        kinds.push_back(change.kind);
    }
    plDatabase& database;
    std::vector<pw::ChangeKind> kinds;
};

} // namespace

TEST_F(plDatabaseManagerTest, TheLayerListHearsOneNoticePerLayerOperationBothWays) {
    using K = pw::ChangeKind;
    struct LayerCase {
        const char* name;
        std::function<void()> change;
        K doing, undoing;
    };
    const std::vector<LayerCase> cases = {
        {"addNewLayer", [&] { manager->addNewLayer(database().layerWithUniqueName()); },
         K::Insertion, K::Removal},
        {"removeLayer", [&] { manager->removeLayer(1); }, K::Removal, K::Insertion},
        {"changeLayer",
         [&] {
             // Hiding a copy leaves the held layer unchanged until changeLayer replaces it, so the
             // one notice expected is that replacement.
             auto hidden = database().layers()[0]->copy();
             hidden->setVisible(false);
             manager->changeLayer(0, std::move(hidden));
         },
         K::Replacement, K::Replacement},
        {"dragLayerPosition", [&] { manager->dragLayerPosition(0, 2); }, K::Replacement,
         K::Replacement},
        {"restoreLayerArray",
         [&] { manager->restoreLayerArray({database().layers()[1]->copy()}); }, K::Removal,
         K::Insertion},
    };
    LayerNotices notices(database());
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        notices.kinds.clear();
        c.change();
        endEvent();
        undo().undo();
        undo().redo();
        // Three notices for do, undo and redo: adding a layer must give Insertion, Removal,
        // Insertion. An operation that rebuilt the list in several parts would give more.
        EXPECT_EQ(notices.kinds, (std::vector<K>{c.doing, c.undoing, c.doing}));
        // Brings the two layers back for the next case. The notice this causes is then cleared,
        // which also leaves the list empty for the check after the loop.
        undo().undo();
        notices.kinds.clear();
    }

    // Four changes that leave the layer list alone, including the choice of the current layer.
    // They share one event, so one undo and one redo cover them all.
    manager->transformElement(0, pf::AffineTransform::translation(1, 1));
    manager->appendElement(rectangleAt(0, 0));
    manager->setAttributeValue(3.0f, "strokeWidth", 2);
    manager->changeCurrentLayer(database().layers()[1]->identifier());
    endEvent();
    undo().undo();
    undo().redo();
    EXPECT_TRUE(notices.kinds.empty());
}

TEST_F(plDatabaseManagerTest, ARemoteDatabaseReplacesTheElementsOrIsRefused) {
    // Data that cannot be read is reported through the result instead of an exception, and the
    // four elements stay as they were.
    const pf::Result<void> refused = manager->setDatabaseFromRemote("not an archive");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());
    EXPECT_EQ(database().count(), 4u);

    plDatabase remote;
    remote.appendDbElement(rectangleAt(1, 2));
    // The database lives on the stack, so the shared pointer gets a deleter that does nothing. An
    // ordinary one would try to delete a local variable.
    const QByteArray data = pf::KeyedArchiver::archivedDataWithRootObject(
        std::shared_ptr<const pf::Coding>(&remote, [](auto*) {}));
    document->log.clear();
    const pf::Result<void> replaced = manager->setDatabaseFromRemote(data);
    ASSERT_TRUE(replaced) << replaced.error().toStdString();
    EXPECT_EQ(database().count(), 1u);
    // The old selection named index 2, which a database with one element does not have, so the
    // replacement must clear it. The refresh below already sees it empty.
    EXPECT_TRUE(database().selectedElements().empty());
    expectCalls(document->log, "display []");
}
