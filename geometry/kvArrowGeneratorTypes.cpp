// kvArrowGenerator: the 46 arrow head types in the arrow frame, their lengths and push-backs.
#include "geometry/kvArrowGenerator.h"

#include "platform/graphics/AffineTransform.h"

#include <array>
#include <cmath>

namespace {

// How a type is made: one of the base shapes, or another type closed, put behind a cross bar,
// or turned round (and then, for two types, made 0.1 s shorter).
enum class Rule { Base, Closed, Barred, Flipped, FlippedShorter };

// A rule with a source of lower number than its own row, so that building a derived type always
// ends at a base shape. A new row must keep this order, or the recursion in arrowBezierPath would
// not end.
struct TypeRule {
    Rule rule;
    int source; // the type built from; the type itself for base shapes
};

// The base shapes, numbered by their rows in kTypeRules. Each Rule::Base row needs its constant
// and a case in arrowBezierPath's second switch; without one the type falls to the default and
// yields no path.
constexpr int kNoArrow = 0;
constexpr int kNarrowTriangle = 1;
constexpr int kTriangle60 = 9;
constexpr int kCurvedTriangle = 17;
constexpr int kSquare = 25;
constexpr int kDiamond = 27;
constexpr int kHalfDisc = 31;
constexpr int kCrossBar = 39;
constexpr int kChevrons = 40;
constexpr int kChevronsOnStem = 43;

// The row's position is the type number, so rows cannot be moved or inserted without renumbering.
// Rules chain: type 8 flips type 4, which bars type 2, which closes type 1, giving a closed narrow
// triangle behind a bar, turned round.
constexpr std::array<TypeRule, kvArrowGenerator::kArrowTypeCount> kTypeRules{{
    {Rule::Base, kNoArrow},    // 0
    {Rule::Base, 1},           // 1
    {Rule::Closed, 1},         // 2
    {Rule::Barred, 1},         // 3
    {Rule::Barred, 2},         // 4
    {Rule::FlippedShorter, 1}, // 5
    {Rule::FlippedShorter, 2}, // 6
    {Rule::Flipped, 3},        // 7
    {Rule::Flipped, 4},        // 8
    {Rule::Base, 9},           // 9
    {Rule::Closed, 9},         // 10
    {Rule::Barred, 9},         // 11
    {Rule::Barred, 10},        // 12
    {Rule::Flipped, 9},        // 13
    {Rule::Flipped, 10},       // 14
    {Rule::Flipped, 11},       // 15
    {Rule::Flipped, 12},       // 16
    {Rule::Base, 17},          // 17
    {Rule::Closed, 17},        // 18
    {Rule::Barred, 17},        // 19
    {Rule::Barred, 18},        // 20
    {Rule::Flipped, 17},       // 21
    {Rule::Flipped, 18},       // 22
    {Rule::Flipped, 19},       // 23
    {Rule::Flipped, 20},       // 24
    {Rule::Base, 25},          // 25
    {Rule::Closed, 25},        // 26
    {Rule::Base, 27},          // 27
    {Rule::Closed, 27},        // 28
    {Rule::Barred, 27},        // 29
    {Rule::Barred, 28},        // 30
    {Rule::Base, 31},          // 31
    {Rule::Closed, 31},        // 32
    {Rule::Barred, 31},        // 33
    {Rule::Barred, 32},        // 34
    {Rule::Flipped, 31},       // 35
    {Rule::Flipped, 32},       // 36
    {Rule::Flipped, 33},       // 37
    {Rule::Flipped, 34},       // 38
    {Rule::Base, 39},          // 39
    {Rule::Base, 40},          // 40
    {Rule::Barred, 40},        // 41
    {Rule::Flipped, 40},       // 42
    {Rule::Base, 43},          // 43
    {Rule::Barred, 43},        // 44
    {Rule::Flipped, 43},       // 45
}};

constexpr const char* kNarrowTriangleOutline = "M 0 -1 L -0.3 -1 L 0 0 L 0.3 -1 L 0 -1";
constexpr const char* kTriangle60Outline = "M 0 -1.0 L -0.577 -1.0 L 0 0 L 0.577 -1.0 L 0 -1.0";
// The back's control points lie at y = -0.5 and its ends at -1, so its middle is at (-1 - 1.5 -
// 1.5 - 1) / 8 = -0.625, which is 0.375 above the corners. Changing the curve changes the 0.375 in
// arrowBezierPath.
constexpr const char* kCurvedTriangleOutline =
    "M -0.577 -1.0 L 0 0 L 0.577 -1.0 C 0.28885 -0.5 -0.28885 -0.5 -0.577 -1.0";
constexpr const char* kSquareOutline = "M 0 0 L -0.5 0 L -0.5 -1 L 0.5 -1 L 0.5 0 L 0 0";
constexpr const char* kDiamondOutline = "M 0 -1 L -0.5 -0.5 L 0.0 0 L 0.5 -0.5 L 0 -1";
constexpr const char* kCrossBarOutline = "M -0.5 0 L 0.5 0";
// Three chevrons, each 0.3 below the one before, with the last apex at y = -0.6; the length
// formula counts on that 0.6.
constexpr const char* kChevronsOutline =
    "M -0.3 -0.3 L 0 0 L 0.3 -0.3 M -0.3 -0.6 L 0 -0.3 L 0.3 -0.6 M -0.3 -0.9 L 0 -0.6 L 0.3 -0.9";
constexpr const char* kChevronsOnStemOutline =
    "M -0.3 -0.3 L 0 0 L 0.3 -0.3 M -0.3 -0.6 L 0 -0.3 L 0.3 -0.6 M -0.3 -0.9 L 0 -0.6 L 0.3 -0.9 "
    "M 0 -0.01 L 0 -0.6";

// The half disc: from its centre out to the right, round over the tip at (0, 0), back to the
// centre, without a close.
KVBezierPath halfDiscOutline() {
    KVBezierPath path;
    path.moveToPoint({0.0f, -0.5f});
    // Runs from (0.5, -0.5) over (0, 0) to (-0.5, -0.5), so the body is only half a unit deep.
    path.appendBezierPathWithArcWithCenter({0.0f, -0.5f}, 0.5f, 0.0f, 180.0f);
    path.lineToPoint({0.0f, -0.5f});
    return path;
}

// The unit outline scaled to the arrow width s about the origin, then pushed back down the axis.
KVBezierPath placed(KVBezierPath outline, float s, double pushBack) {
    // Scaling comes first, so pushBack is in final units and does not grow with s: with s = 15 and
    // a push of 1.74 the tip lands at (0, -1.74).
    outline.transformUsingAffineTransform(pf::concatenated(
        pf::AffineTransform::scaling(s, s), pf::AffineTransform::translation(0.0, -pushBack)));
    return outline;
}

KVBezierPath placed(const char* outline, float s, double pushBack) {
    return placed(KVBezierPath::bezierPathFromStringPathDescrition(outline), s, pushBack);
}

} // namespace

