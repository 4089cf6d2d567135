// A surface that records drawing operations so that tests can inspect and replay them.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Surface.h"

#include <optional>
#include <string>

namespace pf {

class RecordingSurface : public Surface {
public:
    // Records a page of `pageSize` points (y-up, as every surface); drawing outside the page
    // is clipped away, as on a printed page.
    explicit RecordingSurface(Size pageSize);

    // The box in page points (y-up) of everything drawn so far; nothing when nothing was drawn.
    std::optional<Rect> inkExtents();
    // The recorded operations in cairo's script form, one operation per line, for tests to
    // search ("fill", "stroke", "set-operator" ...).
    std::string operations();
    // Replays the page into `target` at its current transform, with the target's clip, alpha,
    // blend mode and shadow.
    void replay(GraphicsContext& target);
    // Renders the recording at `resolution` pixels per inch; null when that resolution is not
    // positive and finite or would make more pixels than an image may hold.
    Image render(double resolution = 72.0);

private:
    Size _pageSize;
};

} // namespace pf
