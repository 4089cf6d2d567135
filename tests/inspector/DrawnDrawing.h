// The drawing of a database as the canvas draws it, in page pixels, for pixel probes.
#pragma once

#include "model/database/DrawingAccess.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>

namespace pwtest {

// White page of `width` x `height` points, one pixel per point, top row = document y 0.
inline QImage drawnDrawing(plDatabase& database, int width, int height) {
    pf::BitmapSurface surface(width, height);
    pf::GraphicsContext& context = surface.context();
    context.translateCTM(0, height);
    context.scaleCTM(1, -1);
    context.setFillColor(pf::Color::white());
    context.fillRect({0, 0, float(width), float(height)});
    pw::drawDrawing(database, context, {0, 0, float(width), float(height)}, true, {});
    return surface.image().qImage().copy();
}

} // namespace pwtest
