// BoundedPdfPictureFlattener: PDF pictures drawn again by the import child program.
#pragma once

#include "model/images/PdfPictureFlattener.h"
#include "platform/services/ProcessRunner.h"

#include <deque>
#include <utility>

namespace pw {

// Runs plotwright-import once per picture under the import's memory limit, a shorter time
// limit (a picture is loaded while a drawing opens) and an output bound. The copies of the
// pictures last made are kept, so that a picture pasted, duplicated or brought back by undo
// (read again from an archive) costs no run. Main thread only.
class BoundedPdfPictureFlattener : public PdfPictureFlattener {
public:
    static pf::ProcessLimits defaultProcessLimits();
    explicit BoundedPdfPictureFlattener(pf::ProcessLimits limits = defaultProcessLimits())
        : _limits(limits) {}
    FlattenedPdfPicture flattened(const QByteArray& pdf) const override;

    // How many copies are kept, the most recently made first, and their largest total size.
    static constexpr size_t KeptCopies = 16;
    static constexpr qsizetype KeptBytes = qsizetype{128} << 20;

private:
    pf::ProcessLimits _limits;
    // Pictures' bytes (shared with the pictures) and their copies; only drawn pages are kept, so
    // a page stopped at a limit or cancelled is tried again.
    mutable std::deque<std::pair<QByteArray, FlattenedPdfPicture>> _kept;
};

} // namespace pw
