// The model's requests of the document that owns it.
#include "document/ModelLink.h"

#include "canvas/kvRuler.h"

float MyDocument::ModelLink::viewScale() const {
    return _document.viewScale();
}

void MyDocument::ModelLink::changedUnit() {
    for (kvRuler* ruler : {_document._horizontalRuler, _document._verticalRuler}) {
        if (ruler)
            ruler->setNeedsDisplay(true);
    }
}
