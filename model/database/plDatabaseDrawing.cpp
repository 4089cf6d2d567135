// The element database's bounds, rubber band, drawing loop and selection highlights.
#include "model/database/plDatabase.h"

#include "model/style/plAttribute.h"
#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plLayer.h"
#include "model/database/PreparedDrawing.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace {

// One element drawn to the screen: a plain shape from its record, within a run of the plain
// drawings around it (begun when needed), in one pass as in bands, so that a part drawn either
// way gives the same pixels; any other element as `drawWhole` draws it, ending the run.
template <class DrawWhole>
void drawOnScreen(pf::GraphicsContext& context, const std::optional<pf::PlainPathDrawing>& plain,
                  std::optional<pf::GraphicsContext::PlainPathRun>& plainRun,
                  DrawWhole&& drawWhole) {
    if (plain) {
        if (!plainRun)
            plainRun.emplace(context);
        context.drawPlainPath(*plain);
        return;
    }
    plainRun.reset();
    drawWhole();
}

// The bounding box of the rectangle's corners mapped by `transform`; a mirroring or rotating
// viewport maps the rectangle's origin to any of its corners.
pf::Rect mappedBounds(const pf::AffineTransform& transform, const pf::Rect& rect) {
    const std::array<pf::PointD, 4> corners{
        pf::PointD(pf::minX(rect), pf::minY(rect)), pf::PointD(pf::maxX(rect), pf::minY(rect)),
        pf::PointD(pf::minX(rect), pf::maxY(rect)), pf::PointD(pf::maxX(rect), pf::maxY(rect))};
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (const pf::PointD& corner : corners) {
        const pf::PointD p = transform.transformPoint(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return pf::Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

bool isFiniteRect(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// View pixels beyond an element's ink bounds that its drawing may still touch: antialiasing
// spreads a pixel, a shadow's blur mask is two pixels wider than its blur.
constexpr float AntialiasMargin = 1.0f;
constexpr float CullingMargin = 3.0f;

// The document area a screen drawing of `rect` (view coordinates) covers, for culling elements
// whose drawing reaches `margin` view pixels beyond their ink bounds; none without an inverse
// viewport (a degenerate one), when nothing is culled.
std::optional<pf::Rect> cullingArea(pf::Rect rect, const pf::AffineTransform& viewportTransf,
                                    float margin = CullingMargin) {
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    if (!toDocument)
        return std::nullopt;
    const pf::Rect area = mappedBounds(*toDocument, pf::insetRect(rect, -margin, -margin));
    if (!isFiniteRect(area))
        return std::nullopt;
    return area;
}

bool isCulled(const pf::Rect& inkBounds, const std::optional<pf::Rect>& area) {
    return area && !pf::intersectsRect(inkBounds, *area);
}

// True when the style of the element, or of a member of it at any depth, passes `test`.
template <class Test> bool anyStyleIn(const plDatabaseElement& element, const Test& test) {
    if (test(*element.attribute()))
        return true;
    if (const auto* group = dynamic_cast<const plDatabaseGroup*>(&element))
        for (const auto& member : group->elementsInGroup())
            if (anyStyleIn(*member, test))
                return true;
    return false;
}

// True when the element, or a member of it, casts a shadow: its blur reaches past the ink bounds.
bool castsShadow(const plDatabaseElement& element) {
    return anyStyleIn(element, [](const plAttribute& style) { return style.hasShadow(); });
}

// True when the element's ink bounds are found by laying out the glyphs of a text on path
// (its own or a member's), which changes the text on path's state.
bool boundsLayOutText(const plDatabaseElement& element) {
    return anyStyleIn(element, [](const plAttribute& style) { return bool(style.textOnPath()); });
}

// Follows a drawing loop through a moving run (DrawnPart): where each element lies. Without
// a run every element lies under it.
class RunPlaces {
public:
    RunPlaces(const plDatabaseElement* first, const plDatabaseElement* last)
        : _first(first), _last(last) {}
    // The part of `element`, the loop's next one.
    DrawnPart next(const plDatabaseElement& element) {
        if (_place == DrawnPart::Under && &element == _first)
            _place = DrawnPart::Run;
        const DrawnPart place = _place;
        if (_place == DrawnPart::Run && &element == _last)
            _place = DrawnPart::Over;
        return place;
    }

private:
    const plDatabaseElement* _first;
    const plDatabaseElement* _last;
    DrawnPart _place = DrawnPart::Under;
};

// Whether `part` draws the overflow mark of an element in `place`.
bool marksOverflowIn(DrawnPart part, DrawnPart place) {
    switch (part) {
    case DrawnPart::Whole:
        return true;
    case DrawnPart::Over:
        return place != DrawnPart::Run;
    case DrawnPart::RunMarks:
        return place == DrawnPart::Run;
    default:
        return false;
    }
}

} // namespace

// --- Bounds. ---

pf::Rect plDatabase::bounds() const {
    return visibleBounds();
}

pf::Rect plDatabase::visibleBounds() const {
    return unitedVisibleBounds(&plDatabaseElement::bounds);
}

// A deleted slot's empty box grown by its style's extra size is not empty: it would pull the
// union to the origin, so deleted slots are left out here too.
pf::Rect plDatabase::visibleBoundsWithExtra() const {
    return unitedVisibleBounds(&plDatabaseElement::boundsWithExtra);
}

pf::Rect plDatabase::unitedVisibleBounds(pf::Rect (plDatabaseElement::*boundsOf)() const) const {
    pf::Rect united = pf::ZeroRect;
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        if (!(*layer)->visible())
            continue;
        for (const ElementPointer& element : _database)
            if (!isDeletedSlot(*element) && belongsToLayer(*element, **layer))
                united = pf::unionRect(united, ((*element).*boundsOf)());
    }
    return united;
}

pf::Rect plDatabase::selectedBounds() const {
    pf::Rect united = pf::ZeroRect;
    for (int index : _selectedElements)
        if (index >= 0 && size_t(index) < _database.size() && !isDeletedSlot(*_database[index]))
            united = pf::unionRect(united, _database[size_t(index)]->bounds());
    return united;
}

pf::Rect plDatabase::selectedBoundsWithExtra() const {
    pf::Rect united = pf::ZeroRect;
    for (int index : _selectedElements)
        if (index >= 0 && size_t(index) < _database.size() && !isDeletedSlot(*_database[index]))
            united = pf::unionRect(united, _database[size_t(index)]->boundsWithExtra());
    return united;
}

// --- Rubber band. ---

void plDatabase::elementsInRect(std::vector<int>& found, pf::Rect rect) const {
    found.clear();
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        if (!(*layer)->visible() || (*layer)->locked())
            continue;
        for (size_t i = 0; i < _database.size(); ++i) {
            const plDatabaseElement& element = *_database[i];
            if (!belongsToLayer(element, **layer))
                continue;
            // A line has a zero side; it still has to meet the band.
            pf::Rect b = element.bounds();
            if (b.size.width == 0.0f)
                b.size.width = 0.01f;
            if (b.size.height == 0.0f)
                b.size.height = 0.01f;
            if (pf::intersectsRect(rect, b) && element.inside(rect))
                found.push_back(int(i));
        }
    }
}

// --- Drawing. ---

template <class Visit> void plDatabase::forEachElementDrawn(bool isPrinting, Visit&& visit) const {
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        if (!(*layer)->visible())
            continue;
        for (size_t i = 0; i < _database.size(); ++i) {
            const ElementPointer& element = _database[i];
            // An element an open editor shows itself is left out on screen only: output always
            // holds every element.
            if (isDeletedSlot(*element) || (!isPrinting && isExcludedFromDraw(int(i))))
                continue;
            if (_exportSelectionMode && !isElementInSelection(int(i)))
                continue;
            if (belongsToLayer(*element, **layer))
                visit(*element);
        }
    }
}

