// The box and grouping of a form XObject, and its records cut at that box.
#pragma once

#include "import/pdf/PdfOperationRecord.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

namespace pw {

// The form's "BBox" as a path in the space the form's store draws in (mapped by the form's
// "Matrix"); nothing when it is missing or not four finite numbers.
std::optional<pf::PlatformPath> formBoxPath(QPDFObjectHandle form,
                                            const pf::AffineTransform& formMatrix);

// True when the form is a transparency group ("Group" with "S" "Transparency"), which is drawn
// apart and then laid down as a whole.
bool isTransparencyGroup(QPDFObjectHandle form);

// The record with the box as its first (outermost) clip when what it paints can reach past
// the box; as it is when it stays inside, so that forms drawn within their box add no mask.
// Text is kept as it is: its extent is not known here.
PdfOperationRecord clippedToFormBox(PdfOperationRecord record, const pf::PlatformPath& box);

} // namespace pw
