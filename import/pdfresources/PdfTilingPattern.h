// PdfTilingPattern: a tiling pattern's cell geometry, read and checked.
#pragma once

#include "platform/graphics/AffineTransform.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <optional>
#include <variant>

namespace pw {

// A cell is the pattern's content clipped to "BBox"; copies sit at (i × XStep, j × YStep) in
// pattern space, which "Matrix" maps into the default space of the content that fills with
// the pattern (its page, or the form it is drawn in).
struct PdfTilingPattern {
    // Most cells one fill paints.
    static constexpr double MaxCells = 10000;

    // Why a pattern is painted as a plain fill.
    enum class Refusal {
        UnsupportedType,       // not a stream of "PatternType" 1, or steps, box or matrix unusable
        UnsupportedTilingType, // "TilingType" other than 1
    };

    double xStep = 0;
    double yStep = 0;
    std::array<double, 4> bBox{}; // left, bottom, right, top; right > left, top > bottom
    pf::AffineTransform matrix;   // invertible

    // The pattern of a "Pattern" resource: steps finite and positive, a "BBox" of four finite
    // numbers with width and height, a "Matrix" (the identity when absent) of six finite
    // numbers that can be inverted.
    static std::variant<PdfTilingPattern, Refusal> read(QPDFObjectHandle pattern);

    // The cell's box is wider or taller than its step: a drawing program draws such cells one
    // by one rather than repeating one.
    bool cellsOverlap() const { return bBox[2] - bBox[0] > xStep || bBox[3] - bBox[1] > yStep; }

    // The range of cells, first to last in each direction, whose box meets `area` (left,
    // bottom, right, top in pattern space); empty when last < first.
    struct CellRange {
        double firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
        double count() const;
    };
    CellRange cellsMeeting(const std::array<double, 4>& area) const;
};

} // namespace pw
