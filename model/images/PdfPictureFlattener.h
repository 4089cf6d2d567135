// PdfPictureFlattener: what a PDF picture asks of the layer that can draw untrusted PDF data in a
// bounded child process, which that layer installs at start-up.
#pragma once

#include "platform/graphics/Size.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace pw {

// The first page of a PDF picture drawn again, outside this process and within work, time and
// memory limits, into a plain PDF of one page of the same size. Pictures are drawn from that
// copy, which the program made itself, so a hostile page costs its bounds once, when the
// picture is loaded, and never again on a redraw.
struct FlattenedPdfPicture {
    // The first page's media box size; nothing when the data has no page with a finite positive
    // size (or the child ended before it could tell).
    std::optional<pf::Size> pageSize;
    // The copy; empty when the page could not be drawn within the bounds.
    QByteArray pdf;
    // Why there is no copy, for the user.
    QString problem;
    // The user stopped the run: nothing is known of the data, and no picture is made of it.
    bool cancelled = false;
    // The run was not made, or cut short, because the runs of its operation had spent the
    // work they share: another operation may draw the page.
    bool overBudget = false;
};

class PdfPictureFlattener {
public:
    virtual ~PdfPictureFlattener() = default;
    // Runs one bounded child for the data; blocks the calling thread (or waits behind the
    // thread's process waiter) until it has ended.
    virtual FlattenedPdfPicture flattened(const QByteArray& pdf) const = 0;
};

// The flattener of the process, or nullptr when none is installed: then pictures are drawn from
// their own bytes in this process (programs and tests without the import layer).
PdfPictureFlattener* pdfPictureFlattener();
void setPdfPictureFlattener(std::unique_ptr<PdfPictureFlattener> flattener);

} // namespace pw
