// Gradients: stops, presets, derived gradients, the evaluator and the two fills.
#include "inspector/controls/CTGradient.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/GraphicsContext.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// Keeps colour stops ordered by position and derives colours, fills and archives from them. Stops
// enter through addElement, which maintains the order that colorAtPosition's search depends on.
// Deriving methods change a copy and leave the gradient itself untouched. Both fills draw the list
// made by shadingStops, which samples colorAtPosition at the two ends. An archive holds a stop
// count and five numbered floats per stop, which the decoding constructor checks before adding the
// stops.
constexpr const char* CountKey = "CTGradientElementCount";
constexpr int ValuesPerStop = 5;

// Stops are archived as the platform's keyed coders store values written without keys.
std::string valueKey(int n) {
    // Value i of stop s has number s * 5 + i: the position of the second stop is 1 * 5 + 4, stored
    // under "$9".
    return "$" + std::to_string(n);
}

CTGradientElement elementOf(const pf::Color& color, float position) {
    return {color.red, color.green, color.blue, color.alpha, position};
}

pf::Color colorOf(const CTGradientElement& e) {
    return {e.red, e.green, e.blue, e.alpha};
}

// Never returns, so colorStopAtIndex can dereference its pointer after the null check.
[[noreturn]] void throwRange(const char* selector, const QString& detail) {
    throw std::out_of_range(
        QStringLiteral("-[%1 %2]: %3")
            .arg(QLatin1String(CTGradient::ClassName), QLatin1String(selector), detail)
            .toStdString());
}

} // namespace

// --- Creation ---

CTGradient::CTGradient(pf::KeyedUnarchiver& coder) {
    const int32_t count = coder.decodeCountForKey(CountKey, ValuesPerStop);
    // The limit comes before the count is multiplied or used to reserve memory.
    if (count > MaxArchivedStops)
        coder.failWithError(CountKey, "more than " + std::to_string(MaxArchivedStops) + " stops");
    // Every key is looked up before the list is reserved, so a count larger than the values
    // present is reported first.
    for (int n = 0; n < count * ValuesPerStop; ++n) {
        if (!coder.containsValueForKey(valueKey(n)))
            coder.failWithError(valueKey(n), "stop value missing");
    }
    elementList.reserve(std::size_t(count));
    for (int stop = 0; stop < count; ++stop) {
        float values[ValuesPerStop];
        for (int i = 0; i < ValuesPerStop; ++i) {
            const std::string key = valueKey(stop * ValuesPerStop + i);
            values[i] = coder.decodeFloatForKey(key);
            // A NaN position would break the ordering in addElement, and an infinite one would
            // make the interpolation in colorAtPosition yield NaN.
            if (!std::isfinite(values[i]))
                coder.failWithError(key, "stop value not finite");
        }
        // Stops archived out of order are sorted here; those at equal positions keep their
        // archived order.
        addElement({values[0], values[1], values[2], values[3], values[4]});
    }
}

CTGradient CTGradient::gradientWithBeginningColor(const pf::Color& begin, const pf::Color& end) {
    CTGradient gradient;
    gradient.addElement(elementOf(begin, 0.0f));
    gradient.addElement(elementOf(end, 1.0f));
    return gradient;
}

CTGradient CTGradient::withGreys(std::initializer_list<std::pair<float, float>> greyAtPosition) {
    CTGradient gradient;
    for (const auto& [grey, position] : greyAtPosition)
        gradient.addElement({grey, grey, grey, 1.0f, position});
    return gradient;
}

CTGradient CTGradient::aquaSelectedGradient() {
    CTGradient gradient;
    gradient.addElement({0.58f, 0.86f, 0.98f, 1.0f, 0.0f});
    // Two stops share position 0.5 and stay in the order added: red falls to 0.42 at the middle,
    // then jumps to 0.64, a hard edge. Swapping these two lines would change both halves.
    gradient.addElement({0.42f, 0.68f, 0.90f, 1.0f, 0.5f});
    gradient.addElement({0.64f, 0.80f, 0.94f, 1.0f, 0.5f});
    gradient.addElement({0.56f, 0.70f, 0.90f, 1.0f, 1.0f});
    return gradient;
}

CTGradient CTGradient::aquaNormalGradient() {
    return withGreys({{0.95f, 0.0f}, {0.83f, 0.5f}, {0.95f, 0.5f}, {0.92f, 1.0f}});
}

CTGradient CTGradient::aquaPressedGradient() {
    return withGreys({{0.80f, 0.0f}, {0.64f, 0.5f}, {0.80f, 0.5f}, {0.77f, 1.0f}});
}

CTGradient CTGradient::unifiedSelectedGradient() {
    return withGreys({{0.85f, 0.0f}, {0.95f, 1.0f}});
}

CTGradient CTGradient::unifiedNormalGradient() {
    return withGreys({{0.75f, 0.0f}, {0.90f, 1.0f}});
}

