// The document's layer, selection, delete, tool and zoom commands: each edit is one named undo
// step that undoes to the archive it started from and redoes to the one it made.
#include "document/MyDocument.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "canvas/plView.h"
#include "canvas/plZoomButton.h"
#include "document/window/plDocumentWindow.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"

#include <functional>

namespace {

using CommandCase = CommandRow<DocumentCommandsFixture>;

// Lists the layers in stacking order, the top one first.
std::vector<uint32_t> layerIdentifiers(const plDatabase& database) {
    std::vector<uint32_t> identifiers;
    for (const auto& layer : database.layers())
        identifiers.push_back(layer->identifier());
    return identifiers;
}

// A deleted element keeps its slot, so the indices of the others don't shift and an index from
// before a deletion can still be asked about afterwards.
bool isDeleted(plDatabase& database, unsigned index) {
    return plDatabase::isDeletedSlot(*database.getElement(index));
}

} // namespace

using DocumentCommandsTest = DocumentCommandsFixture;

// Each row gives only its set-up, command and check; runCommandCases adds the new document, the
// comparison of archives and the undo and redo. The checks run before the undo, on the edited
// document.
TEST_F(DocumentCommandsTest, EachEditIsOneNamedStepThatUndoesAndRedoesExactly) {
    // Layer identifiers of the set-ups: the first layer is 0, added ones count up from 1.
    const CommandCase cases[] = {
        {"new layer", [](auto&) {}, [](auto& f) { f.document->myDocument().addNewLayer(); },
         [](auto& f) {
             const plDatabase& db = f.document->database();
             ASSERT_EQ(db.layers().size(), 2u);
             const plLayer& top = *db.layers().front();
             EXPECT_NE(top.name(), db.layers().back()->name()) << "a name of its own";
             EXPECT_TRUE(top.visible());
             // Adding the layer and making it current belong to one step, so a single undo must
             // take back both.
             EXPECT_EQ(db.currentLayer(), top.identifier());
         },
         "Current Layer"},
        {"delete a layer with its elements, the current one",
         [](auto& f) {
             // The command below names this layer by the literal 1, the identifier that the first
             // added layer gets.
             const uint32_t layer = f.addLayer();
             f.addRectangle({10, 10, 20, 20}, layer);
             f.addRectangle({40, 10, 20, 20}, 0);
             f.addRectangle({70, 10, 20, 20}, layer);
             f.database().setCurrentLayer(layer);
             f.document->setSelectedElements({1, 2});
         },
         [](auto& f) { f.document->myDocument().removeLayerId(1); },
         [](auto& f) {
             plDatabase& db = f.database();
             EXPECT_EQ(layerIdentifiers(db), std::vector<uint32_t>{0});
             // Elements 0 and 2 were on the deleted layer; element 1 is on layer 0 and survives.
             EXPECT_TRUE(isDeleted(db, 0));
             EXPECT_FALSE(isDeleted(db, 1));
             EXPECT_TRUE(isDeleted(db, 2));
             EXPECT_EQ(db.currentLayer(), 0u) << "new elements land on a layer that exists";
             // Element 1 was selected too, and it is deselected although it still exists.
             EXPECT_TRUE(db.selectedElements().empty());
         },
         "Delete Layer"},
        {"reorder layers",
         [](auto& f) {
             f.addLayer();
             f.addLayer(); // the list is now 2, 1, 0
         },
         [](auto& f) { f.document->myDocument().dragLayerPosition(2, 0); },
         [](auto& f) {
             // The arguments are positions, not identifiers: position 2 holds layer 0, which moves
             // to the top and gives 0, 2, 1. Read as an identifier, 2 would mean the layer that is
             // already on top.
             EXPECT_EQ(layerIdentifiers(f.database()), (std::vector<uint32_t>{0, 2, 1}));
         },
         "Layer Ordering"},
        {"a hidden layer becomes current and shown",
         [](auto& f) {
             f.addLayer();
             // Hidden directly, not by a command; startClean then makes this state the one that
             // undo must return to.
             f.database().layers().front()->setVisible(false);
         },
         [](auto& f) { f.document->myDocument().changeCurrentLayer(1); },
         [](auto& f) {
             EXPECT_EQ(f.database().currentLayer(), 1u);
             EXPECT_TRUE(f.database().layerFromId(1)->visible());
         },
         "Current Layer"},
        {"lock a layer",
         [](auto& f) {
             f.addRectangle({10, 10, 20, 20});
             f.document->setSelectedElements({0});
         },
         [](auto& f) {
             // The lock goes on a copy, so the layer in the database is still unlocked when
             // changeLayer runs and undo has an earlier state to go back to.
             std::shared_ptr<plLayer> locked = f.database().layers().front()->copy();
             locked->setLocked(true);
             f.document->myDocument().changeLayer(0, locked);
         },
         [](auto& f) {
             EXPECT_TRUE(f.database().layers().front()->locked());
             // Elements of a locked layer can't stay selected, so locking also clears the
             // selection.
             EXPECT_TRUE(f.database().selectedElements().empty());
         },
         "Layer Change"},
        {"delete the selection",
         [](auto& f) {
             for (int i = 0; i < 8; ++i)
                 f.addRectangle({10.0f * i, 10, 5, 5});
             // Out of order on purpose: the result must not depend on the order of selection.
             f.document->setSelectedElements({2, 7, 4});
         },
         [](auto& f) { f.document->myDocument().delete_(); },
         [](auto& f) {
             for (unsigned index = 0; index < 8; ++index)
                 EXPECT_EQ(isDeleted(f.database(), index), index == 2 || index == 4 || index == 7)
                     << index;
             EXPECT_TRUE(f.database().selectedElements().empty());
         },
         "Delete"},
    };
    // The fixture type is spelled out because a plain array doesn't let the compiler deduce the
    // span's type, and `*this` is the test class derived from the fixture.
    runCommandCases<DocumentCommandsFixture>(*this, cases);
}

