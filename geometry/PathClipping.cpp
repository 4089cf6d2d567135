// Platform paths as contour arrays, and a path cut to the area of another.
#include "geometry/PathClipping.h"

#include "geometry/plBooleans.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pw {

namespace {

// Of the subject's area, what may lie outside the region and still count as inside it: the
// slivers between a curve and its flattened chords.
constexpr double SliverShare = 0.002;

// The area of contours as the clipper answers them: they do not overlap and their holes turn
// against their outer contours, so the signed areas add up to the even-odd area.
double clippedArea(const ContourArray& contours) {
    double twice = 0.0;
    for (const Contour& contour : contours) {
        if (contour.empty())
            continue;
        pf::Point previous = contour.back();
        for (const pf::Point& p : contour) {
            twice += double(previous.x) * double(p.y) - double(p.x) * double(previous.y);
            previous = p;
        }
    }
    return std::abs(twice) / 2.0;
}

struct Box {
    double left, top, right, bottom;

    bool meets(const Box& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

Box boxOf(pf::Point a, pf::Point b) {
    return {std::min<double>(a.x, b.x), std::min<double>(a.y, b.y), std::max<double>(a.x, b.x),
            std::max<double>(a.y, b.y)};
}

// The sign of the turn a -> b -> c; exact for float input, whose products fit a double.
int turn(pf::Point a, pf::Point b, pf::Point c) {
    const double cross =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    return (cross > 0.0) - (cross < 0.0);
}

// Whether the closed segments ab and cd share a point, touching and overlapping included.
bool segmentsMeet(pf::Point a, pf::Point b, pf::Point c, pf::Point d) {
    if (!boxOf(a, b).meets(boxOf(c, d)))
        return false;
    const int abc = turn(a, b, c), abd = turn(a, b, d), cda = turn(c, d, a), cdb = turn(c, d, b);
    if (abc == 0 && abd == 0) // collinear: the boxes overlap, so the segments do
        return true;
    return abc * abd <= 0 && cda * cdb <= 0;
}

// Whether two edges that do not follow each other meet: a sweep over the edges in order of
// their left end, each compared only with the earlier edges still reaching it.
bool crossesItself(const Contour& polyline) {
    // A repeated point is no edge: its neighbours would seem to touch.
    Contour contour;
    contour.reserve(polyline.size());
    for (const pf::Point& p : polyline)
        if (contour.empty() || !(contour.back() == p))
            contour.push_back(p);
    while (contour.size() > 1 && contour.front() == contour.back())
        contour.pop_back();
    const size_t n = contour.size();
    if (n < 4)
        return false;
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = k;
    const auto edge = [&](size_t k) { return boxOf(contour[k], contour[(k + 1) % n]); };
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return edge(a).left < edge(b).left; });
    std::vector<size_t> active;
    for (const size_t k : order) {
        const Box box = edge(k);
        std::erase_if(active, [&](size_t j) { return edge(j).right < box.left; });
        for (const size_t j : active) {
            const bool neighbours = (j + 1) % n == k || (k + 1) % n == j;
            if (!neighbours &&
                segmentsMeet(contour[j], contour[(j + 1) % n], contour[k], contour[(k + 1) % n]))
                return true;
        }
        active.push_back(k);
    }
    return false;
}

// Both rules fill alike where no point is wound round twice: contours apart from each other,
// none crossing or touching itself.
bool fillAlikeUnderBothRules(const ContourArray& contours) {
    std::vector<Box> boxes;
    for (const Contour& contour : contours) {
        if (contour.empty())
            continue;
        Box box = boxOf(contour.front(), contour.front());
        for (const pf::Point& p : contour) {
            box.left = std::min<double>(box.left, p.x);
            box.top = std::min<double>(box.top, p.y);
            box.right = std::max<double>(box.right, p.x);
            box.bottom = std::max<double>(box.bottom, p.y);
        }
        for (const Box& other : boxes)
            if (box.meets(other))
                return false;
        boxes.push_back(box);
        if (crossesItself(contour))
            return false;
    }
    return true;
}

// The contour without repeated points and without spikes (a vertex where the outline runs
// straight back along itself), which enclose nothing and which Qt's simplification misreads.
Contour withoutSpikes(const Contour& contour) {
    Contour kept;
    kept.reserve(contour.size());
    const auto spikeAtBack = [&](pf::Point next) {
        if (kept.size() < 2)
            return false;
        const pf::Point a = kept[kept.size() - 2], b = kept.back();
        return turn(a, b, next) == 0 && (double(b.x) - a.x) * (double(next.x) - b.x) +
                                                (double(b.y) - a.y) * (double(next.y) - b.y) <=
                                            0.0;
    };
    for (const pf::Point& p : contour) {
        while (!kept.empty() && (kept.back() == p || spikeAtBack(p)))
            kept.pop_back();
        kept.push_back(p);
    }
    // The same where the contour closes.
    bool changed = true;
    while (changed && kept.size() > 2) {
        changed = false;
        if (kept.front() == kept.back() ||
            turn(kept[kept.size() - 2], kept.back(), kept.front()) == 0) {
            kept.pop_back();
            changed = true;
        } else if (turn(kept.back(), kept[0], kept[1]) == 0) {
            kept.erase(kept.begin());
            changed = true;
        }
    }
    return kept;
}

} // namespace

