// libFuzzer target: path strings and archived paths fed arbitrary bytes must give a path (or an
// ArchiveError for archives) and never crash, hang or read out of bounds.
#include "geometry/GeometryArchiveClasses.h"
#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathStrings.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/archives/SequentialUnarchiver.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Everything a reader hands back must survive the path's own operations.
void exercise(const KVBezierPath& path) {
    const std::string text = path.stringPathDescription();
    (void)KVBezierPath::bezierPathFromStringPathDescrition(text);
    (void)path.description();
    (void)path.isClosed();
    if (!path.isEmpty())
        (void)path.currentPoint();
    (void)path.containsPoint({1, 1});
    (void)path.bounds();
    (void)path.bezierPathByReversingPath();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (pw::geometry::registerArchiveClasses(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        exercise(KVBezierPath::bezierPathFromStringPathDescrition(text));
        break;
    case 1:
        (void)stringPathDescription(platformPathFromStringPathDescrition(text));
        break;
    case 2: {
        const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        if (auto path =
                pf::KeyedUnarchiver::unarchiveObjectOfClass<KVBezierPath>(bytes).valueOr(nullptr))
            exercise(*path);
        break;
    }
    default:
        try {
            pf::SequentialUnarchiver coder(QByteArray(text.data(), qsizetype(text.size())));
            exercise(KVBezierPath(coder));
        } catch (const pf::ArchiveError&) {
        }
        break;
    }
    return 0;
}
