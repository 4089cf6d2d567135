// The tooltip window: its timed close on a clock the test moves, its sizes, its fixed look,
// and clicks passing through it.
#include "canvas/TooltipWindow.h"

#include "platform/services/ManualTimerSource.h"

#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagerWait.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Puts a hand-moved clock in place of the current timer source, so tooltips close when a test
// advances it and not with real time. The destructor's body runs before members are destroyed, so
// the source is reset while the clock still exists.
class Tooltip : public ::testing::Test {
protected:
    Tooltip() { pf::TimerSource::setCurrent(&clock); }
    ~Tooltip() override { pf::TimerSource::setCurrent(nullptr); }

    // Deferred deletions normally wait for the event loop, which these tests don't run. Sending
    // them by hand lets a test look at a tooltip between its closing and its deletion.
    static void deleteClosedWindows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    pf::ManualTimerSource clock;
};

} // namespace

TEST_F(Tooltip, OrderedFrontForFiveThenOneClosesOneSecondAfterTheSecondCall) {
    // The tooltip deletes itself after closing, so the test holds it by a QPointer, which then
    // becomes null.
    QPointer<TooltipWindow> tip =
        TooltipWindow::displayedTipWithString("Angle 30.0°", QRect(100, 100, 90, 22));
    ASSERT_TRUE(tip);
    EXPECT_EQ(TooltipWindow::defaultDuration(), 5.0);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->geometry(), QRect(100, 100, 90, 22));

    clock.advance(2.0);
    // Replaces the close due at 5.0 with one at 2.0 + 1.0 = 3.0. The steps below stop at 2.999,
    // where the window is still up, and then at 3.0.
    tip->orderFrontWithDuration(1.0);
    clock.advance(0.999);
    deleteClosedWindows();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());

    clock.advance(0.001);
    ASSERT_TRUE(tip); // closed now, deleted at the next deferred delete
    EXPECT_FALSE(tip->isVisible());
    deleteClosedWindows();
    EXPECT_TRUE(tip.isNull());
    // Moves the clock to 13.0, well past the first order's 5.0.
    clock.advance(10.0); // the first order's five seconds pass with nothing left to close
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Tooltip, NotDisplayedItIsTheCallersAndNeverClosesByItself) {
    std::unique_ptr<TooltipWindow> tip = TooltipWindow::tipWithString(
        " ", QRect(QPoint(40, 50), TooltipWindow::suggestedSizeForTooltip(" ")));
    EXPECT_FALSE(tip->isVisible());
    // The unique_ptr owns this window, so a close must not delete it as well.
    EXPECT_FALSE(tip->testAttribute(Qt::WA_DeleteOnClose));
    tip->show();
    tip->setTooltip(QStringLiteral("Angle 12.5°"));
    tip->resize(TooltipWindow::suggestedSizeForTooltip(tip->tooltip()));
    // Twelve times the default duration: a plain show() starts no timer, so the window stays.
    clock.advance(60.0);
    deleteClosedWindows();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(tip->isClosePending());
    EXPECT_EQ(tip->description(), QStringLiteral("TooltipWindow:\nAngle 12.5°"));
}

TEST_F(Tooltip, DeletingADisplayedTooltipCancelsItsClose) {
    QPointer<TooltipWindow> tip = TooltipWindow::displayedTipWithString("x", QRect(0, 0, 30, 20));
    ASSERT_TRUE(tip->isClosePending());
    // The pending close has to go with the window, or it would later fire on a deleted object;
    // advancing past the five seconds would bring that out.
    delete tip.data();
    EXPECT_TRUE(tip.isNull());
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10.0);
}

TEST_F(Tooltip, SizesAreTheTextsPlusMarginsAndNothingForNoText) {
    const QFontMetricsF metrics(ToolTipTextField::textFont());
    // No text gives no size at all, without even the margins, whereas the single space below is
    // measured like other text.
    EXPECT_EQ(TooltipWindow::suggestedSizeForTooltip(QString()), QSize(0, 0));
    EXPECT_EQ(TooltipWindow::suggestedSizeForTooltip(pf::AttributedString()), QSize(0, 0));
    pf::TextAttributes large;
    large.fontSize = 40.0;
    for (const QString& text : {QStringLiteral(" "), QStringLiteral("Angle 180.0°")}) {
        SCOPED_TRACE(text.toStdString());
        const QSize size = TooltipWindow::suggestedSizeForTooltip(text);
        // The text's advance rounded up plus 16 across, and the font's line height rounded up plus
        // 8 down.
        EXPECT_EQ(size.width(), int(std::ceil(metrics.horizontalAdvance(text))) + 16);
        EXPECT_EQ(size.height(), int(std::ceil(metrics.height())) + 8);
        // Measured as it is drawn, whatever the caller's attributes.
        EXPECT_EQ(TooltipWindow::suggestedSizeForTooltip(pf::AttributedString(text, large)), size);
    }
}

