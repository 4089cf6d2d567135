// The whole drawing of a view drawn at once, apart from the view's own cached bitmaps.
#pragma once

#include "canvas/kvOverlayView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>

namespace pwtest {

// What the view's cached drawing (mainLayer) must show: its drawRect over all of it into a
// bitmap of the same pixels, which leaves every bitmap the view keeps as it is.
inline QImage wholeViewDrawing(kvOverlayView& view) {
    const double ratio = view.mainLayer().ratio();
    const QImage& shown = view.mainLayer().image().qImage();
    pf::BitmapSurface surface(shown.width(), shown.height(), 72.0 * ratio);
    pf::GraphicsContext& context = surface.context();
    context.setDrawingToScreen(true);
    context.translateCTM(0.0, surface.pixelsHigh() / ratio);
    context.scaleCTM(1.0, -1.0);
    view.drawRect(context, {0, 0, float(view.width()), float(view.height())});
    return surface.image().qImage().copy();
}

} // namespace pwtest
