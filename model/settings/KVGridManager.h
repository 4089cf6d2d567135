// KVGridManager: the document's grid — a main grid and a finer sub-grid placed on the page, drawn
// as hairlines and snapped to.
#pragma once

#include "model/settings/KVGrid.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <memory>

namespace pf {
class GraphicsContext;
}

// The document settings rebuild the grids whenever a grid setting or the page size changes.
// Settings that cannot make a sound grid — a step that is not finite and positive, a sub-step
// count or (radial) angular step below 1, a ray count beyond an int, a grid origin that is not
// finite — leave the manager without grids: nothing is drawn and points are not snapped.
//
// Main thread only.
class KVGridManager {
public:
    // A grid whose lines would lie closer than this many device pixels is not drawn.
    static constexpr double MinimumLineSpacing = 3.0;
    // A grid needing more lines than this to cover the area is not drawn.
    static constexpr int MaxLinesPerGrid = 10000;

    // No grids, identity transforms, black lines (stored at alpha 0.5).
    KVGridManager();
    ~KVGridManager();
    KVGridManager(const KVGridManager&) = delete;
    KVGridManager& operator=(const KVGridManager&) = delete;

    // The node of the sub-grid nearest to `point` (document coordinates); the point unchanged
    // when there is no grid or the point lies beyond the grid's index range.
    pf::Point snapPoint(pf::Point point) const;

    // Draws the sub-grid, then the main grid, over `rect` (document coordinates, the area to
    // cover) as hairlines in the grid colour; the context's state is restored afterwards.
    // Answers the number of lines (rings count as lines) drawn.
    int drawGrid(pf::GraphicsContext& context, const pf::Rect& rect) const;
    // Strokes one grid's lines covering `rect` as one hairline path, in the context's stroke
    // colour, with antialiasing on for a radial grid and off for a rectangular one (left so).
    // The context must already draw in grid coordinates. Nothing is drawn (0 is answered) for an
    // empty or non-finite area, lines closer than MinimumLineSpacing device pixels, or more than
    // MaxLinesPerGrid lines. Rings that miss the area are left out.
    int drawSubgrid(pf::GraphicsContext& context, const KVGrid& grid, const pf::Rect& rect) const;

    // Stores the colour with its alpha halved.
    void setGridColor(const pf::Color& color);
    pf::Color gridColor() const { return _gridColor; }

    // Replaces both grids: type 0 gives rectangular grids of `step` and step / subStep (divided
    // in single precision); any other type gives radial grids of (step, angularStep) and
    // (step / subStep, angularStep × subStep). `origin` is a fraction of `documentSize`: the grid
    // origin lies at (origin.x × width, origin.y × height) on the page.
    void setGridType(int type, float step, int subStep, int angularStep, pf::Point origin,
                     pf::Size documentSize);
    // Document to grid coordinates; its inverse maps back. A transform that cannot be inverted
    // is ignored.
    void setTransformation(const pf::AffineTransform& transformation);

    int type() const { return _type; }
    const KVGrid* grid() const { return _grid.get(); }
    const KVGrid* subGrid() const { return _subGrid.get(); }
    pf::AffineTransform worldToGrid() const { return _worldToGrid; }
    pf::AffineTransform gridToWorld() const { return _gridToWorld; }
    pf::Size documentSize() const { return _documentSize; }

private:
    // The smallest distance between neighbouring lines of `grid`, in grid units.
    double lineSpacing(const KVGrid& grid) const;

    int _type = 0;
    pf::Color _gridColor;
    std::unique_ptr<KVGrid> _grid;    // null when the settings make no grid
    std::unique_ptr<KVGrid> _subGrid; // null exactly when _grid is
    pf::AffineTransform _worldToGrid;
    pf::AffineTransform _gridToWorld; // always the inverse of _worldToGrid
    pf::Size _documentSize;
};
