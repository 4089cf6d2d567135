// Boolean operations on contour arrays over the polygon clipper, and the polygon text file.
#include "geometry/plBooleans.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sstream>
#include <unistd.h>

using pw::Contour;
using pw::ContourArray;

namespace {

std::optional<ClipOperation> clipOperationFor(int operation) {
    switch (operation) {
    case plBooleans::kUnite:
        return ClipUnion;
    case plBooleans::kSubtract:
        return ClipDifference;
    case plBooleans::kIntersect:
        return ClipIntersection;
    case plBooleans::kExclusiveOr:
        return ClipExclusiveOr;
    // An unknown code is refused rather than mapped to a default operation.
    default:
        return std::nullopt;
    }
}

// A target made only of empty elements counts as no target at all.
bool hasContours(const std::vector<ContourArray>& target) {
    for (const ContourArray& element : target)
        if (!element.empty())
            return true;
    return false;
}

// The union of two even-odd polygons, or nothing when memory runs out.
std::optional<ContourArray> united(const ContourArray& a, const ContourArray& b) {
    // The result's coordinates are narrowed to float on the way back, so each further round of
    // uniteTarget starts from rounded points.
    ClipPolygon subject, clip, result;
    if (!plBooleans::createInMemory(a, subject) || !plBooleans::createInMemory(b, clip))
        return std::nullopt;
    if (clipPolygon(ClipUnion, subject, clip, result) != pw::ClipStatus::Ok)
        return std::nullopt;
    return plBooleans::contourFromPolygonOperation(result);
}

void appendNumber(std::string& text, double value) {
    // The shortest form of a double takes at most 24 characters, so 32 suffice. to_chars also
    // ignores the locale, which keeps the decimal point a point.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, error == std::errc() ? end : buffer);
}

// The polygon text format: counts and hole flags one per line, each vertex as tab, x, tab, y.
// Coordinates are written in the shortest form that reads back to the same double.
std::string polygonText(const ContourArray& contours) {
    std::string text = std::to_string(contours.size()) + "\n";
    for (const Contour& contour : contours) {
        text += std::to_string(contour.size()) + "\n";
        text += plBooleans::contourOrientationIsLeftToRight(contour) ? "1\n" : "0\n";
        for (const pf::Point& p : contour) {
            text += '\t';
            appendNumber(text, p.x);
            text += '\t';
            appendNumber(text, p.y);
            text += '\n';
        }
    }
    return text;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from what was accepted. An
        // interrupted call is repeated; a return of 0 counts as failure, as the loop might
        // otherwise never end.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        // Reads from the current offset to the end of the file, so the caller must rewind first. A
        // failure leaves the pieces already read in text.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

void plBooleans::contoursMesh(const ContourArray& contours, pw::Point2dArray& points) {
    // Cleared before anything can fail, so a failure leaves an empty mesh and not the previous
    // one.
    points.clear();
    ClipPolygon polygon;
    ClipStripSet strips;
    if (!createInMemory(contours, polygon) ||
        polygonToStrips(polygon, strips) != pw::ClipStatus::Ok)
        return;
    for (const ClipVertexList& strip : strips.strips) {
        // Each vertex from the third on forms a triangle with the two before it: a strip of 5
        // gives 0-1-2, 1-2-3 and 2-3-4, nine points in all. The triangles' winding alternates
        // along the strip, and a strip of fewer than 3 vertices adds nothing.
        for (std::size_t k = 2; k < strip.size(); ++k) {
            for (std::size_t corner = k - 2; corner <= k; ++corner)
                points.emplace_back(strip[corner].x, strip[corner].y);
        }
    }
}

std::optional<ContourArray> plBooleans::booleanOperation(int operation, const ContourArray& tool,
                                                         const std::vector<ContourArray>& target) {
    if (tool.empty() || !hasContours(target))
        return std::nullopt;
    const std::optional<ClipOperation> clipOperation = clipOperationFor(operation);
    if (!clipOperation)
        return std::nullopt;
    // The elements are united first because putting their contours together in one even-odd
    // polygon would turn the overlap of two elements into a hole.
    const std::optional<ContourArray> unitedTarget = uniteTarget(target);
    if (!unitedTarget || unitedTarget->empty())
        return std::nullopt;
    // The tool is the subject and the united target the clip operand. Their order matters for a
    // difference, though not for the other three operations.
    ClipPolygon subject, clip, result;
    if (!createInMemory(tool, subject) || !createInMemory(*unitedTarget, clip))
        return std::nullopt;
    if (clipPolygon(*clipOperation, subject, clip, result) != pw::ClipStatus::Ok)
        return std::nullopt;
    // An operation that leaves no area returns an empty array, which callers can tell from the
    // nothing returned for refused input or a failed clip.
    return contourFromPolygonOperation(result);
}

std::optional<ContourArray> plBooleans::uniteTarget(const std::vector<ContourArray>& target) {
    std::vector<ContourArray> pending;
    for (const ContourArray& element : target)
        if (!element.empty())
            pending.push_back(element);
    // Nothing to unite is a success with no contours; std::nullopt is kept for a failed clip.
    if (pending.empty())
        return ContourArray{};
    // Pairwise rounds keep every clip small: n elements cost log n rounds instead of n clips
    // that each carry the whole union so far.
    while (pending.size() > 1) {
        // Five elements shrink to 3, then 2, then 1; the odd one out is carried over unclipped. A
        // single element never enters the loop and is returned as it came, without passing through
        // the clipper.
        std::vector<ContourArray> next;
        next.reserve((pending.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < pending.size(); i += 2) {
            std::optional<ContourArray> both = united(pending[i], pending[i + 1]);
            if (!both)
                return std::nullopt;
            next.push_back(std::move(*both));
        }
        if (pending.size() % 2 == 1)
            next.push_back(std::move(pending.back()));
        pending = std::move(next);
    }
    return std::move(pending.front());
}

// The polygon's hole flags are not carried over; a later conversion derives them again from the
// contours' points.
ContourArray plBooleans::contourFromPolygonOperation(const ClipPolygon& polygon) {
    ContourArray contours;
    contours.reserve(polygon.contours.size());
    for (const ClipVertexList& vertices : polygon.contours) {
        Contour& contour = contours.emplace_back();
        contour.reserve(vertices.size());
        for (const ClipVertex& v : vertices)
            contour.emplace_back(static_cast<float>(v.x), static_cast<float>(v.y));
    }
    return contours;
}

bool plBooleans::createTemporaryFile(const ContourArray& contours, ClipPolygon& polygon) {
    // Whatever the caller's polygon held is gone from here on, even when no file can be made.
    freeClipPolygon(polygon);
    const std::optional<std::string> pattern = nameForTempFile();
    if (!pattern)
        return false;
    std::string path = *pattern;
    // mkstemp writes the chosen name over the X's, hence the modifiable copy of the pattern; path
    // then holds the real name, which the clean-up below unlinks.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return false;
    // The file goes whatever happens below, a failed allocation included.
    struct RemoveFile {
        int fd;
        const std::string& path;
        ~RemoveFile() {
            ::close(fd);
            ::unlink(path.c_str());
        }
    } removeFile{fd, path};
    bool ok = false;
    std::string text;
    // The same descriptor serves for writing and reading, so without the seek the read would start
    // at the end of the file and return no text.
    if (writeAll(fd, polygonText(contours)) && ::lseek(fd, 0, SEEK_SET) == 0 && readAll(fd, text)) {
        std::istringstream stream(std::move(text));
        ok = readClipPolygon(stream, true, polygon) == pw::ClipStatus::Ok;
    }
    if (!ok)
        freeClipPolygon(polygon);
    return ok;
}

bool plBooleans::createInMemory(const ContourArray& contours, ClipPolygon& polygon) {
    try {
        // Built aside and moved over only when complete, so polygon never holds half the contours.
        // Running out of memory empties it instead; other exceptions pass through.
        ClipPolygon filled;
        filled.holeFlags.reserve(contours.size());
        filled.contours.reserve(contours.size());
        for (const Contour& contour : contours) {
            // One flag for each contour, added together, so that both arrays share their index.
            filled.holeFlags.push_back(contourOrientationIsLeftToRight(contour) ? 1 : 0);
            ClipVertexList& vertices = filled.contours.emplace_back();
            vertices.reserve(contour.size());
            for (const pf::Point& p : contour)
                vertices.push_back({p.x, p.y});
        }
        polygon = std::move(filled);
        return true;
    } catch (const std::bad_alloc&) {
        freeClipPolygon(polygon);
        return false;
    }
}

// Judges by the first corner alone: true when the path turns counter-clockwise there with y
// pointing up. (0,0), (1,0), (1,1) gives a cross product of 1, so true; (0,0), (0,1), (1,1) gives
// -1, so false. A straight first corner gives 0, also false.
bool plBooleans::contourOrientationIsLeftToRight(const Contour& contour) {
    if (contour.size() < 3)
        return false;
    const pf::Point& p0 = contour[0];
    const pf::Point& p1 = contour[1];
    const pf::Point& p2 = contour[2];
    float ax = p1.x - p0.x, ay = p1.y - p0.y;
    float bx = p2.x - p1.x, by = p2.y - p1.y;
    const float aLength = std::sqrt(ax * ax + ay * ay);
    // A repeated point has no direction, and dividing by its zero length would give NaN.
    if (aLength == 0.0f)
        return false;
    ax /= aLength;
    ay /= aLength;
    const float bLength = std::sqrt(bx * bx + by * by);
    if (bLength == 0.0f)
        return false;
    bx /= bLength;
    by /= bLength;
    return ax * by - ay * bx > 0.0f;
}

std::optional<std::string> plBooleans::nameForTempFile() {
    std::error_code error;
    // The overload with an error code reports a missing directory through error, where the other
    // one would throw.
    const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error || directory.empty())
        return std::nullopt;
    // mkstemp requires the six X's at the very end of the name, so no suffix can follow them.
    return (directory / "temp_XXXXXX").string();
}
