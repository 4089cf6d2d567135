// The in-place text view: line breaks equal to the drawing's at every zoom, the shape shown
// under the text as the canvas draws it, the mouse mapped through the zoom.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/ContainerTextLayout.h"
#include "text/FillTextContainer.h"
#include "text/TextServicesInstallation.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/services/FillTextSystem.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::unique_ptr<plDatabaseShape> starWithText() {
    auto style = pw::newStyle();
    pw::setStyleFillMode(*style, pw::StyleCode::FillColor);
    pw::setStyleFillColor(*style, pf::Color(1.0f, 0.93f, 0.75f, 1.0f));
    pw::setStyleStrokeColor(*style, pf::Color(0.2f, 0.3f, 0.8f, 1.0f));
    pw::setStyleStrokeWidth(*style, 3.0f);
    pw::setStyleHasFillText(*style, true);
    pw::setStyleFillText(*style, pf::AttributedString(pwtest::loremIpsum(), pwtest::dejaVu(13)));
    return plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar, {40, 30, 260, 250}, style,
                                        std::make_shared<plElementExtra>());
}

// A text system and a view set up over a shape as the in-place editor sets them up.
struct Editor {
    Editor(const plDatabaseShape& shape, float scale) : view(system) {
        const pw::FillTextContainer container = *pw::FillTextContainer::of(shape);
        system.setContainerSize(container.bounds.size);
        system.setBezierPath(container.path);
        view.setElement(&shape);
        view.setScale(scale);
        const float inset = plTextView::insetSize();
        view.setTextContainerInset({inset, inset});
        view.resize(int(std::ceil((container.bounds.size.width + 2 * inset) * scale)),
                    int(std::ceil((container.bounds.size.height + 2 * inset) * scale)));
        view.textContainerChanged();
        view.setAttributedString(pw::styleFillText(*shape.attribute()));
    }
    plTextSystem system;
    plTextView view;
};

// The view's picture without caret or selection, in its own pixels.
QImage drawnView(plTextView& view) {
    pf::BitmapSurface surface(view.width(), view.height());
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color::white());
    context.fillRect(pf::Rect(0, 0, float(view.width()), float(view.height())));
    context.translateCTM(0.0, view.height());
    context.scaleCTM(1.0, -1.0);
    view.drawRect(context, pf::Rect(0, 0, float(view.width()), float(view.height())));
    return surface.image().qImage().copy();
}

// The shape drawn with its fill text as the canvas draws it, scaled and placed as the view
// shows it.
QImage drawnAsCanvas(plDatabaseShape& shape, const plTextView& view) {
    pf::BitmapSurface surface(view.width(), view.height());
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color::white());
    context.fillRect(pf::Rect(0, 0, float(view.width()), float(view.height())));
    context.translateCTM(0.0, view.height());
    context.scaleCTM(1.0, -1.0);
    const float s = view.scale(), k = plTextView::insetSize() * s;
    const pf::Rect b = pw::FillTextContainer::of(shape)->bounds;
    context.translateCTM(k, k);
    context.scaleCTM(s, s);
    context.translateCTM(-b.origin.x, -b.origin.y);
    shape.drawRect(shape.rectangle(), context, false, nullptr, 72.0f);
    return surface.image().qImage().copy();
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++count;
        }
    return count;
}

} // namespace

// The lines of a shape's fill text as the shape's drawing laid them out.
const pw::ContainerTextLayout& drawnLines(plDatabaseShape& shape) {
    pw::installTextServices();
    pwtest::DocumentCanvas canvas(400, 400);
    shape.drawRect(shape.rectangle(), canvas.context(), false, nullptr, 72.0f);
    auto& drawing = static_cast<plTextSystem&>(pw::sharedTextSystem());
    return *static_cast<pw::ContainerTextLayout*>(
        drawing.layoutManager().document().documentLayout());
}