CTGradient CTGradient::unifiedPressedGradient() {
    return withGreys({{0.60f, 0.0f}, {0.75f, 1.0f}});
}

CTGradient CTGradient::unifiedDarkGradient() {
    return withGreys({{0.68f, 0.0f}, {0.83f, 1.0f}});
}

// --- Derived gradients ---

CTGradient CTGradient::gradientWithAlphaComponent(float alpha) const {
    CTGradient gradient = *this;
    // The alpha replaces each stop's own rather than scaling it: a stop at 0.5 given 0.8 becomes
    // 0.8, not 0.4.
    for (CTGradientElement& element : gradient.elementList)
        element.alpha = alpha;
    return gradient;
}

CTGradient CTGradient::addColorStop(const pf::Color& color, float position) const {
    // A NaN position has no place in the order and would break every later insertion.
    if (std::isnan(position))
        throw std::invalid_argument("-[CTGradient addColorStop:atPosition:]: position is NaN");
    CTGradient gradient = *this;
    gradient.addElement(elementOf(color, position));
    return gradient;
}

CTGradient CTGradient::removeColorStopAtPosition(float position) const {
    CTGradient gradient = *this;
    // The position must match exactly as a float, and of several stops at that position only the
    // first goes.
    if (!gradient.removeElementAtPosition(position))
        throwRange("removeColorStopAtPosition:",
                   QStringLiteral("no such colorStop at position (%1)")
                       .arg(QString::asprintf("%f", double(position))));
    return gradient;
}

CTGradient CTGradient::removeColorStopAtIndex(unsigned index) const {
    CTGradient gradient = *this;
    if (!gradient.removeElementAtIndex(index))
        throwRange("removeColorStopAtIndex:",
                   QStringLiteral("index (%1) beyond bounds").arg(index));
    return gradient;
}

// --- Queries ---

pf::Color CTGradient::colorStopAtIndex(unsigned index) const {
    const CTGradientElement* element = elementAtIndex(index);
    if (!element)
        throwRange("colorStopAtIndex:", QStringLiteral("index (%1) beyond bounds").arg(index));
    return colorOf(*element);
}

pf::Color CTGradient::colorAtPosition(float t) const {
    if (elementList.empty())
        return pf::Color::clear();
    // NaN fails every comparison below and would end up in all four channels of the mix.
    if (std::isnan(t))
        return colorOf(elementList.front());
    // cur is the last stop before t (or the first), next the one after it (or cur).
    auto cur = elementList.begin();
    auto next = cur + 1;
    // With aquaNormalGradient and t = 0.75, the walk passes both stops at 0.5 and ends between
    // grey 0.95 at 0.5 and 0.92 at 1: f is 0.5 and the grey 0.935. At t = 0.5 exactly it halts at
    // the first of the pair, so the result is 0.83.
    while (next != elementList.end() && t > next->position) {
        cur = next;
        ++next;
    }
    // Reached with a single stop or with t past the last one; one of the two tests below then
    // returns that stop's colour.
    if (next == elementList.end())
        next = cur;
    if (t <= cur->position)
        return colorOf(*cur);
    if (t >= next->position)
        return colorOf(*next);
    // Here t lies strictly between the two positions, so the divisor is not zero, even where stops
    // coincide.
    const float f = (t - cur->position) / (next->position - cur->position);
    auto mix = [f](float a, float b) { return a + f * (b - a); };
    return {mix(cur->red, next->red), mix(cur->green, next->green), mix(cur->blue, next->blue),
            mix(cur->alpha, next->alpha)};
}

const CTGradientElement* CTGradient::elementAtIndex(unsigned index) const {
    // The pointer leads into the list and is valid only until stops are added or removed.
    return index < elementList.size() ? &elementList[index] : nullptr;
}

// --- List primitives ---

void CTGradient::addElement(const CTGradientElement& element) {
    // upper_bound gives the place after any stops at the same position, so equal positions keep
    // their order of insertion.
    const auto place = std::upper_bound(elementList.begin(), elementList.end(), element,
                                        [](const CTGradientElement& a, const CTGradientElement& b) {
                                            return a.position < b.position;
                                        });
    elementList.insert(place, element);
}

std::optional<CTGradientElement> CTGradient::removeElementAtIndex(unsigned index) {
    if (index >= elementList.size())
        return std::nullopt;
    // Copied out first, as erasing moves the later stops down over this one.
    const CTGradientElement removed = elementList[index];
    elementList.erase(elementList.begin() + index);
    return removed;
}

std::optional<CTGradientElement> CTGradient::removeElementAtPosition(float position) {
    const auto found = std::find_if(elementList.begin(), elementList.end(),
                                    [position](const auto& e) { return e.position == position; });
    if (found == elementList.end())
        return std::nullopt;
    const CTGradientElement removed = *found;
    elementList.erase(found);
    return removed;
}

// --- Drawing ---

