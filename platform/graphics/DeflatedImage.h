// DeflatedImage: an image's pixels kept deflated, for pictures held far longer than drawn.
#pragma once

#include "platform/graphics/Image.h"

#include <QByteArray>

namespace pf {

// The rows of a premultiplied ARGB32 image, packed and deflated with zlib's framing (qCompress),
// with the image's size and resolution. Immutable once made: share it freely between threads.
class DeflatedImage {
public:
    // Deflates `image` at `level` (1 fastest … 9 smallest); the empty form for a null image or
    // one too large for a single deflated block.
    static DeflatedImage of(const Image& image, int level = 1);
    // Takes deflated rows as they are, checking only the length they state: that it is
    // width x height x 4 bytes. The empty form when it is not.
    static DeflatedImage fromDeflated(int width, int height, double resolution, QByteArray rows);

    bool isEmpty() const { return _rows.isEmpty(); }
    int width() const { return _width; }
    int height() const { return _height; }
    double resolution() const { return _resolution; }
    // The deflated rows, as fromDeflated takes them.
    const QByteArray& deflatedRows() const { return _rows; }
    // The pixels again; the null image when the rows do not inflate to the stated size.
    Image inflated() const;

private:
    int _width = 0;
    int _height = 0;
    double _resolution = Image::DefaultResolution;
    QByteArray _rows;
};

} // namespace pf