TEST_F(Tooltip, KeepsItsOwnFontAndColourAndLetsClicksThrough) {
    pf::TextAttributes callers;
    callers.fontFamily = QStringLiteral("DejaVu Serif");
    callers.fontSize = 30.0;
    callers.color = pf::Color(1.0f, 0.0f, 0.0f);
    const QString text = QStringLiteral("MMMM");
    // The size is measured from the plain string, although the text passed in carries a 30-point
    // serif font, because the tooltip draws in its own font.
    std::unique_ptr<TooltipWindow> tip = TooltipWindow::tipWithAttributedString(
        pf::AttributedString(text, callers),
        QRect(QPoint(0, 0), TooltipWindow::suggestedSizeForTooltip(text)));
    EXPECT_EQ(tip->tooltip().string(), text);
    const pf::TextAttributes shown = tip->textField().attributedStringValue().attributesAtIndex(0);
    EXPECT_EQ(shown, ToolTipTextField::textAttributes());
    EXPECT_EQ(shown.fontSize, 10.0);
    EXPECT_EQ(shown.color, pf::Color::gray(1.0f, 0.85f));

    const QImage picture = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("tooltip.png"))));
    int light = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Red and blue may differ by 2 for rounding; coloured text, such as the caller's red,
            // would differ far more.
            EXPECT_LE(std::abs(c.red() - c.blue()), 2) << "a grey box and white text only";
            light += c.alpha() > 0 && c.lightness() > 150;
        }
    }
    EXPECT_GT(light, 20); // the text is there
    // Four pixels in at mid-height lies within the margin before the text, so this is the bare
    // box: a grey of 64 out of 255 at 85 percent opacity.
    const QColor box = picture.pixelColor(4, picture.height() / 2);
    EXPECT_NEAR_TOL(box.alphaF(), 0.85, 0.01);
    EXPECT_NEAR_TOL(box.redF(), 64.0 / 255.0, 0.01);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "rounded corners";

    const Qt::WindowFlags flags = tip->windowFlags();
    EXPECT_EQ(tip->windowType(), Qt::ToolTip);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Input has to pass at two levels: this flag concerns the window system, the attribute below
    // Qt's own choice of widget.
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(tip->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(tip->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(Tooltip, HidesWhileTheApplicationIsInactive) {
    QPointer<TooltipWindow> tip = TooltipWindow::displayedTipWithString("x", QRect(0, 0, 30, 20));
    // The handler is called directly, so the test needs no real change of application state.
    tip->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(tip->isVisible());
    tip->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(tip->isVisible());
    // Hiding and showing again doesn't restart the count: the close still comes five seconds after
    // the tooltip was first displayed.
    clock.advance(5.0);
    deleteClosedWindows();
    EXPECT_TRUE(tip.isNull());
}

// A real click, made by the X server, on the tooltip lands on the button beneath it. Runs only
// on an X display with xdotool: QT_QPA_PLATFORM=xcb xvfb-run test_canvas --gtest_filter=...
TEST_F(Tooltip, AClickOnItReachesTheWindowBeneath) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (QGuiApplication::platformName() != QLatin1String("xcb") || xdotool.isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    QPushButton beneath(QStringLiteral("Beneath"));
    beneath.setGeometry(200, 200, 200, 100);
    beneath.show();
    // The button has to be on screen before the tooltip opens, so that the tooltip comes to lie
    // above it.
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(beneath));
    QPointer<TooltipWindow> tip =
        TooltipWindow::displayedTipWithString("Angle 30.0°", QRect(250, 230, 100, 40));
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(*tip));
    QSignalSpy clicked(&beneath, &QPushButton::clicked);

    // The centre is (299, 249), inside both the tooltip and the button, which spans 200 to 399 by
    // 200 to 299. The fixture's clock stands still, so the tooltip can't close during the waits.
    const QPoint centre = tip->geometry().center();
    // QTest would hand the event straight to a chosen widget; a click from another program leaves
    // the choice of window to the X server.
    pwtest::programOutput(xdotool, {"mousemove", QString::number(centre.x()),
                                    QString::number(centre.y()), "click", "1"});
    // The click arrives some time after xdotool has run, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(pwtest::WindowManagerWait::until([&] { return clicked.count() == 1; }));
}
