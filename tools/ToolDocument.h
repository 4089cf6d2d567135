// ToolDocument: what a tool needs of its document.
#pragma once

#include "model/settings/kvSnapManager.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

class KVColorProfile;
class kvRuler;
class plAttribute;
class plDatabase;
class plDatabaseElement;
class plDatabaseManager;
class plDocumentProperty;
class plElementExtra;

namespace pf {
class UndoManager;
}

namespace pw {

class TextEditorDocument;

// The document implements it; tests give tools a fake over a real database and edit layer.
// Main thread only.
class ToolDocument {
public:
    virtual ~ToolDocument() = default;

    virtual pf::UndoManager& undoManager() = 0;
    // Records the selection (no undo step of its own).
    virtual void setSelectedElements(const std::vector<int>& selection) = 0;
    // Puts the element on the current layer as one undoable step and selects it unless the user
    // keeps tools active.
    virtual void appendElement(const std::shared_ptr<plDatabaseElement>& element) = 0;
    // The style and shape parameters a new element gets: what the inspector shows now.
    virtual std::shared_ptr<plAttribute> defaultAttribute() const = 0;
    virtual std::shared_ptr<plElementExtra> elementExtra() const = 0;
    virtual std::shared_ptr<KVColorProfile> currentColorProfile() const = 0;
    // The snap candidates near `point` (document coordinates): page, elements, guides.
    virtual kvSnapManager::Geometry snapGenerateGeometry(pf::Point point) = 0;
    // Moves `point` to the grid, or to the best of `geometry`, whose hints join the canvas's
    // highlight list.
    virtual void snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                      pf::Point& point) = 0;
    virtual float viewScale() const = 0;
    // (0, 0) and the page size.
    virtual pf::Rect documentRect() const = 0;

    // The drawing, its settings and its undoable edit layer.
    virtual plDatabase& database() = 0;
    virtual plDocumentProperty& documentProperty() = 0;
    virtual plDatabaseManager& serverDispatcher() = 0;
    // One undoable "Transform" step moving every selected element by `transform`.
    virtual void transformSelection(const pf::AffineTransform& transform) = 0;
    // Under "Duplicate", copies of the selected elements are appended and selected.
    virtual void duplicate() = 0;
    // The inspector's position and size values follow the selection; changedCurrentElement also
    // rebinds its style.
    virtual void updateCurrentElement() = 0;
    virtual void changedCurrentElement() = 0;
    // The rulers beside the canvas; nullptr when there are none.
    virtual kvRuler* horizontalRuler() = 0;
    virtual kvRuler* verticalRuler() = 0;
    // What the in-place text editor needs; nullptr: no text is edited in place.
    virtual TextEditorDocument* textEditorDocument() { return nullptr; }
    // Stores the grid origin as fractions (0 to 1) of the page in the document settings and marks
    // the document edited: the change is not undoable, but closing must not lose it silently.
    virtual void setGridOrigin(pf::Point fraction) = 0;
    // Deletes the element at `index` through the edit layer, within the current undo step.
    virtual void deleteElement(int index) = 0;
    // `to` pulled for the next node of a sketch drawn from `from` (the 45-degree line while Shift
    // is held in `modifier`) that started at `start` ("close"); the hints show on the canvas.
    virtual pf::Point snapSketchFromPoint(pf::Point from, pf::Point to, pf::Point start,
                                          unsigned modifier) = 0;
};

} // namespace pw
