// Text boxes made with the text tool and fill text edited in place, on a document's real canvas.
#include "document/files/DrawingPackage.h"
#include "tests/document/RealCanvasFixture.h"
#include "tests/support/BeepCounter.h"
#include "tests/support/ResultValue.h"

#include "document/window/plDocumentWindow.h"

#include "tools/InPlaceTextEditor.h"
#include "tools/plGenericSelect.h"

#include "text/ContainerTextLayout.h"
#include "text/TextServicesInstallation.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "canvas/CanvasDocument.h"
#include "canvas/plView.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/plAttribute.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentType.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/UndoManager.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTextLayout>

#include <functional>

namespace {

const QString LongText = QStringLiteral(
    "Text typed into a dragged box wraps inside the box and keeps its lines when committed.");

// Where each line of a text starts when laid out in a container: the editor's lines, or those a
// shape draws.
std::vector<int> lineStarts(const pw::ContainerTextLayout& layout) {
    std::vector<int> starts;
    for (const pw::ContainerTextLayout::Line& line : layout.lines())
        starts.push_back(line.block.position() +
                         pw::ContainerTextLayout::textLine(line).textStart());
    return starts;
}

// The lines of a shape's fill text as the shape's drawing laid them out.
std::vector<int> drawnLineStarts(const plDatabaseShape& shape) {
    std::unique_ptr<kvObject> copy = shape.copyObject();
    auto& drawn = static_cast<plDatabaseShape&>(*copy);
    pf::BitmapSurface surface(400, 400);
    drawn.drawRect(drawn.rectangle(), surface.context(), false, nullptr, 72.0f);
    auto& drawing = static_cast<plTextSystem&>(plDatabase::sharedTextSystem());
    return lineStarts(*static_cast<pw::ContainerTextLayout*>(
        drawing.layoutManager().document().documentLayout()));
}

// How far right of the first character of its line the shape's drawing places character
// `index` (points); the characters lie on one line.
double drawnOffset(const plDatabaseShape& shape, int index) {
    drawnLineStarts(shape); // lays the shared text system out as the shape draws
    auto& drawing = static_cast<plTextSystem&>(plDatabase::sharedTextSystem());
    const auto* layout = static_cast<pw::ContainerTextLayout*>(
        drawing.layoutManager().document().documentLayout());
    for (const pw::ContainerTextLayout::Line& line : layout->lines()) {
        const QTextLine text = pw::ContainerTextLayout::textLine(line);
        const int at = index - line.block.position();
        if (at >= text.textStart() && at < text.textStart() + text.textLength())
            return text.cursorToX(at) - text.cursorToX(text.textStart());
    }
    ADD_FAILURE() << "character " << index << " was not drawn";
    return 0.0;
}

class TextToolTest : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        pw::installTextServices();
        RealCanvasTest::SetUp();
    }
    void TearDown() override {
        document.reset();
        settle();
    }

    pf::UndoManager& undo() { return document->undoManager(); }
    plTextView* editor() { return document->textView(); }
    void type(const QString& text) {
        QTest::keyClicks(editor(), text);
        settle();
    }

    // A star (or another shape) holding a fill text, appended as the drawing's only element.
    int appendStar(int shapeType = plDatabaseShape::ShapeStar) {
        auto style = std::make_shared<plAttribute>();
        style->setFillMode(plAttribute::FillColor);
        style->setFillColor(pf::Color(1.0f, 0.93f, 0.75f, 1.0f));
        style->setStrokeColor(pf::Color(0.2f, 0.3f, 0.8f, 1.0f));
        style->setStrokeWidth(3.0f);
        style->setHasFillText(true);
        pf::TextAttributes font;
        font.fontFamily = QStringLiteral("DejaVu Sans");
        font.fontSize = 12.0;
        style->setFillText(pf::AttributedString(LongText + " " + LongText, font));
        std::shared_ptr<plDatabaseElement> star(
            plDatabaseShape::shapeCreate(shapeType, {100, 80, 240, 230}, style,
                                         std::make_shared<plElementExtra>()));
        document->serverDispatcher().appendElement(star);
        undo().removeAllActions();
        settle();
        return int(database().count()) - 1;
    }
    // What the selection tool does on a double click.
    void editFillText(int index) {
        auto* tool = dynamic_cast<plGenericSelect*>(canvas().tools().text.get());
        ASSERT_NE(tool, nullptr);
        tool->editText(index, canvas(), pf::Rect(), false);
        settle();
    }
    const plDatabaseShape& shapeAt(int index) {
        return dynamic_cast<const plDatabaseShape&>(*database().getElement(index));
    }
    // The selection tool's double click as Qt delivers it: press, release, double click,
    // release.
    void doubleClickWithQTest(QPointF at) {
        const QPoint p = at.toPoint();
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, p);
        settle();
    }
};

} // namespace

