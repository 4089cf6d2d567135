// The shared camera window and effects picker, made on first use.
#include "inspector/media/SharedMediaPanels.h"

#include "inspector/media/KvCompositionPanel.h"
#include "inspector/media/KvQtCapture.h"

#include "document/MyDocument.h"

#include "platform/document/FrontDocumentTracker.h"

namespace pw {

// Keeps one camera window and one effects picker bound to the front document. install sets up the
// tracker, passes on the current front document once by hand and then registers the object as the
// target of the media commands. setDocument remembers the document and forwards it only to panels
// already made, so following documents never creates a window. The show/hide calls make a panel on
// demand and give it the remembered document before showing it.
void SharedMediaPanels::install(pf::DocumentController& documents) {
    static SharedMediaPanels* panels = new SharedMediaPanels;
    auto* tracker = new pf::FrontDocumentTracker(documents, panels);
    connect(tracker, &pf::FrontDocumentTracker::frontDocumentChanged, panels,
            [](pf::Document* document) { panels->setDocument(dynamic_cast<MyDocument*>(document)); });
    panels->setDocument(dynamic_cast<MyDocument*>(tracker->frontDocument()));
    MediaPanels::install(panels);
}

void SharedMediaPanels::setDocument(MyDocument* document) {
    _document = document;
    if (_cameraMade)
        KvQtCapture::sharedQtCapture()->setDocument(document);
    if (_effectsMade)
        KvCompositionPanel::sharedCompositionPanel()->setDocument(document);
}

void SharedMediaPanels::showHideCamera() {
    KvQtCapture* capture = KvQtCapture::sharedQtCapture();
    // With no capture window _cameraMade stays false, so the other methods do not touch it and the
    // next call tries again.
    if (!capture)
        return;
    _cameraMade = true;
    capture->setDocument(_document);
    capture->showHide();
}

bool SharedMediaPanels::isCameraVisible() const {
    return _cameraMade && KvQtCapture::sharedQtCapture()->isVisible();
}

void SharedMediaPanels::showHideEffects() {
    KvCompositionPanel* panel = KvCompositionPanel::sharedCompositionPanel();
    _effectsMade = true;
    panel->setDocument(_document);
    panel->showHide();
}

} // namespace pw