kvArrowGenerator::ArrowHead kvArrowGenerator::arrowBezierPath(int forType, float scale) const {
    const int type = forType >= 0 && forType < kArrowTypeCount ? forType : kNarrowTriangle;
    const TypeRule rule = kTypeRules[static_cast<size_t>(type)];
    const float s = scale;
    const double halfWidth = _width / 2.0;

    if (rule.rule != Rule::Base) {
        // The source is built at the same s and pen width, so its push-back and length already
        // fit. Every derived type leads to a base shape other than type 0, which is why head.path
        // can be dereferenced below.
        ArrowHead head = arrowBezierPath(rule.source, s);
        switch (rule.rule) {
        case Rule::Closed:
            head.path->closePath();
            break;
        case Rule::Barred: {
            // The bar is drawn before the head, and the length stays that of the head, because the
            // bar lies across the tip and adds nothing behind it.
            KVBezierPath barred = *arrowBezierPath(kCrossBar, s).path;
            barred.appendBezierPath(*head.path);
            head.path = std::move(barred);
            break;
        }
        case Rule::Flipped:
            flipArrow(*head.path, head.length);
            break;
        case Rule::FlippedShorter:
            flipArrow(*head.path, head.length);
            // Only after the flip, which needs the full length to place the head; the stroke then
            // runs 0.1 s further into the turned head.
            head.length -= 0.1 * s;
            break;
        // Not reached, since base shapes skip this block; it keeps the switch complete over the
        // enum.
        case Rule::Base:
            break;
        }
        return head;
    }

    switch (type) {
    case kNarrowTriangle: {
        // With pen width 1 the cosine is 0.3 / 1.044 = 0.287, so e is about 1.74; with s = 15 the
        // length becomes 16.74. The same e must go into both the push-back and the length, or the
        // stroke would not stop at the back edge.
        const double e = arrowExtraSizeFromPoint({0.3f, -1.0f}, {0.0f, 0.0f});
        return {placed(kNarrowTriangleOutline, s, e), s + e};
    }
    case kTriangle60: {
        const double e = arrowExtraSizeFromPoint({0.577f, -1.0f}, {0.0f, 0.0f});
        return {placed(kTriangle60Outline, s, e), s + e};
    }
    case kCurvedTriangle: {
        // The curved back sits 0.375 s into the body, so the stroke stops that much sooner.
        const double e = arrowExtraSizeFromPoint({0.577f, -1.0f}, {0.0f, 0.0f});
        return {placed(kCurvedTriangleOutline, s, e), s + e - 0.375 * s};
    }
    case kSquare:
        // The front edge is flat, so its stroke reaches just half the pen width beyond the outline
        // and no mitre is allowed for.
        return {placed(kSquareOutline, s, halfWidth), s + halfWidth};
    case kDiamond: {
        const double e = arrowExtraSizeFromPoint({-0.5f, -0.5f}, {0.0f, 0.0f});
        return {placed(kDiamondOutline, s, e), s + e};
    }
    case kHalfDisc:
        return {placed(halfDiscOutline(), s, halfWidth), s / 2.0 + halfWidth};
    case kCrossBar:
        // The stroke stops at the bar's centre line, so the length depends on the pen width alone
        // and not on s.
        return {placed(kCrossBarOutline, s, halfWidth), halfWidth};
    case kChevrons:
    case kChevronsOnStem: {
        // Here e is added to the length and not to the push-back: the inner corner of the last
        // chevron's stroke lies e below its apex. With pen width 1 and s = 15 the length is 9 +
        // 0.5 + 0.71 = 10.21.
        const double e = arrowExtraSizeFromPoint({0.3f, -0.3f}, {0.0f, 0.0f});
        const char* outline = type == kChevrons ? kChevronsOutline : kChevronsOnStemOutline;
        return {placed(outline, s, halfWidth), 0.6 * s + halfWidth + e};
    }
    default:
        return {}; // type 0: no head
    }
}

void kvArrowGenerator::flipArrow(KVBezierPath& path, double length) const {
    // Maps y to -y - w/2 - length. A back edge at y = -length lands on -w/2, so its stroke just
    // touches the origin, while a bar at -w/2 lands on -length, at the end where the stroke stops.
    const float offset = static_cast<float>(-(_width / 2.0) - length);
    path.transformUsingAffineTransform(pf::concatenated(
        pf::AffineTransform::scaling(1.0, -1.0), pf::AffineTransform::translation(0.0, offset)));
}

double kvArrowGenerator::arrowExtraSizeFromPoint(pf::Point point, pf::Point toPoint) const {
    // Only the ratio of the differences counts, so callers can pass points of the unit outline;
    // the result is in pen units whatever the arrow width, and swapping the points changes
    // nothing.
    const float dx = std::fabs(toPoint.x - point.x);
    const float dy = std::fabs(toPoint.y - point.y);
    const double c = dx / std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    return (_width / 2.0) / c;
}
