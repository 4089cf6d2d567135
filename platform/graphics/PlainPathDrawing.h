// PlainPathDrawing: a path filled in one colour and stroked with a solid pen, through a transform
// and at an opacity.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/LineStyles.h"

#include <optional>

namespace pf {

class DrawablePath;

// A solid stroke: width, cap and join, in the colour.
struct SolidPen {
    double width = 1.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    Color color;
};

// Most shapes' whole drawing. Kept together, apart from the shapes, a drawing of many of them
// reads little memory besides their paths.
struct PlainPathDrawing {
    const DrawablePath* path = nullptr; // must outlive the drawing
    AffineTransform transform;
    double alpha = 1.0;
    WindingRule rule = WindingRule::NonZero;
    std::optional<Color> fill;      // none: not filled
    std::optional<SolidPen> stroke; // none: not stroked
};

} // namespace pf
