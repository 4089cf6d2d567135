// What the pointer leaves and what its clicks mean: the snap label goes when the pointer leaves
// the canvas, and a double click in a ruler asks for a new guide.
#include "tests/user/WindowUser.h"

#include "document/commands/GuideSheet.h"

namespace {

using PointerTest = WindowUser;

TEST_F(PointerTest, TheSnapLabelGoesWhenThePointerLeavesForAnotherWindow) {
    drawRectangle({100, 100}, {200, 200});
    ASSERT_EQ(selectedCount(), 1u);
    // Over the selected rectangle's centre the selection tool names the point.
    QTest::mouseMove(&canvas(), viewPoint({150, 150}).toPoint());
    mouse(canvas(), QEvent::MouseMove, viewPoint({150, 150}), Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(canvas().highlightDatabase().empty());

    QWidget other;
    other.setGeometry(window().geometry().right() + 50, window().geometry().top(), 200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseMove(&other, QPoint(100, 100));
    settle();
    EXPECT_TRUE(canvas().highlightDatabase().empty());
}

TEST_F(PointerTest, ADoubleClickInARulerOpensTheNewGuideSheet) {
    if (!frontDocument().rulersVisible())
        choose("showHideRulers:");
    for (kvRuler* ruler :
         {frontDocument().horizontalRulerView(), frontDocument().verticalRulerView()}) {
        SCOPED_TRACE(ruler == frontDocument().verticalRulerView() ? "vertical" : "horizontal");
        ASSERT_TRUE(ruler->isVisible());
        doubleClick(*ruler, QRectF(ruler->rect()).center());
        settle();
        auto* sheet = window().findChild<GuideSheet*>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        const bool vertical = ruler == frontDocument().verticalRulerView();
        EXPECT_EQ(sheet->content()->value(QStringLiteral("type")).toInt(), vertical ? 1 : 0);
        if (!vertical) {
            QTest::qWait(50);
            window().grab().save(QString::fromStdString(pwtest::outputPath("ruler-guide-sheet.png")));
        }
        sheet->reject();
        settle();
    }
}

} // namespace
