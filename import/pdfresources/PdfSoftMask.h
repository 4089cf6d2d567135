// Soft masks of a graphics-state parameter set, and what is painted under them.
#pragma once

#include "import/pdf/PdfGradient.h"
#include "import/pdf/PdfOperationRecord.h"
#include "platform/graphics/Image.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KVPDFDatabase;

namespace pf {
class GraphicsContext;
}

namespace pw {

class PdfScanner;

// A soft mask drawn out: the coverage (0 hidden .. 255 shown) of each pixel over a box of the
// store's page space, from its bottom-left corner, `pixelsPerUnit` pixels to a unit.
struct PdfSoftMask {
    // Most pixels a mask is drawn with; larger boxes are drawn coarser.
    static constexpr double MaxPixels = 4'000'000.0;
    // Pixels to a unit for a box small enough.
    static constexpr double FinestPixelsPerUnit = 2.0;

    // Format_Grayscale8, the first row at the box's top; drawn when first asked for, since a
    // mask that fades a gradient along its own lines is never drawn out. Null when the pixels
    // cannot be had.
    const QImage& coverage() const;

    int pixelsWide = 1, pixelsHigh = 1; // of the coverage
    pf::Rect box;             // in the store's page space, y up
    pf::Rect groupBox;        // the group's own box, which `box` widens to whole pixels
    double pixelsPerUnit = 1; // coverage pixels to a unit of `box`
    // A luminosity mask whose group lays one grey gradient over the whole box (as the fading
    // stops of a gradient are written): that gradient, in the store's page space.
    std::optional<PdfGradient> fade;

    // What the coverage is drawn from: the group's records in the space they were drawn in
    // (`live` maps it to the store's page space), on its backdrop when it is a luminosity mask.
    std::vector<PdfOperationRecord> group;
    pf::AffineTransform live;
    bool luminosity = false;
    pf::Color backdrop;

private:
    mutable std::optional<QImage> _coverage;
};

// After `gs` with the named parameter set: a set whose "SMask" is a mask dictionary ("S"
// "Alpha" or "Luminosity" over the group "G", backdrop "BC") puts that mask, drawn in the CTM
// of this moment, into the live state; "SMask" "None" takes it away. A mask whose group cannot
// be read is reported and leaves the drawing unmasked.
void applySoftMaskOf(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store);

// Paint records drawn under a soft mask become image records of what they paint, its coverage
// multiplied by the mask's, over the mask's box; their clips and blend mode stay. A gradient
// fill under a mask that fades along the same lines keeps its outline, the fade going into its
// colours' alphas, cut to the group's box where it reaches past it. Records that paint nothing this way (clips, saves, text) are given back as
// they are.
PdfOperationRecord maskedRecord(const PdfOperationRecord& record, const PdfSoftMask& mask);

// Draws the records (fills, strokes and images with their clips; text is left out) into `gc`,
// their page space mapped by `outer` first.
void paintRecords(pf::GraphicsContext& gc, const std::vector<PdfOperationRecord>& records,
                  const pf::AffineTransform& outer);

} // namespace pw
