// PictureCache: the pixels made from pictures for drawing, within a bound.
#pragma once

#include "platform/graphics/Image.h"

#include <QtGlobal>

#include <array>
#include <compare>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace pw {

// Pictures keep their encoded bytes; what drawing makes of them (a bitmap's decoded pixels, a
// fill's pixels after its image controls and proofing) is kept here, the least recently used
// given up first once the pixels held pass the bound. A screen redraws a picture in bands and
// at every change around it, so it finds its pixels here; an export makes those it lacks and
// does not keep them. Safe from any thread.
class PictureCache {
public:
    // What pixels were made from: a picture's raster (its rasterKey), and, for a prepared fill,
    // the image controls and the colour profile applied. Decoded pixels have no profile.
    struct Key {
        qint64 raster = 0;
        std::array<float, 7> controls{};
        const void* profile = nullptr;
        auto operator<=>(const Key&) const = default;
    };

    // The one cache drawing uses, bound to DefaultBytes.
    static PictureCache& shared();
    static constexpr size_t DefaultBytes = size_t{128} << 20;

    explicit PictureCache(size_t boundBytes) : _boundBytes(boundBytes) {}

    // The pixels kept for `key`, now the most recently used; nothing when none are.
    std::optional<pf::Image> find(const Key& key);
    // Keeps `pixels` for `key` in place of any before; `owner` is held with them, so that the
    // address in the key names nothing else while they are kept. Pixels larger than the bound
    // are not kept.
    void insert(const Key& key, const pf::Image& pixels, std::shared_ptr<const void> owner = {});
    void clear();
    // The bytes of pixels held.
    size_t heldBytes() const;

private:
    struct Entry {
        Key key;
        pf::Image pixels;
        std::shared_ptr<const void> owner;
    };
    void removeLeastRecentUntil(size_t bytes);

    const size_t _boundBytes;
    mutable std::mutex _lock;
    std::list<Entry> _entries; // the most recently used first
    std::map<Key, std::list<Entry>::iterator> _index;
    size_t _heldBytes = 0;
};

} // namespace pw
