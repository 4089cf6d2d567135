// A panel window that declines the keyboard but for its text fields.
#include "platform/services/PanelKeyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace pf {

void PanelKeyboard::install(QWidget& panel) {
    new PanelKeyboard(panel);
}

PanelKeyboard::PanelKeyboard(QWidget& panel) : QObject(&panel), _panel(panel) {
    acceptKeys(false);
    qApp->installEventFilter(this);
    installed().push_back(this);
}

PanelKeyboard::~PanelKeyboard() {
    std::erase(installed(), this);
}

std::vector<PanelKeyboard*>& PanelKeyboard::installed() {
    static std::vector<PanelKeyboard*> panels;
    return panels;
}

bool PanelKeyboard::giveKeysToShownPanel() {
    for (PanelKeyboard* keyboard : installed()) {
        QWidget& panel = keyboard->_panel;
        if (!panel.isVisible())
            continue;
        keyboard->takeKeys();
        // The first control Tab reaches, as when the panel is entered by Tab.
        for (QWidget* w = panel.nextInFocusChain(); w && w != &panel; w = w->nextInFocusChain())
            if (w->window() == &panel && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        return true;
    }
    return false;
}

void PanelKeyboard::acceptKeys(bool accepts) {
    Qt::WindowFlags flags = _panel.windowFlags();
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    if (flags == _panel.windowFlags())
        return;
    // Without hiding a shown panel, as setting the widget's flags would.
    _panel.overrideWindowFlags(flags);
    if (QWindow* window = _panel.windowHandle())
        window->setFlags(flags);
}

bool PanelKeyboard::isTextFieldOfPanel(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget || widget->window() != &_panel)
        return false;
    for (const QWidget* w = widget; w && w != &_panel; w = w->parentWidget()) {
        if (const auto* field = qobject_cast<const QLineEdit*>(w))
            return !field->isReadOnly();
        if (const auto* box = qobject_cast<const QComboBox*>(w))
            return box->isEditable();
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w))
            return true;
    }
    return false;
}

bool PanelKeyboard::isInPanel(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->window() == &_panel;
}

bool PanelKeyboard::isItemEditorOfPanel(const QObject* object) const {
    if (!isTextFieldOfPanel(object))
        return false;
    for (const QObject* o = object->parent(); o; o = o->parent())
        if (qobject_cast<const QAbstractItemView*>(o))
            return true;
    return false;
}

void PanelKeyboard::takeKeys() {
    if (_panel.isActiveWindow())
        return;
    _returnTo = QApplication::activeWindow();
    acceptKeys(true);
    _panel.activateWindow();
}

// The field is done with: a key that still reaches the panel before the window manager has
// moved the focus is no field's.
void PanelKeyboard::giveKeysBack() {
    if (QWidget* field = _panel.focusWidget())
        field->clearFocus();
    if (_panel.isActiveWindow() && _returnTo && _returnTo->isVisible())
        _returnTo->activateWindow();
    acceptKeys(false);
}

bool PanelKeyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isTextFieldOfPanel(watched))
            takeKeys();
        break;
    case QEvent::Show:
        // A list or table opening an editor on one of its items (a double click on a layer's
        // name): the editor's typing is the panel's.
        if (isItemEditorOfPanel(watched))
            takeKeys();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool ends = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        // After the field has taken the key (and committed its value).
        if (ends && isTextFieldOfPanel(watched))
            QTimer::singleShot(0, this, &PanelKeyboard::giveKeysBack);
        // Any control of the panel: the way back out.
        else if ((key == Qt::Key_Escape || key == Qt::Key_F6) && isInPanel(watched))
            QTimer::singleShot(0, this, &PanelKeyboard::giveKeysBack);
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == &_panel)
            acceptKeys(false);
        break;
    default:
        break;
    }
    return false;
}

} // namespace pf
