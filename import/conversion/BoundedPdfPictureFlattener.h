// BoundedPdfPictureFlattener: PDF pictures drawn again by the import child program.
#pragma once

#include "model/images/PdfPictureFlattener.h"
#include "platform/services/ProcessRunner.h"

#include <deque>
#include <utility>

namespace pw {

// Runs plotwright-import once per picture under the import's memory limit, a shorter time
// limit (a picture is loaded while a drawing opens), a work bound and an output bound. The
// results of the pictures last flattened are kept, copies and refusals alike, so that a picture
// pasted, duplicated, brought back by undo or opened again (read again from an archive) costs no
// run, and one that could not be drawn does not cost its bounds again. Main thread only.
class BoundedPdfPictureFlattener : public PdfPictureFlattener {
public:
    static pf::ProcessLimits defaultProcessLimits();
    explicit BoundedPdfPictureFlattener(pf::ProcessLimits limits = defaultProcessLimits())
        : _limits(limits) {}
    FlattenedPdfPicture flattened(const QByteArray& pdf) const override;

    // Processor seconds a picture's scan and drawing may spend together: the last guard behind
    // the scan's counted budgets.
    static constexpr int DrawingCpuSeconds = 5;
    // How many results are kept, the most recently made first, and their copies' largest total
    // size.
    static constexpr size_t KeptResults = 16;
    static constexpr qsizetype KeptBytes = qsizetype{128} << 20;

private:
    pf::ProcessLimits _limits;
    // Pictures' bytes (shared with the pictures) and their results; a cancelled run and one
    // cut short by its operation's shared work are not kept, so that page is tried again.
    mutable std::deque<std::pair<QByteArray, FlattenedPdfPicture>> _kept;
};

} // namespace pw
