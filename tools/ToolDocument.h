// ToolDocument: what a tool needs of its document.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

class KVColorProfile;
class plAttribute;
class plDatabaseElement;
class plElementExtra;

namespace pf {
class UndoManager;
}

namespace pw {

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
    // `point` (document coordinates) pulled to the page, grid, guides and elements.
    virtual pf::Point snapPoint(pf::Point point) = 0;
    virtual float viewScale() const = 0;
    // (0, 0) and the page size.
    virtual pf::Rect documentRect() const = 0;
    // Stores the grid origin as fractions (0 to 1) of the page in the document settings and marks
    // the document edited: the change is not undoable, but closing must not lose it silently.
    virtual void setGridOrigin(pf::Point fraction) = 0;
};

} // namespace pw
