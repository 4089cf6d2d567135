// The node editor: loading a path shape's nodes and drawing them.
#include "model/plBezierPathEditor.h"

#include "model/plDatabase.h"
#include "model/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"

#include <typeinfo>

// Copies a plain path shape's nodes into document-space lists and draws them over the drawing.
// setElement fills the lists once, so a later change to the shape's path or transformation shows
// only after setElement runs again, even with the same element.
plBezierPathEditor::plBezierPathEditor(plDatabase& database) : _database(database) {}

plBezierPathEditor::~plBezierPathEditor() = default;

void plBezierPathEditor::setElement(std::shared_ptr<plDatabaseElement> element) {
    _anchors.clear();
    _handles.clear();
    // Compared before the move below overwrites _element; reloading the same element therefore
    // keeps its selected node.
    if (element != _element)
        _selectedPoint = -1;
    _element = std::move(element);
    if (!_element || typeid(*_element) != typeid(plDatabaseShape))
        return;
    const auto& shape = static_cast<const plDatabaseShape&>(*_element);
    const pf::AffineTransform t = shape.transformation();
    for (const KVPathElement& e : shape.bezierPath().elements()) {
        if (e.type == KVClosePathElement)
            continue;
        // A curve adds two handles and one anchor, other segments one anchor: move, curve, line
        // gives three anchors and two handles, so indices in the two lists do not correspond.
        if (e.type == KVCurveToElement) {
            _handles.push_back(t.transformPoint(e.points[0]));
            _handles.push_back(t.transformPoint(e.points[1]));
            _anchors.push_back(t.transformPoint(e.points[2]));
        } else {
            _anchors.push_back(t.transformPoint(e.points[0]));
        }
    }
}

void plBezierPathEditor::drawBezierPathEditorPoints() const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context || _anchors.empty())
        return;
    // Dividing by the view scale keeps markers six view units wide: at scale 2, half is 1.5
    // document units.
    const float half = 3.0f / _database.viewScale();
    context->saveGState();
    context->setLineWidth(0.0);
    context->setFillColor(pf::Color::white());
    context->setStrokeColor(pf::Color(0.1f, 0.3f, 0.9f, 1.0f));
    for (const pf::Point& p : _anchors) {
        const pf::Rect square(p.x - half, p.y - half, 2.0f * half, 2.0f * half);
        context->fillRect(square);
        context->strokeRect(square);
    }
    context->setFillColor(pf::Color(0.1f, 0.3f, 0.9f, 1.0f));
    for (const pf::Point& p : _handles)
        context->fill(pf::PlatformPath::oval(pf::Rect(p.x - half, p.y - half, 2 * half, 2 * half)));
    context->restoreGState();
}