TEST_F(TextToolTest, AClickTypingAndAClickAwayAddOneTextBoxThatOneUndoRemoves) {
    selectTool(6);
    EXPECT_EQ(canvas().statusBarText().string(),
              QStringLiteral("Click to create text. Drag to create text in rectangle."));
    const pf::Point at = documentPoint({300, 250});
    click({300, 250});
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(document->canvasDocument().isTextEditorEnabled());
    EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral(" ")) << "typing replaces it";
    const int startWidth = editor()->width();

    type(QStringLiteral("Hello"));
    EXPECT_GT(editor()->width(), startWidth) << "the box grows with its text";
    ASSERT_TRUE(document->documentWindow().grab().toImage().save(
        QString::fromStdString(pwtest::outputPath("text-tool-new-box.png"))));
    EXPECT_FALSE(undo().canUndo()) << "typing stays in the editor";
    click({700, 600});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(document->canvasDocument().isTextEditorEnabled());

    ASSERT_EQ(database().count(), 1u);
    const plDatabaseShape& box = shapeAt(0);
    EXPECT_EQ(box.attribute()->fillText().string(), QStringLiteral("Hello"));
    const pf::TextAttributes& font = box.attribute()->fillText().runs()[0].attributes;
    EXPECT_EQ(font.fontSize, 28.0);
    EXPECT_EQ(font.fontFamily,
              QFontDatabase::hasFamily(QStringLiteral("Helvetica"))
                  ? QStringLiteral("Helvetica")
                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_NEAR(box.bounds().origin.x, at.x, 1e-3);
    EXPECT_NEAR(box.bounds().origin.y, at.y, 1e-3);
    EXPECT_EQ(drawnLineStarts(box), std::vector<int>{0}) << "one line, as typed";

    ASSERT_TRUE(undo().canUndo());
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(database().count() == 0u || database().isDeletedSlot(*database().getElement(0)));
}

TEST_F(TextToolTest, ADragMakesABoxOfTheDraggedSizeInWhichTheTextWraps) {
    selectTool(6);
    const QPoint from(300, 250), to(420, 420);
    const pf::Point a = documentPoint(from), b = documentPoint(to);
    drag(from, to);
    ASSERT_NE(editor(), nullptr);
    const QSize size = editor()->size();
    type(LongText);
    EXPECT_EQ(editor()->size(), size) << "a dragged box keeps its size";
    const std::vector<int> typedLines = lineStarts(editor()->textLayout());
    EXPECT_GT(typedLines.size(), 2u);
    for (const pw::ContainerTextLayout::Line& line : editor()->textLayout().lines())
        EXPECT_LE(pf::maxX(line.fragment), b.x - a.x);
    click({700, 600});

    ASSERT_EQ(database().count(), 1u);
    const plDatabaseShape& box = shapeAt(0);
    EXPECT_NEAR(box.bounds().origin.x, a.x, 1e-3);
    EXPECT_NEAR(box.bounds().size.width, b.x - a.x, 1e-3);
    EXPECT_NEAR(box.bounds().size.height, b.y - a.y, 1e-3);
    EXPECT_EQ(drawnLineStarts(box), typedLines) << "the committed box breaks lines alike";
}

TEST_F(TextToolTest, EditingAShapesFillTextIsOneTextEditStep) {
    const int star = appendStar();
    const pf::AttributedString before = shapeAt(star).attribute()->fillText();
    editFillText(star);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(database().isExcludedFromDraw(star)) << "the editor draws the star meanwhile";
    EXPECT_EQ(document->commandRouter().targetForAction("undo:"),
              static_cast<pf::CommandResponder*>(editor()));
    EXPECT_EQ(lineStarts(editor()->textLayout()), drawnLineStarts(shapeAt(star)));

    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral(" More."));
    editor()->undo();
    EXPECT_NE(editor()->toPlainText(), before.string() + " More.") << "undone in the editor";
    type(QStringLiteral("!"));
    EXPECT_FALSE(undo().canUndo()) << "the document's stack is untouched until the commit";

    click({800, 650});
    EXPECT_FALSE(database().isExcludedFromDraw(star));
    const QString after = shapeAt(star).attribute()->fillText().string();
    EXPECT_TRUE(after.startsWith(before.string()));
    EXPECT_TRUE(after.endsWith(QStringLiteral("!")));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo()) << "one step";
    EXPECT_EQ(shapeAt(star).attribute()->fillText(), before);
}

