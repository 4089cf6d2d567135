// The gradient control: which knob a press takes, clamping, and one undo step per drag.
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "inspector/controls/kvGradientControl.h"

#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseElement.h"

#include <QTest>

// Presses and drags on a gradient control bound to a document, then reads the gradient's points
// back from the selected rectangle's style. The control is 100 by 100 pixels, so a pixel divided
// by 100 is the coordinate it stands for. setPoints() places both knobs and clears the undo
// history, so what can be undone afterwards comes from the drag alone.
class GradientControlTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        addRectangle({0, 0, 100, 100});
        document->setSelectedElements({0});
        control.resize(100, 100);
        control.setDocument(&document->myDocument());
        startClean();
    }
    plAttribute& shapeStyle() { return *pw::elementAt(database(), 0)->attribute(); }
    void setPoints(pf::Point start, pf::Point end) {
        pw::setStyleGradientStartPoint(document->inspectorAttribute(), start);
        pw::setStyleGradientEndPoint(document->inspectorAttribute(), end);
        startClean();
    }
    void drag(QPoint from, std::initializer_list<QPoint> path) {
        QTest::mousePress(&control, Qt::LeftButton, {}, from);
        for (QPoint to : path) {
            // Built by hand so that the event carries the held left button, which marks it as part
            // of a drag.
            QMouseEvent move(QEvent::MouseMove, to, control.mapToGlobal(to), Qt::LeftButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(&control, &move);
            settle();
        }
        // An empty path makes this a click, released where it was pressed; there is then no last
        // point to step back to.
        QTest::mouseRelease(&control, Qt::LeftButton, {}, path.size() ? *std::prev(path.end()) : from);
        settle();
    }

    kvGradientControl control;
};

TEST_F(GradientControlTest, ADragIsOneStepAndAClickNone) {
    setPoints({0.2f, 0.5f}, {0.8f, 0.5f});
    // One pixel from the start knob, which lies at (20, 50), and far from the end knob at (80,
    // 50).
    drag({21, 50}, {});
    EXPECT_FALSE(document->undoManager().canUndo()) << "a click changes nothing";
    drag({21, 50}, {{30, 40}, {40, 30}, {50, 20}});
    // The last point, (50, 20), gives 0.5 and 0.2 exactly, so the knob goes to the pointer and the
    // one-pixel offset of the press is not kept.
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).start.x, 0.5f);
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).start.y, 0.2f);
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).end.x, 0.8f) << "the other knob stays";
    document->undoManager().undo();
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).start.x, 0.2f);
}

TEST_F(GradientControlTest, ATieDragsTheEndKnobAndOutsidePins) {
    // Both knobs lie on the same spot, so distance cannot decide which one the press takes.
    setPoints({0.5f, 0.5f}, {0.5f, 0.5f});
    drag({50, 50}, {{-30, 250}});
    // Each axis is held to 0 to 1 on its own: -30 would be -0.3 and becomes 0, and 250 would be
    // 2.5 and becomes 1.
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).end.x, 0.0f);
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).end.y, 1.0f);
    EXPECT_FLOAT_EQ(pw::styleGradient(shapeStyle()).start.x, 0.5f);
}

TEST_F(GradientControlTest, ColourOneLiesUnderTheStartKnobAndEqualPointsDraw) {
    plAttribute& style = document->inspectorAttribute();
    // Pure red and pure blue let one comparison of channels tell which colour lies under the start
    // knob.
    pw::setStyleGradientColor1(style, {1, 0, 0, 1});
    pw::setStyleGradientColor2(style, {0, 0, 1, 1});
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        pw::setStyleGradientType(style, type);
        setPoints({0.1f, 0.1f}, {0.9f, 0.9f});
        QImage shot = control.grab().toImage();
        shot.save(QString::fromStdString(
            pwtest::outputPath("gradient-control-" + std::to_string(type) + ".png")));
        const QColor nearStart = shot.pixelColor(12, 20); // beside the knobs' line
        EXPECT_GT(nearStart.red(), nearStart.blue());
        // With equal points the gradient has no length, a case that must still draw for each of
        // the three types.
        setPoints({0.5f, 0.5f}, {0.5f, 0.5f});
        shot = control.grab().toImage(); // no radius: no NaN, no crash
        EXPECT_FALSE(shot.isNull());
    }
}
