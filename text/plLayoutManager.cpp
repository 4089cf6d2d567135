// Glyph outlines collected in drawing order.
#include "text/plLayoutManager.h"

#include "text/GlyphOutlineCache.h"

// Takes each glyph's outline from the cache, shifts it to the glyph's position and appends it with
// the run's colour; the context is not used, so it may be null.
void plLayoutManager::showPackedGlyphs(const GlyphRun& run, pf::GraphicsContext*) {
    pw::GlyphOutlineCache& outlines = pw::GlyphOutlineCache::forThisThread();
    for (qsizetype i = 0; i < run.glyphIndexes.size(); ++i) {
        const QPointF at = run.positions[i];
        pf::PlatformPath path = outlines.outline(run.font, run.glyphIndexes[i])
                                    .transformed(pf::AffineTransform::translation(at.x(), at.y()));
        const pf::Rect bounds = path.bounds();
        // Both sides must be zero: an outline 0 wide and 12 high is kept.
        if (bounds.size.width == 0.0f && bounds.size.height == 0.0f)
            continue;
        _paths.push_back({std::move(path), run.color});
    }
}
