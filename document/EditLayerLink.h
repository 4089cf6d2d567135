// The document as its edit layer sees it: the drawing it changes, the undo manager it records
// into, the refreshes it asks for, and the canvas it tells to draw again.
#pragma once

#include "document/MyDocument.h"

#include "model/services/CanvasServices.h"
#include "model/services/EditDocumentServices.h"

class MyDocument::EditLayerLink : public pw::EditDocumentServices, public pw::CanvasServices {
public:
    explicit EditLayerLink(MyDocument& document) : _document(document) {}

    pf::UndoManager& undoManager() override;
    pw::MutableArray<std::shared_ptr<plLayer>> layers() override;
    plDatabase& database() override;
    plDocumentProperty& documentProperty() override;
    void setColorProfile(const std::shared_ptr<KVColorProfile>& profile) override;
    void setNeedToUpdateEverything() override;
    void setNeedToUpdateArea(const pf::Rect& area) override;
    void setNeedToUpdateMovedElement(int index, const pf::Rect& area) override;

    // Passed on to the canvas, once there is one.
    void setNeedsDisplay(bool needsDisplay) override;
    void updateViewbounds() override;

private:
    MyDocument& _document;
};
