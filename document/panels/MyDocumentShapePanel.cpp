// The floating panel of a selected rounded rectangle, polygon or star, kept with the selection
// and, with the text-on-path panel, kept under it as the view moves.
#include "document/InspectorEditsObserver.h"
#include "document/MyDocument.h"
#include "document/panels/ShapeParameterLink.h"
#include "document/panels/ShapeParameterPanel.h"
#include "document/text/TextOnPathDocumentLink.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/plView.h"

#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

enum class ParameterView { None, RoundRect, Polygon, Star };

ParameterView parameterViewFor(const plDatabaseElement* element) {
    if (dynamic_cast<const plDatabaseShapeRoundRect*>(element))
        return ParameterView::RoundRect;
    if (dynamic_cast<const plDatabaseShapePolygon*>(element))
        return ParameterView::Polygon;
    if (dynamic_cast<const plDatabaseShapeStar*>(element))
        return ParameterView::Star;
    return ParameterView::None;
}

QRect screenRect(const pf::Rect& rect) {
    return QRect(int(std::lround(rect.origin.x)), int(std::lround(rect.origin.y)),
                 int(std::lround(rect.size.width)), int(std::lround(rect.size.height)));
}

const plDatabaseElement* singleSelection(const plDatabase& database) {
    const std::vector<int>& selection = pw::selectedIndexes(database);
    return selection.size() == 1 ? pw::elementAt(database, selection.front()).get() : nullptr;
}

// Where the panel goes under: the shape on screen, or, while the text-on-path panel shows
// under the shape, that panel, so the two stack instead of overlapping.
QRect panelAnchor(const plView& view, const plDatabaseElement& shape,
                  const pw::TextOnPathDocumentLink* textOnPath) {
    QRect anchor = screenRect(view.convertRectToScreenRect(shape.bounds()));
    if (textOnPath)
        if (const std::optional<QRect> above = textOnPath->shownPanelFrame())
            anchor.moveBottom(above->bottom());
    return anchor;
}

} // namespace

void MyDocument::updateShapePanel() {
    pw::ShapeParameterPanel* panel = pw::ShapeParameterPanel::installed();
    if (!panel)
        return;
    const plDatabaseElement* element = singleSelection(*_database);
    const ParameterView view = parameterViewFor(element);
    if (view == ParameterView::None || !element->elementExtra() || isClosed() || !_view ||
        !_window->isVisible()) {
        panel->hide();
        return;
    }
    loadShapeParameters(*element);
    panel->setDocument(_shapeParameterLink.get());
    if (view == ParameterView::RoundRect)
        panel->setRoundPanelView();
    else if (view == ParameterView::Polygon)
        panel->setPolygonView();
    else
        panel->setStarView();
    panel->setPositionBelowRect(panelAnchor(*_view, *element, _textOnPathLink.get()));
    panel->show();
}

void MyDocument::viewportChanged() {
    if (isClosed() || !_view)
        return;
    if (_textOnPathLink)
        _textOnPathLink->followViewport();
    pw::ShapeParameterPanel* panel = pw::ShapeParameterPanel::installed();
    if (!panel || panel->document() != _shapeParameterLink.get())
        return;
    const plDatabaseElement* element = singleSelection(*_database);
    // A panel hidden meanwhile stays hidden: moving it shows nothing.
    if (parameterViewFor(element) != ParameterView::None)
        panel->setPositionBelowRect(panelAnchor(*_view, *element, _textOnPathLink.get()));
}

void MyDocument::loadShapeParameters(const plDatabaseElement& shape) {
    // Observed, the copy would go straight back to the shape as an edit.
    _elementExtra->removeAttributeObserver(_inspectorEditsObserver.get());
    shape.elementExtra()->copyInto(*_elementExtra);
    // In document units, whatever the zoom: it bounds the radius the shape is given.
    const pf::Size size = shape.bounds().size;
    _elementExtra->setRoundRectMaxRadius(std::min(size.width, size.height) / 2.0f);
    if (_isObserving)
        _elementExtra->addAttributeObserver(_inspectorEditsObserver.get(), pw::ObservingOptionNew,
                                            nullptr);
}

void MyDocument::releaseShapePanel() {
    pw::ShapeParameterPanel* panel = pw::ShapeParameterPanel::installed();
    if (!panel || panel->document() != _shapeParameterLink.get())
        return;
    panel->setDocument(nullptr);
    panel->hide();
}
