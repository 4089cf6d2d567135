// Text boxes made with the text tool and fill text edited in place, on a document's real canvas.
#include "document/MyDocument.h"
#include "document/PreferenceCache.h"
#include "document/plApplicationController.h"
#include "document/plDocumentWindow.h"

#include "tools/InPlaceTextEditor.h"
#include "tools/plGenericSelect.h"

#include "text/ContainerTextLayout.h"
#include "text/TextServicesInstallation.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "canvas/plView.h"
#include "model/plAttribute.h"
#include "model/plDatabase.h"
#include "model/plDatabaseManager.h"
#include "model/plDatabaseShape.h"
#include "model/plElementExtra.h"
#include "platform/commands/CommandRouter.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/UndoManager.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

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

class TextToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        pw::installTextServices();
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        defaults.removeObjectForKey("KeepToolActive");
        pw::preferenceCache().keepToolActive = false;
        document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
        document->documentWindow().resize(900, 700);
        document->documentWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
        settle();
    }
    void TearDown() override {
        document.reset();
        settle();
    }

    plView& canvas() { return document->view(); }
    plDatabase& database() { return document->database(); }
    pf::UndoManager& undo() { return document->undoManager(); }
    plTextView* editor() { return document->textView(); }
    void settle() { QCoreApplication::processEvents(); }
    void selectTool(int tool) {
        canvas().selectTool(tool);
        settle();
    }
    pf::Point documentPoint(QPoint viewPoint) {
        return canvas().viewport().inverseViewportTransform().transformPoint(
            pf::Point(float(viewPoint.x()), float(viewPoint.y())));
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(at), canvas().mapToGlobal(QPointF(at)),
                          Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    void click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void type(const QString& text) {
        QTest::keyClicks(editor(), text);
        settle();
    }

    // A star holding a fill text, appended as the drawing's only element.
    int appendStar() {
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
            plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar, {100, 80, 240, 230}, style,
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
        return dynamic_cast<const plDatabaseShape&>(*database().getElement(unsigned(index)));
    }

    std::unique_ptr<MyDocument> document;
};

} // namespace

TEST_F(TextToolTest, AClickTypingAndAClickAwayAddOneTextBoxThatOneUndoRemoves) {
    selectTool(6);
    EXPECT_EQ(canvas().statusBarText().string(),
              QStringLiteral("Click to create text. Drag to create text in rectangle."));
    const pf::Point at = documentPoint({300, 250});
    click({300, 250});
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(document->isTextEditorEnabled());
    EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral(" ")) << "typing replaces it";
    const int startWidth = editor()->width();

    type(QStringLiteral("Hello"));
    EXPECT_GT(editor()->width(), startWidth) << "the box grows with its text";
    ASSERT_TRUE(document->documentWindow().grab().toImage().save(
        QString::fromStdString(pwtest::outputPath("text-tool-new-box.png"))));
    EXPECT_FALSE(undo().canUndo()) << "typing stays in the editor";
    click({700, 600});
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(document->isTextEditorEnabled());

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
    QString error;
    ASSERT_TRUE(
        document->writeToFile(folder.filePath("Typed.plotdoc"), MyDocument::documentType(), &error))
        << error.toStdString();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shapeAt(star).attribute()->fillText().string(), QStringLiteral("Saved"));

    MyDocument reopened;
    ASSERT_TRUE(
        reopened.readFromFile(folder.filePath("Typed.plotdoc"), MyDocument::documentType(), &error))
        << error.toStdString();
    const auto& shape =
        dynamic_cast<const plDatabaseShape&>(*reopened.database().getElement(unsigned(star)));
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
