// The shape parameter panel: its window, its three views and its place below the shape.
#include "inspector/panels/plShapePropertyPanelController.h"

#include "inspector/panels/ShapeParameterView.h"
#include "inspector/panels/plShapePropertyPanel.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "platform/services/Localization.h"
#include "platform/services/PanelKeyboard.h"
#include "platform/services/PanelPlacement.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

using pw::ShapeParameterView;
using Kind = pw::ShapeParameterView::Kind;

namespace {

// Runs one floating tool window whose content switches between three parameter views. The window
// calls go through loadWindow, which builds the window and its views once, so the view pointers
// are null until then. setDocument is the exception: it stores the document and leaves building
// alone, and loadWindow hands the stored pointer to the new views. Choose the view before calling
// setPositionBelowRect, because centring uses the width the panel has at that moment. The shared
// instance lives on the heap and is deleted by a Qt post routine.
plShapePropertyPanelController*& sharedInstance() {
    static plShapePropertyPanelController* instance = nullptr;
    return instance;
}

// Uninstalls the panel before deleting it, so the installed pointer never dangles. A different
// panel installed in the meantime is left in place.
void deleteSharedInstance() {
    if (pw::ShapeParameterPanel::installed() == sharedInstance())
        pw::ShapeParameterPanel::install(nullptr);
    delete sharedInstance();
    sharedInstance() = nullptr;
}

constexpr int SliderSides = 20; // the sliders' end; the fields go on to the shapes' limit

} // namespace

plShapePropertyPanelController& plShapePropertyPanelController::sharedShapePropertyPanel() {
    if (!sharedInstance()) {
        sharedInstance() = new plShapePropertyPanelController;
        // Windows must go before the application object does.
        qAddPostRoutine(deleteSharedInstance);
    }
    return *sharedInstance();
}

void plShapePropertyPanelController::install() {
    pw::ShapeParameterPanel::install(&sharedShapePropertyPanel());
}

plShapePropertyPanelController::plShapePropertyPanelController() = default;

plShapePropertyPanelController::~plShapePropertyPanelController() {
    // Unbinds the views while they still exist: the members, and with them the window that owns
    // the views, are destroyed only after this body.
    setDocument(nullptr);
}

void plShapePropertyPanelController::loadWindow() {
    if (_propertyShapePanel)
        return;
    // The window has no Qt parent, so the unique_ptr is its only owner.
    _propertyShapePanel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    _shapePanelController = std::make_unique<plShapePropertyPanel>(_propertyShapePanel.get());
    QWidget* panel = _propertyShapePanel.get();
    // The panel is the parent of all three views and deletes them; the raw member pointers only
    // refer to them.
    _roundPanelView = new ShapeParameterView(
        {{"Radius", "roundRectRadius", Kind::Length, 0.0, 0.0, 0.0, "roundRectMaxRadius"}}, panel);
    _polygonPanelView = new ShapeParameterView(
        {{"Sides", "polygonSides", Kind::Count, double(plDatabaseShapePolygon::MinimumSides),
          double(plDatabaseShapePolygon::MaximumSides), double(SliderSides)}},
        panel);
    _starPanelView = new ShapeParameterView(
        {{"Points", "starSides", Kind::Count, double(plDatabaseShapeStar::MinimumPoints),
          double(plDatabaseShapeStar::MaximumPoints), double(SliderSides)},
         {"Inner Radius", "starInnerRadius", Kind::Fraction, 0.0, 1.0, 1.0}},
        panel);
    for (ShapeParameterView* view : {_roundPanelView, _polygonPanelView, _starPanelView}) {
        // A child that was not hidden explicitly would appear together with its parent, so all
        // three start hidden and setView shows the chosen one.
        view->hide();
        view->setDocument(_document);
    }
    // Must come after the views are made, as it puts the star view into the panel.
    windowDidLoad();
}

void plShapePropertyPanelController::windowDidLoad() {
    // Shown without taking the keyboard from the document window: only a clicked field does.
    _propertyShapePanel->setAttribute(Qt::WA_ShowWithoutActivating);
    _propertyShapePanel->setFocusPolicy(Qt::NoFocus);
    pf::PanelKeyboard::install(*_propertyShapePanel);
    // Gives the window content and a size from the start, so show() works even when no view has
    // been chosen.
    _shapePanelController->setView(_starPanelView);
    _propertyShapePanel->setWindowTitle(pf::localizedString("Star Property"));
}

void plShapePropertyPanelController::setDocument(pw::ShapeParameterEditing* document) {
    _document = document;
    // Before the window is built the views are null and skipped; they get the document from
    // loadWindow later.
    for (ShapeParameterView* view : {_roundPanelView, _polygonPanelView, _starPanelView})
        if (view)
            view->setDocument(document);
}

void plShapePropertyPanelController::setPositionBelowRect(const QRect& rect) {
    loadWindow();
    const int width = _propertyShapePanel->frameGeometry().width();
    // Floor rounds to the left for negative differences too: a rect at x 100, 50 wide, under a
    // panel 201 wide gives -75.5, then -76, so x is 24.
    const int x = rect.x() + int(std::floor((rect.width() - width) / 2.0));
    // QRect::bottom() is the last row inside; the rectangle ends one row further.
    pf::movePanel(*_propertyShapePanel, QPoint(x, rect.y() + rect.height() + GapBelowRect),
                  rect.center());
}

void plShapePropertyPanelController::hide() {
    loadWindow();
    // Even a first call to hide builds the window, so the pointer is valid here.
    _propertyShapePanel->hide();
}

void plShapePropertyPanelController::show() {
    loadWindow();
    _propertyShapePanel->show();
    // Showing a window that is already visible does not change its stacking, so it is raised as
    // well.
    _propertyShapePanel->raise();
}

void plShapePropertyPanelController::setRoundPanelView() {
    loadWindow();
    // The view member is read only after loadWindow has filled it; read earlier, it could still be
    // null.
    showView(_roundPanelView, "Round Rect Property");
}

void plShapePropertyPanelController::setPolygonView() {
    loadWindow();
    showView(_polygonPanelView, "Polygon Property");
}

void plShapePropertyPanelController::setStarView() {
    loadWindow();
    showView(_starPanelView, "Star Property");
}

// Expects a loaded window. The title is the untranslated text, looked up again at each switch.
void plShapePropertyPanelController::showView(ShapeParameterView* view, const char* title) {
    _shapePanelController->setView(view);
    _propertyShapePanel->setWindowTitle(pf::localizedString(title));
}

QWidget& plShapePropertyPanelController::window() {
    loadWindow();
    return *_propertyShapePanel;
}

ShapeParameterView& plShapePropertyPanelController::roundPanelView() {
    loadWindow();
    return *_roundPanelView;
}

ShapeParameterView& plShapePropertyPanelController::polygonPanelView() {
    loadWindow();
    return *_polygonPanelView;
}

ShapeParameterView& plShapePropertyPanelController::starPanelView() {
    loadWindow();
    return *_starPanelView;
}
