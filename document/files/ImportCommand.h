// ImportCommand: the Import command: a bitmap placed as an image, or a vector file parsed into
// editable elements.
#pragma once

#include <QString>

class MyDocument;
class QCheckBox;
class QFileDialog;

namespace pw {

class ImportCommand {
public:
    explicit ImportCommand(MyDocument& document) : _document(document) {}

    // Deselects all, then asks for the file in a window-modal file dialog with the parse
    // switch, and imports it.
    void importFile();
    // A PDF, EPS, Illustrator or SVG file (by its extension, in any letter case).
    static bool isVectorFile(const QString& path);
    // The file dialog's switch follows the selection: on for vector files, off otherwise.
    static void panelSelectionDidChange(QCheckBox& parseImport, const QString& selected);
    // SVG always, and vector files with `parse` on, become elements (one undo step "Vector
    // Graphics Import"); everything else is placed as one image. False when nothing was added.
    bool importFromPath(const QString& path, bool parse);

private:
    bool parseFile(const QString& path);
    bool placeImage(const QString& path);

    MyDocument& _document;
};

} // namespace pw
