// Text put on a rectangle's outline with the text tool and edited there, as a user meets it.
#include "tests/user/WindowUser.h"

#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"
#include "platform/services/UndoManager.h"
#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"

#include <cmath>

namespace {

using TextOnPathUserTest = WindowUser;

} // namespace

// While the text is edited, the pointer over its start marker shows that a drag slides the
// text along the path; elsewhere it shows the caret's I-beam.
TEST_F(TextOnPathUserTest, ThePointerOverTheStartMarkerShowsTheLeftRightCursor) {
    drawRectangle({100, 100}, {300, 200});
    choose("selectToolText:");
    mouse(QEvent::MouseMove, viewPoint({140, 100}), Qt::NoButton);
    click(viewPoint({140, 100})); // on the outline, away from the handles
    ASSERT_NE(front().textOnPathEditor(), nullptr)
        << elementCount() << " " << canvas().statusBarText().string().toStdString();
    const plDatabaseElement& shape = *pw::elementAt(database(), liveElements().front());
    const auto* text =
        dynamic_cast<const pw::TextOnPath*>(pw::styleTextOnPath(*shape.attribute()).get());
    ASSERT_NE(text, nullptr);
    const pf::Point marker = shape.transformation().transformPoint(text->originPoint());

    mouse(QEvent::MouseMove, viewPoint(marker) + QPointF(2, 1), Qt::NoButton);
    EXPECT_EQ(canvas().cursor().shape(), Qt::SizeHorCursor);
    mouse(QEvent::MouseMove, viewPoint({200, 150}), Qt::NoButton);
    EXPECT_EQ(canvas().cursor().shape(), Qt::IBeamCursor);
}

// With the selection tool, a drag on the start marker of a selected shape's text slides the text
// along the path, whether the marker lies under one of the shape's handles (the top of an oval)
// or away from them (a rectangle's text started on its top edge); the shape stays as it was, and
// the slide is one undo step.
TEST_F(TextOnPathUserTest, DraggingTheStartMarkerSlidesTheTextAlongItsPath) {
    for (const bool underAHandle : {true, false}) {
        SCOPED_TRACE(underAHandle ? "an oval's, under its top handle" : "a rectangle's, on its edge");
        if (underAHandle) {
            choose("selectToolCircle:");
            drag(viewPoint({100, 100}), viewPoint({300, 200}));
            ASSERT_EQ(elementCount(), 1);
            choose("addTextOnPath:");
        } else {
            choose("selectToolRect:");
            drag(viewPoint({100, 100}), viewPoint({300, 200}));
            choose("selectToolText:");
            mouse(QEvent::MouseMove, viewPoint({140, 100}), Qt::NoButton);
            click(viewPoint({140, 100})); // on the outline, away from the handles
            ASSERT_NE(front().textOnPathEditor(), nullptr);
            choose("selectTool:");
            click(viewPoint({250, 200})); // on the bottom edge
        }
        const int shape = liveElements().front();
        ASSERT_EQ(pw::selectedIndexes(database()), std::vector<int>{shape});
        pwtest::waitForSteadyView(canvas());
        auto text = [&] {
            return dynamic_cast<const pw::TextOnPath*>(
                pw::styleTextOnPath(*pw::elementAt(database(), shape)->attribute()).get());
        };
        ASSERT_NE(text(), nullptr);
        const plDatabaseElement& before = *pw::elementAt(database(), shape);
        const pf::Rect bounds = before.bounds();
        const float position = text()->position();
        const pf::Point marker = before.transformation().transformPoint(text()->originPoint());

        mouse(QEvent::MouseMove, viewPoint(marker) + QPointF(1, 1), Qt::NoButton);
        EXPECT_EQ(canvas().cursor().shape(), Qt::SizeHorCursor);
        // To the shape's far side from the marker.
        const pf::Point across(2.0f * pf::midX(bounds) - marker.x,
                               2.0f * pf::midY(bounds) - marker.y);
        drag(viewPoint(marker), viewPoint(across));
        pwtest::waitForSteadyView(canvas());
        const plDatabaseElement& after = *pw::elementAt(database(), shape);
        EXPECT_EQ(after.bounds(), bounds) << "the drag changed the shape";
        ASSERT_NE(text(), nullptr);
        EXPECT_NEAR(std::fabs(text()->position() - position), 0.5, 0.05);
        const pf::Point moved = after.transformation().transformPoint(text()->originPoint());
        EXPECT_NEAR(moved.x, across.x, 2.0);
        EXPECT_NEAR(moved.y, across.y, 2.0);
        EXPECT_EQ(undoManager().undoActionName(),
                  QStringLiteral("Edit Text On Path"));
        choose("undo:");
        ASSERT_NE(text(), nullptr);
        EXPECT_EQ(text()->position(), position);
        choose("selectAll:");
        choose("delete:");
    }
}
