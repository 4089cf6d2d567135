// plElementExtra: the numbers that shape rounded rectangles, regular polygons and stars.
#pragma once

#include "model/core/kvObject.h"

// Carried by every element and kept by the document as the parameters of new shapes. The
// accessors are plain: a setter stores the value and nothing else.
class plElementExtra : public pw::Model<plElementExtra> {
public:
    static constexpr const char* ClassName = "plElementExtra";
    // roundRectRadius, roundRectMaxRadius, polygonSides, starSides, starInnerRadius
    static const pw::PropertyTable& properties();

    // Radius 25, maximum radius 20, 5 polygon sides, 5 star points, inner radius 0.3.
    plElementExtra() = default;
    // The five floats "RoundRectRadius", "RoundRectMaxRadius", "PolygonSides", "StarSides" and
    // "StarInnerRadius" given through the setters; a missing key reads as 0 (not the default).
    // Throws pf::ArchiveError on a value that is not a number.
    explicit plElementExtra(pf::KeyedUnarchiver& coder);
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // Corner radius of a rounded rectangle, in the shape's local units.
    float roundRectRadius() const { return _roundRectRadius; }
    void setRoundRectRadius(float radius);
    // Largest radius the shape-parameter panel offers; no geometry reads it.
    float roundRectMaxRadius() const { return _roundRectMaxRadius; }
    void setRoundRectMaxRadius(float radius);
    // Number of polygon vertices; users truncate it to an integer.
    float polygonSides() const { return _polygonSides; }
    void setPolygonSides(float sides);
    // Number of star points; users truncate it to an integer.
    float starSides() const { return _starSides; }
    void setStarSides(float sides);
    // Radius of the star's inner vertices as a fraction of its outer radius.
    float starInnerRadius() const { return _starInnerRadius; }
    void setStarInnerRadius(float radius);

private:
    float _roundRectRadius = 25.0f;
    float _roundRectMaxRadius = 20.0f;
    float _polygonSides = 5.0f;
    float _starSides = 5.0f;
    float _starInnerRadius = 0.3f;
};
