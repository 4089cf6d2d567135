// FillTextSystem: what a shape asks of the text system that lays out its fill text.
#pragma once

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Size.h"
#include "platform/services/AttributedString.h"

#include <memory>

namespace pf {
class GraphicsContext;
}

namespace pw {

// The text subsystem, above the model, lays a shape's fill text out inside the shape's outline
// with one shaped text container; a shape prepares that container before each layout. The
// drawing keeps one process-wide system (sharedTextSystem below); until the text subsystem
// installs its own, that is the stand-in below.
class FillTextSystem {
public:
    virtual ~FillTextSystem() = default;
    // Sets the size of the one text container, in the shape's local units.
    virtual void setContainerSize(pf::Size size) = 0;
    // Clears the container's overlap flag, then makes `path` (local coordinates) its shape.
    virtual void setBezierPath(const pf::PlatformPath& path) = 0;
    // Lays `text` out in the container and draws its glyphs into `context`, whose user space
    // holds the container's box (0, 0, size) with y down; sets the overlap flag.
    virtual void drawText(pf::GraphicsContext& context, const pf::AttributedString& text) = 0;
    // True when the last layout left text that did not fit into the container.
    virtual bool overlap() const = 0;

    // A system that needs no text layout: each line of the plain string in the first run's font,
    // size and colour, flush left whatever the alignment, from the container's top, clipped to
    // its shape; it overlaps when the lines are wider or taller than the container. Only
    // programs without the text subsystem draw with it (the model's tests): the program's
    // main() installs the real system before it opens any document or window.
    static std::unique_ptr<FillTextSystem> standIn();
};

// The process-wide fill text system: the one installed, else a stand-in made on first use.
FillTextSystem& sharedTextSystem();
// Installs the text subsystem's fill text system (nullptr: back to the stand-in).
void setSharedTextSystem(std::unique_ptr<FillTextSystem> textSystem);

} // namespace pw
