// DrawablePath: a platform path together with the form cairo draws it from, built once.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/PlatformPath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace pf {

// Made from a path that no longer changes (a model path's cached platform path), it keeps
// cairo's element list of it in the path's own coordinates, so that each drawing hands cairo the
// list under the current transform instead of rebuilding and mapping every element. Building
// costs one pass over the elements. It also keeps the list last asked for mapped into the device
// (appendMappedTo): drawn again in the same place, it is handed to cairo as it stands, with no
// transform to set or map by. Safe to draw from several threads at once.
class DrawablePath {
public:
    explicit DrawablePath(PlatformPath path);
    ~DrawablePath();
    DrawablePath(const DrawablePath&) = delete;
    DrawablePath& operator=(const DrawablePath&) = delete;

    const PlatformPath& platformPath() const& { return _path; }
    const PlatformPath& platformPath() const&& = delete;
    // Never the same for two drawable paths made in the process, alive or not: a context can
    // tell that it holds this path already without keeping it alive.
    uint64_t id() const { return _id; }

    // True when every coordinate is finite and `transform` maps every point within `limit`
    // of the origin on both axes (the box of the control points is checked, which holds them
    // all). An empty path fits.
    bool fitsWithin(const AffineTransform& transform, double limit) const;
    // Appends the elements to the current path of `cr`, mapped by its current transform.
    // Only for a path that fits the device (fitsWithin).
    void appendTo(cairo_t* cr) const;
    // Appends the elements mapped by `transform` to the current path of `cr`, whose transform
    // is then the identity: the points are those cairo would map them to. The mapped list is
    // made the first time `transform` is asked for and kept until another is. Only for a path
    // that fits the device under `transform`.
    void appendMappedTo(cairo_t* cr, const AffineTransform& transform) const;

private:
    struct CairoForm;
    struct MappedForm;

    std::shared_ptr<const MappedForm> lastMapped() const;

    PlatformPath _path;
    std::optional<std::array<double, 4>> _controlBox;
    std::unique_ptr<const CairoForm> _cairo;
    // A lock, not std::atomic<std::shared_ptr>: libstdc++'s gives up its inner lock after a load
    // without release ordering, which leaves the next store unordered after that load.
    mutable std::mutex _mappedLock;
    mutable std::shared_ptr<const MappedForm> _mapped;
    bool _finite = true;
    uint64_t _id;
};

} // namespace pf
