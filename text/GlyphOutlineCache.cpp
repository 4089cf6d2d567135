// Glyph outlines kept per font, size and glyph.
#include "text/GlyphOutlineCache.h"

#include <QPainterPath>
#include <QRawFont>

namespace pw {

GlyphOutlineCache& GlyphOutlineCache::forThisThread() {
    thread_local GlyphOutlineCache cache;
    return cache;
}

// The returned reference holds only until the next call that adds an outline, which may clear the
// hash or move its entries.
const pf::PlatformPath& GlyphOutlineCache::outline(const QRawFont& font, quint32 glyph) {
    const Key key{font.familyName(), font.styleName(),  font.pixelSize(),
                  font.weight(),     int(font.style()), glyph};
    auto found = _outlines.constFind(key);
    if (found != _outlines.constEnd())
        return *found;
    // With 20000 outlines kept, the next new key empties the hash and becomes its only entry.
    if (_outlines.size() >= MaxEntries)
        _outlines.clear();
    return *_outlines.insert(key, pf::PlatformPath::fromQPainterPath(font.pathForGlyph(glyph)));
}

} // namespace pw
