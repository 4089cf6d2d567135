// The document's pasteboard commands (copy, cut, paste, paste as image and duplicate) and its
// window as a drop destination: forwards to pw::PasteboardCommands and pw::DropDestination.
#include "document/MyDocument.h"
#include "document/pasteboard/DropDestination.h"
#include "document/pasteboard/PasteboardCommands.h"

#include "platform/commands/UserInterfaceItem.h"

#include <QMimeData>

void MyDocument::registerPasteboardCommands() {
    // The handler captures `this` and the member pointer by value, so it outlives this function
    // and the `on` helper, but it must not run once the document is gone.
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("copy:", on(&MyDocument::copy));
    setActionHandler("cut:", on(&MyDocument::cut));
    setActionHandler("paste:", on(&MyDocument::paste));
    setActionHandler("pasteAsImage:", on(&MyDocument::pasteAsImage));
    setActionHandler("duplicate:", on(&MyDocument::duplicate));
}

bool MyDocument::selectedElementSuitableForPasteboard() const {
    return pw::PasteboardCommands::selectedElementSuitableForPasteboard(*_database);
}

bool MyDocument::pasteboardHasImage() const {
    return pw::PasteboardCommands::pasteboardHasImage();
}
// Narrower than pasteboardHasImage: with only copied elements on the clipboard that one answers
// true and this one false.
bool MyDocument::clipboardOffersImage() const {
    return pw::PasteboardCommands::clipboardOffersImage();
}
// Not const, because the database is switched to export-selection mode while the view draws and
// switched back afterwards.
QByteArray MyDocument::currentSelectionAsPDF() {
    return pw::PasteboardCommands(*this).currentSelectionAsPDF();
}
// The caller owns the result. A picture that cannot be archived throws pf::ArchiveError, which
// copy and cut catch themselves but a direct caller must handle.
std::unique_ptr<QMimeData> MyDocument::selectionMimeData() {
    return pw::PasteboardCommands(*this).selectionMimeData();
}
void MyDocument::copy() {
    pw::PasteboardCommands(*this).copy();
}
// Deletes nothing when the selection could not be archived.
void MyDocument::cut() {
    pw::PasteboardCommands(*this).cut();
}
void MyDocument::paste() {
    pw::PasteboardCommands(*this).paste();
}
void MyDocument::pasteAsImage() {
    pw::PasteboardCommands(*this).pasteAsImage();
}
void MyDocument::pasteFromMimeData(const QMimeData& data) {
    pw::PasteboardCommands(*this).pasteFromMimeData(data);
}
// False both for an unreadable archive, which also beeps, and for one holding zero elements, which
// stays silent.
bool MyDocument::pasteElements(const QByteArray& archive) {
    return pw::PasteboardCommands(*this).pasteElements(archive);
}
// Needs a vector importer to be present; pasteFromMimeData tests for one before it takes this
// path.
bool MyDocument::pastePdfAsElements(const QByteArray& pdf) {
    return pw::PasteboardCommands(*this).pastePdfAsElements(pdf);
}
bool MyDocument::pasteImageFromMimeData(const QMimeData& data) {
    return pw::PasteboardCommands(*this).pasteImageFromMimeData(data);
}

// --- Drops on the window ---

Qt::DropAction MyDocument::draggingEntered(const QMimeData& data) const {
    return pw::DropDestination::draggingEntered(data);
}
// Unlike draggingEntered this is not const: the selection follows the pointer during the drag.
Qt::DropAction MyDocument::draggingUpdated(const QMimeData& data, pf::Point point) {
    return pw::DropDestination(*this).draggingUpdated(data, point);
}
// The DropDestination is destroyed when this returns, while a dropped photo may still be
// downloading, so later work must not refer to it.
bool MyDocument::performDragOperation(const QMimeData& data, pf::Point point) {
    return pw::DropDestination(*this).performDragOperation(data, point);
}
void MyDocument::appendElementImageOrSetImageToSelectedElement(
    const std::shared_ptr<KVImage>& image, pf::Point point) {
    pw::DropDestination(*this).appendElementImageOrSetImageToSelectedElement(image, point);
}
// The document is the filter installed on its window (pw::DropDestination::acceptDrops).
bool MyDocument::eventFilter(QObject* watched, QEvent* event) {
    // Drops are tried first, and the base filter runs only for events they did not take. Returning
    // true keeps the event from reaching the watched object.
    return pw::DropDestination(*this).filterDragEvent(watched, event) ||
           pf::Document::eventFilter(watched, event);
}
