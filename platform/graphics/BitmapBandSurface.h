// A surface over the pixels of a bitmap surface that draws only into a run of its rows, so that
// separate threads can draw separate rows of one bitmap at the same time.
#pragma once

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/Surface.h"

namespace pf {

// Draws into `bitmap`'s pixels, shared without copying, in rows [firstRow, firstRow + rowCount)
// alone: its surface holds only those rows, placed where they lie in the bitmap. The device space,
// the base transform and the resolution are the bitmap's own, so a drawing lands on exactly the
// pixels it would give drawn into the bitmap clipped to these rows, with the same values but for
// gradients: sampled at the same device positions, in fixed point from the band's first row,
// they may round one level apart. No pixel outside the rows is read or written.
//
// The bitmap must outlive the band and must not be drawn into while bands of it exist. Make the
// bands on the bitmap's thread; then a band and its context belong to one thread at a time, and
// bands over disjoint rows may be drawn by different threads at once. After the bands are done,
// call bitmap.markDirty() once. Rows outside the bitmap, or an invalid bitmap, give an invalid
// surface.
class BitmapBandSurface : public Surface {
public:
    BitmapBandSurface(BitmapSurface& bitmap, int firstRow, int rowCount);

    int firstRow() const { return _firstRow; }
    int rowCount() const { return _rowCount; }

private:
    int _firstRow = 0;
    int _rowCount = 0;
};

} // namespace pf
