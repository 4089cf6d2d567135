// A PDF's pages drawn over each other on one page: a page drawn in parts, one part per page.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>

#include <vector>

class QIODevice;

namespace pf {

class PdfPictureStandIns;

// One page showing every page of `pdf` in order, each later page drawn over the earlier ones as
// if all had been drawn on one page: a later page's blend modes and transparency meet what the
// earlier ones left (each page becomes a form that is no transparency group of its own). The
// result has the first page's media box and page group. A one-page document comes back as it
// is. The reason there is none when the bytes are no PDF with pages. Costs about the
// size of the document once more in memory; streams are copied without being decoded.
Result<QByteArray> stackedPages(const QByteArray& pdf);
// The same for a document written with picture stand-ins (PdfSurface::writePicturesAfterwards):
// each is filled with its picture first, so that a one-page document is written again too. The
// pictures are let go of as they are filled: the same stand-ins stacked again fail.
Result<QByteArray> stackedPages(const QByteArray& pdf, PdfPictureStandIns* pictures);
// The same document written into `device` as it is made, never held whole in memory: the
// stacking of a page of many pictures is spared a copy of its output. Throws nothing but
// std::bad_alloc: a failure to read `pdf` or to write into `device` (its own reason) comes back
// as the message, and the device then holds part of the document.
Result<void> writeStackedPages(QIODevice& device, const QByteArray& pdf,
                               PdfPictureStandIns* pictures);

// The same for the pages of several PDFs in order, each page painting a recording of a part of
// the drawing as one form: the forms the pages paint lose their transparency group first, so
// that the recorded marks composite with the page and the parts beneath as the drawing's own
// did. A single page is written again without its group too.
Result<QByteArray> stackedRecordedPages(const std::vector<QByteArray>& pdfs);

} // namespace pf
