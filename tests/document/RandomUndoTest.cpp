// Random runs of document commands and inspector changes on a few shapes, with the selection
// changing between them: undoing everything gives back the first drawing, redoing it the last.
#include "tests/document/DocumentCommandsFixture.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/style/plAttribute.h"

#include <QRandomGenerator>

#include <map>

namespace {

class RandomUndoTest : public DocumentCommandsFixture {
public:
    // Each step is one user event: it runs, then the event loop closes its undo group.
    void step(const std::function<void()>& action) {
        action();
        settle();
    }

    void selectSome(QRandomGenerator& random) {
        std::vector<int> selection;
        for (int i = 0; i < pw::elementCount(database()); ++i)
            if (!pw::isDeletedSlot(*pw::elementAt(database(), i)) && random.bounded(3) == 0)
                selection.push_back(int(i));
        document->setSelectedElements(selection);
    }

    // One change the inspector's controls make to the selection's style.
    void changeStyle(QRandomGenerator& random) {
        plAttribute& inspector = document->inspectorAttribute();
        switch (random.bounded(4)) {
        case 0:
            inspector.setValueForKey(u"opacity", pw::Value(float(random.bounded(100)) / 100.0f));
            break;
        case 1:
            inspector.setValueForKey(u"strokeWidth", pw::Value(float(random.bounded(1, 20))));
            break;
        case 2:
            inspector.setValueForKey(
                u"fillColor", pw::Value(pf::Color(float(random.bounded(10)) / 10.0f, 0.5f, 0, 1)));
            break;
        default:
            inspector.setValueForKey(u"lineCapStyle", pw::Value(int(random.bounded(3))));
            break;
        }
    }

    // One command from the menus, the arrange and align ones above all.
    void command(QRandomGenerator& random) {
        static const char* const actions[] = {
            "alignLeft:",       "shapeAlignLeft:",  "shapeAlignTop:", "shapeAlignCenter:",
            "bringToFront:",    "sendToBack:",      "sendBackward:",  "bringForward:",
            "flipHorizontally:", "rotateClockwise:", "duplicate:",    "delete:",
            "group:",           "distributeHorizontally:", "selectAll:", "deselectAll:"};
        const char* action = actions[random.bounded(int(std::size(actions)))];
        document->commandRouter().sendAction(pf::UserInterfaceItem(action));
    }
};

} // namespace

// Each undo gives back the drawing as it was after the step before, so the step that goes wrong
// is named.
TEST_F(RandomUndoTest, UndoAllGivesTheFirstDrawingAndRedoAllTheLast) {
    for (const quint32 seed : {1u, 2u, 3u, 64u, 2026u}) {
        SCOPED_TRACE(seed);
        newDocument();
        for (int i = 0; i < 8; ++i)
            addRectangle({float(30 * i), float(17 * (i % 3)), 20, 10 + float(i)});
        startClean();
        pf::UndoManager& undo = document->undoManager();
        std::map<int, QByteArray> afterStep{{0, document->archivedContents()}};
        QRandomGenerator random(seed);
        for (int i = 0; i < 300; ++i) {
            switch (random.bounded(3)) {
            case 0:
                step([&] { selectSome(random); });
                break;
            case 1:
                step([&] { changeStyle(random); });
                break;
            default:
                step([&] { command(random); });
                break;
            }
            afterStep[undo.changeCount()] = document->archivedContents();
        }
        const QByteArray last = document->archivedContents();
        while (undo.canUndo()) {
            const QString name = undo.undoActionName();
            ASSERT_TRUE(undo.undo());
            settle();
            ASSERT_EQ(document->archivedContents(), afterStep[undo.changeCount()])
                << "undoing \"" << name.toStdString() << "\" to step " << undo.changeCount();
        }
        while (undo.canRedo()) {
            ASSERT_TRUE(undo.redo());
            settle();
        }
        EXPECT_EQ(document->archivedContents(), last);
    }
}
