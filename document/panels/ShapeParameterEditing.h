// ShapeParameterEditing: what the shape parameter panel needs of the document it edits.
#pragma once

class plElementExtra;

namespace pw {

// Implemented by the document. The panel's controls set the document's current shape
// parameters by key ("roundRectRadius", "polygonSides", "starSides", "starInnerRadius") and
// follow every change of them; the document applies each change to its one selected shape
// through its undoable edit layer, and copies a newly selected shape's parameters (with
// "roundRectMaxRadius") into the same object. A slider drag brackets its changes with
// beginParameterDrag and endParameterDrag so that they make one undo step.
class ShapeParameterEditing {
public:
    virtual ~ShapeParameterEditing() = default;

    // The document's current shape parameters; it outlives the binding.
    virtual plElementExtra& shapeParameters() = 0;
    virtual void beginParameterDrag() = 0;
    virtual void endParameterDrag() = 0;
};

} // namespace pw
