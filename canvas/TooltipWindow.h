// TooltipWindow: a click-through window showing a short text near the pointer.
#pragma once

#include "canvas/ToolTipTextField.h"

#include "platform/services/OneShotTimer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// A borderless top-level window of Qt's tooltip kind that never takes the keyboard, lets every
// click through to the window beneath, hides while the application is inactive (and comes back
// when it is active again) and shows its text in a ToolTipTextField filling it.
//
// Two ways to own one:
// - displayed (displayedTipWithString): shown at once for the default duration; its timer
//   closes it and it deletes itself then. Keep it through a QPointer, which turns null then.
// - not displayed (tipWithString): the caller owns it, shows, moves and updates it (setTooltip,
//   setGeometry) and deletes it at the end of the gesture; no timer runs for it unless the
//   caller orders it front with a duration.
// Deleting a window cancels its pending close. Geometry is Qt's: global coordinates, y down.
class TooltipWindow : public QWidget {
    Q_OBJECT

public:
    // Fully transparent until set; windows made later take it.
    static void setDefaultBackgroundColor(const QColor& color);
    static QColor defaultBackgroundColor();
    // Seconds a displayed tooltip stays; 5 once the first window is made, unless set before.
    static void setDefaultDuration(double seconds);
    static double defaultDuration();

    static std::unique_ptr<TooltipWindow> tipWithString(const QString& string, const QRect& frame);
    static std::unique_ptr<TooltipWindow>
    tipWithAttributedString(const pf::AttributedString& string, const QRect& frame);
    static QPointer<TooltipWindow> displayedTipWithString(const QString& string,
                                                          const QRect& frame);
    static QPointer<TooltipWindow>
    displayedTipWithAttributedString(const pf::AttributedString& string, const QRect& frame);

    // The size the text needs in the window's own font, widened by 16 and heightened by 8; the
    // empty text needs none (0 x 0). An attributed string is measured as it will be drawn, in
    // the tooltip's font, not in its own attributes.
    static QSize suggestedSizeForTooltip(const QString& string);
    static QSize suggestedSizeForTooltip(const pf::AttributedString& string);

    // Hidden, with an empty frame.
    TooltipWindow();
    ~TooltipWindow() override;

    void setTooltip(const QString& string);
    void setTooltip(const pf::AttributedString& string);
    // The text as last given.
    const pf::AttributedString& tooltip() const { return tooltipObject; }
    ToolTipTextField& textField() { return *_textField; }

    // Shows the window in front, cancels a pending close and closes it `seconds` from now.
    void orderFrontWithDuration(double seconds);
    bool isClosePending() const;

    // "TooltipWindow:\n" followed by the text.
    QString description() const;

    // Hides the window while the application is not active and shows it again after.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static std::unique_ptr<TooltipWindow> makeTip(const pf::AttributedString& string,
                                                  const QRect& frame);

    std::unique_ptr<pf::OneShotTimer> closeTimer; // made on the first order-front
    pf::AttributedString tooltipObject;
    ToolTipTextField* _textField;
    QColor _backgroundColor;
    bool _hiddenWhileInactive = false;
};
