// Regular polygon and star outlines, in the float arithmetic the documents were drawn with.
#include "model/elements/RegularOutline.h"

#include "platform/graphics/AffineTransform.h"

#include <cassert>
#include <cmath>

namespace pw {

namespace {

// 2 pi rounded to single precision: the loop's bound.
constexpr float TwoPi = 6.2831855f;

float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

// The factor that takes `extent` to `target`; 1 where that has no finite answer.
float fittingScale(float target, float extent) {
    const float scale = target / extent;
    return extent != 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

} // namespace

KVBezierPath regularOutline(int vertexCount, float innerRadius, pf::Size box) {
    assert(vertexCount >= 1 && vertexCount <= 2000);
    const float w = finiteOrZero(box.width);
    const float h = finiteOrZero(box.height);
    const float step = TwoPi / float(vertexCount);

    KVBezierPath path;
    bool outer = true;
    for (float a = 0.0f; a < TwoPi; a += step) {
        const float radius = outer ? 1.0f : innerRadius;
        const pf::Point vertex((std::sin(a) * radius / 2.0f + 0.5f) * w,
                               (-std::cos(a) * radius / 2.0f + 0.5f) * h);
        if (path.isEmpty())
            path.moveToPoint(vertex);
        else
            path.lineToPoint(vertex);
        outer = !outer;
    }
    path.closePath();

    const pf::Rect b = path.bounds();
    pf::AffineTransform fitting =
        pf::AffineTransform::scaling(fittingScale(w, b.size.width), fittingScale(h, b.size.height));
    fitting.append(pf::AffineTransform::translation(-b.origin.x, -b.origin.y));
    path.transformUsingAffineTransform(fitting);
    return path;
}

} // namespace pw
