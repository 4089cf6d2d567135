// plTextExtractBezierPath: a text system that turns its laid-out text into glyph outlines.
#pragma once

#include "text/plLayoutManager.h"
#include "text/plTextSystem.h"

// Used like its base (attach the text, set the container's size and path), then drawText()
// once, with or without a current context: paths() holds every glyph outline that the drawing
// would have filled, in container coordinates, with its colour; nothing is drawn. Glyphs that
// found no room in the container give no outline.
class plTextExtractBezierPath : public plTextSystem {
public:
    plTextExtractBezierPath();

    const std::vector<plLayoutManager::GlyphPath>& paths() const&;
    const std::vector<plLayoutManager::GlyphPath>& paths() && = delete;
};
