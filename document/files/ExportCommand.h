// ExportCommand: the Export command: the export sheet with its options view, then the drawing
// (or its selection) written in the chosen type.
#pragma once

#include "canvas/DrawingExporter.h"

#include <QString>

class ImageExportView;
class MyDocument;
class QFileDialog;

namespace pw {

// Acts on one document and the export options view (the shared one unless given); both outlive
// the command, which may be made for one call. Main thread only.
class ExportCommand {
public:
    explicit ExportCommand(MyDocument& document, ImageExportView* options = nullptr);

    // Replaces the warning box through which failures are shown (tests record them).
    void setAlert(DrawingExporter::Alert alert) { _alert = std::move(alert); }

    // Shows the export sheet on the document's window: a save dialog whose extra widget is the
    // options view, the selection choice enabled while something is selected and the types
    // limited to those holding CMYK in a CMYK document. Ends in exportImagePanelDidEnd.
    // Returns the open sheet (owned by the window, deleted when it closes).
    QFileDialog* exportFile();

    // The sheet's end: when accepted, exports to `path` (its extension corrected to the type).
    void exportImagePanelDidEnd(const QString& path, bool accepted);

    // Writes the drawing to `path` in the view's type with its options, which go to the user
    // defaults, showing "Exporting..." while it runs. Failures are shown, never thrown.
    void exportToPath(const QString& path);

    // The document's export options: selection enabled when something is selected, CMYK mode
    // when the document's profile is CMYK.
    void prepareOptions();

private:
    // Shows a refusal in the export's alert.
    void report(const QString& message) const;

    MyDocument& _document;
    ImageExportView& _options;
    DrawingExporter::Alert _alert;
};

} // namespace pw
