// The bounded cache of pixels made from pictures.
#include "model/images/PictureCache.h"

namespace pw {

namespace {

// insert and removeLeastRecentUntil must measure with this same function, or _heldBytes would
// drift from what the list holds.
size_t bytesOf(const pf::Image& pixels) {
    return size_t(pixels.bytesPerRow()) * size_t(pixels.pixelsHigh());
}

} // namespace

PictureCache& PictureCache::shared() {
    static PictureCache cache(DefaultBytes);
    return cache;
}

std::optional<pf::Image> PictureCache::find(const Key& key) {
    const std::lock_guard<std::mutex> lock(_lock);
    const auto found = _index.find(key);
    if (found == _index.end())
        return std::nullopt;
    // splice relinks the node without copying it, so the iterator kept in _index stays valid.
    _entries.splice(_entries.begin(), _entries, found->second);
    return found->second->pixels;
}

void PictureCache::insert(const Key& key, const pf::Image& pixels,
                          std::shared_ptr<const void> owner) {
    const size_t bytes = bytesOf(pixels);
    const std::lock_guard<std::mutex> lock(_lock);
    // The entry before goes first, even when the new pixels turn out not to be kept, so stale
    // pixels are not found again.
    if (const auto before = _index.find(key); before != _index.end()) {
        _heldBytes -= bytesOf(before->second->pixels);
        _entries.erase(before->second);
        _index.erase(before);
    }
    if (pixels.isNull() || bytes > _boundBytes)
        return;
    // The test above keeps this subtraction from wrapping. With a bound of 100, 70 held and 50
    // coming, entries go until at most 50 are held.
    removeLeastRecentUntil(_boundBytes - bytes);
    _entries.push_front({key, pixels, std::move(owner)});
    _index.emplace(key, _entries.begin());
    _heldBytes += bytes;
}

void PictureCache::removeLeastRecentUntil(size_t bytes) {
    while (_heldBytes > bytes && !_entries.empty()) {
        _heldBytes -= bytesOf(_entries.back().pixels);
        // The index goes first, as its key is read from the list node.
        _index.erase(_entries.back().key);
        _entries.pop_back();
    }
}

void PictureCache::clear() {
    const std::lock_guard<std::mutex> lock(_lock);
    _index.clear();
    _entries.clear();
    _heldBytes = 0;
}

size_t PictureCache::heldBytes() const {
    const std::lock_guard<std::mutex> lock(_lock);
    return _heldBytes;
}

} // namespace pw
