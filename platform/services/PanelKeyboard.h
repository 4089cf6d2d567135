// PanelKeyboard: a panel window that takes the keyboard only while one of its text fields is
// being edited.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace pf {

// A click on a panel's pop-up, slider, button or well leaves the keys with the window that has
// them (on X11 the window manager gives them to any window clicked, unless the window declines).
// A click into one of its text fields, or an editor opening on an item of one of its lists or
// tables, brings the panel in front with the keys; Return, Enter or Escape in the field hands
// them back to the window that had them, as does leaving the panel.
// The keyboard reaches a shown panel too: giveKeysToShownPanel() (F6 in a document window)
// brings the panel in front with the keys on its first control, Tab goes through its controls,
// and Escape or F6 hands the keys back.
// Made before the panel's first show; lives as long as the panel.
class PanelKeyboard final : public QObject {
public:
    static void install(QWidget& panel);
    // The first shown panel takes the keys; false when none shows.
    static bool giveKeysToShownPanel();
    ~PanelKeyboard() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PanelKeyboard(QWidget& panel);
    void acceptKeys(bool accepts);
    void takeKeys();
    void giveKeysBack();
    bool isTextFieldOfPanel(const QObject* object) const;
    bool isItemEditorOfPanel(const QObject* object) const;
    bool isInPanel(const QObject* object) const;
    static std::vector<PanelKeyboard*>& installed();

    QWidget& _panel;
    QPointer<QWidget> _returnTo;
};

} // namespace pf
