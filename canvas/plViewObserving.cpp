// The canvas follows the inspector's style and the document's settings.
#include "canvas/plView.h"

#include "model/color/KVColorProfile.h"
#include "model/style/plAttribute.h"

#include "platform/services/UndoManager.h"

namespace {

bool movesThePage(QStringView keyPath) {
    return keyPath == u"printInfo" || keyPath == u"documentSize" || keyPath == u"documentMargin" ||
           keyPath == u"customDocumentSize";
}

} // namespace

void plView::observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                    const pw::Change& change, void*) {
    if (!_doNotObserveAttribute && dynamic_cast<plAttribute*>(&object)) {
        _document.updatedCurrentAttributeForKeyPath(keyPath, change.newValue);
        return;
    }
    if (&object != _document.documentProperty())
        return;
    if (keyPath == u"currentColorProfile")
        colorProfileChanged(change);
    else if (movesThePage(keyPath))
        showPage();
    setNeedsDisplay(true);
}

void plView::colorProfileChanged(const pw::Change& change) {
    using Profile = std::shared_ptr<KVColorProfile>;
    const Profile oldProfile = change.oldValue.value<Profile>();
    const Profile newProfile = change.newValue.value<Profile>();
    // The edit layer's own changes (the one it makes for us, its undo and its redo) announce the
    // profile again: handing those back would record the change twice, or without end.
    if (_changingColorProfile || oldProfile == newProfile)
        return;
    const pf::UndoManager& undo = _document.undoManager();
    if (undo.isUndoing() || undo.isRedoing())
        return;
    _changingColorProfile = true;
    try {
        _document.changeColorProfileFrom(oldProfile, newProfile);
    } catch (...) {
        _changingColorProfile = false;
        throw;
    }
    _changingColorProfile = false;
}
