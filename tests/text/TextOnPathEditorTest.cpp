// The text-on-path editor against a document fake that replaces styles on an undo stack.
#include "tests/text/TextFixtures.h"

#include "text/TextOnPathEditor.h"
#include "text/TextOnPathStyleChange.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

using pw::TextOnPath;
using pw::TextOnPathEditor;
using pw::TextRange;

namespace {

// Replaces the style of the element as the edit layer does, one step per change.
class FakeDocument final : public pw::TextOnPathEditorDocument {
public:
    // Keeps a reference, so the database has to outlive this fake.
    explicit FakeDocument(plDatabase& database) : _database(database) {}

    // The element gets a new style and the old one goes on the undo stack by pointer. Undo
    // therefore relies on the change being made to a copy: if the old style were edited in place,
    // the step would bring back the changed text.
    void setTextOnPath(const pf::AttributedString& text, int elementIndex) override {
        const std::shared_ptr<plDatabaseElement>& element = _database.getElement(elementIndex);
        std::shared_ptr<plAttribute> old = element->attribute();
        element->setAttribute(pw::styleWithChangedTextOnPath(
            *old, [&](TextOnPath& changed) { changed.setTextStorage(text); }));
        _undo.push_back({elementIndex, old});
        // A new change ends the redo branch. Steps kept here would later bring back styles that do
        // not follow from the current one.
        _redo.clear();
        ++commits;
    }
    void undo() override { swapStyle(_undo, _redo); }
    void redo() override { swapStyle(_redo, _undo); }
    void setNeedToUpdateEverything() override { ++updates; }
    void setNeedsDisplay() override { ++redraws; }

    // Counts calls to setTextOnPath; undo and redo leave it alone, so tests can read it as the
    // number of steps written.
    int commits = 0;
    int updates = 0;
    int redraws = 0;

private:
    using Step = std::pair<unsigned, std::shared_ptr<plAttribute>>;
    // Undo and redo are the same move with the stacks exchanged: the last step leaves one stack,
    // the element's present style goes on the other, and the stored style takes its place. With an
    // empty stack nothing happens.
    void swapStyle(std::vector<Step>& from, std::vector<Step>& to) {
        if (from.empty())
            return;
        // Copies the step out before the pop, since a reference to the last entry would dangle
        // after it.
        auto [index, style] = from.back();
        from.pop_back();
        const std::shared_ptr<plDatabaseElement>& element = _database.getElement(index);
        // The present style has to be saved before the next line replaces it, or the opposite
        // command would have nothing to return to.
        to.push_back({index, element->attribute()});
        element->setAttribute(style);
    }

    plDatabase& _database;
    std::vector<Step> _undo, _redo;
};

// The returned temporary directly initialises the event member of a KeyCase, so the tables below
// can hold events without copying them.
QKeyEvent key(int code, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
    return QKeyEvent(QEvent::KeyPress, code, modifiers, text);
}

// Member order matters here: the document refers to the database, and the editor refers to the
// database and reaches the document through its callback. Declared in this order, each is built
// after what it uses and destroyed before it.
class TextOnPathEditorTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // A fresh rectangle with `string` at 0.5 in slot 0.
    void reset(const QString& string = QStringLiteral("Lorem")) {
        auto style = pw::newStyle();
        pf::AttributedString text(string, pwtest::dejaVu(20));
        pw::setStyleTextOnPath(
            *style, std::shared_ptr<KVTextOnPath>(TextOnPath::textOnPathWithString(text, 0.5f)));
        auto made = plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, {0, 0, 100, 50},
                                                 nullptr, nullptr);
        // The first call appends the shape and later calls replace it, so the database keeps a
        // single element and slot 0 stays the right index for every case.
        if (database.count() == 0)
            database.appendDbElement(std::move(made));
        else
            database.setElement(std::move(made), 0);
        // Fetched from the database because the local pointer was moved away above.
        shape = database.getElement(0);
        shape->setAttribute(style);
    }
    void activate(TextRange range) {
        editor.activateEditor(shape, 0, {range.location, range.length});
    }
    // Looks the text up through the shape's present style on each call. A commit or an undo swaps
    // that style, so a reference kept across one would show the earlier text. The cast throws if
    // the style holds another class of text on path.
    TextOnPath& current() {
        return dynamic_cast<TextOnPath&>(*pw::styleTextOnPath(*shape->attribute()));
    }
    QString text() { return current().textStorage().string(); }

    // One key pressed on a fresh `string` with the case's selection: the text and selection after.
    struct KeyCase {
        const char* name;
        TextRange selection;
        QKeyEvent event;
        QString text;
        TextRange after;
    };
    // Deactivates the editor before swapping the shape, so that no session from the previous case
    // is left on the replaced element. The key has to be reported as handled even where it changes
    // nothing, as with backspace at 0.
    void pressOn(const QString& string, const KeyCase& c) {
        SCOPED_TRACE(c.name);
        editor.activateEditor(nullptr, 0, {});
        reset(string);
        activate(c.selection);
        EXPECT_TRUE(editor.keyDown(c.event));
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(current().selectionRange(), c.after);
    }

    plDatabase database;
    std::shared_ptr<plDatabaseElement> shape;
    FakeDocument document{database};
    TextOnPathEditor editor{database, [this] { return &document; }};
};

} // namespace