void plDatabase::drawRectIsPrinting(pf::GraphicsContext& context, pf::Rect rect, bool isPrinting,
                                    const pf::AffineTransform& viewportTransf,
                                    const std::function<void()>& elementDrawn) {
    // Printing culls nothing; without a culling area the elements get the view rectangle.
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    const pf::Rect area = toDocument ? mappedBounds(*toDocument, rect) : rect;
    const float resolution = isPrinting ? _offscreenRenderingResolution : viewScale() * 72.0f;
    if (const PreparedDrawing* prepared =
            isPrinting ? nullptr : preparedDrawingFor(rect, viewportTransf)) {
        drawPreparedElements(context, rect, area, *prepared, resolution, elementDrawn);
    } else {
        const std::optional<pf::Rect> cull =
            isPrinting ? std::nullopt : cullingArea(rect, viewportTransf);
        drawElements(context, area, isPrinting, cull, resolution, elementDrawn);
    }
    drawEditing(context);
}

void plDatabase::drawScreenPart(pf::GraphicsContext& context, pf::Rect rect,
                                const pf::AffineTransform& viewportTransf, DrawnPart part) {
    if (part == DrawnPart::Whole) {
        drawRectIsPrinting(context, rect, false, viewportTransf);
        return;
    }
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    const pf::Rect area = toDocument ? mappedBounds(*toDocument, rect) : rect;
    drawElements(context, area, false, cullingArea(rect, viewportTransf), viewScale() * 72.0f, {},
                 part);
    drawEditing(context, part);
}

