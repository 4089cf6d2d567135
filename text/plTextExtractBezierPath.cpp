// The outline converter: a text system whose layout manager collects glyph outlines.
#include "text/plTextExtractBezierPath.h"

plTextExtractBezierPath::plTextExtractBezierPath()
    : plTextSystem(std::make_unique<plLayoutManager>()) {}

const std::vector<plLayoutManager::GlyphPath>& plTextExtractBezierPath::paths() const& {
    // The base holds the collector made above.
    return static_cast<const plLayoutManager&>(layoutManager()).paths();
}
