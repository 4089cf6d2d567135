// FillTextSystem: what a shape asks of the text system that lays out its fill text.
#pragma once

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Size.h"

namespace pw {

// The text subsystem, above the model, lays a shape's fill text out inside the shape's outline
// with one shaped text container; a shape prepares that container before each layout.
class FillTextSystem {
public:
    virtual ~FillTextSystem() = default;

    // Sets the size of the one text container, in the shape's local units.
    virtual void setContainerSize(pf::Size size) = 0;
    // Clears the container's overlap flag, then makes `path` (local coordinates) its shape.
    virtual void setBezierPath(const pf::PlatformPath& path) = 0;
};

} // namespace pw
