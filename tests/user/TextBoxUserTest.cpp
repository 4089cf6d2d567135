// Text boxes typed with the text tool: whole lines only, no box for no text, a box made by a
// click follows its text, and a box that cannot hold its text says so.
#include "tests/user/WindowUser.h"

#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/style/plAttribute.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/UndoManager.h"

#include "model/database/plDatabase.h"
#include "text/ContainerTextLayout.h"
#include "text/plTextSystem.h"
#include <QFontDialog>
#include <QListView>

#include <QScrollBar>

namespace {

class TextBoxUserTest : public WindowUser {
protected:
    // A box made by a click with the text tool, `text` typed into it, and a click away: its
    // element, or -1 when it was not made.
    int typeClickMadeBox(const QString& text) {
        choose("selectToolText:");
        click({200, 200});
        type(text);
        click({900, 650});
        return elementCount() == 1 ? liveElements().front() : -1;
    }
};

// A click on the entry of the font panel's list that offers it, as the user picks a size.
void pickInFontPanel(const QString& entry) {
    QFontDialog* panel = pf::sharedFontPanel();
    ASSERT_NE(panel, nullptr);
    for (QListView* list : panel->findChildren<QListView*>()) {
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        list->scrollTo(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(found.first()).center());
        QApplication::processEvents();
        return;
    }
    FAIL() << "the font panel offers no " << entry.toStdString();
}

// The pixels of the overflow mark's colour within 5 pixels of `at`.
int overflowMarkPixels(const QImage& shown, QPoint at) {
    const pf::Color accent = plDatabase::alternateSelectedControlColor();
    const QColor wanted = QColor::fromRgbF(accent.red, accent.green, accent.blue);
    int marked = 0;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!shown.rect().contains(p))
                continue;
            const QColor seen = shown.pixelColor(p);
            marked += std::abs(seen.red() - wanted.red()) < 8 &&
                      std::abs(seen.green() - wanted.green()) < 8 &&
                      std::abs(seen.blue() - wanted.blue()) < 8;
        }
    return marked;
}

} // namespace

TEST_F(TextBoxUserTest, AWrappingTextBoxShowsOnlyWholeLines) {
    choose("selectToolText:");
    const QPointF from(200, 150), to(420, 230); // room for two lines and a half at 28 points
    drag(from, to);
    type(QStringLiteral("One two three four five six seven eight nine ten eleven twelve"));
    const pw::ContainerTextLayout& typing = editor()->textLayout();
    const float boxHeight = float(to.y() - from.y()) / front().viewScale();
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
    EXPECT_FALSE(undoManager().canUndo());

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

TEST_F(TextBoxUserTest, AClickMadeBoxFollowsItsTextThroughStyleAndEdits) {
    choose("selectToolText:");
    click({200, 200});
    type(QStringLiteral("Title"));
    click({900, 650});
    ASSERT_EQ(liveElements().size(), 1u);
    const int box = liveElements().front();
    auto showsAllItsText = [&] {
        pwtest::waitForSteadyView(canvas());
        return !shapeAt(box).extraText();
    };
    ASSERT_TRUE(showsAllItsText());
    const pf::Rect typed = shapeAt(box).bounds();

    // Raised to 72 points in the font panel: the box grows, its corner stays.
    click(viewPoint(pf::Point(pf::midX(typed), pf::midY(typed))));
    ASSERT_EQ(selectedCount(), 1u);
    choose("orderFrontFontPanel:");
    pickInFontPanel(QStringLiteral("72"));
    pf::sharedFontPanel()->hide();
    ASSERT_EQ(shapeAt(box).attribute()->fillText().attributesAtIndex(0).fontSize, 72.0);
    const pf::Rect raised = shapeAt(box).bounds();
    EXPECT_TRUE(showsAllItsText()) << "the text is not hidden behind the overflow mark";
    EXPECT_GT(raised.size.height, 72.0f);
    EXPECT_NEAR(raised.origin.x, typed.origin.x, 0.01);
    EXPECT_NEAR(raised.origin.y, typed.origin.y, 0.01);

    // Edited in place with more words: the box grows with them.
    doubleClickCanvas(viewPoint(pf::Point(pf::midX(raised), pf::midY(raised))));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_End);
    type(QStringLiteral(" and subtitle"));
    click({890, 690});
    ASSERT_EQ(editor(), nullptr);
    EXPECT_EQ(shapeAt(box).attribute()->fillText().string(), "Title and subtitle");
    EXPECT_TRUE(showsAllItsText());
    EXPECT_GT(shapeAt(box).bounds().size.width, raised.size.width);

    // Undone, the box and its text go back together.
    ASSERT_TRUE(undoManager().undo());
    EXPECT_EQ(shapeAt(box).bounds(), raised);
    EXPECT_TRUE(showsAllItsText());
}