TEST_F(TextOnPathEditorTest, KeyTable) {
    // Ranges are a location and a length. Shift-left on (2, 1) gives (1, 2): the start moves and
    // the end stays at 3. A plain right arrow on (1, 3) collapses to 2, one past the selection's
    // start and not its end. Backspace over everything leaves a single space with the caret before
    // it, so the text does not become empty.
    const KeyCase cases[] = {
        {"typing at 2", {2, 0}, key(Qt::Key_X, "x"), "Loxrem", {3, 0}},
        {"backspace at 3", {3, 0}, key(Qt::Key_Backspace), "Loem", {2, 0}},
        {"backspace over (1, 3)", {1, 3}, key(Qt::Key_Backspace), "Lm", {1, 0}},
        {"backspace at 0", {0, 0}, key(Qt::Key_Backspace), "Lorem", {0, 0}},
        {"backspace over everything", {0, 5}, key(Qt::Key_Backspace), " ", {0, 0}},
        {"shift-left at 0", {0, 0}, key(Qt::Key_Left, {}, Qt::ShiftModifier), "Lorem", {0, 0}},
        {"shift-left at 2", {2, 1}, key(Qt::Key_Left, {}, Qt::ShiftModifier), "Lorem", {1, 2}},
        {"shift-right at the end", {5, 0}, key(Qt::Key_Right, {}, Qt::ShiftModifier), "Lorem",
         {5, 0}},
        {"right", {1, 3}, key(Qt::Key_Right), "Lorem", {2, 0}},
        {"left at 0", {0, 2}, key(Qt::Key_Left), "Lorem", {0, 0}},
        {"select all", {2, 0}, key(Qt::Key_A, "a", Qt::ControlModifier), "Lorem", {0, 5}},
    };
    for (const KeyCase& c : cases) {
        pressOn(QStringLiteral("Lorem"), c);
        EXPECT_TRUE(current().editMode());
    }
}

