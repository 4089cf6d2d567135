// Text put on a rectangle's outline with the text tool and edited there, as a user meets it.
#include "tests/user/WindowUser.h"

#include "model/style/plAttribute.h"
#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"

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
    ASSERT_NE(frontDocument().textOnPathEditor(), nullptr)
        << elementCount() << " " << canvas().statusBarText().string().toStdString();
    const plDatabaseElement& shape = *database().getElement(unsigned(liveElements().front()));
    const auto* text = dynamic_cast<const pw::TextOnPath*>(shape.attribute()->textOnPath().get());
    ASSERT_NE(text, nullptr);
    const pf::Point marker = shape.transformation().transformPoint(text->originPoint());

    mouse(QEvent::MouseMove, viewPoint(marker) + QPointF(2, 1), Qt::NoButton);
    EXPECT_EQ(canvas().cursor().shape(), Qt::SizeHorCursor);
    mouse(QEvent::MouseMove, viewPoint({200, 150}), Qt::NoButton);
    EXPECT_EQ(canvas().cursor().shape(), Qt::IBeamCursor);
}
