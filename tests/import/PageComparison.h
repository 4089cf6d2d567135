// Comparing an imported page with its source: both rasterised by the PDF view library.
#pragma once

#include "model/elements/plDatabaseGroup.h"
#include "platform/graphics/Size.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace pwtest {

struct PageDifference {
    // Pixels whose colour differs by more than 10 % in some channel, over all pixels.
    double differingFraction = 1.0;
    std::string report;
};

// Puts the elements on a page of `pageSize` and exports it as PDF as a document does.
QByteArray exportedPage(const plDatabaseGroup::Members& elements, pf::Size pageSize);

// Rasterises page 1 of `exportedPdf` and of `sourcePdf` at 72 dpi on white. Writes
// "<name>-source.png", "<name>-import.png" and "<name>-difference.png" into the test output.
PageDifference compareExportedPage(const QByteArray& sourcePdf, const QByteArray& exportedPdf,
                                   const std::string& name);

// As compareExportedPage, each page rasterised by poppler's pdftocairo at `dpi` (as a viewer
// draws it: lines thinner than a pixel a pixel wide, images enlarged 4 times or more without
// smoothing unless they ask for it).
PageDifference compareWithPdftocairo(const QByteArray& sourcePdf, const QByteArray& exportedPdf,
                                     const std::string& name, int dpi = 72);

// The elements exported (exportedPage) and compared with the source (compareExportedPage).
PageDifference comparePage(const QByteArray& sourcePdf, const plDatabaseGroup::Members& elements,
                           pf::Size pageSize, const std::string& name);

// The distinct words pdftotext reads on the pages, in order of their text.
std::vector<std::string> wordsOf(const QByteArray& pdf);

} // namespace pwtest
