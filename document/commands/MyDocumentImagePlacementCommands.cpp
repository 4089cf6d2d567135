// The document's image placement commands: an image fill's natural size, neutral image
// controls, and fill contents put back in place.
#include "document/MyDocument.h"

#include "model/images/KVImage.h"
#include "model/style/plAttribute.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"

namespace {

// The image controls, in the order they are written.
constexpr const char* ImageControlKeys[] = {"exposure",   "gamma",     "saturation", "contrast",
                                            "brightness", "sharpness", "sepia"};

// Null for any fill mode but the two image ones, even if the style still holds an image from
// earlier, and null too when an image mode has no image set. The pointer doesn't own the image, so
// it must not be kept beyond the style's use.
const KVImage* shownImage(const plAttribute& style) {
    if (style.fillMode() != plAttribute::FillImage &&
        style.fillMode() != plAttribute::FillTintedImage)
        return nullptr;
    return style.fillImage().get();
}

} // namespace

void MyDocument::registerImagePlacementCommands() {
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("scaleToImageSize:", on(&MyDocument::scaleToImageSize));
    setActionHandler("resetImageControls:", on(&MyDocument::resetImageControls));
    setActionHandler("resetContentsTransformation:", on(&MyDocument::resetContentsTransformation));
}

// The top-left corner stays; the element takes its image's size in points.
void MyDocument::scaleToImageSize() {
    // The loop runs over a copy of the selection, so replacing elements inside it can't disturb
    // the iteration.
    for (int index : std::vector<int>(pw::selectedIndexes(*_database))) {
        const plDatabaseElement& element = *pw::elementAt(*_database, index);
        const KVImage* image = shownImage(*element.attribute());
        if (!image)
            continue;
        // The work is done on a copy; the element in the database stays as it was until
        // replaceElementAtIndex swaps it in under the same index.
        std::shared_ptr<plDatabaseElement> scaled = element.copy();
        // Comes before bounds() is read, so the new rectangle is derived from the copy in its
        // reset state.
        scaled->resetContentsTransformation();
        const pf::Rect bounds = scaled->bounds();
        // With bounds at (40, 60) sized 300 by 200 and an image of 640 by 480, the result is (40,
        // 60) sized 640 by 480.
        scaled->setBounds(pf::Rect(bounds.origin, image->originalSize()));
        _databaseManager->setUndoActionName(pf::localizedString("Scale To Image Size"));
        _databaseManager->replaceElementAtIndex(index, scaled);
    }
}

void MyDocument::resetImageControls() {
    // A scratch style that serves as the source of neutral values. Just the keys in
    // ImageControlKeys are copied from it, so the rest of each element's style is untouched.
    std::shared_ptr<plAttribute> neutral = defaultAttribute();
    neutral->setImageControlsIdentityValue();
    // Unlike scaleToImageSize, this doesn't ask whether the element shows an image: each selected
    // element gets the values.
    for (int index : std::vector<int>(pw::selectedIndexes(*_database))) {
        _databaseManager->setUndoActionName(pf::localizedString("Reset Image Controls"));
        for (const char* key : ImageControlKeys) {
            const QString keyPath = QString::fromLatin1(key);
            // Neutral controls still make the step the user asked for.
            _databaseManager->setAttributeValue(neutral->valueForKey(keyPath), keyPath, index,
                                                true);
        }
    }
}

void MyDocument::resetContentsTransformation() {
    // Kept by value because it is needed again after the loop, when the same indexes are selected
    // once more; they still fit, since each replacement keeps its index.
    const std::vector<int> selection = pw::selectedIndexes(*_database);
    for (int index : selection) {
        std::shared_ptr<plDatabaseElement> reset = pw::elementAt(*_database, index)->copy();
        reset->resetContentsTransformation();
        _databaseManager->setUndoActionName(pf::localizedString("Reset Contents Transformation"));
        _databaseManager->replaceElementAtIndex(index, reset);
    }
    setSelectedElements(selection);
}
