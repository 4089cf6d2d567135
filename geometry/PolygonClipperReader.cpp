// Reading a clipper polygon from its plain-text form.
#include "geometry/PolygonClipper.h"

#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <new>

namespace {

// Counts announced in the text only bound what is read; memory is reserved up to this many
// entries ahead and otherwise grows with the numbers actually present.
constexpr int kReserveLimit = 4096;

// Reads into a wider type and then checks the range: 3000000000 parses but exceeds the int maximum
// of 2147483647, so it is refused. On failure count is left unchanged.
bool readCount(std::istream& stream, int& count) {
    long long value = 0;
    if (!(stream >> value) || value < 0 || value > std::numeric_limits<int>::max())
        return false;
    count = static_cast<int>(value);
    return true;
}

// Appends as it reads and may leave a partial polygon on failure; the caller clears it.
bool readPolygon(std::istream& stream, bool hasHoleFlags, ClipPolygon& polygon) {
    int contourCount = 0;
    if (!readCount(stream, contourCount))
        return false;
    // An announced count of 1000000 reserves 4096 entries; the rest must be earned by actual
    // input.
    polygon.contours.reserve(std::min(contourCount, kReserveLimit));
    polygon.holeFlags.reserve(std::min(contourCount, kReserveLimit));
    for (int c = 0; c < contourCount; ++c) {
        int vertexCount = 0;
        if (!readCount(stream, vertexCount))
            return false;
        int hole = 0;
        if (hasHoleFlags && (!(stream >> hole) || (hole != 0 && hole != 1)))
            return false;
        // The reference stays valid through the vertex loop because no contour is added until the
        // next round.
        ClipVertexList& contour = polygon.contours.emplace_back();
        polygon.holeFlags.push_back(hole);
        contour.reserve(std::min(vertexCount, kReserveLimit));
        for (int v = 0; v < vertexCount; ++v) {
            ClipVertex vertex;
            if (!(stream >> vertex.x >> vertex.y) || !std::isfinite(vertex.x) ||
                !std::isfinite(vertex.y))
                return false;
            contour.push_back(vertex);
        }
    }
    return true;
}

} // namespace

pw::ClipStatus readClipPolygon(std::istream& stream, bool hasHoleFlags, ClipPolygon& polygon) {
    polygon = ClipPolygon{};
    // The classic locale fixes the decimal point whatever the stream was set to; the caller's
    // locale is put back after the read.
    const std::locale previous = stream.imbue(std::locale::classic());
    pw::ClipStatus status = pw::ClipStatus::Ok;
    try {
        if (!readPolygon(stream, hasHoleFlags, polygon))
            status = pw::ClipStatus::Malformed;
    } catch (const std::bad_alloc&) {
        status = pw::ClipStatus::OutOfMemory;
    }
    stream.imbue(previous);
    // Drops whatever was read before the failure, for both kinds of error.
    if (status != pw::ClipStatus::Ok)
        polygon = ClipPolygon{};
    return status;
}
