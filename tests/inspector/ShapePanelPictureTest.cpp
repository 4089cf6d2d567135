// A picture of the window furniture at work, for a person to look at: a selected star with its
// parameter panel below it, the zoom menu open, and a rotation read-out over the drawing.
#include "canvas/TooltipWindow.h"
#include "canvas/plZoomButton.h"
#include "inspector/panels/ShapeParameterView.h"
#include "inspector/panels/plShapePropertyPanelController.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/SystemFont.h"

#include "tests/inspector/FakeShapeDocument.h"
#include "tests/model/UnitTestScopes.h"
#include "tests/support/TestSupport.h"

#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTest>

namespace {

// The page with the star drawn on it, one pixel per point, top-left first.
QImage pageWithStar(const plDatabaseShapeStar& star, QSize size) {
    pf::BitmapSurface surface(size.width(), size.height());
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color::white());
    context.fillRect(pf::Rect(0, 0, float(size.width()), float(size.height())));
    context.translateCTM(0.0, size.height());
    context.scaleCTM(1.0, -1.0);
    context.concatCTM(star.transformation());
    context.setFillColor(pf::Color(0.98f, 0.80f, 0.25f));
    star.bezierPath().fill(context);
    context.setLineWidth(2.0);
    context.setStrokeColor(pf::Color(0.55f, 0.35f, 0.05f));
    star.bezierPath().stroke(context);
    return surface.image().qImage().copy();
}

// What a window manager would add: a title bar over the panel's content.
QImage withTitleBar(const QImage& content, const QString& title) {
    QImage framed(content.width(), content.height() + 22, QImage::Format_ARGB32_Premultiplied);
    framed.fill(QColor(214, 214, 214));
    QPainter painter(&framed);
    painter.setFont(pf::systemFont(pf::SmallSystemFontSize));
    painter.drawText(QRect(0, 0, framed.width(), 22), Qt::AlignCenter, title);
    painter.drawImage(0, 22, content);
    return framed;
}

} // namespace

TEST(ShapePanelPicture, StarPanelZoomMenuAndRotationReadOut) {
    pwtest::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QSize screen(640, 480);
    auto star =
        std::make_shared<plDatabaseShapeStar>(pf::Rect(200, 80, 150, 150), nullptr, nullptr);
    pwtest::FakeShapeDocument document;
    document.select(star);
    plShapePropertyPanelController panel;
    panel.setDocument(&document);
    panel.setStarView();
    panel.starPanelView().slider("starSides")->setSliderPosition(7);
    ASSERT_EQ(star->pointCount(), 7);

    // The canvas stand-in sits at the screen's origin at 100 %, so document and screen agree.
    const QRect shapeOnScreen(200, 80, 150, 150);
    panel.setPositionBelowRect(shapeOnScreen);
    panel.show();

    QWidget toolbar;
    toolbar.setGeometry(0, 0, screen.width(), 30);
    auto* zoom = new plZoomButton(&toolbar);
    zoom->setGeometry(screen.width() - 80, 4, 60, 22);
    toolbar.show();
    QTest::mousePress(zoom, Qt::LeftButton);
    ASSERT_NE(zoom->zoomMenu(), nullptr);

    const QString angle = QStringLiteral("Angle 30.0°");
    std::unique_ptr<TooltipWindow> readOut = TooltipWindow::tipWithString(
        angle, QRect(QPoint(360, 60), TooltipWindow::suggestedSizeForTooltip(angle)));
    readOut->show();

    QImage picture(screen, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    painter.drawImage(0, 0, pageWithStar(*star, screen));
    painter.drawImage(0, 0, toolbar.grab().toImage());
    const QRect panelFrame = panel.window().frameGeometry();
    painter.drawImage(panelFrame.topLeft(),
                      withTitleBar(panel.window().grab().toImage(), panel.window().windowTitle()));
    painter.drawImage(zoom->zoomMenu()->pos(), zoom->zoomMenu()->grab().toImage());
    painter.drawImage(readOut->pos(), readOut->grab().toImage());
    painter.end();
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("shape-panel.png"))));
    zoom->zoomMenu()->close();
    panel.setDocument(nullptr);
}
