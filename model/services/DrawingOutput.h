// The drawing alone, for output that is not the screen: printing, PDF and EPS data of an area.
#pragma once

#include "platform/graphics/PdfRecording.h"
#include "platform/graphics/Rect.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class plDatabase;

namespace pf {
class GraphicsContext;
}

namespace pw {

// Draws the database's drawing over `area` (document coordinates) through its printing path:
// no desk, page frame, grid, margins or guides, and the selection and editors only when the
// database is neither dragging nor exporting. `context` already maps document space (y down,
// 72 units per inch) onto its device.
void drawDrawingForOutput(plDatabase& database, pf::GraphicsContext& context, pf::Rect area);

// One PDF page of the area's size showing the drawing over `area`, its top-left corner at the
// page's top-left; elements are told they render into PDF while it is made (the flag is
// cleared again, also when drawing throws). A large drawing is written in parts of a bounded
// number of elements, stacked on the page as one drawing, so that the memory the PDF writer
// holds grows with the file rather than with everything drawn. The reason there is none for an
// area that is empty or not finite, or a failure of the PDF writer.
pf::Result<QByteArray> pdfDataOfDrawing(plDatabase& database, pf::Rect area);
// The same page written into `device` as the PDF is made, never held whole in memory (a file's
// export). On a failure, which is also a failure to write into `device`, the device may hold
// part of it.
pf::Result<void> writePdfOfDrawing(QIODevice& device, plDatabase& database, pf::Rect area);

// The same page recorded, to be written as PDF later, on another thread if need be (see
// pf::RecordedPdf); it renders as pdfDataOfDrawing's page does.
pf::Result<pf::RecordedPdf> recordedPdfOfDrawing(plDatabase& database, pf::Rect area);

// The same as Encapsulated PostScript, its bounding box the area's size.
pf::Result<QByteArray> epsDataOfDrawing(plDatabase& database, pf::Rect area);

} // namespace pw
