// EditDocumentServices: what the edit layer asks of the document whose drawing it changes.
#pragma once

#include "model/core/MutableArray.h"

#include "platform/graphics/Rect.h"

#include <memory>

class KVColorProfile;
class plDatabase;
class plDocumentProperty;
class plLayer;

namespace pf {
class UndoManager;
}

namespace pw {

// The document implements this for its plDatabaseManager; tests hand a fake that records the
// refreshes over a real database, settings and undo manager. Not owned: the document outlives
// its edit layer.
class EditDocumentServices {
public:
    virtual ~EditDocumentServices() = default;

    // The document's undo manager, which groups each user event's records into one step.
    virtual pf::UndoManager& undoManager() = 0;
    // The database's layer list under the key "layers": observers of the list hear every
    // insertion, removal and replacement made through it.
    virtual MutableArray<std::shared_ptr<plLayer>> layers() = 0;
    virtual plDatabase& database() = 0;
    virtual plDocumentProperty& documentProperty() = 0;
    // Makes `profile` the settings' current profile and the database's, then refreshes as
    // setNeedToUpdateEverything does.
    virtual void setColorProfile(const std::shared_ptr<KVColorProfile>& profile) = 0;
    // One coalesced refresh of canvas, overlay, node editor and inspector, queued for the event
    // loop (nothing while the document closes).
    virtual void setNeedToUpdateEverything() = 0;
    // The same refresh for an edit that changed the drawing within `area` (document space)
    // only: the canvas needs to draw that area again and nothing else.
    virtual void setNeedToUpdateArea(const pf::Rect& area) {
        (void)area;
        setNeedToUpdateEverything();
    }
    // The same for a move of the element at `index` within `area`: while it is one of the
    // elements a drag moves, the rest of the drawing is as it was.
    virtual void setNeedToUpdateMovedElement(int index, const pf::Rect& area) {
        (void)index;
        setNeedToUpdateArea(area);
    }
};

} // namespace pw
