// The tooltip window, its class-wide defaults and its timed close.
#include "canvas/TooltipWindow.h"

#include "platform/services/TimerSource.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

// Shows a short text in a window that either closes itself after a time or stays until its owner
// deletes it. The static makers all go through makeTip; the displayed ones then give up the
// unique_ptr, set the window to delete itself on close and start its timer. Defaults shared by all
// windows sit in one static object. The child text field fills the window and draws the text,
// while the window paints just the background behind it.
struct TooltipDefaults {
    QColor backgroundColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.0f);
    double duration = 0.0;
    bool durationSet = false;
};

TooltipDefaults& defaults() {
    static TooltipDefaults values;
    return values;
}

} // namespace

void TooltipWindow::setDefaultBackgroundColor(const QColor& color) {
    defaults().backgroundColor = color;
}

QColor TooltipWindow::defaultBackgroundColor() {
    return defaults().backgroundColor;
}

void TooltipWindow::setDefaultDuration(double seconds) {
    defaults().duration = seconds;
    // Recorded apart from the value, so that even a duration of 0 counts as set and the
    // constructor does not replace it with 5.
    defaults().durationSet = true;
}

double TooltipWindow::defaultDuration() {
    return defaults().duration;
}

std::unique_ptr<TooltipWindow> TooltipWindow::makeTip(const pf::AttributedString& string,
                                                      const QRect& frame) {
    auto window = std::make_unique<TooltipWindow>();
    window->setTooltip(string);
    window->setGeometry(frame);
    return window;
}

std::unique_ptr<TooltipWindow> TooltipWindow::tipWithString(const QString& string,
                                                            const QRect& frame) {
    return makeTip(pf::AttributedString(string), frame);
}

std::unique_ptr<TooltipWindow>
TooltipWindow::tipWithAttributedString(const pf::AttributedString& string, const QRect& frame) {
    return makeTip(string, frame);
}

QPointer<TooltipWindow> TooltipWindow::displayedTipWithString(const QString& string,
                                                              const QRect& frame) {
    return displayedTipWithAttributedString(pf::AttributedString(string), frame);
}

QPointer<TooltipWindow>
TooltipWindow::displayedTipWithAttributedString(const pf::AttributedString& string,
                                                const QRect& frame) {
    TooltipWindow* window = makeTip(string, frame).release();
    // From here the window is its own: closing it deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The default must be read after makeTip: until a first window has been constructed or a
    // duration set, it is 0.
    window->orderFrontWithDuration(defaultDuration());
    return window;
}

QSize TooltipWindow::suggestedSizeForTooltip(const QString& string) {
    if (string.isEmpty())
        return QSize(0, 0);
    const QSizeF text = QFontMetricsF(ToolTipTextField::textFont()).size(0, string);
    // Rounded up so the text is not cut off, then given twice the field's TextLeft and TextBottom:
    // a text of 40.2 x 14.5 needs 57 x 23.
    return QSize(int(std::ceil(text.width())) + 16, int(std::ceil(text.height())) + 8);
}

QSize TooltipWindow::suggestedSizeForTooltip(const pf::AttributedString& string) {
    return suggestedSizeForTooltip(string.string());
}

// Stays-on-top is asked for outright: X11 adds it to every tooltip, and if the widget's own flags
// lack it the native window is rebuilt on show, losing the empty input region that lets clicks
// through.
TooltipWindow::TooltipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      _textField(new ToolTipTextField(this)), _backgroundColor(defaultBackgroundColor()) {
    // setDefaultDuration also sets the flag, so later windows leave the value alone.
    if (!defaults().durationSet)
        setDefaultDuration(5.0);
    // Without this the window would be opaque and a background with alpha could not show what lies
    // beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &TooltipWindow::applicationStateChanged);
}

TooltipWindow::~TooltipWindow() = default;

void TooltipWindow::setTooltip(const QString& string) {
    setTooltip(pf::AttributedString(string));
}

void TooltipWindow::setTooltip(const pf::AttributedString& string) {
    // Kept with the caller's attributes, which tooltip() hands back; the field restyles its own
    // copy.
    tooltipObject = string;
    _textField->setAttributedStringValue(string);
}

void TooltipWindow::orderFrontWithDuration(double seconds) {
    show();
    raise();
    if (!closeTimer)
        closeTimer = pf::TimerSource::current().makeOneShotTimer();
    // The window owns the timer, so the callback cannot outlive the `this` it captures. For a
    // window that deletes itself, close() defers the deletion to the event loop, so the timer is
    // not destroyed inside its own callback.
    closeTimer->start(seconds, [this] { close(); });
}

bool TooltipWindow::isClosePending() const {
    return closeTimer && closeTimer->isActive();
}

QString TooltipWindow::description() const {
    return QStringLiteral("TooltipWindow:\n") + _textField->stringValue();
}

void TooltipWindow::applicationStateChanged(Qt::ApplicationState state) {
    // The flag is set only when a visible window is hidden here, so becoming active does not bring
    // up a window that was not showing.
    if (state != Qt::ApplicationActive && isVisible()) {
        _hiddenWhileInactive = true;
        hide();
    } else if (state == Qt::ApplicationActive && _hiddenWhileInactive) {
        _hiddenWhileInactive = false;
        show();
    }
}

void TooltipWindow::resizeEvent(QResizeEvent*) {
    _textField->setGeometry(rect());
}

void TooltipWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode replaces the pixels, alpha included; blending a fully transparent colour in the
    // default mode would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), _backgroundColor);
}
