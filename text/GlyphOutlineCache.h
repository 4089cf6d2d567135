// GlyphOutlineCache: glyph outlines made once per font, size and glyph.
#pragma once

#include "platform/graphics/PlatformPath.h"

#include <QHash>
#include <QString>

class QRawFont;

namespace pw {

// Qt's outline of a glyph runs the font's hinting program at the font's design resolution on
// every call, which made drawing a paragraph cost tens of microseconds a glyph; the converted
// outline is kept instead. Keys hold names and numbers only (no font handles), so the cache
// can outlive Qt's font machinery at the end of the process. One cache per thread.
class GlyphOutlineCache {
public:
    // Entries kept before the cache starts afresh.
    static constexpr qsizetype MaxEntries = 20000;

    static GlyphOutlineCache& forThisThread();

    // The outline of `glyph` in `font` with its origin on the baseline at (0, 0), y down.
    const pf::PlatformPath& outline(const QRawFont& font, quint32 glyph);

private:
    struct Key {
        QString family;
        QString style;
        double pixelSize = 0.0;
        int weight = 0;
        int italic = 0;
        quint32 glyph = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.family, key.style, key.pixelSize, key.weight, key.italic,
                          key.glyph);
    }

    QHash<Key, pf::PlatformPath> _outlines;
};

} // namespace pw
