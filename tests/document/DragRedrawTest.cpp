// A drag with the selection tool redraws only where the carried element was and now is: at
// every pointer move, after the release, the undo and the redo, the canvas shows what a full
// redraw of the same drawing shows.
#include "tests/document/RealCanvasFixture.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/style/plAttribute.h"
#include "platform/services/UndoManager.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using pwtest::RealCanvasTest;

class DragRedrawTest : public RealCanvasTest {
protected:
    // A shape filled and stroked in colours of its own; kind 1 is a rectangle, 5 a star.
    int addShape(int kind, pf::Rect box, float turn = 0) {
        auto shape = std::shared_ptr<plDatabaseShape>(plDatabaseShape::shapeCreate(
            kind, box, document->defaultAttribute(), document->sharedElementExtra()));
        plAttribute& style = *shape->attribute();
        style.setFillColor({0.9f, 0.6f, 0.2f, 1});
        style.setStrokeColor({0.1f, 0.2f, 0.7f, 1});
        style.setStrokeWidth(3);
        if (turn != 0)
            shape->rotateAngle(turn);
        shape->setPathAttribute();
        document->appendElement(shape);
        return database().nextIndex() - 1;
    }
    plAttribute& style(int index) { return *database().getElement(unsigned(index))->attribute(); }

    // What the canvas shows now, then what it shows drawn again whole.
    void expectSameAsFullRedraw(const std::string& step) {
        SCOPED_TRACE(step);
        settle();
        const QImage shown = canvas().grab().toImage();
        canvas().setNeedsDisplay(true);
        const QImage full = canvas().grab().toImage();
        ASSERT_EQ(shown.size(), full.size());
        // cairo antialiases an edge crossing the redrawn rectangle's border a little
        // differently from one inside it; a part left undrawn differs by far more.
        constexpr int EdgeTolerance = 16;
        int largest = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = full.pixel(x, y);
                for (int shift : {0, 8, 16, 24})
                    largest = std::max(largest, std::abs(int((a >> shift) & 0xff) -
                                                         int((b >> shift) & 0xff)));
            }
        EXPECT_LE(largest, EdgeTolerance);
    }

    void dragStepByStep(int index, pf::Point from, pf::Point to) {
        document->setSelectedElements({index});
        const pf::Rect before = database().getElement(unsigned(index))->bounds();
        expectSameAsFullRedraw("selected");
        press(viewPoint(from));
        constexpr int Steps = 5;
        for (int i = 1; i <= Steps; ++i) {
            const float t = float(i) / Steps;
            move(viewPoint({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
            expectSameAsFullRedraw("move " + std::to_string(i));
        }
        release(viewPoint(to));
        EXPECT_NE(database().getElement(unsigned(index))->bounds(), before);
        expectSameAsFullRedraw("released");
    }

    void SetUp() override {
        RealCanvasTest::SetUp();
        selectTool(0);
        shadowed = addShape(1, {100, 100, 80, 60});
        style(shadowed).setHasShadow(true);
        style(shadowed).setShadowBlur(10);
        style(shadowed).setShadowOffset(8);
        text = addShape(1, {220, 110, 120, 60});
        pf::TextAttributes font;
        font.fontFamily = QStringLiteral("DejaVu Sans");
        font.fontSize = 11;
        style(text).setHasFillText(true);
        style(text).setFillText(pf::AttributedString(QStringLiteral("Text in a box, two lines "
                                                                    "of it at least."),
                                                     font));
        star = addShape(5, {140, 220, 70, 70}, 30);
        plain = addShape(1, {260, 230, 30, 30});
        settle();
        document->undoManager().removeAllActions();
    }

    int shadowed = 0, text = 0, star = 0, plain = 0;
};

TEST_F(DragRedrawTest, everyStepOfADragShowsWhatAFullRedrawShows) {
    struct Case {
        const char* name;
        int element;
        pf::Point from, to;
    };
    const Case cases[] = {
        // Over the shadow and the text and back out: both are drawn again where it passed.
        {"plain shape across the others", plain, {275, 245}, {150, 120}},
        // The blurred shadow travels with its shape, beyond the shape's own outline.
        {"shadowed shape", shadowed, {140, 130}, {250, 200}},
        {"text box", text, {280, 140}, {170, 260}},
        // A turned star's handles sit on its box's corners, beyond its outline.
        {"turned star", star, {175, 255}, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragStepByStep(c.element, c.from, c.to);
        document->undoManager().undo();
        expectSameAsFullRedraw("undone");
        document->undoManager().redo();
        expectSameAsFullRedraw("redone");
        document->undoManager().undo();
        settle();
    }
}

} // namespace
