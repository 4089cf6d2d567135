// Where to cut an area's device rows into bands that take about as long to draw.
#pragma once

#include <span>
#include <vector>

namespace pw {

// The device rows an element of the drawing meets, [first, end), and its width in pixels.
struct RowSpan {
    int first = 0;
    int end = 0;
    double width = 0.0;
};

// What drawing costs, in units of one element's own work (building and stroking its path).
struct BandCosts {
    double perPixel = 0.0; // of an element's box within the band: what cairo fills
    double perRow = 0.0;   // the background every row gets
};

// Cuts rows [top, bottom) into at most `bands` runs of at least one row, as even in cost as can
// be: a run costs 1 for each element it meets (an element crossing a cut is drawn by both runs),
// `costs.perPixel` for each pixel of their boxes within it and `costs.perRow` for each of its
// rows. Answers the edges, top first and bottom last. Without elements the rows are split evenly.
std::vector<int> balancedBandEdges(int top, int bottom, int bands,
                                   std::span<const RowSpan> elements, const BandCosts& costs);

} // namespace pw