TEST_F(TextToolTest, TheEditorBreaksLinesAsTheDrawingAtZoomOneAndTwo) {
    const int star = appendStar();
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        canvas().zoom(scale);
        canvas().viewport().setVisibileArea(shapeAt(star).bounds());
        settle();
        editFillText(star);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->scale(), scale);
        EXPECT_EQ(lineStarts(editor()->textLayout()), drawnLineStarts(shapeAt(star)));
        if (scale == 2.0f) {
            QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
            settle();
            const QImage shot = document->documentWindow().grab().toImage();
            ASSERT_TRUE(shot.save(
                QString::fromStdString(pwtest::outputPath("text-editor-star-zoom2.png"))));
        }
        click({5, 5});
        EXPECT_EQ(editor(), nullptr);
    }
    EXPECT_FALSE(undo().canUndo()) << "nothing typed, nothing written";
}

TEST_F(TextToolTest, SavingWithTheEditorOpenKeepsTheTypedText) {
    const int star = appendStar();
    editFillText(star);
    type(QStringLiteral("Saved"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(pwtest::succeeded(document->platformDocument().writeToFile(
        folder.filePath("Typed.plotdoc"), pw::DrawingPackage::documentType())));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shapeAt(star).attribute()->fillText().string(), QStringLiteral("Saved"));

    pwtest::TestDocument reopened;
    ASSERT_TRUE(pwtest::succeeded(reopened.platformDocument().readFromFile(
        folder.filePath("Typed.plotdoc"), pw::DrawingPackage::documentType())));
    const auto& shape = dynamic_cast<const plDatabaseShape&>(*reopened.database().getElement(star));
    EXPECT_EQ(shape.attribute()->fillText().string(), QStringLiteral("Saved"));
}

TEST_F(TextToolTest, AnEditorWhoseShapeWentWritesNothing) {
    const int star = appendStar();
    editFillText(star);
    type(QStringLiteral("Lost"));
    document->serverDispatcher().deleteElement(star);
    settle();
    const int steps = undo().canUndo() ? 1 : 0;
    click({800, 650});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_NE(undo().undoActionName(), QStringLiteral("Text Edit"));
    EXPECT_EQ(steps, 1);
}

TEST_F(TextToolTest, ChoosingAnotherToolOrZoomingCommitsTheTypedText) {
    const int star = appendStar();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"tool", [&] { selectTool(1); }},
        {"zoom", [&] { canvas().zoom(1.5f); }},
    };
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        editFillText(star);
        ASSERT_NE(editor(), nullptr);
        type(QString::fromLatin1(name));
        action();
        settle();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(shapeAt(star).attribute()->fillText().string(), QString::fromLatin1(name));
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
    }
}

