// The document as the shape parameter panel sees it: its current shape parameters and the
// undo steps of a slider's drag.
#pragma once

#include "document/MyDocument.h"
#include "document/panels/ShapeParameterEditing.h"

class MyDocument::ShapeParameterLink : public pw::ShapeParameterEditing {
public:
    explicit ShapeParameterLink(MyDocument& document) : _document(document) {}

    plElementExtra& shapeParameters() override;
    void beginParameterDrag() override;
    void endParameterDrag() override;

private:
    MyDocument& _document;
};
