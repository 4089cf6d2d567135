// Finding work beside the page with the scroll bars, and the zoom control's label.
#include "tests/user/WindowUser.h"

#include "canvas/CanvasScroller.h"
#include "canvas/plZoomButton.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/DrawingAccess.h"

#include <QRegularExpression>
#include <QStyleOptionSlider>

namespace {

class ScrollingAndZoomTest : public WindowUser {
protected:
    pw::CanvasScroller& horizontalScroller() {
        for (pw::CanvasScroller* bar : window().findChildren<pw::CanvasScroller*>())
            if (bar->orientation() == Qt::Horizontal)
                return *bar;
        throw std::runtime_error("no horizontal scroll bar");
    }
    // Drags the scroll bar's knob as far left as it goes.
    void dragKnobToTheLeftEnd(pw::CanvasScroller& bar) {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.pageStep = bar.pageStep();
        const QPoint knob =
            bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        &bar).center();
        mouse(bar, QEvent::MouseButtonPress, knob, Qt::LeftButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseMove, QPointF(knob.x() / 2.0, knob.y()), Qt::NoButton,
              Qt::LeftButton);
        mouse(bar, QEvent::MouseMove, QPointF(-200, knob.y()), Qt::NoButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseButtonRelease, QPointF(-200, knob.y()), Qt::LeftButton,
              Qt::NoButton);
    }
    pf::Rect visibleArea() {
        return canvas().viewport().inverseViewportTransform().transformRect(
            pf::Rect(0, 0, float(canvas().width()), float(canvas().height())));
    }
    void zoomOutFully() {
        for (int step = 0; step < 8; ++step)
            type(Qt::Key_Minus, Qt::ControlModifier);
        ASSERT_EQ(canvas().viewport().scale(), 0.25f);
    }
};

// Drawn far left of the page while zoomed out, then back at 100 %: the scroll bar reaches it,
// and after it is undone reaches only the page again.
TEST_F(ScrollingAndZoomTest, TheScrollBarsReachAnElementBesideThePage) {
    zoomOutFully();
    const pf::Rect beside(-1300, 300, 200, 200);
    ASSERT_TRUE(pf::containsRect(visibleArea(), beside));
    drawRectangle(beside.origin, {pf::maxX(beside), pf::maxY(beside)});
    ASSERT_EQ(elementCount(), 1);
    type(Qt::Key_0, Qt::ControlModifier);
    ASSERT_FALSE(pf::intersectsRect(visibleArea(), beside));

    dragKnobToTheLeftEnd(horizontalScroller());
    EXPECT_TRUE(pf::intersectsRect(visibleArea(), pw::elementAt(database(), 0)->bounds()))
        << visibleArea().origin.x;
    canvas().grab().save(QString::fromStdString(pwtest::outputPath("scrolled-beside-page.png")));

    type(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(elementCount(), 0);
    EXPECT_EQ(canvas().viewport().bounds(), documentProperty().documentRect());
    type(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(
        pf::containsRect(canvas().viewport().bounds(), pw::elementAt(database(), 0)->bounds()));
}

// Zoom to Fit picks whatever scale fits; the control shows it as its menu's labels do, with at
// most one decimal.
TEST_F(ScrollingAndZoomTest, TheZoomControlShowsARoundedScale) {
    drawRectangle({40, 50}, {133, 97});
    choose("zoomToFit:");
    const auto* control = window().findChild<plZoomButton*>();
    ASSERT_NE(control, nullptr);
    const double percent = double(canvas().viewport().scale()) * 100.0;
    ASSERT_NE(percent, std::round(percent * 10) / 10) << "the fitted scale is not round";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d)?%$"))
                    .match(control->text())
                    .hasMatch())
        << control->text().toStdString();
    EXPECT_NEAR(control->text().chopped(1).toDouble(), percent, 0.05);
}

} // namespace
