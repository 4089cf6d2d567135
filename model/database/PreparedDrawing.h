// PreparedDrawing: the elements a screen drawing cut into bands draws, with their ink bounds,
// found once on the main thread so that each band looks only at those that reach it.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/Rect.h"

#include <optional>
#include <vector>

class plDatabaseElement;

struct PreparedDrawing {
    struct Entry {
        plDatabaseElement* element;
        pf::Rect inkBounds; // document coordinates
        // The element's whole drawing when it is a plain one: the bands read this, not the
        // element, so that they touch little memory for each.
        std::optional<pf::PlainPathDrawing> plain;
    };

    pf::Rect rect; // the area prepared, view coordinates
    pf::AffineTransform viewportTransf;
    // In drawing order, the elements whose ink bounds meet the area.
    std::vector<Entry> entries;
};
