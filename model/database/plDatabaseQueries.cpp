// The element database's hit tests and handle queries: which element, path, text on path or
// handle lies under a point.
#include "model/database/plDatabase.h"

#include "model/services/KVTextOnPath.h"
#include "model/style/StyleAccess.h"
#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseShape.h"
#include "model/database/plLayer.h"

#include <algorithm>
#include <cmath>

namespace {

double distanceBetween(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// True when the point lies in the rectangle grown by `by` on every side, edges included.
bool inGrownRect(pf::Point p, const pf::Rect& r, float by) {
    return p.x >= pf::minX(r) - by && p.x <= pf::maxX(r) + by && p.y >= pf::minY(r) - by &&
           p.y <= pf::maxY(r) + by;
}

// Near enough for a click: the centre of its bounds within twice the gravity (a small element
// is easy to hit), or picked.
bool nearForClick(const plDatabaseElement& element, pf::Point point, float gravity) {
    const pf::Rect b = element.bounds();
    const pf::Point centre(pf::midX(b), pf::midY(b));
    return distanceBetween(centre, point) <= 2.0 * double(gravity) || element.pick(point, gravity);
}

} // namespace

// --- Scan orders. ---

std::vector<int> plDatabase::liveElements(LayerOrder layers, IndexOrder indexes) const {
    // Rank of each live layer in the scan, by identifier (identifiers are unique).
    std::vector<std::pair<uint32_t, unsigned>> ranks;
    for (size_t position = 0; position < _layers.size(); ++position) {
        const plLayer& layer = *_layers[position];
        if (!layer.visible() || layer.locked())
            continue;
        const size_t rank =
            layers == LayerOrder::TopFirst ? position : _layers.size() - 1 - position;
        ranks.emplace_back(layer.identifier(), unsigned(rank));
    }
    std::sort(ranks.begin(), ranks.end());
    // One pass over the elements sorts them into their layers, in the order the drawing's walk
    // of the whole array once per layer meets them.
    std::vector<std::vector<int>> byRank(_layers.size());
    for (size_t i = 0; i < _database.size(); ++i) {
        const plDatabaseElement& element = *_database[i];
        if (isDeletedSlot(element))
            continue;
        const uint32_t layer = pw::styleLayer(*element.attribute());
        const auto found =
            std::lower_bound(ranks.begin(), ranks.end(), std::pair<uint32_t, unsigned>(layer, 0u));
        if (found != ranks.end() && found->first == layer)
            byRank[found->second].push_back(int(i));
    }
    std::vector<int> order;
    for (std::vector<int>& group : byRank) {
        if (indexes == IndexOrder::Descending)
            std::reverse(group.begin(), group.end());
        order.insert(order.end(), group.begin(), group.end());
    }
    return order;
}

std::vector<int> plDatabase::snappableElements(IndexOrder indexes) const {
    std::vector<int> order = liveElements(LayerOrder::BottomFirst, indexes);
    std::erase_if(order, [this](int i) { return isExcludedFromVertexSearch(i); });
    return order;
}

// --- Hit tests. ---

int plDatabase::fistElementAtPoint(pf::Point point) const {
    const float g = gravity();
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending))
        if (nearForClick(*_database[i], point, g))
            return int(i);
    return pw::NotFound;
}

int plDatabase::fistElementOnTheBezierPathAtPoint(pf::Point point) const {
    const float g = gravity();
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending)) {
        const auto* shape = dynamic_cast<const plDatabaseShape*>(_database[i].get());
        if (!shape || !inGrownRect(point, shape->bounds(), g))
            continue;
        const std::optional<pf::AffineTransform> inverse = shape->inverseTransformation();
        if (inverse && shape->bezierPath().pick(inverse->transformPoint(point), g))
            return int(i);
    }
    return pw::NotFound;
}

