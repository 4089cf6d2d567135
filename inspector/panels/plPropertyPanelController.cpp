// One inspector window: showing, placing, saving its place, and telling its owner it closes.
#include "inspector/panels/plPropertyPanelController.h"

#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanel.h"

#include "platform/services/UserDefaults.h"
#include "platform/services/PanelKeyboard.h"
#include "platform/services/PanelPlacement.h"
#include "model/settings/plDocumentProperty.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

// Builds one inspector window and keeps its place and tab in the user defaults under the window's
// number. The view inside the window sends unit changes here, and they go on to the delegate if
// there is one. An event filter on the window turns its moves into saved defaults and its closing
// into a call to the delegate. showWindow() reads those defaults back, and a flag keeps the moves
// it makes itself from being saved as the user's choice.
plPropertyPanelController::plPropertyPanelController(int number, pf::UserDefaults& defaults)
    : _defaults(defaults), _propertyPanel(std::make_unique<QWidget>(nullptr, Qt::Tool)),
      _panelNumber(number) {
    _propertyPanel->setAttribute(Qt::WA_ShowWithoutActivating);
    pf::PanelKeyboard::install(*_propertyPanel);
    _propertyPanelViewClass = std::make_unique<plPropertyPanel>(*_propertyPanel);
    connect(_propertyPanelViewClass.get(), &plPropertyPanel::unitChanged, this,
            &plPropertyPanelController::changedUnits);
    _propertyPanel->installEventFilter(this);
}

plPropertyPanelController::~plPropertyPanelController() {
    // Members are destroyed after this body, so the window is still alive here; without the
    // filter, events from its teardown no longer reach a half-destroyed controller.
    _propertyPanel->removeEventFilter(this);
}

void plPropertyPanelController::setNeedsDisplay() {
    _propertyPanelViewClass->reloadControls();
    _propertyPanel->update();
}

void plPropertyPanelController::changedUnits() {
    if (_delegate)
        _delegate->changedUnits(this);
}

// Leaves place and tab as they are; only showWindow() restores them from the defaults.
void plPropertyPanelController::show() {
    if (_propertyPanel->isVisible())
        _propertyPanel->raise();
    else
        _propertyPanel->show();
}

void plPropertyPanelController::showHideInspector() {
    if (_propertyPanel->isVisible())
        _propertyPanel->hide();
    else
        show();
}

// With number 2, "PrefPanelView" becomes "PrefPanelView2". After setNumber() the window reads and
// writes under the new number's keys.
QString plPropertyPanelController::defaultsKey(const char* base) const {
    return QString::fromLatin1(base) + QString::number(_panelNumber);
}

void plPropertyPanelController::showWindow() {
    _propertyPanel->show();
    const double tab = std::floor(_defaults.doubleForKey(defaultsKey("PrefPanelView")));
    // A tab that is no tab (or no number) shows the first one.
    const bool knownTab = std::isfinite(tab) && tab >= 0 && tab < TabCount;
    _propertyPanelViewClass->setCurrentView(knownTab ? int(tab) : 0);
    const double x = _defaults.doubleForKey(defaultsKey("PrefPanelPositionX"));
    const double y = _defaults.doubleForKey(defaultsKey("PrefPanelPositionY"));
    // The limit keeps qRound() within int. Both coordinates zero count as nothing saved, while (0,
    // 40) is a saved place.
    const bool saved = std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 &&
                       std::fabs(y) < 1e6 && !(x == 0.0 && y == 0.0);
    // move() on a visible window delivers its move event before it returns, so the flag must be up
    // around all three branches.
    _placing = true;
    if (saved) {
        _propertyPanel->move(QPoint(qRound(x), qRound(y)));
    } else if (const QWidget* window = pf::frontDocumentWindow()) {
        // Level with the drawing's window, beside it where the screen has room.
        const QRect frame = window->frameGeometry();
        pf::movePanel(*_propertyPanel, frame.topLeft() + QPoint(DefaultOffsetX, 0),
                      frame.center());
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint();
        _propertyPanel->move(corner + QPoint(DefaultOffsetX, DefaultOffsetY));
    }
    _placing = false;
}

// frameGeometry() includes the title bar, as does the position move() takes, so a saved place
// comes back without drifting.
void plPropertyPanelController::windowDidMove() {
    const QRect frame = _propertyPanel->frameGeometry();
    _defaults.setFloat(float(frame.x()), defaultsKey("PrefPanelPositionX"));
    _defaults.setFloat(float(frame.y()), defaultsKey("PrefPanelPositionY"));
    windowDidResize();
}

void plPropertyPanelController::windowDidResize() {
    _defaults.setInteger(_propertyPanelViewClass->currentView(), defaultsKey("PrefPanelView"));
}

void plPropertyPanelController::setDocument(MyDocument* document) {
    _propertyPanelViewClass->setDocument(document);
}

bool plPropertyPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _propertyPanel.get())
        return false;
    if (event->type() == QEvent::Move && !_placing && _propertyPanel->isVisible())
        windowDidMove();
    else if (event->type() == QEvent::Close && _delegate)
        _delegate->windowWillClose(this);
    // Returning false lets the window still handle the event itself.
    return false;
}
