// ViewLibraryDrawing: what the import draws with the PDF view library (poppler) and librsvg.
#pragma once

#include "import/pdf/PdfFileFacts.h"
#include "platform/graphics/Size.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace pw {

// The view library and what it needs weigh as much as the rest of the import program, yet only
// page images, damaged files and pictures use it: the import program loads it from a module of
// its own (plotwright-import-drawing.so, beside it) when first asked, while every other program
// links it. Main thread only, as the view library is.
struct ViewLibraryDrawing {
    // The page count and sizes of a file qpdf cannot open, as the view library reads them;
    // protected facts when it cannot open the data either.
    PdfFileFacts (*redrawableFacts)(const QByteArray& data);
    // One-page PDF data of page `index` drawn again by the view library; nothing when it
    // cannot open the data, has no such page, or `mayDraw` (asked with the page's size, once
    // the page is known) says no.
    std::optional<QByteArray> (*redrawnPage)(const QByteArray& data, int index,
                                             const std::function<bool(pf::Size)>& mayDraw);
    // Page `index` drawn on white, its longer side `pixels` long; a null image when the page
    // cannot be drawn.
    QImage (*pageImage)(const QByteArray& data, int index, int pixels);
};

// The functions; in the import program, loaded on first use (a module that cannot be loaded
// gives functions that draw nothing, and a message on the standard error).
const ViewLibraryDrawing& viewLibraryDrawing();
// Starts loading the module in the background, for a drawing that is soon to come; nothing
// where the functions are linked.
void prepareViewLibraryDrawing();

// The functions themselves, as the module hands them out.
const ViewLibraryDrawing& linkedViewLibraryDrawing();

// The SVG data drawn by librsvg on a `size` square PDF page (KVSvgToPdf). librsvg and what it
// needs are nearly as heavy again, and only SVG files use them: the import program loads them
// from a module of their own (plotwright-import-svg.so, beside it) when first asked; nothing
// when it cannot.
std::optional<QByteArray> svgPdfDrawing(const QByteArray& svg, const QString& baseFile, int size);
// The drawing as that module hands it out.
using SvgPdfDrawing = std::optional<QByteArray> (*)(const QByteArray& svg, const QString& baseFile,
                                                    int size);

} // namespace pw