TEST(plTextView, BreaksLinesAsTheDrawingDoesAtEveryZoom) {
    const std::unique_ptr<plDatabaseShape> star = starWithText();
    const pw::ContainerTextLayout& drawing = drawnLines(*star);
    const auto& drawn = drawing.lines();
    ASSERT_GT(drawn.size(), 5u);

    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Editor editor(*star, scale);
        const auto& lines = editor.view.textLayout().lines();
        ASSERT_EQ(lines.size(), drawn.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].fragment, drawn[i].fragment);
            EXPECT_EQ(pw::ContainerTextLayout::textLine(lines[i]).textStart(),
                      pw::ContainerTextLayout::textLine(drawn[i]).textStart());
        }
        EXPECT_EQ(editor.view.textLayout().laidOutLength(), drawing.laidOutLength());
        EXPECT_EQ(editor.view.attributedString(), pw::styleFillText(*star->attribute()));
    }
}

// The view shows the star (fill and stroke, without its own fill text) under the text, where
// and as the canvas draws the star with its text. Allowed: 0.5% of the pixels differing by more
// than a quarter (the canvas clips the glyphs to the outline and strokes over them).
TEST(plTextView, ShowsTheShapeUnderItsTextAsTheCanvasDrawsIt) {
    pw::installTextServices();
    const std::unique_ptr<plDatabaseShape> star = starWithText();
    Editor editor(*star, 2.0f);
    const QImage view = drawnView(editor.view);
    const QImage canvas = drawnAsCanvas(*star, editor.view);
    ASSERT_TRUE(view.save(QString::fromStdString(pwtest::outputPath("text-view-star-zoom2.png"))));
    ASSERT_TRUE(
        canvas.save(QString::fromStdString(pwtest::outputPath("text-view-star-canvas.png"))));
    EXPECT_LE(differingPixels(view, canvas), view.width() * view.height() / 200);
    // The view draws the text once: the star's own fill text is off in its copy.
    EXPECT_FALSE(pw::styleHasFillText(*editor.view.element()->attribute()));
    EXPECT_TRUE(pw::styleHasFillText(*star->attribute())) << "the shape itself is untouched";
}

TEST(plTextView, ClicksFindTheCharacterUnderThemThroughTheZoom) {
    const std::unique_ptr<plDatabaseShape> star = starWithText();
    Editor editor(*star, 2.0f);
    editor.view.show();
    const pw::ContainerTextLayout::Line line = editor.view.textLayout().lines()[3];
    const QPointF inContainer(pf::midX(line.fragment), pf::midY(line.fragment));
    const int expected = editor.view.textLayout().hitTest(inContainer, Qt::FuzzyHit);
    const float k = plTextView::insetSize() * 2.0f;
    const QPointF at(k + 2.0 * inContainer.x(), k + 2.0 * inContainer.y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, editor.view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(editor.view.viewport(), &event);
    }
    EXPECT_NEAR(editor.view.textCursor().position(), expected, 1);
    EXPECT_GT(expected, 0);
}

// Copied text keeps its runs' fonts and colours when pasted back; plain text takes the
// attributes where it lands.
TEST(plTextView, CopyAndPasteKeepTheAttributes) {
    plTextSystem system;
    system.setContainerSize({300, 100});
    plTextView view(system);
    pf::AttributedString text(QStringLiteral("red"), pwtest::dejaVu(20, pf::Color(1, 0, 0, 1)));
    text.append(QStringLiteral(" plain"), pwtest::dejaVu(12));
    view.setAttributedString(text);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.copy();
    view.moveCursor(QTextCursor::End);
    view.paste();
    pf::AttributedString expected = text;
    expected.append(QStringLiteral("red"), pwtest::dejaVu(20, pf::Color(1, 0, 0, 1)));
    EXPECT_EQ(view.attributedString(), expected);

    auto plain = std::make_unique<QMimeData>();
    plain->setText(QStringLiteral("!"));
    QApplication::clipboard()->setMimeData(plain.release());
    view.paste();
    expected.append(QStringLiteral("!"), pwtest::dejaVu(20, pf::Color(1, 0, 0, 1)));
    EXPECT_EQ(view.attributedString(), expected);
}
