// The element database's bounds, rubber band, drawing loop and selection highlights.
#include "model/database/plDatabase.h"

#include "model/style/plAttribute.h"
#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plLayer.h"
#include "model/database/DrawingPlan.h"
#include "model/database/ElementDrawing.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace {

using pw::anyStyleIn;
using pw::cullingArea;
using pw::isCulled;
using pw::mappedBounds;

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
    const std::optional<pf::Rect> cull =
        isPrinting ? std::nullopt : cullingArea(rect, viewportTransf);
    drawElements(context, area, isPrinting, cull, resolution, elementDrawn);
    drawEditing(context);
}

void plDatabase::drawScreenPart(pf::GraphicsContext& context, pf::Rect rect,
                                const pf::AffineTransform& viewportTransf, DrawnPart part,
                                const pw::MovingRun* run) {
    if (part == DrawnPart::Whole) {
        drawRectIsPrinting(context, rect, false, viewportTransf);
        return;
    }
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    const pf::Rect area = toDocument ? mappedBounds(*toDocument, rect) : rect;
    drawElements(context, area, false, cullingArea(rect, viewportTransf), viewScale() * 72.0f, {},
                 part, run);
    drawEditing(context, part, run);
}

void plDatabase::drawElements(pf::GraphicsContext& context, pf::Rect area, bool isPrinting,
                              const std::optional<pf::Rect>& cull, float resolution,
                              const std::function<void()>& elementDrawn, DrawnPart part,
                              const pw::MovingRun* run) {
    std::optional<pf::GraphicsContext::PlainPathRun> plainRun;
    const auto [first, last] = movingRunEnds(run);
    RunPlaces places(first, last);
    forEachElementDrawn(isPrinting, [&](plDatabaseElement& element) {
        if (places.next(element) != part && part != DrawnPart::Whole)
            return;
        if (isCulled(element.inkBounds(), cull))
            return;
        element.attribute()->changeColorprofile(_colorProfile);
        if (isPrinting)
            pw::drawPlacedElement(context, element, area, false, _colorProfile, resolution);
        else
            pw::drawOnScreen(context, element.plainDrawing(), plainRun, [&] {
                pw::drawPlacedElement(context, element, area, true, _colorProfile, resolution);
            });
        if (elementDrawn)
            elementDrawn();
    });
}

void plDatabase::drawEditing(pf::GraphicsContext& context, DrawnPart part,
                             const pw::MovingRun* run) {
    if (_exportMode)
        return;
    pf::GraphicsContext::CurrentContextScope current(&context);
    // Text a box cannot hold is marked on screen whether the box is selected or not, and during
    // a drag too (a part of the view drawn again must show what the rest shows): the words left
    // out are otherwise lost without a sign.
    if (context.isDrawingToScreen()) {
        const auto [first, last] = movingRunEnds(run);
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

std::optional<pw::MovingRun> plDatabase::movingRunOf(const std::vector<int>& indexes) const {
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
        return std::nullopt;
    const auto slotOf = [this](const plDatabaseElement* element) {
        for (size_t i = 0; i < _database.size(); ++i)
            if (_database[i].get() == element)
                return int(i);
        return pw::NotFound;
    };
    std::vector<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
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
    return pw::MovingRun{slotOf(first), slotOf(last), std::move(sorted),
                         blended ? KeptParts::Under : KeptParts::UnderAndOver};
}

std::pair<const plDatabaseElement*, const plDatabaseElement*>
plDatabase::movingRunEnds(const pw::MovingRun* run) const {
    if (!run || run->first >= count() || run->last >= count())
        return {nullptr, nullptr};
    return {_database[size_t(run->first)].get(), _database[size_t(run->last)].get()};
}

std::shared_ptr<const pw::DrawingPlan>
plDatabase::planScreenDrawing(pf::Rect rect, const pf::AffineTransform& viewportTransf) {
    std::shared_ptr<pw::DrawingPlan> plan =
        planElements(false, cullingArea(rect, viewportTransf), viewScale() * 72.0f);
    if (plan)
        plan->viewportTransf = viewportTransf;
    return plan;
}

std::shared_ptr<const pw::DrawingPlan> plDatabase::planOutputDrawing() {
    return planElements(true, std::nullopt, _offscreenRenderingResolution);
}

// Each element is prepared on this thread, where its caches may be filled, and the plan takes
// what the bands read from it then: the ink bounds, and the plain drawing (which holds its path)
// or else a copy, made after the preparation and prepared itself, which shares nothing mutable
// with the element. On screen a plain drawing is the element's whole drawing.
std::shared_ptr<pw::DrawingPlan> plDatabase::planElements(bool isPrinting,
                                                          const std::optional<pf::Rect>& cull,
                                                          float resolution) {
    if (_bezierPathEditor->element() || _textOnPathEditor->element())
        return nullptr;
    auto plan = std::make_shared<pw::DrawingPlan>();
    plan->resolution = resolution;
    plan->colorProfile = _colorProfile;
    bool concurrent = true;
    forEachElementDrawn(isPrinting, [&](plDatabaseElement& element) {
        if (!concurrent)
            return;
        const pf::Rect ink = element.inkBounds();
        if (isCulled(ink, cull))
            return;
        concurrent = element.prepareConcurrentDrawing(_colorProfile, resolution);
        if (!concurrent)
            return;
        pw::DrawingPlan::Element planned{ink, false, std::nullopt, nullptr};
        if (!isPrinting)
            planned.plain = element.plainDrawing();
        if (!planned.plain) {
            planned.castsShadow = pw::castsShadow(element);
            planned.copy.reset(static_cast<plDatabaseElement*>(element.copyObject().release()));
            concurrent = planned.copy->prepareConcurrentDrawing(_colorProfile, resolution);
        }
        plan->elements.push_back(std::move(planned));
    });
    return concurrent ? plan : nullptr;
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
