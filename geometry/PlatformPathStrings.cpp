// The path string of the platform path.
#include "geometry/PlatformPathStrings.h"

#include "geometry/PathString.h"
#include "platform/graphics/PlatformPath.h"

#include <stdexcept>

namespace {

// The building words of the reader, in the platform path's vocabulary.
class PlatformPathBuilder {
public:
    explicit PlatformPathBuilder(pf::PlatformPath& path) : _path(path) {}
    void moveToPoint(pf::PointD point) { _path.moveTo(point); }
    void lineToPoint(pf::PointD point) { _path.lineTo(point); }
    void curveToPoint(pf::PointD end, pf::PointD controlPoint1, pf::PointD controlPoint2) {
        _path.curveTo(end, controlPoint1, controlPoint2);
    }
    void closePath() { _path.closePath(); }

private:
    pf::PlatformPath& _path;
};

} // namespace

std::string stringPathDescription(const pf::PlatformPath& path) {
    return pw::writePathString(path);
}

pf::PlatformPath platformPathFromStringPathDescrition(std::string_view text) {
    pf::PlatformPath path;
    PlatformPathBuilder builder(path);
    // A line or curve before any move has no current point: the platform path refuses it, and
    // the reader treats that like a malformed token rather than letting it escape.
    try {
        const auto error =
            pw::readPathString(text, builder, [](float x, float y) { return pf::PointD(x, y); });
        if (error)
            pw::logPathStringError(*error);
    } catch (const std::logic_error& refused) {
        pw::logPathStringError(refused.what());
    }
    return path;
}
