// PdfElementConversion: the recorded operations of a scanned PDF page turned into drawing
// elements.
#pragma once

#include "import/pdf/PdfOperationRecord.h"
#include "model/elements/plDatabaseGroup.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Size.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class plAttribute;

namespace pw {

// Page space is PDF's: y-up from the media box's corner. Document space is y-down from the
// page's top-left corner. The page flip F, (x, y) -> (x, H - y) with H the page height, is
// applied once, after the CTM, so a fill at y = 700 on a 792-point page lands near y = 92.
//
// Fills and strokes become path shapes, images image frames, text runs shapes holding fill text;
// an element under clipping paths is nested in one mask group per path, the first path
// outermost. Clipping and save/restore records make no element. A record whose element cannot
// be made (an empty path, a missing image) is skipped.
class PdfElementConversion {
public:
    // `baseStyle` is the style every element starts from (copied, never changed).
    PdfElementConversion(pf::Size pageSize, std::shared_ptr<const plAttribute> baseStyle);

    plDatabaseGroup::Members elements(const std::vector<PdfOperationRecord>& records) const;
    // The same from records handed over one at a time, in order, as often as asked (twice):
    // the caller need not hold them all.
    using RecordVisitor = std::function<void(const PdfOperationRecord&)>;
    using RecordSource = std::function<void(const RecordVisitor&)>;
    plDatabaseGroup::Members elements(const RecordSource& records) const;

    // F for the page height.
    static pf::AffineTransform pageFlip(float pageHeight);
    // The width of a stroke of `width` under `matrix`: width x sqrt|det|, the width a circle's
    // stroke keeps on average under a non-uniform scale; never negative (a mirror does not turn
    // it over), 0 stays 0 (the hairline), and a degenerate matrix gives 0.
    static float strokeWidth(float width, const pf::AffineTransform& matrix);
    // A stroke of width 0 is the thinnest line the device draws; it comes in at this width, as
    // does any stroke too thin for the drawing to draw, so that it shows on screen and in
    // every export (print programs call a line this thin a hairline).
    static constexpr float HairlineWidth = 0.25f;
    // The style's fill becomes the gradient (in document space) over the shape's box, its
    // colours at the fill's alpha.
    static void applyGradient(plAttribute& style, const pw::TwoColourGradient& gradient,
                              pf::Rect box, float alpha);
    // Pixels all the gradient pictures of a page may take together, so that a page of many
    // gradients stays in memory: where their finest pictures would take more, every picture of
    // the page is made coarser by the same share of pixels (each keeping at least
    // `FewestGradientPixels`), so that no gradient looks worse than another.
    static constexpr double PageGradientPixels = 12'000'000.0;
    static constexpr double FewestGradientPixels = 256.0;
    // Pixels the pictures a page draws without smoothing may be enlarged to (sharpPixelImage),
    // each and all together; beyond them a picture comes in as it is, smoothed.
    static constexpr double ImageSharpPixels = 4'000'000.0;
    static constexpr double PageSharpPixels = 16'000'000.0;

private:
    std::shared_ptr<plAttribute> defaultAttribute(const KVPDFGraphicState& state) const;
    std::shared_ptr<plDatabaseElement> element(const PdfOperationRecord& record) const;
    std::shared_ptr<plDatabaseElement> fillElement(const KVPDFGraphicState& state) const;
    std::shared_ptr<plDatabaseElement> strokeElement(const KVPDFGraphicState& state) const;
    std::shared_ptr<plDatabaseElement> imageElement(const KVPDFGraphicState& state) const;
    std::shared_ptr<plDatabaseElement> textElement(const KVPDFGraphicState& state) const;
    // The outlines of the glyphs of a text element stroked as the state strokes.
    std::shared_ptr<plDatabaseElement> glyphStrokeElement(const plDatabaseElement& textBox,
                                                          const KVPDFGraphicState& state) const;
    // The element itself, or nested in one mask group per clipping path of the state.
    std::shared_ptr<plDatabaseElement> clipped(std::shared_ptr<plDatabaseElement> element,
                                               const KVPDFGraphicState& state) const;
    // The user-space path mapped by the CTM and the flip.
    pf::PlatformPath documentPath(const KVPDFGraphicState& state) const;
    // The style's fill becomes a picture of the gradient (in the state's page space) stretched
    // over the box of the state's path, its pixels taken from the page's budget.
    void applyGradientPicture(plAttribute& style, const pw::PdfGradient& gradient,
                              const KVPDFGraphicState& state) const;
    // The bounds (in the state's page space) of the picture a fill record's gradient becomes;
    // nothing where the record paints no gradient picture.
    std::optional<std::array<double, 4>> gradientPictureBounds(const PdfOperationRecord& record) const;
    // The share of their finest pixels the gradient pictures of `records` get: 1 where all fit
    // in PageGradientPixels.
    double gradientPixelShare(const RecordSource& records) const;

    pf::AffineTransform _flip;
    std::shared_ptr<const plAttribute> _baseStyle;
    mutable double _gradientPixelShare = 1.0;
    mutable double _sharpPixelsLeft = PageSharpPixels;
};

} // namespace pw