TEST_F(DocumentCommandsTest, TheLastLayerStaysAndAnUnknownLayerChangesNothing) {
    startClean();
    document->myDocument().removeLayerId(0);
    // Only one layer exists here, so its removal is refused with a beep.
    EXPECT_EQ(beeps, 1);
    // With a second layer present, the rule about the last layer can't be what stops the next
    // removal.
    document->myDocument().addNewLayer();
    settle();
    document->undoManager().removeAllActions();
    document->myDocument().removeLayerId(77);
    settle();
    // `beeps` still holds the one from the first removal.
    EXPECT_EQ(beeps, 1) << "no beep for an identifier no layer has";
    EXPECT_EQ(database().layers().size(), 2u);
    EXPECT_FALSE(document->undoManager().canUndo());
}

namespace {

// Records, at each refresh request, the slots deleted since the last one.
class DeletionRecorder : public MyDocument {
public:
    // Called during the command itself, which lets the test watch the deletions one after another
    // instead of seeing just the end result.
    void setNeedToUpdateEverything() override {
        // Slots found in the same scan are added in ascending order. A recorded 7, 4, 2 therefore
        // also proves that a refresh was requested after each deletion; one request at the end
        // would record 2, 4, 7.
        for (int index = 0; index < database().count(); ++index) {
            const bool deleted = plDatabase::isDeletedSlot(*database().getElement(index));
            if (deleted && std::find(order.begin(), order.end(), index) == order.end())
                order.push_back(index);
        }
        // The normal refresh still has to happen, or the window would fall behind the database.
        MyDocument::setNeedToUpdateEverything();
    }
    std::vector<int> order;
};

} // namespace

TEST_F(DocumentCommandsTest, DeleteGoesFromTheHighestIndexDown) {
    auto recorder = std::make_unique<DeletionRecorder>();
    recorder->makeWindowControllers();
    // Taken before the pointer is moved away: the move changes the owner, not the object's
    // address.
    DeletionRecorder& deleting = *recorder;
    document = std::make_unique<pwtest::TestDocument>(std::move(recorder));
    for (int i = 0; i < 8; ++i)
        addRectangle({10.0f * i, 10, 5, 5});
    document->setSelectedElements({2, 7, 4});
    startClean();
    document->myDocument().delete_();
    // No settle is needed first, since the order is recorded as the requests are made, not when
    // the queued refreshes run.
    EXPECT_EQ(deleting.order, (std::vector<int>{7, 4, 2}));
}

