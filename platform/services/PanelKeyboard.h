// PanelKeyboard: a panel window that takes the keyboard only while one of its text fields is
// being edited.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pf {

// A click on a panel's pop-up, slider, button or well leaves the keys with the window that has
// them (on X11 the window manager gives them to any window clicked, unless the window declines).
// A click into one of its text fields brings the panel in front with the keys; Return, Enter or
// Escape in the field hands them back to the window that had them, as does leaving the panel.
// Made before the panel's first show; lives as long as the panel.
class PanelKeyboard final : public QObject {
public:
    static void install(QWidget& panel);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PanelKeyboard(QWidget& panel);
    void acceptKeys(bool accepts);
    void takeKeys();
    void giveKeysBack();
    bool isTextFieldOfPanel(const QObject* object) const;

    QWidget& _panel;
    QPointer<QWidget> _returnTo;
};

} // namespace pf
