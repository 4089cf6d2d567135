// A PDF's pages drawn over each other on one page: a page drawn in parts, one part per page.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace pf {

// One page showing every page of `pdf` in order, each later page drawn over the earlier ones as
// if all had been drawn on one page: a later page's blend modes and transparency meet what the
// earlier ones left (each page becomes a form that is no transparency group of its own). The
// result has the first page's media box and page group. A one-page document comes back as it
// is. None, with the reason in *error, when the bytes are no PDF with pages. Costs about the
// size of the document once more in memory; streams are copied without being decoded.
std::optional<QByteArray> stackedPages(const QByteArray& pdf, std::string* error = nullptr);

// The same for the pages of several PDFs in order, each page painting a recording of a part of
// the drawing as one form: the forms the pages paint lose their transparency group first, so
// that the recorded marks composite with the page and the parts beneath as the drawing's own
// did. A single page is written again without its group too.
std::optional<QByteArray> stackedRecordedPages(const std::vector<QByteArray>& pdfs,
                                               std::string* error = nullptr);

} // namespace pf
