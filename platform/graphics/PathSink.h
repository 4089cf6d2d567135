// The four words in which path producers and consumers meet: importers, glyph outlines, cairo.
#pragma once

#include "platform/graphics/PointD.h"

namespace pf {

class PathSink {
public:
    virtual ~PathSink() = default;
    virtual void moveTo(PointD point) = 0;
    virtual void lineTo(PointD point) = 0;
    virtual void curveTo(PointD end, PointD controlPoint1, PointD controlPoint2) = 0;
    virtual void closePath() = 0;
};

} // namespace pf
