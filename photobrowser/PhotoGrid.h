// Where the grid puts each photo: cells of 115 points in as many columns as the width holds.
#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <utility>

namespace pw {

// Columns = width / 115 (at least one), and the width left over is shared out as equal gaps
// before, between and after the columns (integer division; 0 with a single column narrower than
// a cell). Photo i sits in column i mod columns and row i / columns, its cell at
// x = (115 + gap) * column + gap, y = 115 * row. Points, y down.
class PhotoGrid {
public:
    static constexpr int kCellSize = 115;
    static constexpr int kInset = 15; // from the cell to the thumbnail's rectangle

    explicit PhotoGrid(int width);

    int columns() const { return _columns; }
    int gap() const { return _gap; }

    QRect cellRect(int index) const;
    // The cell inset by kInset on each side: where the thumbnail is centred.
    QRect innerRect(int index) const {
        return cellRect(index).adjusted(kInset, kInset, -kInset, -kInset);
    }
    // The height of `count` photos: a partly filled last row counts as a row.
    int height(int count) const;
    // The photo whose cell holds `point`; nothing in a gap, a margin or below the last photo.
    std::optional<int> indexAt(QPoint point, int count) const;
    // The first and one past the last index whose rows meet `rect`, within `count`.
    std::pair<int, int> indexesMeeting(const QRect& rect, int count) const;

private:
    int _columns;
    int _gap;
};

} // namespace pw
