// plLayoutManager: a layout manager that collects glyph outlines instead of drawing them.
#pragma once

#include "text/LayoutManager.h"

#include "platform/graphics/PlatformPath.h"

#include <vector>

// Laying out and "drawing" its text once yields the outline of every glyph with an outline, at
// the place the drawing would fill it, in drawing order; nothing is drawn. The list only grows.
class plLayoutManager : public pw::LayoutManager {
public:
    // One glyph's outline in container coordinates (y down) and the colour it would be drawn in.
    struct GlyphPath {
        pf::PlatformPath path;
        pf::Color color;
    };

    plLayoutManager() = default;

    const std::vector<GlyphPath>& paths() const& { return _paths; }
    const std::vector<GlyphPath>& paths() && = delete;

protected:
    // Appends each glyph of the run whose outline is not a single point (a space adds nothing,
    // but the glyphs after it keep their places).
    void showPackedGlyphs(const GlyphRun& run, pf::GraphicsContext* context) override;

private:
    std::vector<GlyphPath> _paths;
};