// "a", a double-struck A outside the basic plane (two UTF-16 units), "q" with a combining acute
// accent, "z": no key may leave half a character behind or stop the caret inside one.
TEST_F(TextOnPathEditorTest, KeysNeverSplitACharacter) {
    // In UTF-16 units "a" is at 0, the wide character at 1 and 2, "q" at 3, its accent at 4 and
    // "z" at 5. Arrow keys may therefore stop at 1, 3 and 5 but not at 2 or 4. Backspace at 5 is
    // finer: it takes the accent alone and leaves the caret at 4, now between "q" and "z".
    const QString string = QStringLiteral("a") + QString::fromUcs4(U"\U0001D538") +
                           QStringLiteral("q\u0301z");
    const KeyCase cases[] = {
        {"backspace after the wide character", {3, 0}, key(Qt::Key_Backspace),
         QStringLiteral("aq\u0301z"), {1, 0}},
        {"backspace after the accent takes the accent", {5, 0}, key(Qt::Key_Backspace),
         QStringLiteral("a") + QString::fromUcs4(U"\U0001D538") + QStringLiteral("qz"), {4, 0}},
        {"right over the wide character", {1, 0}, key(Qt::Key_Right), string, {3, 0}},
        {"left over the wide character", {3, 0}, key(Qt::Key_Left), string, {1, 0}},
        {"right over the accented letter", {3, 0}, key(Qt::Key_Right), string, {5, 0}},
        {"left over the accented letter", {5, 0}, key(Qt::Key_Left), string, {3, 0}},
        {"shift-right over the accented letter", {3, 0},
         key(Qt::Key_Right, {}, Qt::ShiftModifier), string, {3, 2}},
        {"shift-left over the wide character", {3, 2}, key(Qt::Key_Left, {}, Qt::ShiftModifier),
         string, {1, 4}},
    };
    for (const KeyCase& c : cases)
        pressOn(string, c);
}

TEST_F(TextOnPathEditorTest, EachKeystrokeIsOneStepAndUndoThenTypingKeepsTheUndo) {
    activate({5, 0});
    editor.insertText(QStringLiteral("a"));
    editor.insertText(QStringLiteral("b"));
    EXPECT_EQ(document.commits, 2);
    EXPECT_EQ(text(), "Loremab");
    editor.undo();
    EXPECT_EQ(text(), "Lorema");
    EXPECT_TRUE(current().editMode());
    // Places the caret after the six characters of "Lorema" explicitly, so the next insertion does
    // not depend on where the undo left it.
    current().setSelectionRange({6, 0});
    editor.insertText(QStringLiteral("c"));
    EXPECT_EQ(text(), "Loremac");
    // The document's own undo, outside the editor, is followed too.
    document.undo();
    // The style brought back is another object than the one the editor last wrote. "Loremad" shows
    // that typing starts from the text now in the shape; an editor holding on to its own last text
    // would give "Loremacd".
    editor.insertText(QStringLiteral("d"));
    EXPECT_EQ(text(), "Loremad");
}

TEST_F(TextOnPathEditorTest, NothingIsWrittenOnceTheShapeLeftItsSlot) {
    // The fixture's own pointer keeps the old shape alive after it is replaced, which is why
    // current() can still be asked about its edit mode at the end.
    activate({0, 0});
    database.setElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, {0, 0, 9, 9},
                                                     nullptr, nullptr),
                        0);
    // Slot 0 now holds an oval, not the element being edited. The editor has to notice this when
    // it is about to write: no commit, the element let go, one update requested and edit mode
    // cleared on the removed shape.
    editor.insertText(QStringLiteral("x"));
    EXPECT_EQ(document.commits, 0);
    EXPECT_EQ(editor.element(), nullptr);
    EXPECT_EQ(document.updates, 1);
    EXPECT_FALSE(current().editMode());
}

TEST_F(TextOnPathEditorTest, FontAndColourChangeTheSelectionAlignmentTheWholeText) {
    activate({1, 2});
    // The callback takes a character's attributes by value and returns the changed set, so what it
    // does not touch, such as the font family, is kept.
    editor.changeFont([](pf::TextAttributes a) {
        a.fontSize = 30;
        return a;
    });
    editor.changeColor(pf::Color(1, 0, 0, 1));
    editor.alignCenter();
    EXPECT_EQ(document.commits, 3);
    // Taken after the last command, because each commit replaces the style that owns the text.
    const pf::AttributedString& t = current().textStorage();
    // The selection covers characters 1 and 2. Its neighbours 0 and 3 are checked for the old size
    // and colour, to catch a range that is one too wide on either side.
    EXPECT_EQ(t.attributesAtIndex(0).fontSize, 20);
    EXPECT_EQ(t.attributesAtIndex(1).fontSize, 30);
    EXPECT_EQ(t.attributesAtIndex(2).color, pf::Color(1, 0, 0, 1));
    EXPECT_EQ(t.attributesAtIndex(3).color, pf::Color::black());
    for (int i = 0; i < t.length(); ++i)
        EXPECT_EQ(t.attributesAtIndex(i).alignment, pf::TextAlignment::Center);
    EXPECT_EQ(current().selectionRange(), (TextRange{1, 2}));
}

