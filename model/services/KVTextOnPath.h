// KVTextOnPath: what the model needs of the text laid along an element's outline.
#pragma once

#include "geometry/KVBezierPath.h"

#include "platform/archives/Coding.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

class KVColorProfile;

namespace pf {
class GraphicsContext;
}

// The text subsystem, which lives above the model, provides the class; it registers its archive
// class under ClassName, so a style decodes it as this interface. A style owns its own copy.
// Points and paths are in the owning element's own (local) coordinates. The layout is cached, so
// the queries may lay the text out first.
class KVTextOnPath : public pf::Coding {
public:
    static constexpr const char* ClassName = "KVTextOnPath";

    ~KVTextOnPath() override = default;

    std::string_view archiveClassName() const override { return ClassName; }

    // An independent copy: changing one leaves the other as it was.
    virtual std::unique_ptr<KVTextOnPath> copy() const = 0;
    // Drops the cached flattened path, so that the next layout rebuilds it. Cannot fail.
    virtual void invalidateCache() = 0;

    // True when the point lies inside the cached outline of the laid-out text.
    virtual bool onPathAtPoint(pf::Point point) = 0;
    // The outline of every glyph laid along `path`, one path per glyph, in glyph order.
    virtual std::vector<KVBezierPath> extractBezierPath(const KVBezierPath& path) = 0;
    // Draws the text laid along `onPath` (the shape's own outline) into `context`, whose
    // transform already maps the element's coordinates; `area` is the part that needs drawing.
    virtual void drawRect(pf::Rect area, const KVBezierPath& onPath, pf::GraphicsContext& context,
                          const std::shared_ptr<KVColorProfile>& colorProfile) = 0;
    // Draws the marker of the text's start on the path into the current graphics context, which
    // the caller has put into the element's coordinates; sized for `viewScale`.
    virtual void drawOrigin(float viewScale) = 0;
};
