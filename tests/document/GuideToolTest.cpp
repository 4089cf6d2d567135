// New guides dragged out of the document window's real rulers.
#include "tests/document/RealCanvasFixture.h"

#include "tools/plGuideInputManager.h"

#include "canvas/kvRuler.h"
#include "model/settings/KVGridManager.h"
#include "model/settings/kvGuide.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "platform/services/UndoManager.h"

namespace {

// Drives guide creation with synthetic mouse events sent to the ruler widgets, then checks the
// guide list, the active input manager, the highlights and the undo stack. A drag helper presses
// and moves but leaves the button down, so a test can inspect the guide in progress before it
// releases. Both helpers take canvas points and convert them to ruler coordinates through the
// global position.
class GuideToolTest : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        document->showRulers(true);
        settleLayout();
        // Without smart snapping a guide lands either on the grid or exactly under the pointer, so
        // the expected positions can be computed.
        settings().setSmartSnap(false);
        // Comes last so that the undo stack holds nothing from the setup; the tests read its top
        // action and expect it empty after one undo.
        document->undoManager().removeAllActions();
    }

    plDocumentProperty& settings() { return document->documentProperty(); }
    const std::vector<std::shared_ptr<kvGuide>>& guides() { return settings().guideDatabase(); }
    // Undo marks an added guide invalid rather than removing it.
    int validGuides() {
        int count = 0;
        for (const auto& guide : guides())
            count += guide->isValid();
        return count;
    }
    // The cast is to a reference, so a guide tool of another type throws instead of giving a null
    // pointer.
    plGuideInputManager& guideTool() {
        return dynamic_cast<plGuideInputManager&>(*canvas().tools().guide);
    }

    // A move reports no button of its own, while `buttons` still tells which ones are held.
    // Positions are local to `target`, and may lie outside it.
    void rulerMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, target.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
        settle();
    }
    // Presses the ruler at `from` and drags to the canvas point `to`, not releasing; events
    // after the first step stay with the ruler, as the pointer's grab keeps them.
    void dragOutOfRuler(kvRuler& ruler, QPointF from, QPointF to) {
        rulerMouse(ruler, QEvent::MouseButtonPress, from, Qt::LeftButton);
        const QPointF target = ruler.mapFromGlobal(canvas().mapToGlobal(to));
        // The steps are even fractions of the way, the fourth landing exactly on the target.
        for (int i = 1; i <= 4; ++i)
            rulerMouse(ruler, QEvent::MouseMove, from + (target - from) * i / 4, Qt::LeftButton);
    }
    void releaseOnRuler(kvRuler& ruler, QPointF canvasPoint) {
        rulerMouse(ruler, QEvent::MouseButtonRelease,
                   ruler.mapFromGlobal(canvas().mapToGlobal(canvasPoint)), Qt::NoButton);
    }
};

} // namespace

TEST_F(GuideToolTest, ADragOutOfTheTopRulerMakesOneHorizontalGuideAtTheGridSnappedPoint) {
    settings().setSnapToGrid(true);
    kvRuler& top = *document->horizontalRulerView();
    const QPointF to(305, 233);
    dragOutOfRuler(top, {300, 10}, to);
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().guide.get());
    ASSERT_TRUE(guideTool().isDragging());
    // Asking the document's own grid manager keeps the test independent of the grid's spacing.
    const pf::Point expected = settings().gridManager().snapPoint(documentPoint(to));
    EXPECT_FLOAT_EQ(guideTool().point().y, expected.y);
    QStringList texts;
    for (const auto& hint : canvas().highlightDatabase())
        if (hint->type() == plHighlightObject::TypeText)
            texts << hint->text();
    EXPECT_EQ(texts.size(), 1);
    const QImage shot = screenshot("guide-drag.png");
    // The guide being placed crosses the view at its row.
    const int row = int(std::lround(viewPoint(expected).y()));
    // The colour six rows below the guide serves as background. One differing pixel among three
    // neighbouring rows is enough, since rounding can shift the drawn line by a row.
    const QColor away = shot.pixelColor(QPoint(40, row + 6));
    EXPECT_TRUE(shot.pixelColor(QPoint(40, row - 1)) != away ||
                shot.pixelColor(QPoint(40, row)) != away ||
                shot.pixelColor(QPoint(40, row + 1)) != away);
    // Released only after the hints and the picture are checked, because the highlights are gone
    // once the drag ends.
    releaseOnRuler(top, to);

    ASSERT_EQ(guides().size(), 1u);
    EXPECT_EQ(guides()[0]->orientation(), kvGuide::Horizontal);
    EXPECT_FLOAT_EQ(float(guides()[0]->line().origin().y()), expected.y);
    // Had the drop point already been on a grid line, the position check above would pass even
    // without snapping.
    EXPECT_NE(expected.y, documentPoint(to).y) << "the grid moved it";
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    EXPECT_TRUE(canvas().highlightDatabase().empty());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("New Guide"));
    // Level zero means that the drag left no undo group open.
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    ASSERT_TRUE(document->undoManager().undo());
    settle();
    EXPECT_EQ(validGuides(), 0);
}

TEST_F(GuideToolTest, TheCornerMakesTwoGuidesInOneStepAndADropOffTheViewNone) {
    kvRuler& top = *document->horizontalRulerView();
    const QPointF to(250, 200);
    // A press at (5, 5), where the rulers meet, starts both guides, while one at (300, 10) starts
    // only the horizontal one. Grid snapping is not turned on here, so both are compared with the
    // raw drop point.
    dragOutOfRuler(top, {5, 5}, to);
    releaseOnRuler(top, to);
    ASSERT_EQ(guides().size(), 2u);
    EXPECT_EQ(guides()[0]->orientation(), kvGuide::Vertical);
    EXPECT_EQ(guides()[1]->orientation(), kvGuide::Horizontal);
    EXPECT_FLOAT_EQ(float(guides()[0]->line().origin().x()), documentPoint(to).x);
    EXPECT_FLOAT_EQ(float(guides()[1]->line().origin().y()), documentPoint(to).y);
    ASSERT_TRUE(document->undoManager().undo());
    settle();
    EXPECT_FALSE(document->undoManager().canUndo()) << "both guides are one step";
    EXPECT_EQ(validGuides(), 0);

    // Clears the undone step as well, so the next check sees only what the second drag records.
    document->undoManager().removeAllActions();
    // A y of -30 lies above the canvas's top edge, so this drop is off the view.
    dragOutOfRuler(top, {300, 10}, {300, -30});
    releaseOnRuler(top, {300, -30});
    // The two undone guides are still in the list, only marked invalid, so a size of two means
    // nothing was added.
    EXPECT_EQ(guides().size(), 2u);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
}
