// The page's snap candidates and the resolution of a candidate list.
#include "model/settings/kvSnapManager.h"

#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the page's centre lines, margin edges and borders near a point into snap candidates, and
// reduces a candidate list to one moved point with the hints that explain it. Generating reads the
// document settings at call time, while resolving is static and works from its arguments alone, so
// a caller may add candidates of its own in between. Both steps derive the gravity distance from
// the view scale: at scale 2 a line attracts within 5 / 2 = 2.5 document units.
struct PageSegment {
    const char* label;
    pf::Point start;
    pf::Point end;
    int textMode;
};

EUPoint2d doublePoint(pf::Point p) {
    return {double(p.x), double(p.y)};
}

void appendHints(kvSnapManager::Hints& hints, const plSnapElement& candidate) {
    hints.insert(hints.end(), candidate.attributes().begin(), candidate.attributes().end());
}

// The candidate of one page segment, or none when the point is beyond the gravity field or the
// segment has no direction (a margin box of zero width or height).
std::shared_ptr<plSnapElement> segmentCandidate(const PageSegment& segment, const EUPoint2d& point,
                                                double gravity) {
    const EUPoint2d start = doublePoint(segment.start), end = doublePoint(segment.end);
    const double d = euDistancePointToSegment(point, EUSegment2d(start, end));
    // The negated test also turns away a NaN distance; a distance equal to the gravity still
    // counts.
    if (!(d <= gravity))
        return nullptr;
    EUVector2d direction;
    if (direction.setDirection(start, end) != kEUSuccess)
        return nullptr;
    auto candidate = plSnapElement::SnapElementWithLineFrom(EULine2d(start, direction), d);
    // The hints travel with the candidate, so the resolver can return them without knowing which
    // page line it came from.
    candidate->appendAttribute(plHighlightObject::highlightLineFrom(segment.start, segment.end));
    candidate->appendAttribute(plHighlightObject::highlightText(
        pf::localizedString(segment.label), segment.start, segment.textMode));
    return candidate;
}

} // namespace

std::optional<kvSnapManager::Geometry> kvSnapManager::snapGenerateGeometry(pf::Point point,
                                                                           float viewScale) const {
    if (_docProperty && _docProperty->snapToGrid())
        return std::nullopt;
    Geometry result;
    if (!_docProperty)
        return result;
    const double gravity = gravityField(viewScale);
    const EUPoint2d p = doublePoint(point);
    const float W = _docProperty->documentWidth(), H = _docProperty->documentHeight();
    const pf::Rect m = _docProperty->documentMargin();
    // On a page 600 wide with a left margin of 50 and a right one of 30, the margin box is 520
    // wide and R is 50 + 520 = 570.
    const float L = m.origin.x, T = m.origin.y, R = L + m.size.width, B = T + m.size.height;
    struct Group {
        bool on;
        std::vector<PageSegment> segments;
    };
    // Margin and border edges run clockwise from the top left corner, so the start point given to
    // the label differs for the four sides. At equal distances the stable sort later keeps this
    // order: centre lines, then margins, then borders.
    const Group groups[] = {
        {_docProperty->snapToCenter(),
         {{"page center", {W / 2, 0}, {W / 2, H}, 0}, {"page center", {0, H / 2}, {W, H / 2}, 2}}},
        {_docProperty->snapToMargin(),
         {{"top margin", {L, T}, {R, T}, 2},
          {"right margin", {R, T}, {R, B}, 0},
          {"bottom margin", {R, B}, {L, B}, 3},
          {"left margin", {L, B}, {L, T}, 1}}},
        {_docProperty->snapToBorder(),
         {{"top border", {0, 0}, {W, 0}, 2},
          {"right border", {W, 0}, {W, H}, 0},
          {"bottom border", {W, H}, {0, H}, 3},
          {"left border", {0, H}, {0, 0}, 1}}},
    };
    for (const Group& group : groups) {
        if (!group.on)
            continue;
        for (const PageSegment& segment : group.segments)
            if (auto candidate = segmentCandidate(segment, p, gravity))
                result.push_back(std::move(candidate));
    }
    return result;
}

std::optional<kvSnapManager::Hints>
kvSnapManager::snapFindBestSnapSolutionFromGeometry(Geometry& geometry, pf::Point& point,
                                                    float viewScale) {
    // A NaN distance has no place in an ordering; such a candidate cannot be the nearest.
    std::erase_if(geometry, [](const std::shared_ptr<plSnapElement>& candidate) {
        // Null entries go too, because the code below dereferences the candidates without a check.
        return !candidate || std::isnan(candidate->distance());
    });
    if (geometry.empty())
        return std::nullopt;
    Hints hints;
    const double gravity = gravityField(viewScale);
    // A lone candidate has to be settled here, since the pairing below reads geometry[1].
    if (geometry.size() == 1) {
        geometry[0]->projectPoint(point);
        appendHints(hints, *geometry[0]);
        return hints;
    }
    std::stable_sort(geometry.begin(), geometry.end(),
                     [](const auto& a, const auto& b) { return plSnapElement::nearerThan(*a, *b); });
    // Only the two nearest take part: with distances 1, 2 and 4 the third affects neither the
    // point nor the hints.
    plSnapElement& first = *geometry[0];
    plSnapElement& second = *geometry[1];
    // The result is a set of bits, so the hints of both, one or neither candidate are added; with
    // neither, the returned list is present but empty.
    const int explains = plSnapElement::intersect(first, second, point, gravity);
    if (explains & plSnapElement::FirstExplains)
        appendHints(hints, first);
    if (explains & plSnapElement::SecondExplains)
        appendHints(hints, second);
    return hints;
}
