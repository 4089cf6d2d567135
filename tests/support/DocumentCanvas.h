// A white bitmap whose context draws in document space, for tests that probe drawn pixels.
#pragma once

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Rect.h"

#include <QImage>

#include <cstdint>

namespace pwtest {

// A white bitmap of width x height document units at 72 dpi whose context draws in document
// space: y down, (0, 0) the top-left pixel.
class DocumentCanvas {
public:
    DocumentCanvas(int width, int height) : _surface(width, height) {
        pf::GraphicsContext& c = _surface.context();
        c.setFillColor(pf::Color::white());
        c.fillRect(pf::Rect(0, 0, float(width), float(height)));
        c.translateCTM(0.0, height);
        c.scaleCTM(1.0, -1.0);
    }
    pf::GraphicsContext& context() { return _surface.context(); }
    pf::BitmapSurface& surface() { return _surface; }
    // A copy of the pixels, for saving and comparing.
    QImage image() { return _surface.image().qImage().copy(); }
    // The pixel at document (x, y), as 0xAARRGGBB.
    uint32_t pixel(int x, int y) { return _surface.pixelAt(x, y); }
    // Pixels in the rectangle (document units) that are not white.
    int inkedPixels(const pf::Rect& rect) {
        int count = 0;
        for (int y = int(rect.origin.y); y < int(pf::maxY(rect)); ++y)
            for (int x = int(rect.origin.x); x < int(pf::maxX(rect)); ++x)
                count += pixel(x, y) != 0xffffffffu;
        return count;
    }

private:
    pf::BitmapSurface _surface;
};

} // namespace pwtest
