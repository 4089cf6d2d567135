// PlainPathDrawing: a path filled in one colour and stroked with a solid pen, through a transform
// and at an opacity.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/LineStyles.h"

#include <memory>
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
// reads little memory besides their paths; it holds its path, so it may outlive its shape.
struct PlainPathDrawing {
    std::shared_ptr<const DrawablePath> path;
    AffineTransform transform;
    double alpha = 1.0;
    WindingRule rule = WindingRule::NonZero;
    std::optional<Color> fill;      // none: not filled
    std::optional<SolidPen> stroke; // none: not stroked
};

} // namespace pf