// A growing box is committed as large as its text needs with room for the outline's narrowing:
// its lines do not break again, whatever the zoom it was typed at.
TEST_F(TextToolTest, AGrowingBoxKeepsItsLinesWhenCommittedAtAnyZoom) {
    for (float scale : {0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        canvas().zoom(scale);
        settle();
        selectTool(6);
        click({200, 200});
        ASSERT_NE(editor(), nullptr);
        type(QStringLiteral("Growing boxes keep their lines"));
        QTest::keyClick(editor(), Qt::Key_Return);
        type(QStringLiteral("and a second, longer line of them"));
        const std::vector<int> typed = lineStarts(editor()->textLayout());
        EXPECT_EQ(typed.size(), 2u);
        click({5, 5});
        ASSERT_EQ(editor(), nullptr);
        const plDatabaseShape& box = shapeAt(int(database().count()) - 1);
        EXPECT_EQ(drawnLineStarts(box), typed);
    }
}

// The selection tool's double click on a shape opens its fill text in place, the whole text
// selected; what is typed reaches the drawing as one "Text Edit" step once a click lands away
// from the editor.
TEST_F(TextToolTest, ADoubleClickOnAShapeOpensItsTextAndAClickAwayWritesOneStep) {
    const int star = appendStar();
    const QString before = shapeAt(star).attribute()->fillText().string();
    doubleClickWithQTest(viewPoint({220, 195}));
    ASSERT_NE(editor(), nullptr);
    EXPECT_NE(editor()->element(), nullptr) << "the star is shown under its text";
    EXPECT_TRUE(database().isExcludedFromDraw(star));
    EXPECT_EQ(editor()->textCursor().selectedText(), before);
    const QByteArray opened = document->archivedContents();
    const QString lastStep = undo().undoActionName();

    type(QStringLiteral("Typed in place"));
    EXPECT_EQ(undo().undoActionName(), lastStep);
    click({800, 650});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shapeAt(star).attribute()->fillText().string(), QStringLiteral("Typed in place"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archivedContents(), opened) << "one step takes all the typing back";
}

// Undo while typing, from the Edit menu or the keyboard, takes back typing in the editor; the
// drawing's undo stack stays as it was until the commit adds its one step.
TEST_F(TextToolTest, UndoWhileTypingUndoesOnlyTheTyping) {
    const int star = appendStar();
    const QByteArray withoutBox = document->archivedContents();
    document->appendElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                                         {500, 400, 50, 50},
                                                         document->defaultAttribute(), nullptr));
    settle();
    ASSERT_TRUE(undo().canUndo());
    const QString earlierStep = undo().undoActionName();
    const QByteArray earlier = document->archivedContents();
    const QString text = shapeAt(star).attribute()->fillText().string();

    editFillText(star);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    const std::pair<const char*, std::function<void()>> undoes[] = {
        {"Edit menu",
         [&] { document->commandRouter().sendAction(pf::UserInterfaceItem("undo:")); }},
        {"keyboard", [&] { QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier); }},
    };
    for (const auto& [name, undoTyping] : undoes) {
        SCOPED_TRACE(name);
        type(QStringLiteral(" More"));
        EXPECT_EQ(editor()->toPlainText(), text + " More");
        undoTyping();
        settle();
        ASSERT_NE(editor(), nullptr) << "undo while typing keeps the editor open";
        EXPECT_EQ(editor()->toPlainText(), text);
        EXPECT_EQ(document->archivedContents(), earlier);
        EXPECT_EQ(undo().undoActionName(), earlierStep);
    }
    type(QStringLiteral("!"));
    click({800, 650});
    EXPECT_EQ(shapeAt(star).attribute()->fillText().string(), text + "!");
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archivedContents(), earlier) << "the commit was one step";
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archivedContents(), withoutBox) << "the earlier step came next";
}

// While its text is edited the star is drawn by the editor alone: the canvas under the editor
// leaves the star out, so its text never shows twice.
TEST_F(TextToolTest, WhileEditedTheShapeIsDrawnByTheEditorAlone) {
    const int star = appendStar();
    const QRect starArea = QRectF(viewPoint({100, 80}), viewPoint({340, 310})).toRect();
    const auto inkIn = [&starArea](const QImage& image) {
        const QRect area = starArea & image.rect();
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 200;
        return ink;
    };
    EXPECT_GT(inkIn(screenshot("text-editor-star-before.png")), 500) << "the star draws";
    editFillText(star);
    ASSERT_NE(editor(), nullptr);
    EXPECT_GT(inkIn(screenshot("text-editor-star-open.png")), 500) << "the editor shows it";
    editor()->hide();
    EXPECT_EQ(inkIn(screenshot("text-editor-star-canvas-alone.png")), 0);
    editor()->show();
}

