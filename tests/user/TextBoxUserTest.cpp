// Text boxes typed with the text tool: whole lines only, and no box for no text.
#include "tests/user/WindowUser.h"

#include "platform/graphics/BitmapSurface.h"
#include "text/ContainerTextLayout.h"
#include "text/plTextSystem.h"

#include <QScrollBar>

namespace {

using TextBoxUserTest = WindowUser;

} // namespace

TEST_F(TextBoxUserTest, AWrappingTextBoxShowsOnlyWholeLines) {
    choose("selectToolText:");
    const QPointF from(200, 150), to(420, 230); // room for two lines and a half at 28 points
    drag(from, to);
    type(QStringLiteral("One two three four five six seven eight nine ten eleven twelve"));
    const pw::ContainerTextLayout& typing = editor()->textLayout();
    const float boxHeight =
        float(to.y() - from.y()) / frontDocument().viewScale();
    auto expectWholeLines = [boxHeight](const pw::ContainerTextLayout& layout) {
        ASSERT_FALSE(layout.lines().empty());
        for (const pw::ContainerTextLayout::Line& line : layout.lines()) {
            const QTextLine text = pw::ContainerTextLayout::textLine(line);
            EXPECT_LE(line.fragment.origin.y + text.height(), boxHeight + 0.25)
                << "a line cut by the bottom of the box";
        }
    };
    expectWholeLines(typing);
    const size_t typedLines = typing.lines().size();
    click({900, 650});
    screenshot("user-text-box-wrapped.png");
    ASSERT_EQ(liveElements().size(), 1u);
    // The box's own drawing lays its text out in the shared text system.
    const plDatabaseShape& box = shapeAt(liveElements().front());
    std::unique_ptr<kvObject> copy = box.copyObject();
    auto& drawn = static_cast<plDatabaseShape&>(*copy);
    pf::BitmapSurface surface(400, 400);
    drawn.drawRect(drawn.rectangle(), surface.context(), false, nullptr, 72.0f);
    auto& drawing = static_cast<plTextSystem&>(plDatabase::sharedTextSystem());
    const auto& layout = *static_cast<pw::ContainerTextLayout*>(
        drawing.layoutManager().document().documentLayout());
    expectWholeLines(layout);
    EXPECT_EQ(layout.lines().size(), typedLines);
}

TEST_F(TextBoxUserTest, ANewTextBoxWhoseTypingIsAllUndoneLeavesNothing) {
    choose("selectToolText:");
    click({300, 300});
    type(QStringLiteral("Hi"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(editor()->toPlainText().trimmed().isEmpty());
    click({900, 650});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(liveElements().empty()) << "no empty box is left behind";
    EXPECT_FALSE(frontDocument().undoManager().canUndo());

    choose("selectToolText:");
    click({300, 300});
    type(QStringLiteral("Kept"));
    click({900, 650});
    EXPECT_EQ(liveElements().size(), 1u) << "a box with text stays";
}

// The wheel over an open text box commits the text and scrolls the drawing; the editor has no
// scrolling of its own.
TEST_F(TextBoxUserTest, TheWheelOverAnOpenTextBoxCommitsItAndScrollsTheDrawing) {
    choose("selectToolText:");
    click({300, 300});
    type(QStringLiteral("Hi"));
    plTextView* open = editor();
    ASSERT_NE(open, nullptr);
    QScrollBar* ownScroll = open->verticalScrollBar();
    const pf::Point centreBefore = documentPoint({450, 350});
    turnWheel(*open, open->rect().center(), -3);
    if (editor())
        EXPECT_EQ(ownScroll->value(), 0) << "the editor scrolled its own text";
    EXPECT_EQ(editor(), nullptr) << "the editor stays open";
    ASSERT_EQ(elementCount(), 1) << "the typed text was not committed";
    EXPECT_GT(documentPoint({450, 350}).y, centreBefore.y) << "the drawing did not scroll down";
}
