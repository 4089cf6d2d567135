// Text put on a path with the text tool and edited in place on the real canvas: the click, the
// keys, undo, the double click into a glyph, the font, colour and alignment commands, and the
// output drawn while editing.
#include "tests/document/TextOnPathCanvasFixture.h"

#include "text/DefaultTextOnPath.h"

#include "canvas/DrawingExporter.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfDocument.h"

#include <QColorDialog>
#include <QFontDialog>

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
    // Where the glyph of character `character` lies, `fraction` of its advance along the text and
    // 8 points above the baseline, in document coordinates.
    std::optional<pf::Point> onGlyph(int index, int character, double fraction) {
        const auto& shape =
            dynamic_cast<const plDatabaseShape&>(*database().getElement(unsigned(index)));
        std::optional<pf::Point> found;
        textOnPath(index)->evalutateTextOnPath(
            shape.bezierPath(), [&](const pw::TextOnPath::PlacedGlyph& glyph) {
                if (glyph.character == character)
                    found = glyph.transform.transformPoint(
                        pf::Point(float(glyph.advance.x() * fraction), -8.0f));
            });
        if (found)
            found = shape.transformation().transformPoint(*found);
        return found;
    }
    QImage pdfPage(const QByteArray& pdf) {
        const auto page = pf::PdfDocument::fromData(pdf);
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
        database().activateTextOnPathEditor(unsigned(oval),
                                            {t.selection.location, t.selection.length});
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

// The caret goes before a glyph clicked in its first half and after one clicked in its second.
TEST_F(TextOnPathEditingTest, ADoubleClickOnAGlyphOfTextOnACirclePutsTheCaretByHalfItsWidth) {
    const int oval = addOval({150, 150, 250, 250});
    putText(oval, QStringLiteral("Lorem ipsum"), 0.1f);
    const struct {
        double fraction;
        int caret;
        const char* typed;
    } cases[] = {{0.25, 3, "Lor|em ipsum"}, {0.75, 4, "Lore|m ipsum"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.fraction);
        const std::optional<pf::Point> at = onGlyph(oval, 3, t.fraction);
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
    database().activateTextOnPathEditor(unsigned(oval), {0, 5});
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
    database().activateTextOnPathEditor(unsigned(oval), {2, 5});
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
