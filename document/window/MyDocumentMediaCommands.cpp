// The document's camera and composition commands: the panels, a snapshot placed, a composition
// given to the selection.
#include "document/MyDocument.h"
#include "document/commands/CommandUndoStep.h"
#include "document/commands/ImageCommands.h"
#include "document/window/MediaPanels.h"

#include "model/images/KVImage.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/graphics/Image.h"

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

// Centred on the page at its preferred size, or the fill image of every selected element; one
// undo step either way.
void MyDocument::capturedImage(const pf::Image& image) {
    const std::shared_ptr<KVImage> picture = KVImage::imageWithNSImage(image);
    if (!picture)
        return;
    const pf::Size page = _documentProperty->documentSize();
    const pf::Size size =
        computePreferedImageSizeForDocument(pw::ImageCommands::pointSizeOfImage(*picture));
    // Named "Insert" or "Set Image" by what it does.
    const pw::CommandUndoStep step(undoManager());
    appendElementImageOrSetImageToSelectedElement(
        picture, pf::Point(page.width / 2.0f - size.width / 2.0f,
                           page.height / 2.0f - size.height / 2.0f));
}

void MyDocument::setComposition(const QString& identifier) {
    updatedCurrentAttributeForKeyPath(u"composition", pw::Value(identifier));
}
