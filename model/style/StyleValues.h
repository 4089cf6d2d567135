// The small values an element's style is made of: its stroke, blending, shadow, gradient, arrows
// and image controls, each with the value a new style has (its fill's values, which hold
// objects, are in StyleFillValues.h).
#pragma once

#include "platform/graphics/Point.h"

#include <cstdint>

namespace pw {

// The fill modes and dash styles a style stores, as the codes documents hold; the style's class
// names them too (plAttribute::FillNone ...).
struct StyleCode {
    static constexpr int FillNone = 0;
    static constexpr int FillColor = 1;
    static constexpr int FillGradient = 2;
    static constexpr int FillImage = 3;
    static constexpr int FillTintedImage = 4;

    static constexpr int DashNone = 0;
    static constexpr int DashSolid = 1;
    static constexpr int DashFirstPattern = 2;
};

// Width in drawing units; cap, join and dash as the codes documents hold (dash 1 solid).
struct StrokeStyle {
    float width = 1.0f;
    int lineCap = 0;
    int lineJoin = 0;
    int lineDash = 1;
};

// Mode as the code documents hold (0..15 as pf::BlendMode, others draw as normal); opacity is
// the element's alpha, 0..1.
struct BlendStyle {
    int mode = 0;
    float opacity = 1.0f;
};

// Angle in degrees counter-clockwise from +x; offset and blur in points at 72 dpi.
struct ShadowStyle {
    bool visible = false;
    float angle = 315.0f;
    float offset = 15.0f;
    float blur = 15.0f;
    float opacity = 0.5f;
};

// Type as the code documents hold; the points are fractions of the shape's box.
struct GradientStyle {
    int type = 0;
    pf::Point start{0.5f, 0.0f};
    pf::Point end{0.5f, 1.0f};
};

struct ArrowStyle {
    int8_t start = 0;
    int8_t end = 0;
    float startSize = 1.0f;
    float endSize = 1.0f;
};

// At these values the controls leave a picture as it is.
struct ImageControls {
    float exposure = 0.0f;
    float gamma = 1.0f;
    float saturation = 1.0f;
    float contrast = 1.0f;
    float brightness = 0.0f;
    float sharpness = 0.0f;
    float sepia = 0.0f;
};

} // namespace pw