void plDatabase::drawOutputBand(pf::GraphicsContext& context, pf::Rect area, pf::Rect band) {
    drawElements(context, area, true, band, _offscreenRenderingResolution, {});
    drawEditing(context);
}

void plDatabase::drawElements(pf::GraphicsContext& context, pf::Rect area, bool isPrinting,
                              const std::optional<pf::Rect>& cull, float resolution,
                              const std::function<void()>& elementDrawn, DrawnPart part) {
    std::optional<pf::GraphicsContext::PlainPathRun> plainRun;
    const auto [first, last] = movingRunEnds();
    RunPlaces places(first, last);
    forEachElementDrawn(isPrinting, [&](plDatabaseElement& element) {
        if (places.next(element) != part && part != DrawnPart::Whole)
            return;
        if (isCulled(element.inkBounds(), cull))
            return;
        element.attribute()->changeColorprofile(_colorProfile);
        if (isPrinting)
            drawElement(context, element, area, true, resolution);
        else
            drawOnScreen(context, element.plainDrawing(), plainRun,
                         [&] { drawElement(context, element, area, false, resolution); });
        if (elementDrawn)
            elementDrawn();
    });
}

// The elements listed, not every element of the drawing, each given the colour profile when it
// was listed. Those casting no shadow are culled by the antialiasing pixel alone: in a band,
// many elements come that close to its edges.
void plDatabase::drawPreparedElements(pf::GraphicsContext& context, pf::Rect rect, pf::Rect area,
                                      const PreparedDrawing& prepared, float resolution,
                                      const std::function<void()>& elementDrawn) {
    const std::optional<pf::Rect> cull = cullingArea(rect, prepared.viewportTransf);
    const std::optional<pf::Rect> tightCull =
        cullingArea(rect, prepared.viewportTransf, AntialiasMargin);
    std::optional<pf::GraphicsContext::PlainPathRun> plainRun;
    for (const PreparedDrawing::Entry& entry : prepared.entries) {
        if (isCulled(entry.inkBounds, tightCull) &&
            (isCulled(entry.inkBounds, cull) || entry.plain || !castsShadow(*entry.element)))
            continue;
        drawOnScreen(context, entry.plain, plainRun,
                     [&] { drawElement(context, *entry.element, area, false, resolution); });
        if (elementDrawn)
            elementDrawn();
    }
}

