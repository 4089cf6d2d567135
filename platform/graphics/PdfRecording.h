// A PDF's pages recorded on the thread that draws them and written out as PDF later, on another
// thread: drawing the pages is cheap, writing them (cairo's PDF writer and its compression) is
// most of the work.
#pragma once

#include "platform/graphics/Surface.h"
#include "platform/services/Result.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace pf {

// Pages recorded for a PDF and no longer drawn into: cairo's recordings, with the pixel surfaces
// they show held alive. Their pictures are cairo's snapshots of the surfaces drawn, which cairo
// copies only when a surface is drawn into or goes away, and their text uses the drawing's own
// fonts. So the PDF is written while the thread that recorded it changes none of the drawing's
// pictures or fonts (it waits for the PDF), and the recording is let go on that thread.
class RecordedPdf {
public:
    RecordedPdf(Size pageSize, std::vector<CairoSurfaceHandle> pages,
                std::vector<CairoSurfaceHandle> pixels);

    // One page of the page size showing every recorded page drawn over the ones before, as if
    // they had been drawn on one page (see stackedRecordedPages); the recorded pages are written
    // on several threads at once (parallelFor). The reason there is none when cairo or the
    // stacking fails.
    Result<QByteArray> pdfData() const;

private:
    Size _pageSize;
    std::vector<CairoSurfaceHandle> _pages;
    std::vector<CairoSurfaceHandle> _pixels;
};

// Records pages as a PdfSurface draws them.
class PdfRecorder : public Surface {
public:
    // Pages of `pageSize` points (positive, finite).
    explicit PdfRecorder(Size pageSize);

    // Ends the current page and starts another; the context draws on with its transform.
    void showPage();
    // Ends the recording: the pages recorded, or none with errorMessage(). Later drawing does
    // nothing.
    std::optional<RecordedPdf> finish();

private:
    Size _pageSize;
    std::vector<CairoSurfaceHandle> _pages; // before the current one, which _surface holds
    bool _finished = false;
};

} // namespace pf
