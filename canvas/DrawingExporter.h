// DrawingExporter: writes a document's drawing, or its selected elements, as PDF, EPS or an
// image file.
#pragma once

#include "canvas/ExportOptions.h"

#include "platform/graphics/PdfRecording.h"
#include "platform/graphics/Rect.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class KVColorProfile;
class plDatabase;
class plDocumentProperty;

namespace pf {
class BitmapSurface;
class GraphicsContext;
class Image;
}

namespace pw {

struct DrawingPlan;

// The canvas's export rendering over the document's element database and settings. Output shows
// the drawing alone: no desk, page frame, grid, margins or guides, and (the database being in
// export mode while it renders) no selection handles or editor points.
//
// Export mode, the rendering-into-PDF flag of the elements, the database's offscreen resolution
// and the current graphics context are put back as they were after every export, whatever
// happened. Files are written atomically: a failed export leaves the old file.
//
// Main thread; the render blocks until done.
class DrawingExporter {
public:
    static constexpr const char* PDFType = "com.adobe.pdf";
    static constexpr const char* EPSType = "com.adobe.encapsulated-postscript";
    static constexpr const char* TIFFType = "public.tiff";

    // Failure messages (the English keys of the localised texts).
    static constexpr const char* AlertTitle = "Image Export";
    static constexpr const char* ContextMessage = "Impossible to allocate a context to export image";
    static constexpr const char* MemoryMessage = "Not enough memory to export image";
    // Followed by the file's path and the reason it could not be written.
    static constexpr const char* SaveMessage = "Impossible to save the file";

    // Shows a failure: the localised title and message (default: a warning box with "OK").
    using Alert = std::function<void(const QString& title, const QString& message)>;

    // Both outlive the exporter.
    DrawingExporter(plDatabase& database, const plDocumentProperty& settings, Alert alert = {});

    // The entry point of the export sheet: `type` is a type identifier (PDF, EPS, or an image
    // type of pf::ImageTypeTable). With `exportSelection` and a selection only the selected
    // elements are written, over their bounds with stroke, shadow and arrow extents; without a
    // selection the whole page. A failure is shown through the alert, nothing is thrown.
    //
    // A resolution that is not finite and positive, or one that would make a bitmap of more
    // pixels than an image holds, is refused before anything is allocated.
    void exportImage(const QString& path, const QString& type, const ExportOptions& options,
                     bool exportSelection);

    // Vector exports: one page of the page size, or of the selection's bounds with extras.
    // Throw ExportError when the data cannot be made or written.
    void exportPdf(const QString& path, bool exportSelection);
    void exportEps(const QString& path, bool exportSelection);
    // The whole page as a one-page PDF in memory, as exportPdf writes it (a document's preview).
    // Throws ExportError.
    QByteArray pagePdfData();
    // The same page recorded, its PDF to be written later on any thread (pf::RecordedPdf says
    // how). Throws ExportError.
    pf::RecordedPdf pagePdfRecording();

    // The five-channel TIFF: the premultiplied sRGB image converted into the profile's CMYK
    // space with unassociated alpha (ExtraSamples 2), the profile embedded, `options`'
    // resolution and TIFF compression. Throws ExportError.
    static void saveCMYKAImage(const pf::Image& image, const KVColorProfile& profile,
                               const QString& path, const ExportOptions& options);

    // The bitmap's pixel grid: `origin` is its top-left pixel counted from the page's top-left
    // at `resolution`, `size` its pixels. The page: w x r / 72 by h x r / 72 rounded (truncated
    // at exactly 72); the selection: its bounds with extras scaled (rounded at 72), widened to
    // whole pixels. None when the size is empty, not finite or over an image's pixel count.
    struct PixelArea {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static std::optional<PixelArea> pixelArea(pf::Size pageSize, double resolution,
                                              const std::optional<pf::Rect>& selection);

private:
    void exportBitmap(const QString& path, const QString& type, const ExportOptions& options,
                      bool selection);
    pf::Image renderBitmap(const PixelArea& area, double resolution, bool opaqueWhite,
                           bool selection);
    // Draws the rows [first, last) of a bitmap into the band's context from the plan alone.
    using BandRenderer = std::function<void(pf::GraphicsContext& context,
                                            const DrawingPlan& plan, int first, int last)>;
    // Runs `draw` on bands of the bitmap's rows at once, with the database's output plan;
    // false, with nothing drawn, when the bitmap is small or an element cannot be drawn so.
    bool renderInBands(pf::BitmapSurface& surface, const BandRenderer& draw);
    void writeBitmap(const QString& path, const QString& type, const pf::Image& image,
                     const KVColorProfile* profile, const ExportOptions& options);
    // Writes a vector export's data; throws the save message with the reason.
    void writeData(const QString& path, const pf::Result<QByteArray>& data);
    // The area a vector export covers.
    pf::Rect exportArea(bool selection) const;
    bool hasSelection() const;
    void report(const QString& message) const;

    plDatabase& _database;
    const plDocumentProperty& _settings;
    Alert _alert;
};

} // namespace pw
