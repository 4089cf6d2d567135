// A PDF's pages drawn over each other on one page: a page drawn in parts, one part per page.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>

namespace pf {

// One page showing every page of `pdf` in order, each later page drawn over the earlier ones as
// if all had been drawn on one page: a later page's blend modes and transparency meet what the
// earlier ones left (each page becomes a form that is no transparency group of its own). The
// result has the first page's media box and page group. A one-page document comes back as it
// is. The reason there is none when the bytes are no PDF with pages. Costs about the
// size of the document once more in memory; streams are copied without being decoded.
Result<QByteArray> stackedPages(const QByteArray& pdf);

} // namespace pf
