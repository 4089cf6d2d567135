// Transparency groups laid down at partial opacity: drawn whole as one picture when their
// paintings overlap.
#include "import/pdfresources/PdfGroupPicture.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfFormBox.h"
#include "import/pdfresources/PdfSoftMask.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pw {

namespace {

using Box = std::array<double, 4>; // x0, y0, x1, y1

// Touching edges do not count as an overlap: boxes reaching from x 0 to 1 and from 1 to 2 give 1 <
// 1, so nothing is returned. A box without width or height gives nothing either.
std::optional<Box> intersection(const Box& a, const Box& b) {
    const Box both{std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]),
                   std::min(a[3], b[3])};
    if (!(both[0] < both[2] && both[1] < both[3]))
        return std::nullopt;
    return both;
}

// What a record paints can reach no farther than this, in the form's space: its path (a
// stroke grown by its width), or its picture's square, within its clips.
std::optional<Box> extentOf(const KVPDFGraphicState& state, PdfOperationKind kind) {
    const pf::AffineTransform& matrix = state.currentMatrix();
    std::optional<Box> extent = kind == PdfOperationKind::image
                                    ? pf::PlatformPath::rect(pf::Rect(0, 0, 1, 1))
                                          .transformed(matrix)
                                          .boundsD()
                                    : state.bp().transformed(matrix).boundsD();
    if (!extent)
        return std::nullopt;
    // The floor of 1 gives even a hairline some breadth: the box of a level line has no height,
    // and intersection() would drop it. The root of the determinant is the matrix's mean scale, so
    // a width of 4 under a scale of 2 by 8 grows each side by 4 * 4 = 16.
    if (kind == PdfOperationKind::stroke) {
        // A miter may reach past half the width: the whole width covers the usual joins.
        const double grow = std::max(state.lineWidth(), 1.0f) *
                            std::sqrt(std::abs(matrix.determinant()));
        *extent = {(*extent)[0] - grow, (*extent)[1] - grow, (*extent)[2] + grow,
                   (*extent)[3] + grow};
    }
    // Clips are taken as they stand, without the matrix, so they must already lie in the form's
    // space. A record whose clips leave nothing counts as painting nothing.
    for (const auto& clip : state.clippingPaths()) {
        const std::optional<Box> clipBox = clip->boundsD();
        if (!clipBox || !(extent = intersection(*extent, *clipBox)))
            return std::nullopt;
    }
    return extent;
}

// Whether two of the extents overlap: a sweep along x over them sorted by their left edges.
bool anyOverlap(std::vector<Box> extents) {
    // The order by left edge lets the inner loop stop early: for x ranges 0..4, 3..5 and 6..8 the
    // first is compared with the second and stops at 6, as no later one can start before 4.
    std::sort(extents.begin(), extents.end(),
              [](const Box& a, const Box& b) { return a[0] < b[0]; });
    for (size_t i = 0; i < extents.size(); ++i)
        for (size_t j = i + 1; j < extents.size() && extents[j][0] < extents[i][2]; ++j)
            if (intersection(extents[i], extents[j]))
                return true;
    return false;
}

void reportPicture(KVPDFDatabase& store) {
    store.addError(pf::localizedString(
        "A see-through group whose parts overlap was imported as one picture, so that it looks "
        "as it does in the file."));
}

} // namespace

bool appendedAsOnePicture(const KVPDFDatabase& form, const std::optional<pf::PlatformPath>& box,
                          KVPDFDatabase& store) {
    const KVPDFGraphicState& live = store.graphicState();
    const double scale = std::sqrt(std::abs(live.currentMatrix().determinant()));
    // Written as a negated "less than" so that an alpha that is not a number is refused too. A
    // matrix that flattens the group has scale 0 and leaves no pixel density to draw at.
    if (!(live.imageTransparency() < 1.0f) || !(scale > 0.0) || !std::isfinite(scale))
        return false;
    std::vector<PdfOperationRecord> paintings;
    std::vector<Box> extents;
    // The two lists are filled together. Overlap is judged by bounding boxes, so two slanted
    // strokes whose boxes cross count even where their ink does not meet.
    for (const PdfOperationRecord& record : form.operations())
        if (paints(record.operation))
            if (const std::optional<Box> extent = extentOf(record.graphicState, record.operation)) {
                paintings.push_back(record);
                extents.push_back(*extent);
            }
    if (!anyOverlap(extents))
        return false;
    // An overlap takes at least two extents, so there is a first one to start the union from.
    Box picture = extents.front();
    for (const Box& extent : extents)
        picture = {std::min(picture[0], extent[0]), std::min(picture[1], extent[1]),
                   std::max(picture[2], extent[2]), std::max(picture[3], extent[3])};
    if (box) {
        const std::optional<Box> boxExtent = box->boundsD();
        const std::optional<Box> inside = boxExtent ? intersection(picture, *boxExtent) : picture;
        if (!inside)
            return false;
        picture = *inside;
    }
    const double width = picture[2] - picture[0];
    const double height = picture[3] - picture[1];
    // The second bound is the density at which the area holds MaxPixels pixels, so four times the
    // area halves it. The first follows the live scale, as a form enlarged threefold needs three
    // times the pixels for each of its units.
    const double pixelsPerUnit =
        std::min(PdfSoftMask::FinestPixelsPerUnit * scale,
                 std::sqrt(PdfSoftMask::MaxPixels / (width * height)));
    if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit))
        return false;
    const int wide = std::max(1, int(std::ceil(width * pixelsPerUnit)));
    const int high = std::max(1, int(std::ceil(height * pixelsPerUnit)));

    pf::BitmapSurface surface(wide, high, 72.0 * pixelsPerUnit);
    pf::GraphicsContext& gc = surface.context();
    gc.concatCTM(pf::AffineTransform::translation(-picture[0], -picture[1]));
    if (box)
        gc.addClip(*box);
    paintRecords(gc, paintings, pf::AffineTransform());

    // The picture is the group's one painting, laid down with the live alphas, clips and mask.
    KVPDFGraphicState state;
    // The deep copy keeps the pixels independent of the surface, which ends with this function.
    state.setImage(pf::Image(surface.image().qImage().copy(), 72.0 * pixelsPerUnit));
    // The unit square is stretched over the whole pixels, not over the exact width: 10.2 units at
    // one pixel a unit become 11 pixels and are laid 11 units wide, so that the content is not
    // squeezed.
    state.setCurrentMatrix(pf::AffineTransform(wide / pixelsPerUnit, 0, 0, high / pixelsPerUnit,
                                               picture[0], picture[1]));
    store.appendOperationFromXForm(PdfOperationRecord{PdfOperationKind::image, state}, true);
    // Text goes in after the picture and so lies above it, in its own order.
    for (const PdfOperationRecord& record : form.operations())
        if (record.operation == PdfOperationKind::text)
            store.appendOperationFromXForm(box ? clippedToFormBox(record, *box) : record, true);
    reportPicture(store);
    return true;
}

} // namespace pw
