// The document's camera and composition commands: the panels, a snapshot placed, a composition
// given to the selection.
#include "document/MyDocument.h"
#include "document/commands/ImageCommands.h"
#include "document/window/MediaPanels.h"

#include "platform/commands/UserInterfaceItem.h"

// Connects the camera and effects commands to the installed panels, and hands a captured image or
// a chosen composition on to the document's editing code. The panels are looked up on each call,
// so they may be installed after registration; without them the two commands do nothing.
void MyDocument::registerMediaCommands() {
    setActionHandler("showHideiSight:", [](const pf::UserInterfaceItem&) {
        if (pw::MediaPanels* panels = pw::MediaPanels::installed())
            panels->showHideCamera();
    });
    setActionHandler("showHideEffects:", [](const pf::UserInterfaceItem&) {
        if (pw::MediaPanels* panels = pw::MediaPanels::installed())
            panels->showHideEffects();
    });
}

void MyDocument::capturedImage(const pf::Image& image) {
    pw::ImageCommands(*this).capturedImage(image);
}

void MyDocument::setComposition(const QString& identifier) {
    updatedCurrentAttributeForKeyPath(u"composition", pw::Value(identifier));
}
