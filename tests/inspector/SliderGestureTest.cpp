// Slider drags as undo steps: one step per drag, a lost drag rolled back, a destroyed slider's
// drag kept, and no group left open.
#include "tests/document/DocumentCommandsFixture.h"

#include "inspector/controls/SliderGesture.h"

#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseElement.h"

#include <QSlider>

#include <memory>

namespace {

// Ties a real QSlider to a document: value changes set the stroke width of the selected rectangle,
// while the pressed and released signals open and close an undo group. The tests emit those two
// signals by hand and move the value in between, then read the width, the group level and the undo
// stack. A drag therefore needs a press first, and the tests differ in how it ends.
class SliderGestureTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        addRectangle({0, 0, 100, 100});
        document->setSelectedElements({0});
        // Leaves nothing of the setup to undo, or the later canUndo() checks would see the added
        // rectangle.
        startClean();
        slider = std::make_unique<QSlider>();
        slider->setRange(0, 100);
        pw::groupSliderDrags(*slider, [this] { return &document->undoManager(); });
        // Each value is a stroke width on the selection, one registration each.
        QObject::connect(slider.get(), &QSlider::valueChanged, [this](int value) {
            pw::setStyleStrokeWidth(document->inspectorAttribute(), float(value));
        });
    }
    float strokeWidth() {
        return pw::styleStroke(*pw::elementAt(database(), 0)->attribute()).width;
    }
    // QSlider emits valueChanged only when the value differs, so each move in a test needs a new
    // number.
    void moveTo(int value) {
        slider->setValue(value);
        settle();
    }

    std::unique_ptr<QSlider> slider;
};

TEST_F(SliderGestureTest, ADragIsOneStepAndALostDragIsRolledBack) {
    const float before = strokeWidth();
    Q_EMIT slider->sliderPressed();
    moveTo(10);
    moveTo(20);
    Q_EMIT slider->sliderReleased();
    settle();
    EXPECT_EQ(strokeWidth(), 20.0f);
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    ASSERT_TRUE(document->undoManager().undo());
    EXPECT_EQ(strokeWidth(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";

    Q_EMIT slider->sliderPressed();
    moveTo(30);
    Q_EMIT slider->sliderPressed(); // the first drag's release never came
    // The second press alone takes the lost drag back, from 30 to the width before it, and starts
    // a new group.
    EXPECT_EQ(strokeWidth(), before);
    moveTo(40);
    Q_EMIT slider->sliderReleased();
    settle();
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    // Goes back to the first width and not to 30, so nothing of the lost drag is left on the
    // stack.
    ASSERT_TRUE(document->undoManager().undo());
    EXPECT_EQ(strokeWidth(), before);
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(SliderGestureTest, ASliderDestroyedMidDragKeepsItAsOneStep) {
    Q_EMIT slider->sliderPressed();
    moveTo(25);
    // No release is emitted here; the slider's destruction has to close the group.
    slider.reset();
    settle();
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    EXPECT_EQ(strokeWidth(), 25.0f);
    EXPECT_TRUE(document->undoManager().canUndo());
}

} // namespace