void plDatabase::drawElement(pf::GraphicsContext& context, plDatabaseElement& element,
                             pf::Rect area, bool isPrinting, float resolution) {
    const plAttribute& style = *element.attribute();
    context.saveGState();
    context.concatCTM(element.transformation());
    if (style.CGBlendMode() != 0)
        context.setBlendMode(pf::blendModeFromCode(style.CGBlendMode()));
    element.drawRect(area, context, !isPrinting, _colorProfile, resolution);
    context.restoreGState();
}

void plDatabase::drawEditing(pf::GraphicsContext& context, DrawnPart part) {
    if (_exportMode)
        return;
    pf::GraphicsContext::CurrentContextScope current(&context);
    // Text a box cannot hold is marked on screen whether the box is selected or not, and during
    // a drag too (a part of the view drawn again must show what the rest shows): the words left
    // out are otherwise lost without a sign.
    if (context.isDrawingToScreen()) {
        const auto [first, last] = movingRunEnds();
        RunPlaces places(first, last);
        forEachElementDrawn(false, [&](const plDatabaseElement& element) {
            if (marksOverflowIn(part, places.next(element)))
                element.drawOverflowMarks(viewScale());
        });
    }
    if (_dragging || (part != DrawnPart::Whole && part != DrawnPart::Over))
        return;
    drawHiglightPoints(_selectedElements);
    _bezierPathEditor->drawBezierPathEditorPoints();
    _textOnPathEditor->drawTextOnPath();
}

// --- A moving run. ---

KeptParts plDatabase::beginMovingRun(const std::vector<int>& indexes) {
    _movingRun.reset();
    std::unordered_set<const plDatabaseElement*> moving;
    for (int index : indexes)
        if (index >= 0 && size_t(index) < _database.size())
            moving.insert(_database[size_t(index)].get());
    const plDatabaseElement* first = nullptr;
    const plDatabaseElement* last = nullptr;
    forEachElementDrawn(false, [&](const plDatabaseElement& element) {
        if (!moving.contains(&element))
            return;
        first = first ? first : &element;
        last = &element;
    });
    if (!first)
        return KeptParts::None;
    const auto slotOf = [this](const plDatabaseElement* element) {
        for (size_t i = 0; i < _database.size(); ++i)
            if (_database[i].get() == element)
                return int(i);
        return pw::NotFound;
    };
    std::vector<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    _movingRun = MovingRun{slotOf(first), slotOf(last), std::move(sorted)};
    // Blending reads what lies under: an Over part of another blend mode cannot be kept on a
    // clear bitmap of its own.
    bool blended = false;
    RunPlaces places(first, last);
    forEachElementDrawn(false, [&](const plDatabaseElement& element) {
        blended = blended ||
                  (places.next(element) == DrawnPart::Over &&
                   anyStyleIn(element, [](const plAttribute& style) {
                       return style.CGBlendMode() != 0;
                   }));
    });
    return blended ? KeptParts::Under : KeptParts::UnderAndOver;
}

bool plDatabase::isMovingInRun(int index) const {
    return _movingRun &&
           std::binary_search(_movingRun->moving.begin(), _movingRun->moving.end(), index);
}

std::pair<const plDatabaseElement*, const plDatabaseElement*> plDatabase::movingRunEnds() const {
    if (!_movingRun || _movingRun->first >= count() || _movingRun->last >= count())
        return {nullptr, nullptr};
    return {_database[size_t(_movingRun->first)].get(), _database[size_t(_movingRun->last)].get()};
}

