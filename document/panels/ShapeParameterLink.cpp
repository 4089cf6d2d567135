// The shape parameter panel's requests.
#include "document/panels/ShapeParameterLink.h"

#include "platform/services/UndoManager.h"

// Gives the panel the document's own parameter object, not a copy, and turns a slider's drag into
// one undo group.
plElementExtra& MyDocument::ShapeParameterLink::shapeParameters() {
    return *_document._elementExtra;
}

void MyDocument::ShapeParameterLink::beginParameterDrag() {
    _document.undoManager().beginUndoGrouping();
}

void MyDocument::ShapeParameterLink::endParameterDrag() {
    _document.undoManager().endUndoGrouping();
}