int plDatabase::lastElementBelow(int index, pf::Point point) const {
    if (index <= 0)
        return pw::NotFound;
    const float g = gravity();
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending))
        if (int64_t(i) < index && _database[i]->pick(point, g))
            return int(i);
    return pw::NotFound;
}

int plDatabase::firstObjectAbove(int index, pf::Point point) const {
    const float g = gravity();
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending))
        if (int64_t(i) > index && _database[i]->pick(point, g))
            return int(i);
    return pw::NotFound;
}

int plDatabase::firstTextOnPathAtPoint(pf::Point point) const {
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending)) {
        const plDatabaseElement& element = *_database[i];
        const std::shared_ptr<KVTextOnPath>& textOnPath = pw::styleTextOnPath(*element.attribute());
        if (!textOnPath || !dynamic_cast<const plDatabaseShape*>(&element))
            continue;
        const std::optional<pf::AffineTransform> inverse = element.inverseTransformation();
        if (inverse && textOnPath->onPathAtPoint(inverse->transformPoint(point)))
            return int(i);
    }
    return pw::NotFound;
}

int plDatabase::getElementAtShapeEndAndSnapPoint(pf::Point& point) const {
    const double g = gravity();
    for (int i : liveElements(LayerOrder::TopFirst, IndexOrder::Descending)) {
        if (isExcludedFromVertexSearch(i))
            continue;
        const auto* shape = dynamic_cast<const plDatabaseShape*>(_database[i].get());
        const std::optional<std::vector<pf::Point>> ends =
            shape ? shape->endPoints() : std::nullopt;
        if (!ends)
            continue;
        for (const pf::Point& end : *ends) {
            if (distanceBetween(end, point) <= g) {
                point = end;
                return int(i);
            }
        }
    }
    return pw::NotFound;
}

// --- Handles and the selection. ---

// A selected element whose bounds are narrower or lower on screen than this (three handles'
// reach across) is covered by its own handles: a press inside it moves the selection instead.
constexpr float SmallElementSide = 30.0f;

bool plDatabase::insideSmallSelectedElement(pf::Point point) const {
    for (int index : _selectedElements) {
        if (index < 0 || size_t(index) >= _database.size())
            continue;
        const plDatabaseElement& element = *_database[size_t(index)];
        if (isDeletedSlot(element))
            continue;
        const pf::Rect b = element.bounds();
        const bool small = std::min(b.size.width, b.size.height) * viewScale() < SmallElementSide;
        if (small && point.x > b.origin.x && point.x < pf::maxX(b) && point.y > b.origin.y &&
            point.y < pf::maxY(b))
            return true;
    }
    return false;
}

int plDatabase::onSelectedElementSignificantPoint(pf::Point point, int& handle) const {
    handle = pw::NotFound;
    if (insideSmallSelectedElement(point))
        return pw::NotFound;
    for (int index : _selectedElements) {
        if (index < 0 || size_t(index) >= _database.size())
            continue;
        const ElementPointer& element = _database[size_t(index)];
        // A deleted slot has no handles (its empty bounds would put all eight at the origin),
        // and the path open in the node editor shows nodes in place of handles.
        if (isDeletedSlot(*element) || element == _bezierPathEditor->element())
            continue;
        const int found = element->onSignificantPoint(point, viewScale());
        if (found != pw::NotFound) {
            handle = found;
            return index;
        }
    }
    handle = pw::NotFound;
    return pw::NotFound;
}

bool plDatabase::selectionContainsPoint(pf::Point point) const {
    const float g = gravity();
    for (int index : _selectedElements) {
        if (index < 0 || size_t(index) >= _database.size())
            continue;
        const plDatabaseElement& element = *_database[size_t(index)];
        if (!isDeletedSlot(element) && nearForClick(element, point, g))
            return true;
    }
    return false;
}

bool plDatabase::pointInElementBound(pf::Point point, int index) const {
    if (index < 0 || size_t(index) >= _database.size())
        return false;
    return inGrownRect(point, _database[size_t(index)]->bounds(), 3.0f / viewScale());
}