TEST_F(DocumentCommandsTest, DeleteWhileAPathIsEditedBeepsAndKeepsTheShape) {
    addRectangle({10, 10, 20, 20});
    document->setSelectedElements({0});
    database().setEditableBezierPathElement(0);
    // Guards the test: if no path were being edited, the delete would go ahead and the checks
    // below would fail for another reason.
    ASSERT_EQ(database().bezierPathElement(), 0);
    startClean();
    document->myDocument().delete_();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(isDeleted(database(), 0));
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(DocumentCommandsTest, SelectAllGoesFromTheBottomLayerUpSkippingLockedLayersAndDeletedSlots) {
    const uint32_t middle = addLayer();
    const uint32_t top = addLayer();
    addRectangle({0, 0, 5, 5}, 0);
    addRectangle({0, 0, 5, 5}, middle);
    addRectangle({0, 0, 5, 5}, top);
    addRectangle({0, 0, 5, 5}, 0);
    addRectangle({0, 0, 5, 5}, middle);
    addRectangle({0, 0, 5, 5}, middle);
    // Leaves a gap among the middle layer's elements 1, 4 and 5.
    database().deleteElement(4);
    // The front layer is `top`, so its element 2 must be skipped.
    database().layers().front()->setLocked(true);
    startClean();
    document->myDocument().selectAll();
    // Layer 0 gives 0 and 3, then the middle layer gives 1 and 5; within a layer the elements come
    // in index order.
    EXPECT_EQ(database().selectedElements(), (std::vector<int>{0, 3, 1, 5}));
    EXPECT_FALSE(document->undoManager().canUndo()) << "selecting is no edit";

    document->myDocument().deselectAll();
    EXPECT_TRUE(database().selectedElements().empty());
}

TEST_F(DocumentCommandsTest, ZoomStepsStopAtTheEndsAndTheFieldShowsThePercentage) {
    plView& view = document->view();
    plZoomButton* field = document->documentWindow().findChild<plZoomButton*>();
    ASSERT_NE(field, nullptr);
    // Starts the count of steps from a known scale, whatever the new window was showing.
    document->myDocument().zoomActualSize();
    for (int i = 0; i < 4; ++i)
        document->myDocument().zoomIn();
    EXPECT_EQ(view.viewport().scale(), 1.5f);
    EXPECT_EQ(field->text(), "150%");
    // At 10 and at 0.25 a further step must leave the scale exactly where it is.
    view.zoom(10.0f);
    document->myDocument().zoomIn();
    EXPECT_EQ(view.viewport().scale(), 10.0f);
    view.zoom(0.25f);
    document->myDocument().zoomOut();
    EXPECT_EQ(view.viewport().scale(), 0.25f);
}

TEST_F(DocumentCommandsTest, ZoomToFitFramesTheDrawingGrownByOnePercentOfItsWidth) {
    plView& view = document->view();
    // A fixed frame, so the expected scale doesn't depend on the window's size on this machine.
    view.viewport().setFrameSize({800, 600});
    addRectangle({100, 200, 400, 100});
    addRectangle({300, 250, 100, 250});
    settle();
    document->myDocument().zoomToFit();
    // The area 100..500 × 200..500 grows by 4 on every side: 408 × 308, fitted by its height.
    EXPECT_NEAR(view.viewport().scale(), 600.0 / 308.0, 1e-5);
    // The middle of the drawing: (100 + 500) / 2 = 300 and (200 + 500) / 2 = 350. Growing by the
    // same amount on every side doesn't move it.
    EXPECT_EQ(view.viewport().centerPoint(), pf::Point(300, 350));

    // The slots remain after the deletion, so this also checks that deleted elements don't count
    // towards the area.
    for (int i = 0; i < 2; ++i)
        database().deleteElement(i);
    document->myDocument().zoomToFit();
    const float emptyScale = view.viewport().scale();
    const pf::Point emptyCentre = view.viewport().centerPoint();
    // Moves the view off the fitted scale, so that the comparison below can't pass merely because
    // zoomToFitPage did nothing.
    document->myDocument().zoomActualSize();
    document->myDocument().zoomToFitPage();
    EXPECT_EQ(view.viewport().scale(), emptyScale) << "an empty drawing fits the page";
    EXPECT_EQ(view.viewport().centerPoint(), emptyCentre);
    const pf::Size page = document->documentProperty().documentSize();
    EXPECT_EQ(emptyCentre, pf::Point(page.width / 2, page.height / 2));
}

TEST_F(DocumentCommandsTest, ToolCommandsPickTheirTool) {
    struct ToolCase {
        const char* action;
        QString toolbarItem;
    };
    // All rows share one document, and each names a different item from the row before, so a
    // command that did nothing would leave the old item selected and fail. The selection tool
    // comes last, as a real change back from Zoom.
    const ToolCase cases[] = {{"selectToolRect:", "Shapes"},
                              {"selectToolText:", "Text"},
                              {"selectToolSketchPolyline:", "Sketch"},
                              {"selectToolZoom:", "Zoom"},
                              {"selectTool:", "Select"}};
    for (const ToolCase& test : cases) {
        SCOPED_TRACE(test.action);
        // Goes through the action's name, so the test covers the lookup from name to command as
        // well as the choice of tool.
        document->myDocument().performAction(pf::UserInterfaceItem(test.action));
        EXPECT_EQ(document->view().selectedToolbarItemIdentifier(), test.toolbarItem);
    }
}
