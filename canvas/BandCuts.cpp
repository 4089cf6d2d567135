// Balanced band cuts: the smallest cost per band that a greedy sweep can keep to, found by
// bisection; a band's cost is its rows', its elements' and the pixels of their boxes within it.
#include "canvas/BandCuts.h"

#include <algorithm>

namespace pw {

namespace {

// Running totals over the rows, relative to the top row, for the cost of any run [a, b).
class RowTotals {
public:
    RowTotals(int top, int rows, std::span<const RowSpan> elements, const BandCosts& costs)
        : _costs(costs), _startedBefore(size_t(rows) + 1, 0), _endedBy(size_t(rows) + 1, 0),
          _pixelsBefore(size_t(rows) + 1, 0.0) {
        std::vector<double> widthChange(size_t(rows) + 1, 0.0);
        for (const RowSpan& span : elements) {
            const int first = std::clamp(span.first - top, 0, rows);
            const int end = std::clamp(span.end - top, 0, rows);
            if (end <= first)
                continue; // outside the rows
            ++_startedBefore[size_t(first) + 1];
            ++_endedBy[size_t(end)];
            widthChange[size_t(first)] += span.width;
            widthChange[size_t(end)] -= span.width;
        }
        double width = 0.0; // of the boxes over the row
        for (size_t row = 1; row <= size_t(rows); ++row) {
            _startedBefore[row] += _startedBefore[row - 1];
            _endedBy[row] += _endedBy[row - 1];
            width += widthChange[row - 1];
            _pixelsBefore[row] = _pixelsBefore[row - 1] + width;
        }
    }

    bool empty() const { return _startedBefore.back() == 0; }
    double cost(int a, int b) const {
        const int met = _startedBefore[size_t(b)] - _endedBy[size_t(a)];
        return met + _costs.perPixel * (_pixelsBefore[size_t(b)] - _pixelsBefore[size_t(a)]) +
               _costs.perRow * (b - a);
    }

private:
    BandCosts _costs;
    std::vector<int> _startedBefore; // elements whose first row is above the row
    std::vector<int> _endedBy;       // elements whose last row is above the row
    std::vector<double> _pixelsBefore;
};

// The ends of the runs a sweep from the top makes, each as long as it can be within `limit`
// (at least one row); stops early, answering more than `bands` ends, once it needs more.
std::vector<int> sweep(const RowTotals& totals, int rows, int bands, double limit) {
    std::vector<int> ends;
    int a = 0;
    while (a < rows && int(ends.size()) <= bands) {
        int b = a + 1;
        while (b < rows && totals.cost(a, b + 1) <= limit)
            ++b;
        ends.push_back(b);
        a = b;
    }
    return ends;
}

std::vector<int> evenEdges(int top, int bottom, int bands) {
    std::vector<int> edges;
    for (int band = 0; band <= bands; ++band)
        edges.push_back(top + (bottom - top) * band / bands);
    return edges;
}

} // namespace

std::vector<int> balancedBandEdges(int top, int bottom, int bands,
                                   std::span<const RowSpan> elements, const BandCosts& costs) {
    const int rows = bottom - top;
    bands = std::clamp(bands, 1, std::max(1, rows));
    if (rows <= 1 || bands == 1)
        return evenEdges(top, bottom, bands);
    const RowTotals totals(top, rows, elements, costs);
    if (totals.empty())
        return evenEdges(top, bottom, bands);
    // Between the costliest row and the whole area: the smallest limit the sweep keeps to
    // within `bands` runs, to a twentieth of an element.
    double low = 0.0;
    for (int row = 0; row < rows; ++row)
        low = std::max(low, totals.cost(row, row + 1));
    double high = totals.cost(0, rows);
    while (high - low > 0.05) {
        const double middle = (low + high) / 2.0;
        if (int(sweep(totals, rows, bands, middle).size()) <= bands)
            high = middle;
        else
            low = middle;
    }
    std::vector<int> edges{top};
    for (const int end : sweep(totals, rows, bands, high))
        edges.push_back(top + end);
    return edges;
}

} // namespace pw
