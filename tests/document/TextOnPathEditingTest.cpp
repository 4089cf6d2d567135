// Text put on a path with the text tool and edited in place on the real canvas: the click, the
// keys, undo, the double click into a glyph, the font, colour and alignment commands, and the
// output drawn while editing.
#include "tests/document/TextOnPathCanvasFixture.h"

#include "text/DefaultTextOnPath.h"

#include "canvas/DrawingExporter.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfDocument.h"
#include "model/database/plDatabase.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QInputMethodEvent>

namespace {

using pwtest::TextOnPathCanvasTest;

class TextOnPathEditingTest : public TextOnPathCanvasTest {
protected:
    // A horizontal line 300 points long.
    int addLine() {
        KVBezierPath line;
        line.moveToPoint({100, 300});
        line.lineToPoint({400, 300});
        return addPath(line);
    }
    // The point (x, y) of the frame of the glyph of character `character`, in document
    // coordinates.
    std::optional<pf::Point> onGlyph(int index, int character, double x, double y) {
        const auto& shape = dynamic_cast<const plDatabaseShape&>(*database().getElement(index));
        std::optional<pf::Point> found;
        textOnPath(index)->evalutateTextOnPath(
            shape.bezierPath(), [&](const pw::TextOnPath::PlacedGlyph& glyph) {
                if (glyph.character == character)
                    found = glyph.transform.transformPoint(pf::PointD(x, y)).toPoint();
            });
        if (found)
            found = shape.transformation().transformPoint(*found);
        return found;
    }
    // Where that glyph lies `fraction` of its advance along the text and 8 points above the
    // baseline.
    std::optional<pf::Point> onGlyph(int index, int character, double fraction) {
        const std::optional<pw::TextOnPath::PlacedGlyph> glyph = glyphOf(index, character);
        return glyph ? onGlyph(index, character, glyph->advance.x() * fraction, -8.0)
                     : std::nullopt;
    }
    std::optional<pw::TextOnPath::PlacedGlyph> glyphOf(int index, int character) {
        const auto& shape = dynamic_cast<const plDatabaseShape&>(*database().getElement(index));
        std::optional<pw::TextOnPath::PlacedGlyph> found;
        textOnPath(index)->evalutateTextOnPath(shape.bezierPath(),
                                               [&](const pw::TextOnPath::PlacedGlyph& glyph) {
                                                   if (glyph.character == character)
                                                       found = glyph;
                                               });
        return found;
    }
    QImage pdfPage(const QByteArray& pdf) {
        const auto page = pf::PdfDocument::fromData(pdf).valueOr(nullptr);
        pf::BitmapSurface surface(612, 792);
        if (page)
            page->drawPage(0, surface.context());
        return surface.image().qImage().copy();
    }
};

TEST_F(TextOnPathEditingTest, TheTextToolPutsLoremIpsumHalfwayAlongALineInOneStep) {
    const int line = addLine();
    const QByteArray before = archive();
    selectTool(6);
    hover(viewPoint({250, 300}));
    EXPECT_EQ(canvas().statusBarText().string(),
              QStringLiteral("Click to insert or move text on path"));
    EXPECT_EQ(canvas().cursor().shape(), Qt::IBeamCursor);
    hover(viewPoint({250, 380}));
    EXPECT_EQ(canvas().statusBarText().string(), QStringLiteral("Click to insert text"));
    EXPECT_EQ(canvas().cursor().shape(), Qt::CrossCursor);

    singleClick({250, 300});
    ASSERT_NE(textOnPath(line), nullptr);
    EXPECT_EQ(textOnPath(line)->textStorage(), pw::defaultTextOnPathString());
    EXPECT_NEAR(textOnPath(line)->position(), 0.5, 0.01);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(textOnPath(line)->selectionRange(), (pw::TextRange{0, 11})) << "all selected";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Add Text On Path"));

    ASSERT_TRUE(send("undo:"));
    EXPECT_EQ(archive(), before) << "one step";
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(editor(), nullptr) << "nothing is left to edit";
}

TEST_F(TextOnPathEditingTest, AClickOnAPathWithTextMovesItsStartAndKeepsTheText) {
    const int oval = addOval({150, 150, 300, 200});
    putText(oval, QStringLiteral("Around"), 0.0f);
    selectTool(6);
    singleClick({450, 250}); // the oval's right end
    EXPECT_EQ(text(oval), QStringLiteral("Around"));
    EXPECT_GT(textOnPath(oval)->position(), 0.05f);
    EXPECT_EQ(textOnPath(oval)->selectionRange(), (pw::TextRange{0, 6}));
    screenshot("text-tool-on-oval.png");
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(textOnPath(oval)->position(), 0.0f);
}

TEST_F(TextOnPathEditingTest, AClickOnAPathWithoutLengthStartsTheTextAtZero) {
    KVBezierPath point;
    point.moveToPoint({200, 200});
    point.lineToPoint({200, 200});
    const int dot = addPath(point);
    selectTool(6);
    singleClick({200, 200});
    ASSERT_NE(textOnPath(dot), nullptr);
    EXPECT_EQ(textOnPath(dot)->position(), 0.0f) << "never 0 / 0";
}

// Each key is one step; an undo, then typing, keeps the undone text undone.
TEST_F(TextOnPathEditingTest, TypingIsOneStepPerKeyAndUndoThenTypingKeepsTheUndo) {
    const int line = addLine();
    const QByteArray original = archive();
    selectTool(6);
    singleClick({250, 300});
    typeText(QStringLiteral("Hi"));
    EXPECT_EQ(text(line), QStringLiteral("Hi")) << "the selected text was replaced";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Text On Path"));
    EXPECT_EQ(textOnPath(line)->selectionRange(), (pw::TextRange{2, 0}));

    ASSERT_TRUE(send("undo:"));
    EXPECT_EQ(text(line), QStringLiteral("H"));
    ASSERT_NE(editor(), nullptr) << "editing goes on after an undo";
    EXPECT_TRUE(textOnPath(line)->editMode());
    typeText(QStringLiteral("o"));
    EXPECT_EQ(text(line), QStringLiteral("Ho"));
    for (const char* expected : {"H", "Lorem Ipsum"}) {
        ASSERT_TRUE(send("undo:"));
        EXPECT_EQ(text(line), QString::fromLatin1(expected));
    }
    ASSERT_TRUE(send("undo:"));
    EXPECT_EQ(archive(), original);
    EXPECT_FALSE(undo().canUndo());
}

// Keys typed on the canvas as Qt delivers them reach the editor.
TEST_F(TextOnPathEditingTest, KeysOnTheCanvasEditTheText) {
    const int oval = addOval({150, 150, 300, 200});
    putText(oval, QStringLiteral("Lorem"));
    const struct {
        const char* name;
        pw::TextRange selection;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        pw::TextRange after;
    } cases[] = {
        {"a character at 2", {2, 0}, Qt::Key_X, {}, "Loxrem", {3, 0}},
        {"backspace at 3", {3, 0}, Qt::Key_Backspace, {}, "Loem", {2, 0}},
        {"backspace over (1, 3)", {1, 3}, Qt::Key_Backspace, {}, "Lm", {1, 0}},
        {"shift-left at 2", {2, 1}, Qt::Key_Left, Qt::ShiftModifier, "Lorem", {1, 2}},
        {"right", {1, 3}, Qt::Key_Right, {}, "Lorem", {2, 0}},
        {"select all", {1, 0}, Qt::Key_A, Qt::ControlModifier, "Lorem", {0, 5}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        database().activateTextOnPathEditor(oval, {t.selection.location, t.selection.length});
        QTest::keyClick(&canvas(), Qt::Key(t.key), t.modifiers);
        settle();
        EXPECT_EQ(text(oval), QString::fromLatin1(t.text));
        EXPECT_EQ(textOnPath(oval)->selectionRange(), t.after);
        EXPECT_TRUE(database().selectedElements().empty()) << "the arrows move no element";
        if (undo().canUndo() && text(oval) != QStringLiteral("Lorem"))
            send("undo:");
        send("deselectAll:"); // ends the edit
    }
    EXPECT_EQ(text(oval), QStringLiteral("Lorem"));
}

TEST_F(TextOnPathEditingTest, APressOnTheCanvasOrAnotherToolEndsTheEdit) {
    const int line = addLine();
    const std::pair<const char*, std::function<void()>> enders[] = {
        {"press",
         [&] {
             singleClick({600, 600});
         }},
        {"tool", [&] { send("selectToolRect:"); }},
        {"zoom", [&] { send("zoomIn:"); }},
    };
    for (const auto& [name, end] : enders) {
        SCOPED_TRACE(name);
        selectTool(6);
        singleClick({250, 300});
        ASSERT_NE(editor(), nullptr);
        end();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_FALSE(textOnPath(line)->editMode());
        typeText(QStringLiteral("x"));
        EXPECT_FALSE(text(line).contains('x')) << "keys no longer reach the text";
    }
}

// The caret goes before a glyph clicked in its first half and after one clicked in its second;
// in a ligature, to the nearest of the places its advance split between its characters gives.
TEST_F(TextOnPathEditingTest, ADoubleClickOnAGlyphOfTextOnACirclePutsTheCaretByItsAdvance) {
    const int oval = addOval({150, 150, 250, 250});
    const struct {
        const char* text;
        int character; // the first character of the clicked glyph
        double fraction;
        int caret;
        const char* typed;
    } cases[] = {{"Lorem ipsum", 3, 0.25, 3, "Lor|em ipsum"},
                 {"Lorem ipsum", 3, 0.75, 4, "Lore|m ipsum"},
                 {"office hours", 1, 0.1, 1, "o|ffice hours"},
                 {"office hours", 1, 0.6, 3, "off|ice hours"},
                 {"office hours", 1, 0.9, 4, "offi|ce hours"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        putText(oval, QString::fromLatin1(t.text), 0.1f);
        const std::optional<pf::Point> at = onGlyph(oval, t.character, t.fraction);
        ASSERT_TRUE(at);
        doubleClick(*at);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(textOnPath(oval)->selectionRange(), (pw::TextRange{t.caret, 0}));
        typeText(QStringLiteral("|"));
        EXPECT_EQ(text(oval), QString::fromLatin1(t.typed));
        ASSERT_TRUE(send("undo:"));
        singleClick({700, 650});
        EXPECT_EQ(editor(), nullptr);
    }
}

// While text on a path is edited every typed key is the editor's: the digits that pick tools
// elsewhere type digits; once the edit ends they pick tools again.
TEST_F(TextOnPathEditingTest, DigitsTypeIntoTextOnAPathAndPickNoTool) {
    const int line = addLine();
    selectTool(6);
    singleClick({250, 300}); // the text tool puts text there, all of it selected
    ASSERT_NE(editor(), nullptr);
    plInputManagerProtocol* tool = &canvas().inputManager();
    activateDocumentWindow();
    canvas().setFocus();
    settle();
    typeText(QStringLiteral("66"));
    EXPECT_EQ(text(line), QStringLiteral("66"));
    EXPECT_EQ(&canvas().inputManager(), tool) << "no tool was picked";
    ASSERT_NE(editor(), nullptr) << "the edit goes on";

    // A click away ends the edit; with the text tool it also starts a text box, which would take
    // the keys in turn: choosing the selection tool ends that one, empty, as a user would.
    singleClick({600, 600});
    ASSERT_EQ(editor(), nullptr);
    selectTool(0);
    plInputManagerProtocol* selection = &canvas().inputManager();
    activateDocumentWindow();
    canvas().setFocus();
    settle();
    typeText(QStringLiteral("2"));
    EXPECT_NE(&canvas().inputManager(), selection) << "the rectangle tool";
    EXPECT_EQ(text(line), QStringLiteral("66"));
}

// Input methods type into text on a path: their preedit shows at the caret until it is committed
// or dropped, and a commit (what a dead key and a letter compose to) is typed text.
TEST_F(TextOnPathEditingTest, InputMethodsTypeIntoTextOnAPath) {
    const int line = addLine();
    selectTool(6);
    singleClick({250, 300}); // the text tool puts text there, all of it selected
    ASSERT_NE(editor(), nullptr);
    plInputManagerProtocol* tool = &canvas().inputManager();
    canvas().setFocus();
    settle();

    typeText(QStringLiteral("ab"));
    ASSERT_EQ(text(line), QStringLiteral("ab"));

    EXPECT_TRUE(canvas().testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText |
                                 Qt::ImCursorPosition);
    QCoreApplication::sendEvent(&canvas(), &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(query.value(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    EXPECT_EQ(query.value(Qt::ImCursorPosition).toInt(), 2);
    const QRectF caret = query.value(Qt::ImCursorRectangle).toRectF();
    // At the end of the text the caret stands after the last glyph's ink.
    const std::optional<pw::TextOnPath::PlacedGlyph> b = glyphOf(line, 1);
    ASSERT_TRUE(b);
    const std::optional<pf::Point> end = onGlyph(line, 1, b->box.width(), 0.0);
    ASSERT_TRUE(end);
    const QPointF afterB = viewPoint(*end);
    EXPECT_NEAR(caret.center().x(), afterB.x(), 1.5) << "the caret's place";
    EXPECT_LT(caret.top(), afterB.y());
    EXPECT_GT(caret.bottom(), afterB.y());

    const QImage typed = canvas().grab().toImage();
    auto inputMethod = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    };
    inputMethod(QStringLiteral("\u00B4"), {}); // a dead acute, composing
    EXPECT_EQ(text(line), QStringLiteral("ab")) << "composing changes no text";
    const QImage composing = screenshot("text-on-path-preedit.png");
    EXPECT_NE(composing, typed) << "the preedit shows";
    QCoreApplication::sendEvent(&canvas(), &query);
    EXPECT_GT(query.value(Qt::ImCursorRectangle).toRectF().center().x(), caret.center().x() + 2)
        << "the caret after the preedit";
    inputMethod({}, {}); // dropped
    EXPECT_EQ(canvas().grab().toImage(), typed) << "the preedit is gone";

    inputMethod(QStringLiteral("\u00B4"), {});
    inputMethod({}, QStringLiteral("\u00E9")); // the composed letter
    EXPECT_EQ(text(line), QStringLiteral("ab\u00E9"));
    EXPECT_TRUE(textOnPath(line)->markedText().isEmpty()) << "no preedit left";
    EXPECT_EQ(textOnPath(line)->selectionRange(), (pw::TextRange{3, 0}));
    QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, {}, QStringLiteral("\u00E9"));
    QCoreApplication::sendEvent(&canvas(), &eacute); // a keyboard with the letter on a key
    settle();
    EXPECT_EQ(text(line), QStringLiteral("ab\u00E9\u00E9"));
    EXPECT_EQ(&canvas().inputManager(), tool);
    ASSERT_TRUE(send("undo:"));
    EXPECT_EQ(text(line), QStringLiteral("ab\u00E9")) << "a commit is one step like a key";

    singleClick({600, 600});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(canvas().testAttribute(Qt::WA_InputMethodEnabled)) << "tools get no composed text";
}

// The font and colour panels change the selected characters, the alignment commands the whole
// text; each is one step that one undo takes back byte for byte.
TEST_F(TextOnPathEditingTest, FontColourAndAlignmentChangeTheEditedTextInOneStepEach) {
    const int oval = addOval({150, 150, 300, 200});
    putText(oval, QStringLiteral("Lorem ipsum"));
    send("orderFrontFontPanel:");
    send("orderFrontColorPanel:");
    auto* fonts = document->documentWindow().findChild<QFontDialog*>();
    auto* colours = document->documentWindow().findChild<QColorDialog*>();
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(colours, nullptr);
    database().activateTextOnPathEditor(oval, {0, 5});
    ASSERT_NE(editor(), nullptr);

    const auto attributesAt = [&](int i) {
        return textOnPath(oval)->textStorage().attributesAtIndex(i);
    };
    const struct {
        const char* name;
        std::function<void()> command;
        std::function<void()> check;
    } cases[] = {
        {"font family",
         [&] {
             QFont font = fonts->currentFont();
             font.setFamily(QStringLiteral("DejaVu Serif"));
             fonts->setCurrentFont(font);
         },
         [&] {
             EXPECT_EQ(attributesAt(0).fontFamily, QStringLiteral("DejaVu Serif"));
             EXPECT_EQ(attributesAt(4).fontSize, attributesAt(5).fontSize) << "size kept";
             EXPECT_EQ(attributesAt(5).fontFamily, QStringLiteral("DejaVu Sans"));
         }},
        {"font size",
         [&] {
             QFont font = fonts->currentFont();
             font.setPointSize(30);
             fonts->setCurrentFont(font);
         },
         [&] {
             EXPECT_EQ(attributesAt(4).fontSize, 30.0);
             EXPECT_EQ(attributesAt(0).fontFamily, QStringLiteral("DejaVu Serif")) << "kept";
             EXPECT_NE(attributesAt(5).fontSize, 30.0);
         }},
        {"colour", [&] { colours->setCurrentColor(Qt::red); },
         [&] {
             EXPECT_EQ(attributesAt(4).color, pf::Color(1, 0, 0, 1));
             EXPECT_NE(attributesAt(5).color, pf::Color(1, 0, 0, 1));
         }},
        {"align left", [&] { send("alignLeft:"); },
         [&] { EXPECT_EQ(attributesAt(10).alignment, pf::TextAlignment::Left); }},
        {"align center", [&] { send("alignCenter:"); },
         [&] { EXPECT_EQ(attributesAt(10).alignment, pf::TextAlignment::Center); }},
        {"align right", [&] { send("alignRight:"); },
         [&] {
             EXPECT_EQ(attributesAt(0).alignment, pf::TextAlignment::Right);
             EXPECT_EQ(attributesAt(10).alignment, pf::TextAlignment::Right);
         }},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const QByteArray before = archive();
        t.command();
        settle();
        ASSERT_NE(editor(), nullptr) << "the editor stays open";
        t.check();
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Text On Path"));
        const QByteArray after = archive();
        ASSERT_TRUE(send("undo:"));
        EXPECT_EQ(archive(), before) << "one step";
        ASSERT_TRUE(send("redo:"));
        EXPECT_EQ(archive(), after);
    }
    fonts->close();
    colours->close();
}

// The caret and the selection show on the canvas only: the page's PDF made while editing is the
// one made after.
TEST_F(TextOnPathEditingTest, APdfMadeWhileEditingHasNoCaretOrHighlight) {
    const int oval = addOval({150, 150, 300, 200});
    putText(oval, QStringLiteral("Lorem ipsum"), 0.1f);
    const QImage plain = screenshot("text-on-oval-plain.png");
    database().activateTextOnPathEditor(oval, {2, 5});
    const QImage editing = screenshot("text-on-oval-editing.png");
    EXPECT_NE(editing, plain) << "the highlight shows on the canvas";
    pw::DrawingExporter exporter(database(), document->documentProperty());
    const QImage whileEditing = pdfPage(exporter.pagePdfData());
    send("deselectAll:"); // any document command ends the edit
    ASSERT_EQ(editor(), nullptr);
    const QImage after = pdfPage(exporter.pagePdfData());
    EXPECT_EQ(whileEditing, after);
    whileEditing.save(
        QString::fromStdString(pwtest::outputPath("text-on-oval-pdf-while-editing.png")));
}

} // namespace
