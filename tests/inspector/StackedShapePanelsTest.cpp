// A shape with text on its path shows the text-on-path panel and the shape parameter panel at
// once: they stack under the shape instead of covering each other, also as the view moves.
#include "inspector/panels/plShapePropertyPanelController.h"
#include "text/plTextOnPathPropertyPanelController.h"

#include "model/elements/plDatabaseShapeStar.h"

#include "tests/document/TextOnPathCanvasFixture.h"
#include "model/database/DrawingAccess.h"

#include <functional>

namespace {

// Runs the text-on-path panel and the shape panel together over a real canvas and compares their
// window frames with the shape's place on the screen. Selecting a star with text brings up both,
// and selecting a plain star only the shape panel. Both panels are shared objects that outlive a
// test, so TearDown() drops the document, hides them and withdraws what SetUp() installed.
class StackedShapePanels : public pwtest::TextOnPathCanvasTest {
protected:
    void SetUp() override {
        plShapePropertyPanelController::install();
        TextOnPathCanvasTest::SetUp();
    }
    void TearDown() override {
        document.reset();
        shapePanel().hide();
        textPanel().hide();
        pw::ShapeParameterPanel::install(nullptr);
        TextOnPathCanvasTest::TearDown();
    }

    static QWidget& shapePanel() {
        return plShapePropertyPanelController::sharedShapePropertyPanel().window();
    }
    static QWidget& textPanel() {
        return plTextOnPathPropertyPanelController::sharedTextOnPathPropertyPanel()
            .textOnPathPropertyPanel();
    }

    // A star centred in the view, selected, without an undo step.
    int addStar() {
        // The view's middle in document coordinates, so the star lands in sight whatever the pan
        // and zoom are at the time.
        const pf::Point middle =
            documentPoint(QPointF(canvas().width() / 2.0, canvas().height() / 2.0));
        document->appendElement(std::make_shared<plDatabaseShapeStar>(
            pf::Rect(middle.x - 60, middle.y - 60, 120, 120), document->defaultAttribute(),
            std::make_shared<plElementExtra>()));
        settle();
        // Comes after settle(), so that whatever the append recorded is already there to be
        // removed.
        undo().removeAllActions();
        // The star was appended, so it has the highest index.
        return int(pw::elementCount(database())) - 1;
    }
    // Converts the bounds through the canvas at each call, so the result follows the current pan
    // and zoom, rounded to whole pixels.
    QRect shapeOnScreen(int index) {
        const pf::Rect r =
            canvas().convertRectToScreenRect(pw::elementAt(database(), index)->bounds());
        return QRect(qRound(r.origin.x), qRound(r.origin.y), qRound(r.size.width),
                     qRound(r.size.height));
    }
};

TEST_F(StackedShapePanels, TheShapePanelSitsUnderTheTextOnPathPanelAndMovesWithIt) {
    const int star = addStar();
    putText(star, QStringLiteral("Lorem ipsum dolor"));
    // Emptying the selection first makes the next call a real change, made with the text already
    // on the path.
    document->setSelectedElements({});
    document->setSelectedElements({star});
    settle();
    ASSERT_TRUE(textPanel().isVisible());
    ASSERT_TRUE(shapePanel().isVisible());
    const auto expectStacked = [&] {
        const QRect text = textPanel().frameGeometry();
        const QRect shape = shapePanel().frameGeometry();
        EXPECT_GE(shape.top(), text.top() + text.height()) << "no overlap";
        // top + height is the first row below the text panel, and the gap is 10 more. A gap that
        // is merely too wide fails here but not in the check above.
        EXPECT_EQ(shape.top(), text.top() + text.height() + 10);
        EXPECT_LE(std::abs(shape.center().x() - shapeOnScreen(star).center().x()), 1);
    };
    expectStacked();

    const struct {
        const char* what;
        std::function<void()> change;
        bool sameMove; // a zoom rounds the two panels' centring each its own way
    } cases[] = {{"pan", [&] { canvas().pan(pf::Point(-30, 25)); }, true},
                 {"zoom", [&] { canvas().zoom(0.75f); }, false}};
    // The cases build on each other: the zoom starts from the panned view, so the positions before
    // the change are read anew each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint textBefore = textPanel().pos();
        const QPoint shapeBefore = shapePanel().pos();
        c.change();
        settle();
        // Had the view stayed put, the comparisons below would pass without testing anything.
        ASSERT_NE(textPanel().pos(), textBefore) << "the view moved";
        if (c.sameMove) {
            EXPECT_EQ(shapePanel().pos() - shapeBefore, textPanel().pos() - textBefore);
        }
        EXPECT_TRUE(shapePanel().isVisible());
        expectStacked();
    }

    // Alone, the shape panel goes back to 10 points under the shape.
    const int plain = addStar();
    // This star has no text, so the text panel must go and the shape panel take its place.
    document->setSelectedElements({plain});
    settle();
    ASSERT_FALSE(textPanel().isVisible());
    ASSERT_TRUE(shapePanel().isVisible());
    const QRect shape = shapeOnScreen(plain);
    EXPECT_EQ(shapePanel().frameGeometry().top(), shape.y() + shape.height() + 10);
}

} // namespace
