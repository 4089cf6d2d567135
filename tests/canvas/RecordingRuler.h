// A ruler that keeps what the canvas and its viewport tell it.
#pragma once

#include "canvas/CanvasRuler.h"

namespace pwtest {

class RecordingRuler : public pw::CanvasRuler {
public:
    void setOrientation(int o) override { orientation = o; }
    void setViewportTransformation(const pf::AffineTransform& t) override {
        transform = t;
        ++transforms;
    }
    void setMouseCursor(pf::Point p) override { cursor = p; }
    void setNeedsDisplay(bool) override { ++redisplays; }

    int orientation = -1;
    pf::AffineTransform transform;
    int transforms = 0;
    int redisplays = 0;
    pf::Point cursor{-1.0f, -1.0f};
};

} // namespace pwtest
