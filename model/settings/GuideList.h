// GuideList: a document's guides in list order, picked, drawn and saved.
#pragma once

#include "model/settings/kvGuide.h"

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

namespace pf {
class GraphicsContext;
}

namespace pw {

// A deleted guide stays in the list marked invalid, so that guide indexes never change while
// the document is open; invalid guides are neither picked, drawn nor saved. The guide objects
// are shared with whoever gave them. Its owner announces the changes.
class GuideList {
public:
    using Guides = std::vector<std::shared_ptr<kvGuide>>;

    // All guides, invalid ones included.
    const Guides& all() const { return _guides; }
    // The list itself, for its owner's setters and observed array.
    Guides& all() { return _guides; }
    // The index of the first valid guide within `gravity` of `point`; NotFound when none.
    int pick(pf::Point point, float gravity) const;
    // The valid guides over `rect`, without antialiasing.
    void draw(pf::GraphicsContext& context, const pf::Rect& rect) const;
    // The valid guides in list order.
    Guides valid() const;

private:
    Guides _guides;
};

} // namespace pw