ContourArray contoursOfPath(const pf::PlatformPath& path, double flatness,
                            const pf::AffineTransform& transform) {
    ContourArray contours;
    Contour current;
    pf::Point start;
    // A polyline of one point or none encloses nothing and would only burden the clipper.
    const auto keepCurrent = [&] {
        if (current.size() > 1)
            contours.push_back(std::move(current));
        current.clear();
    };
    const pf::PlatformPath flat = path.flattened(flatness);
    for (const pf::PathElement& element : flat.elements()) {
        switch (element.type) {
        case pf::PathElementType::MoveTo:
            keepCurrent();
            start = transform.transformPoint(element.points[0]).toPoint();
            break;
        case pf::PathElementType::LineTo:
        case pf::PathElementType::CurveTo: // flattened paths hold none
            current.push_back(transform.transformPoint(element.endPoint()).toPoint());
            break;
        case pf::PathElementType::ClosePath:
            current.push_back(start);
            break;
        }
    }
    keepCurrent();
    return contours;
}

ContourArray nonZeroFilled(ContourArray contours) {
    if (fillAlikeUnderBothRules(contours))
        return contours;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Contour& contour : contours) {
        QPolygonF polygon;
        polygon.reserve(qsizetype(contour.size()) + 1);
        for (const pf::Point& p : withoutSpikes(contour))
            polygon << QPointF(p.x, p.y);
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    ContourArray filled;
    for (const QPolygonF& polygon : path.simplified().toSubpathPolygons()) {
        Contour contour;
        contour.reserve(size_t(polygon.size()));
        for (const QPointF& p : polygon)
            contour.emplace_back(float(p.x()), float(p.y()));
        if (contour.size() > 1 && contour.front() == contour.back())
            contour.pop_back();
        if (contour.size() > 2)
            filled.push_back(std::move(contour));
    }
    // Contours that fill nothing fill nothing under the even-odd rule either: kept as they
    // are, a line still counts as an operand.
    return filled.empty() ? contours : filled;
}

ContourArray filledContours(const pf::PlatformPath& path, double flatness) {
    ContourArray contours = contoursOfPath(path, flatness);
    if (path.windingRule() == pf::WindingRule::EvenOdd)
        return contours;
    return nonZeroFilled(std::move(contours));
}

std::optional<ContourArray> clippedToRegion(const pf::PlatformPath& subject,
                                            const ContourArray& region, double flatness) {
    const ContourArray contours = filledContours(subject, flatness);
    if (contours.empty())
        return std::nullopt;
    std::optional<ContourArray> inside =
        plBooleans::booleanOperation(plBooleans::kIntersect, contours, {region});
    const std::optional<ContourArray> outside =
        plBooleans::booleanOperation(plBooleans::kSubtract, contours, {region});
    if (!inside || !outside)
        return std::nullopt;
    const double outsideArea = clippedArea(*outside);
    if (outsideArea <= SliverShare * (clippedArea(*inside) + outsideArea))
        return std::nullopt;
    return inside;
}

} // namespace pw
