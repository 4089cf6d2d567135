// CTGradient: a gradient of colour stops that fills rectangles, axially at any angle or radially.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GradientStop.h"
#include "platform/graphics/PointD.h"
#include "platform/graphics/Rect.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace pf {
class GraphicsContext;
class KeyedUnarchiver;
} // namespace pf

// One colour stop: RGBA components in 0..1 (not premultiplied) and its position in 0..1.
struct CTGradientElement {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    float position = 0.0f;

    friend bool operator==(const CTGradientElement&, const CTGradientElement&) = default;
};

// Immutable in use: every change returns a new gradient and leaves the receiver as it was.
// Stops are kept in ascending position; a stop at a position that others share goes after
// them, so two stops at one position make a hard edge there.
class CTGradient : public pf::Coding {
public:
    static constexpr const char* ClassName = "CTGradient";
    // Most stops an archive may hold.
    static constexpr int MaxArchivedStops = 1024;

    // No stops: fills with transparent black.
    CTGradient() = default;
    // Reads "CTGradientElementCount" stops of five floats each (red, green, blue, alpha,
    // position under the keys "$0", "$1", ... in that order). Throws pf::ArchiveError, before
    // reading any stop, for a negative count, one above the stops present or above
    // MaxArchivedStops; and for a stop value missing or not finite.
    explicit CTGradient(pf::KeyedUnarchiver& coder);

    // From `begin` at 0 to `end` at 1.
    static CTGradient gradientWithBeginningColor(const pf::Color& begin, const pf::Color& end);
    static CTGradient aquaSelectedGradient();
    static CTGradient aquaNormalGradient();
    static CTGradient aquaPressedGradient();
    static CTGradient unifiedSelectedGradient();
    static CTGradient unifiedNormalGradient();
    static CTGradient unifiedPressedGradient();
    static CTGradient unifiedDarkGradient();

    // Every stop with its alpha replaced.
    CTGradient gradientWithAlphaComponent(float alpha) const;
    // One more stop. A position that is not a number throws std::invalid_argument.
    CTGradient addColorStop(const pf::Color& color, float position) const;
    // Without the first stop at exactly `position`; std::out_of_range when there is none.
    CTGradient removeColorStopAtPosition(float position) const;
    // Without the stop at `index`; std::out_of_range when the index is beyond the stops.
    CTGradient removeColorStopAtIndex(unsigned index) const;

    // The colour of the stop at `index`; std::out_of_range beyond the stops.
    pf::Color colorStopAtIndex(unsigned index) const;
    // The colour at `position`: the first stop's below it, the last stop's above, linear
    // between neighbouring stops; transparent black without stops (and the first stop's
    // colour for a position that is not a number).
    pf::Color colorAtPosition(float position) const;
    // The stop at `index`, or nullptr.
    const CTGradientElement* elementAtIndex(unsigned index) const;
    std::size_t elementCount() const { return elementList.size(); }

    // fillRect at 45 degrees.
    void drawSwatchInRect(pf::GraphicsContext& context, const pf::Rect& rect) const;
    // Fills `rect` along an axis at `angle` degrees (anticlockwise from the x axis of the
    // context's y-up space) through the rectangle's centre, long enough that the stops at 0
    // and 1 touch the rectangle's corners; nothing beyond the axis's ends.
    void fillRect(pf::GraphicsContext& context, const pf::Rect& rect, float angle) const;
    // The axis fillRect takes: from the point where the colour at 0 lies to the one for 1. In
    // single precision; the same formula for every angle (0 runs left to right, 90 bottom to
    // top in y-up space).
    static std::pair<pf::PointD, pf::PointD> axisOfRect(const pf::Rect& rect, float angle);
    // Fills `rect` with circles about its centre out to half its longer side, the ends
    // extended.
    void radialFillRect(pf::GraphicsContext& context, const pf::Rect& rect) const;

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    // Gradients have no form without keys: throws std::logic_error.
    void encodeWithSequentialCoder(pf::SequentialArchiver& coder) const override;

    friend bool operator==(const CTGradient& a, const CTGradient& b) {
        return a.elementList == b.elementList;
    }

private:
    static CTGradient withGreys(std::initializer_list<std::pair<float, float>> greyAtPosition);
    void addElement(const CTGradientElement& element);
    std::optional<CTGradientElement> removeElementAtIndex(unsigned index);
    std::optional<CTGradientElement> removeElementAtPosition(float position);
    // Stops that make the graphics library draw exactly colorAtPosition over 0..1.
    std::vector<pf::GradientStop> shadingStops() const;

    std::vector<CTGradientElement>
        elementList; // ascending position, equal positions in order added
};