bool plDatabase::prepareConcurrentDrawing(pf::Rect rect,
                                          const pf::AffineTransform& viewportTransf) {
    _preparedDrawing.reset();
    auto prepared = std::make_unique<PreparedDrawing>(PreparedDrawing{rect, viewportTransf, {}});
    if (!prepareElementsForConcurrentDrawing(false, cullingArea(rect, viewportTransf),
                                             viewScale() * 72.0f, prepared.get()))
        return false;
    _preparedDrawing = std::move(prepared);
    return true;
}

void plDatabase::finishConcurrentDrawing() {
    _preparedDrawing.reset();
}

std::vector<pf::Rect> plDatabase::preparedDrawingBoxes() const {
    std::vector<pf::Rect> boxes;
    if (!_preparedDrawing)
        return boxes;
    boxes.reserve(_preparedDrawing->entries.size());
    for (const PreparedDrawing::Entry& entry : _preparedDrawing->entries)
        boxes.push_back(mappedBounds(_preparedDrawing->viewportTransf, entry.inkBounds));
    return boxes;
}

const PreparedDrawing*
plDatabase::preparedDrawingFor(pf::Rect rect, const pf::AffineTransform& viewportTransf) const {
    if (!_preparedDrawing || _preparedDrawing->viewportTransf != viewportTransf)
        return nullptr;
    // A band's rows are cut from the prepared area: a rounding beyond it is no other area.
    const pf::Rect prepared = pf::insetRect(_preparedDrawing->rect, -0.5f, -0.5f);
    return pf::containsRect(prepared, rect) ? _preparedDrawing.get() : nullptr;
}

bool plDatabase::prepareConcurrentOutput() {
    // Printing culls nothing: every element drawn is prepared.
    return prepareElementsForConcurrentDrawing(true, std::nullopt, _offscreenRenderingResolution,
                                               nullptr);
}

bool plDatabase::prepareElementsForConcurrentDrawing(bool isPrinting,
                                                     const std::optional<pf::Rect>& cull,
                                                     float resolution, PreparedDrawing* listed) {
    if (_bezierPathEditor->element() || _textOnPathEditor->element())
        return false;
    bool concurrent = true;
    forEachElementDrawn(isPrinting, [&](plDatabaseElement& element) {
        if (!concurrent)
            return;
        if (!listed) {
            // Every band's culling reads the ink bounds of every element.
            concurrent = !boundsLayOutText(element) &&
                         element.prepareConcurrentDrawing(_colorProfile, resolution);
            return;
        }
        // The bands read the ink bounds listed here, never an element's own.
        const pf::Rect ink = element.inkBounds();
        if (isCulled(ink, cull))
            return;
        concurrent = element.prepareConcurrentDrawing(_colorProfile, resolution);
        if (concurrent)
            listed->entries.push_back({&element, ink, element.plainDrawing()});
    });
    if (!concurrent || _dragging || _exportMode)
        return concurrent;
    // The highlights' accent comes from the application's palette, which is made on first use.
    if (!_selectedElements.empty())
        alternateSelectedControlColor();
    for (int index : _selectedElements) {
        if (index < 0 || size_t(index) >= _database.size() || isExcludedFromDraw(index))
            continue;
        if (!_database[size_t(index)]->prepareConcurrentDrawing(_colorProfile, resolution))
            return false;
    }
    return true;
}

void plDatabase::drawHiglightPoints(const std::vector<int>& indexes) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (indexes.empty() || !context)
        return;
    context->saveGState();
    context->setShouldAntialias(false);
    const pf::Color accent = alternateSelectedControlColor();
    const pf::Color grey = pf::Color::gray(0.35f, 1.0f);
    for (size_t k = 0; k < indexes.size(); ++k) {
        const int index = indexes[k];
        if (index < 0 || size_t(index) >= _database.size() || isExcludedFromDraw(index))
            continue;
        const ElementPointer& element = _database[size_t(index)];
        if (element == _bezierPathEditor->element())
            continue;
        element->drawHiglightPoints(k == 0 ? accent : grey, viewScale());
    }
    context->restoreGState();
}
