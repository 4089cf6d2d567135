// DrawingPlan: what a drawing cut into bands draws, made on the main thread and then only read:
// the threads drawing the bands touch no element of the drawing, only the plan's own values.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <optional>
#include <vector>

class KVColorProfile;
class plDatabaseElement;

namespace pf {
class GraphicsContext;
}

namespace pw {

struct DrawingPlan {
    // One element as the bands draw it: its whole screen drawing when that is one plain path
    // drawing (the plan then holds its path), else a copy of the element made for the plan and
    // prepared on the main thread (plDatabaseElement::prepareConcurrentDrawing), which nothing
    // else holds or changes.
    struct Element {
        pf::Rect inkBounds; // document coordinates
        bool castsShadow = false;
        std::optional<pf::PlainPathDrawing> plain;
        std::shared_ptr<plDatabaseElement> copy; // null for a plain one
    };

    // Output (printing, export) lists every element, drawn at the output's resolution; a screen
    // drawing of an area through `viewportTransf` lists only the elements whose ink meets it.
    pf::AffineTransform viewportTransf;
    float resolution = 72.0f;
    std::shared_ptr<KVColorProfile> colorProfile;
    std::vector<Element> elements; // in drawing order

    // A band of a screen drawing: `band` in view coordinates within the area planned, the
    // context in document coordinates. Elements casting no shadow are culled by the
    // antialiasing pixel alone: in a band, many elements come that close to its edges.
    void drawScreenBand(pf::GraphicsContext& context, pf::Rect band) const;
    // A band of an output drawing of `area` (document coordinates): the elements whose ink
    // bounds meet `band` (grown by what antialiasing may spread).
    void drawOutputBand(pf::GraphicsContext& context, pf::Rect area, pf::Rect band) const;
    // The view boxes of the elements, in drawing order.
    std::vector<pf::Rect> viewBoxes() const;
};

} // namespace pw