// A colour from the colour panel, or a font from the font panel, while the editor is open
// changes the selected characters, or the whole text when only the caret shows, in the editor
// alone; the drawing gets it with the commit's one step. Showing a panel from the menu leaves
// the editor open.
TEST_F(TextToolTest, ThePanelsChangeTheEditorsSelectionOrItsWholeText) {
    const pf::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    const struct {
        const char* name;
        int from, to;
        const char* panel;
        std::function<void()> choose;
        std::function<bool(const pf::TextAttributes&)> changed;
        int firstChanged, endChanged; // -1: the end of the text
    } cases[] = {
        {"colour of selected characters", 5, 10, "orderFrontColorPanel:",
         [] { pf::orderFrontColorPanel().setCurrentColor(Qt::red); },
         [&](const pf::TextAttributes& a) { return a.color == red; }, 5, 10},
        {"colour at the caret", 3, 3, "orderFrontColorPanel:",
         [] { pf::orderFrontColorPanel().setCurrentColor(Qt::blue); },
         [&](const pf::TextAttributes& a) { return a.color == blue; }, 0, -1},
        {"font of selected characters", 11, 20, "orderFrontFontPanel:",
         [] {
             // A family, then a size: one choice at a time, as the panel is used.
             QFontDialog& panel = pf::orderFrontFontPanel();
             QFont font = panel.currentFont();
             font.setFamily(QStringLiteral("DejaVu Serif"));
             panel.setCurrentFont(font);
             font = panel.currentFont();
             font.setPointSize(20);
             panel.setCurrentFont(font);
         },
         [](const pf::TextAttributes& a) {
             return a.fontFamily == QStringLiteral("DejaVu Serif") && a.fontSize == 20;
         },
         11, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int star = appendStar();
        canvas().viewport().setVisibileArea(shapeAt(star).bounds());
        editFillText(star);
        ASSERT_TRUE(document->commandRouter().sendAction(pf::UserInterfaceItem(c.panel)));
        settle();
        ASSERT_NE(editor(), nullptr) << "showing the panel leaves the editor open";
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        c.choose();
        settle();
        EXPECT_FALSE(undo().canUndo()) << "the editor's text changes, not the drawing";

        const auto expectChanged = [&](const pf::AttributedString& text) {
            const int end = c.endChanged < 0 ? text.length() : c.endChanged;
            for (int i = 0; i < text.length(); ++i)
                EXPECT_EQ(c.changed(text.attributesAtIndex(i)), i >= c.firstChanged && i < end)
                    << "at " << i;
        };
        expectChanged(editor()->attributedString());
        click({5, 5});
        ASSERT_EQ(editor(), nullptr);
        expectChanged(shapeAt(star).attribute()->fillText());
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
        screenshot(std::string("text-editor-panel-") + std::to_string(&c - cases) + ".png");
        // The panel the menu made, a child of this window (asking for the other would make it).
        if (QByteArray(c.panel) == "orderFrontColorPanel:")
            pf::orderFrontColorPanel().hide();
        else
            pf::orderFrontFontPanel().hide();
        document->serverDispatcher().deleteElement(star);
        undo().removeAllActions();
        settle();
    }
    EXPECT_EQ(document->currentTextColor(), QColor(Qt::blue));
}

// Loosening or tightening kerning while the editor is open changes the kern of the selected
// characters (of the whole text at a caret) by a point each, in the editor alone; the commit
// brings it to the drawing as one "Text Edit" step, and the glyphs move apart or together.
TEST_F(TextToolTest, KerningChangesTheEditorsSelectionOrItsWholeText) {
    const struct {
        const char* action;
        int from, to;
        double kern;                // of each changed character
        int firstChanged, endChanged; // -1: the end of the text
    } cases[] = {
        {"loosenKerning:", 3, 3, 1.0, 0, -1},
        {"tightenKerning:", 3, 3, -1.0, 0, -1},
        {"loosenKerning:", 2, 6, 1.0, 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action + std::to_string(c.from));
        // A rectangle's first line is wide enough for the measured characters.
        const int star = appendStar(plDatabaseShape::ShapeRectangle);
        const double before = drawnOffset(shapeAt(star), 8);
        const double beforeFirst = drawnOffset(shapeAt(star), c.firstChanged);
        editFillText(star);
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        ASSERT_TRUE(document->commandRouter().sendAction(pf::UserInterfaceItem(c.action)));
        settle();
        EXPECT_FALSE(undo().canUndo()) << "the editor's text changes, not the drawing";

        click({5, 5});
        ASSERT_EQ(editor(), nullptr);
        const pf::AttributedString text = shapeAt(star).attribute()->fillText();
        const int end = c.endChanged < 0 ? text.length() : c.endChanged;
        for (int i = 0; i < text.length(); ++i)
            EXPECT_EQ(text.attributesAtIndex(i).kern,
                      i >= c.firstChanged && i < end ? c.kern : 0.0) << "at " << i;
        const int spaced = std::min(end, 8) - c.firstChanged; // gaps before character 8
        // A run boundary splits the font's own pair kerning: allow a fraction of a point.
        EXPECT_NEAR(drawnOffset(shapeAt(star), 8) - before, c.kern * spaced, 0.5);
        EXPECT_NEAR(drawnOffset(shapeAt(star), c.firstChanged), beforeFirst, 0.5)
            << "the glyphs before the selection stay";
        screenshot(std::string("text-editor-kerning-") + std::to_string(&c - cases) + ".png");
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Edit"));
        ASSERT_TRUE(undo().undo());
        EXPECT_FALSE(undo().canUndo()) << "one step";
        document->serverDispatcher().deleteElement(star);
        undo().removeAllActions();
        settle();
    }
}

// With no editor open nothing takes the kerning actions: they are refused without a sound.
TEST_F(TextToolTest, KerningWithoutAnEditorIsRefusedQuietly) {
    appendStar();
    const pwtest::BeepCounter beeps;
    for (const char* action : {"loosenKerning:", "tightenKerning:"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(document->commandRouter().targetForAction(action), nullptr);
        EXPECT_FALSE(document->commandRouter().sendAction(pf::UserInterfaceItem(action)));
        EXPECT_FALSE(undo().canUndo());
    }
    EXPECT_EQ(beeps.count(), 0);
}