std::vector<pf::GradientStop> CTGradient::shadingStops() const {
    // The shading samples colorAtPosition over 0..1: its value at both ends (which also pads
    // a radial fill), and every stop inside in order, so that equal positions stay hard edges.
    // Stops outside 0..1 shape the colours at the ends only.
    std::vector<pf::GradientStop> stops;
    if (elementList.empty())
        return stops;
    // Stops at 0 and 1 therefore appear twice, harmlessly, in the same colour. With grey 0 at -1
    // and grey 1 at 1, the end at 0 gets grey 0.5, though no stop lies there.
    stops.push_back({0.0, colorAtPosition(0.0f)});
    for (const CTGradientElement& e : elementList) {
        if (e.position >= 0.0f && e.position <= 1.0f)
            stops.push_back({double(e.position), colorOf(e)});
    }
    stops.push_back({1.0, colorAtPosition(1.0f)});
    return stops;
}

void CTGradient::drawSwatchInRect(pf::GraphicsContext& context, const pf::Rect& rect) const {
    fillRect(context, rect, 45.0f);
}

// The axis passes through the centre and is just long enough for perpendiculars at its ends to
// touch opposite corners. Its length simplifies to w * |cos| + h * |sin|: a 100 x 50 rectangle at
// 45 degrees gives about 106, so dx and dy are both 37.5. From origin (0, 0) the axis runs from
// (12.5, -12.5) to (87.5, 62.5).
std::pair<pf::PointD, pf::PointD> CTGradient::axisOfRect(const pf::Rect& rect, float angle) {
    // In single precision, as the axis has always been computed.
    const float w = rect.size.width;
    const float h = rect.size.height;
    float r = std::numbers::pi_v<float> * angle / 180.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    if (std::fabs(std::tan(r)) <= 1.0f) {
        const float s = std::sin(r), c = std::cos(r), t = std::tan(r);
        const float length = w / std::fabs(c) + std::fabs(s) * (h - std::fabs(t) * w);
        dx = c * length / 2.0f;
        dy = s * length / 2.0f;
    } else {
        // For steeper angles, a quarter turn is taken off and width and height trade places, which
        // keeps the cosine divided by well away from zero. The offsets turn the result back: at 90
        // degrees r becomes about 0, the length h, dx 0 and dy h / 2.
        r -= std::numbers::pi_v<float> / 2.0f;
        const float s = std::sin(r), c = std::cos(r), t = std::tan(r);
        const float length = h / std::fabs(c) + std::fabs(s) * (w - std::fabs(t) * h);
        dx = -s * length / 2.0f;
        dy = c * length / 2.0f;
    }
    const float cx = rect.origin.x + w / 2.0f;
    const float cy = rect.origin.y + h / 2.0f;
    return {pf::PointD(cx - dx, cy - dy), pf::PointD(cx + dx, cy + dy)};
}

void CTGradient::fillRect(pf::GraphicsContext& context, const pf::Rect& rect, float angle) const {
    const auto [start, end] = axisOfRect(rect, angle);
    const std::vector<pf::GradientStop> stops = shadingStops();
    context.saveGState();
    // The clip is set inside the saved state, so the caller's own clip returns afterwards. The
    // axis reaches the corners, so its two ends span the whole rectangle.
    context.clipToRect(rect);
    context.drawLinearGradient(stops, start, end, false, false);
    context.restoreGState();
}

void CTGradient::radialFillRect(pf::GraphicsContext& context, const pf::Rect& rect) const {
    const float w = rect.size.width;
    const float h = rect.size.height;
    const pf::PointD centre{rect.origin.x + w / 2.0f, rect.origin.y + h / 2.0f};
    // Half the longer side: 50 for a 100 x 50 rectangle, whose corners lie about 56 from the
    // centre and so take the padding colour, the one at position 1.
    const float radius = h > w ? h / 2.0f : w / 2.0f;
    const std::vector<pf::GradientStop> stops = shadingStops();
    context.saveGState();
    context.clipToRect(rect);
    context.drawRadialGradient(stops, centre, 0.0, centre, radius, true, true);
    context.restoreGState();
}

// --- Archiving ---

void CTGradient::encodeWithCoder(pf::KeyedArchiver& coder) const {
    int n = 0;
    for (const CTGradientElement& e : elementList) {
        // The order must match the one the decoding constructor reads, position last. Two stops
        // fill "$0" to "$9".
        for (float value : {e.red, e.green, e.blue, e.alpha, e.position})
            coder.encodeFloat(value, valueKey(n++));
    }
    // Counts stops, not values; the constructor multiplies by ValuesPerStop itself. An empty
    // gradient writes only this 0.
    coder.encodeInt32(int32_t(elementList.size()), CountKey);
}

void CTGradient::encodeWithSequentialCoder(pf::SequentialArchiver&) const {
    throw std::logic_error("Only supports NSKeyedArchiver coders");
}
