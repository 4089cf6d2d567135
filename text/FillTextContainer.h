// FillTextContainer: where a shape's fill text is laid out.
#pragma once

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Rect.h"

#include <optional>

class plDatabaseShape;

namespace pw {

// The shape's outline carried into its contents coordinates and moved so that its bounds start
// at (0, 0): the text container's path, with those bounds as they lay in contents coordinates.
// These are the steps the shape's own fill text drawing takes, so an editor laid out in it
// breaks every line where the drawing does. Nothing for a singular contents transformation.
struct FillTextContainer {
    pf::PlatformPath path;
    pf::Rect bounds;

    static std::optional<FillTextContainer> of(const plDatabaseShape& shape);
};

} // namespace pw