// Each click is one committed step of a point on the selected characters, all of them at a caret.
TEST_F(TextOnPathEditorTest, KerningStepsTheSelectionOrTheWholeText) {
    // The kern array has one expected value for each letter of "Lorem". Loosening (1, 2) twice
    // gives 0, 2, 2, 0, 0, while a single tightening at a caret puts -1 on all five letters.
    const struct {
        const char* name;
        TextRange selection;
        void (TextOnPathEditor::*command)();
        int clicks;
        double kern[5];
    } cases[] = {
        {"loosen (1, 2) twice", {1, 2}, &TextOnPathEditor::loosenKerning, 2, {0, 2, 2, 0, 0}},
        {"tighten at a caret", {3, 0}, &TextOnPathEditor::tightenKerning, 1, {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.activateEditor(nullptr, 0, {});
        reset();
        // The document is shared by the cases, so the count restarts here.
        document.commits = 0;
        activate(c.selection);
        for (int i = 0; i < c.clicks; ++i)
            (editor.*c.command)();
        EXPECT_EQ(document.commits, c.clicks);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(current().textStorage().attributesAtIndex(i).kern, c.kern[i]) << "at " << i;
        EXPECT_EQ(current().selectionRange(), c.selection);
    }
}

TEST_F(TextOnPathEditorTest, CopyAndPasteKeepAttributesOrTakeTheSurroundingOnes) {
    // A known clipboard text lets the next check show that cutting with nothing selected leaves
    // the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    activate({1, 0});
    editor.cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_FALSE(editor.validateUserInterfaceItem("copy:"));
    editor.changeColor(pf::Color(0, 0, 1, 1)); // nothing selected: nothing coloured
    current().setSelectionRange({0, 5});
    editor.changeColor(pf::Color(0, 0, 1, 1));
    current().setSelectionRange({0, 2});
    editor.copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(
        TextOnPathEditor::AttributedStringMimeType));
    // The selection (0, 2) is still set, so this turns the "Lo" in the shape black again. Blue
    // found after the paste can then come from the clipboard alone.
    editor.changeColor(pf::Color::black());
    current().setSelectionRange({5, 0});
    editor.paste();
    EXPECT_EQ(text(), "LoremLo");
    EXPECT_EQ(current().textStorage().attributesAtIndex(6).color, pf::Color(0, 0, 1, 1));
    current().setSelectionRange({0, 0});
    // The clipboard still holds the blue "Lo". Black at index 0 shows that the plain paste dropped
    // those attributes for the ones at the caret.
    editor.pasteAsPlainText();
    EXPECT_EQ(text(), "LoLoremLo");
    EXPECT_EQ(current().textStorage().attributesAtIndex(0).color, pf::Color::black());
}

TEST_F(TextOnPathEditorTest, StartMarkerIsFoundWithinFiveScreenPointsAtAnyZoom) {
    activate({0, 0});
    KVBezierPath path;
    path.moveToPoint({0, 0});
    path.lineToPoint({200, 0});
    // The glyphs are ignored: the walk is run so that the text has been laid out on this path
    // before its origin is read.
    current().evalutateTextOnPath(path, [](const TextOnPath::PlacedGlyph&) {});
    const pf::Point origin = current().originPoint();
    for (float zoom : {0.25f, 1.0f, 4.0f}) {
        SCOPED_TRACE(zoom);
        // The reach in document units is five divided by the zoom: at 0.25 an offset of 19.6 hits
        // and 20.4 misses, at 4 the limits are 1.225 and 1.275.
        EXPECT_TRUE(editor.onOrigin({origin.x + 4.9f / zoom, origin.y}, zoom));
        EXPECT_FALSE(editor.onOrigin({origin.x + 5.1f / zoom, origin.y}, zoom));
    }
}
