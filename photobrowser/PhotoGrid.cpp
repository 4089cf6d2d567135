// The grid's geometry.
#include "photobrowser/PhotoGrid.h"

#include <algorithm>

namespace pw {

// _gap is computed from _columns, so _columns must be initialised first. A width of 500 gives 4
// columns and 40 points left over, shared as 5 gaps of 8; a width of 100 gives one column and a
// negative remainder, raised to 0.
PhotoGrid::PhotoGrid(int width)
    : _columns(std::max(1, width / kCellSize)),
      _gap(std::max(0, (width - kCellSize * _columns) / (_columns + 1))) {}

QRect PhotoGrid::cellRect(int index) const {
    const int column = index % _columns;
    const int row = index / _columns;
    return {(kCellSize + _gap) * column + _gap, kCellSize * row, kCellSize, kCellSize};
}

int PhotoGrid::height(int count) const {
    // Adding _columns - 1 rounds up: with 4 columns, 5 photos give (5 + 3) / 4 = 2 rows and 0
    // photos give none.
    const int rows = (std::max(0, count) + _columns - 1) / _columns;
    return kCellSize * rows;
}

std::optional<int> PhotoGrid::indexAt(QPoint point, int count) const {
    // Ruled out before dividing, because integer division truncates towards zero and would put a
    // small negative offset in column or row 0.
    if (point.x() < _gap || point.y() < 0)
        return std::nullopt;
    const int column = (point.x() - _gap) / (kCellSize + _gap);
    const int row = point.y() / kCellSize;
    const int index = row * _columns + column;
    // A column past the last would name a photo of the next row; the rectangle test rejects the
    // gap to the right of a cell.
    if (column >= _columns || index >= count || !cellRect(index).contains(point))
        return std::nullopt;
    return index;
}

std::pair<int, int> PhotoGrid::indexesMeeting(const QRect& rect, int count) const {
    if (rect.isEmpty() || count <= 0)
        return {0, 0};
    const int firstRow = std::max(0, rect.top() / kCellSize);
    // QRect::bottom() is the last line inside the rectangle, so one from 0 with height 115 ends at
    // 114 and stays in row 0.
    const int lastRow = std::max(0, rect.bottom() / kCellSize);
    const int first = std::min(count, firstRow * _columns);
    const int end = std::min(count, (lastRow + 1) * _columns);
    return {first, std::max(first, end)};
}

} // namespace pw