// A box drawn to a size keeps it; text it cannot hold is marked on the canvas, selected or not.
TEST_F(TextBoxUserTest, AFullBoxShowsItsOverflowMarkUnselected) {
    choose("selectToolText:");
    const QPointF from(200, 150), to(420, 200); // room for one line at 28 points
    drag(from, to);
    type(QStringLiteral("One two three four five six seven eight nine ten eleven twelve"));
    click({900, 650});
    type(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // Deselect All
    ASSERT_EQ(liveElements().size(), 1u);
    const plDatabaseShape& box = shapeAt(liveElements().front());
    pwtest::waitForSteadyView(canvas());
    const QImage shown = screenshot("user-text-box-overflow.png");
    ASSERT_TRUE(box.extraText());
    ASSERT_TRUE(database().selectedElements().empty());
    const pf::Rect bounds = box.bounds();
    const QPoint mark =
        canvas().mapTo(&window(), viewPoint(pf::Point(pf::midX(bounds), pf::maxY(bounds))).toPoint());
    EXPECT_GT(overflowMarkPixels(shown, mark), 0)
        << "the mark of the words left out shows on the canvas";
}

// While a box is typed into, every character typed shows: a box that holds just its text grows
// with it when it is edited again, and a box drawn to a size marks the text it cannot hold.
TEST_F(TextBoxUserTest, EveryCharacterTypedShowsWhileABoxIsEdited) {
    choose("selectToolText:");
    click({200, 200});
    type(QStringLiteral("abc"));
    click({900, 650});
    ASSERT_EQ(elementCount(), 1);
    const pf::Rect typed = shapeAt(liveElements().front()).bounds();
    doubleClickCanvas(viewPoint(pf::Point(pf::midX(typed), pf::midY(typed))));
    ASSERT_NE(editor(), nullptr);
    const int narrow = editor()->width();
    type(Qt::Key_End);
    type(QStringLiteral(" and more words"));
    ASSERT_EQ(editor()->toPlainText(), QStringLiteral("abc and more words"));
    const pw::ContainerTextLayout& layout = editor()->textLayout();
    screenshot("user-text-box-reedited.png");
    EXPECT_FALSE(layout.ranOutOfRoom()) << "typed characters are left out of the box";
    EXPECT_EQ(layout.laidOutLength(), editor()->toPlainText().size());
    EXPECT_EQ(layout.lines().size(), 1u) << "the growing box wrapped its one line";
    EXPECT_GT(editor()->width(), narrow) << "the box did not grow with the typing";
    for (const pw::ContainerTextLayout::Line& line : layout.lines())
        EXPECT_LE(pf::maxY(line.fragment), editor()->boxSize().height + 0.5f);
    click({900, 650});
    EXPECT_EQ(shapeAt(liveElements().front()).attribute()->fillText().string(),
              QStringLiteral("abc and more words"));
    EXPECT_FALSE(shapeAt(liveElements().front()).extraText());

    // A box drawn to the size of one line, typed past its end: the mark shows while typing.
    choose("selectToolText:");
    drag({200, 350}, {420, 400});
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("One two three four five six seven eight nine ten eleven twelve"));
    ASSERT_TRUE(editor()->textLayout().ranOutOfRoom());
    const QImage shown = editor()->grab().toImage();
    shown.save(QString::fromStdString(pwtest::outputPath("user-text-box-overflow-editing.png")));
    const float inset = plTextView::insetSize() * front().viewScale();
    const QPoint mark(editor()->width() / 2, editor()->height() - int(std::lround(inset)));
    EXPECT_GT(overflowMarkPixels(shown, mark), 0) << "the words left out are not marked";
}

// A command chosen while a box is typed into acts on the finished text and is undone on its
// own: the typing is a step of its own before it, named "Text Edit".
TEST_F(TextBoxUserTest, ACommandChosenWhileTypingIsUndoneApartFromTheTyping) {
    const int box = typeClickMadeBox(QStringLiteral("Hello"));
    ASSERT_GE(box, 0);
    auto text = [&] { return shapeAt(box).attribute()->fillText().string(); };
    pf::UndoManager& undo = undoManager();
    for (const char* command : {"rotateClockwise:", "flipHorizontally:", "addNewLayer:"}) {
        SCOPED_TRACE(command);
        const QString before = text();
        const pf::Rect bounds = shapeAt(box).bounds();
        doubleClickCanvas(viewPoint(pf::Point(pf::midX(bounds), pf::midY(bounds))));
        ASSERT_NE(editor(), nullptr);
        type(Qt::Key_End);
        type(QStringLiteral(" there"));
        choose(command);
        settle();
        EXPECT_EQ(editor(), nullptr);
        const QString typed = before + QStringLiteral(" there");
        ASSERT_EQ(text(), typed);
        EXPECT_NE(undo.undoActionName(), QStringLiteral("Text Edit"));
        choose("undo:");
        EXPECT_EQ(text(), typed) << "undoing the command took the typing back";
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Text Edit"));
        choose("undo:");
        EXPECT_EQ(text(), before);
        choose("redo:");
        EXPECT_EQ(text(), typed);
    }
}

// Text turned into outlines leaves no empty box behind that shows nothing and is still picked;
// the outlines take its place.
TEST_F(TextBoxUserTest, ConvertTextToPathLeavesNoInvisibleBox) {
    const int box = typeClickMadeBox(QStringLiteral("Outline"));
    ASSERT_GE(box, 0);
    // Its stroke taken off, as for a label: white on the white page.
    std::shared_ptr<plAttribute> unstroked = shapeAt(box).attribute()->copy();
    unstroked->setLineDashStyle(plAttribute::DashNone);
    front().serverDispatcher().changeAttribute(box, unstroked);
    const pf::Rect bounds = shapeAt(box).bounds();
    click(viewPoint(pf::Point(pf::midX(bounds), pf::midY(bounds))));
    ASSERT_EQ(selectedCount(), 1u);
    choose("convertToOutline:");
    ASSERT_EQ(elementCount(), 1) << "the empty box stays beside the outlines";
    EXPECT_NE(
        dynamic_cast<const plDatabaseGroup*>(database().getElement(liveElements().front()).get()),
        nullptr);
    EXPECT_EQ(database().selectedElements(), liveElements());
    choose("undo:");
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(shapeAt(liveElements().front()).attribute()->fillText().string(),
              QStringLiteral("Outline"));
}
