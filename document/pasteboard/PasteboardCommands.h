// PasteboardCommands: the selection copied to the clipboard or cut, and what the clipboard
// offers pasted as elements or as an image.
#pragma once

#include <QByteArray>

#include <memory>

class MyDocument;
class QMimeData;
class plDatabase;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one undo step. Main thread only.
class PasteboardCommands {
public:
    explicit PasteboardCommands(MyDocument& document) : _document(document) {}

    // Whether the database has a selection to copy or cut.
    static bool selectedElementSuitableForPasteboard(const plDatabase& database);
    // The clipboard offers an image or elements.
    static bool pasteboardHasImage();
    // The clipboard offers an image (what Paste as Image places).
    static bool clipboardOffersImage();
    // The selected elements alone, within the union of their bounds with stroke and shadow;
    // empty without a selection or a canvas.
    QByteArray currentSelectionAsPDF();
    // The selection as elements (in index order), its PDF and a PNG of that PDF; nullptr
    // without a selection.
    std::unique_ptr<QMimeData> selectionMimeData();
    void copy();
    // Copies, then deletes the selection in one "Cut" step.
    void cut();
    void paste();
    void pasteAsImage();
    // Elements win over everything else, then a PDF made into elements (with "ParsePastePDF"
    // and an importer), then an image at the page's origin; each in one undo step.
    void pasteFromMimeData(const QMimeData& data);
    bool pasteElements(const QByteArray& archive);
    bool pastePdfAsElements(const QByteArray& pdf);
    bool pasteImageFromMimeData(const QMimeData& data);

private:
    MyDocument& _document;
};

} // namespace pw
