// Contour output of the polygon clipper and its public entry points.
#include "geometry/PolygonClipper.h"

#include "geometry/ClipSweep.h"

#include <limits>

using namespace pw::clipsweep;

namespace {

// Output contours under construction. Each contour is a singly linked vertex list with a left
// and a right end; contours joined at a maximum share one list, owned by a representative
// (its "proxy"). Representatives are kept by union-find, so that a join costs next to nothing
// however many contours are open: the representatives are exactly the contours still active.
struct OutputVertex {
    double x, y;
    // Index of the following vertex in the shared array, -1 at the right end. Indexes stay valid
    // when the array grows and moves its elements.
    int next;
};
struct OutputContour {
    int left, right; // ends of the vertex list (valid for representatives)
    int proxy;       // union-find parent; a representative is its own proxy
    // 1 for a hole, 0 for an outer contour. The last merge into a representative decides it, so it
    // is final when the sweep is over.
    int hole;
    // Vertices in the list; after a join the representative's count covers both parts.
    int count;
};

// The output's arrays, kept between clips on one thread like the sweep's.
struct ContourStorage {
    std::vector<OutputVertex> vertices;
    std::vector<OutputContour> contours;

    void recycle() { recycleVectors(kRetainedScratchBytes, vertices, contours); }
};

// Turns the sweep's events into contours. Each edge carries contour numbers in outp, one below and
// one above the current height, with kNoOutput for none. classify() handles edges at a scan line,
// cross() handles crossings between lines, and result() copies the finished lists out.
class ContourOutput {
public:
    // Holds references into the storage, which must therefore outlive this object.
    explicit ContourOutput(ContourStorage& storage)
        : _vertices(storage.vertices), _contours(storage.contours) {}

    // Resets the remembered x to a value that no ordinary coordinate equals, so the first vertex
    // of a beam is not taken for a repeat.
    void beginBeam() { _previousX = -std::numeric_limits<double>::max(); }
    void classify(ClipEdge& edge, int vertexClass, double yb);
    void cross(ClipEdge& e0, ClipEdge& e1, int vertexClass, double x, double y);
    ClipPolygon result();

private:
    using Vertex = OutputVertex;
    using Contour = OutputContour;

    int representative(int contour);
    int newVertex(double x, double y);
    void start(ClipEdge& edge, double x, double y);
    void addLeft(int contour, double x, double y);
    void addRight(int contour, double x, double y);
    // Adds at the pending contour only when x differs from the last x written in this beam.
    void addLeftOnce(double x, double y);
    void addRightOnce(double x, double y);
    void mergeLeft(int p, int q);
    void mergeRight(int p, int q);
    void join(int p, int q);

    std::vector<Vertex>& _vertices;
    std::vector<Contour>& _contours;
    int _pending = kNoOutput; // the contour awaiting its partner edge in the classification walk
    double _previousX = 0;
};

// Each step points a contour at its grandparent, shortening the chain for later lookups. With 0 ->
// 1 -> 2 -> 3, a lookup of 0 sets its parent to 2, moves to 2 and then ends at 3.
int ContourOutput::representative(int contour) {
    while (_contours[contour].proxy != contour) {
        int& parent = _contours[contour].proxy;
        parent = _contours[parent].proxy; // path halving
        contour = parent;
    }
    return contour;
}

int ContourOutput::newVertex(double x, double y) {
    _vertices.push_back({x, y, -1});
    return static_cast<int>(_vertices.size()) - 1;
}

// The lone vertex is both ends of the list, and the contour starts as its own representative,
// outer, with a count of 1. The number is stored just on this edge's upper side; callers pass it
// to the partner edge or to _pending.
void ContourOutput::start(ClipEdge& edge, double x, double y) {
    const int v = newVertex(x, y);
    const int c = static_cast<int>(_contours.size());
    _contours.push_back({v, v, c, 0, 1});
    edge.outp[kAbove] = c;
}

void ContourOutput::addLeft(int contour, double x, double y) {
    if (contour == kNoOutput)
        return;
    // This reference survives newVertex(), which grows the vertex array but not the contour array.
    Contour& c = _contours[representative(contour)];
    const int v = newVertex(x, y);
    // The new vertex must point at the old left end before that end is replaced, or the rest of
    // the list would be lost.
    _vertices[v].next = c.left;
    c.left = v;
    ++c.count;
}

void ContourOutput::addRight(int contour, double x, double y) {
    if (contour == kNoOutput)
        return;
    Contour& c = _contours[representative(contour)];
    const int v = newVertex(x, y);
    _vertices[c.right].next = v;
    c.right = v;
    ++c.count;
}

// Edges that meet at one point of a scan line would each write it; the exact comparison with the
// last x keeps one copy.
void ContourOutput::addLeftOnce(double x, double y) {
    if (x == _previousX)
        return;
    addLeft(_pending, x, y);
    _previousX = x;
}

void ContourOutput::addRightOnce(double x, double y) {
    if (x == _previousX)
        return;
    addRight(_pending, x, y);
    _previousX = x;
}

// Marks q's contour a hole and puts p's vertices in front of q's.
void ContourOutput::mergeLeft(int p, int q) {
    if (p == kNoOutput || q == kNoOutput)
        return;
    const int rp = representative(p);
    const int rq = representative(q);
    _contours[rq].hole = 1;
    // Equal representatives mean that the contour's own two ends have met. It is closed
    // implicitly, so just the flag changes; splicing would make the list circular.
    if (rp == rq)
        return;
    // With p holding a, b and q holding c, d, the list becomes a, b, c, d and q's representative
    // owns it.
    _vertices[_contours[rp].right].next = _contours[rq].left;
    _contours[rq].left = _contours[rp].left;
    join(rp, rq);
}

// Marks q's contour outer and puts p's vertices after q's.
void ContourOutput::mergeRight(int p, int q) {
    if (p == kNoOutput || q == kNoOutput)
        return;
    const int rp = representative(p);
    const int rq = representative(q);
    _contours[rq].hole = 0;
    if (rp == rq)
        return;
    // With p holding a, b and q holding c, d, the list becomes c, d, a, b. The link must be made
    // before q's right end is overwritten.
    _vertices[_contours[rq].right].next = _contours[rp].left;
    _contours[rq].right = _contours[rp].right;
    join(rp, rq);
}

// Both arguments must be distinct representatives whose lists the caller has already spliced.
// Joining one to itself would double its count.
void ContourOutput::join(int rp, int rq) {
    _contours[rq].count += _contours[rp].count;
    _contours[rp].proxy = rq;
}

// Walks the edges of one scan line: a class that opens a span leaves its contour in _pending, and
// the class that closes the span takes it from there. Since below and above are references into
// the edge, above already shows the new contour once start() returns.
void ContourOutput::classify(ClipEdge& edge, int vertexClass, double yb) {
    const double x = edge.xb;
    int& below = edge.outp[kBelow];
    int& above = edge.outp[kAbove];
    switch (vertexClass) {
    case kExternalMaximum:
        // The vertex goes in before the merge because it belongs at the joint: q's right end is
        // linked to p's left end. Added afterwards, it would land at the far left of the joined
        // list.
        addLeftOnce(x, yb);
        mergeRight(_pending, below);
        _pending = kNoOutput;
        break;
    case kExternalLeftIntermediate:
        addLeft(below, x, yb);
        _previousX = x;
        _pending = below;
        break;
    case kExternalRightIntermediate:
        addRightOnce(x, yb);
        above = _pending;
        _pending = kNoOutput;
        break;
    case kRightEdge:
        // A vertex is needed just where this edge begins at the scan line, that is, at a bend. An
        // edge that merely passes through keeps its contour and adds no point.
        if (edge.botY == yb)
            addRight(below, x, yb);
        above = below;
        _previousX = x;
        break;
    case kInternalMaximumAndMinimum:
        addRightOnce(x, yb);
        // The old contour is finished before start() gives the edge a new one, so one point ends
        // the first and begins the second.
        mergeLeft(_pending, below);
        below = kNoOutput;
        start(edge, x, yb);
        _pending = above;
        break;
    case kInternalMinimum:
    case kExternalMinimum:
        start(edge, x, yb);
        _previousX = x;
        _pending = above;
        break;
    case kExternalMaximumAndMinimum:
        addLeftOnce(x, yb);
        mergeRight(_pending, below);
        below = kNoOutput;
        start(edge, x, yb);
        _pending = above;
        break;
    case kLeftEdge:
        if (edge.botY == yb)
            addLeft(below, x, yb);
        above = below;
        _previousX = x;
        break;
    case kInternalLeftIntermediate:
        addLeftOnce(x, yb);
        above = _pending;
        _pending = kNoOutput;
        break;
    case kInternalRightIntermediate:
        addRight(below, x, yb);
        _previousX = x;
        _pending = below;
        below = kNoOutput;
        break;
    case kInternalMaximum:
        addRightOnce(x, yb);
        mergeLeft(_pending, below);
        _pending = kNoOutput;
        below = kNoOutput;
        break;
    default:
        break;
    }
}

// Handles two edges crossing at (x, y). The contour numbers are read before the switch so that
// merges still see the old ones after the edges change. Intermediate classes move a contour from
// one edge to the other, because the boundary continues along the other edge.
void ContourOutput::cross(ClipEdge& e0, ClipEdge& e1, int vertexClass, double x, double y) {
    const int p = e0.outp[kAbove];
    const int q = e1.outp[kAbove];
    const bool hasP = p != kNoOutput;
    const bool hasQ = q != kNoOutput;
    switch (vertexClass) {
    case kExternalMinimum:
    case kInternalMinimum:
        start(e0, x, y);
        // Both edges bound the new contour, one on each side, so they share its number.
        e1.outp[kAbove] = e0.outp[kAbove];
        break;
    case kExternalRightIntermediate:
        if (hasP) {
            addRight(p, x, y);
            e1.outp[kAbove] = p;
            e0.outp[kAbove] = kNoOutput;
        }
        break;
    case kExternalLeftIntermediate:
        if (hasQ) {
            addLeft(q, x, y);
            e0.outp[kAbove] = q;
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kExternalMaximum:
        if (hasP && hasQ) {
            addLeft(p, x, y);
            mergeRight(p, q);
            e0.outp[kAbove] = kNoOutput;
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalLeftIntermediate:
        if (hasP) {
            addLeft(p, x, y);
            e1.outp[kAbove] = p;
            e0.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalRightIntermediate:
        if (hasQ) {
            addRight(q, x, y);
            e0.outp[kAbove] = q;
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalMaximum:
        if (hasP && hasQ) {
            addRight(p, x, y);
            mergeLeft(p, q);
            e0.outp[kAbove] = kNoOutput;
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalMaximumAndMinimum:
        if (hasP && hasQ) {
            // p's right end takes the crossing point first, then links to q's left end. start()
            // comes last because it overwrites e0's contour number.
            addRight(p, x, y);
            mergeLeft(p, q);
            start(e0, x, y);
            e1.outp[kAbove] = e0.outp[kAbove];
        }
        break;
    case kExternalMaximumAndMinimum:
        if (hasP && hasQ) {
            addLeft(p, x, y);
            mergeRight(p, q);
            start(e0, x, y);
            e1.outp[kAbove] = e0.outp[kAbove];
        }
        break;
    default:
        break;
    }
}

// Contours in the order of the output list (newest first); each one's vertices are written from
// the last index down while its list is walked from the left end.
ClipPolygon ContourOutput::result() {
    ClipPolygon polygon;
    std::size_t count = 0;
    // Counts the contours to be written so that both arrays are reserved once. Joined contours are
    // skipped, as their vertices belong to a representative, and so are those with fewer than
    // three vertices.
    for (std::size_t c = 0; c < _contours.size(); ++c) {
        if (_contours[c].proxy == static_cast<int>(c) && _contours[c].count >= 3)
            ++count;
    }
    if (count == 0)
        return polygon;
    polygon.holeFlags.reserve(count);
    polygon.contours.reserve(count);
    for (std::size_t c = _contours.size(); c-- > 0;) {
        const Contour& contour = _contours[c];
        if (contour.proxy != static_cast<int>(c) || contour.count < 3)
            continue;
        polygon.holeFlags.push_back(contour.hole);
        ClipVertexList& vertices = polygon.contours.emplace_back(contour.count);
        std::size_t index = vertices.size();
        // Filling from the back reverses the list: a, b, c from the left end is stored as c, b, a.
        for (int v = contour.left; v >= 0 && index > 0; v = _vertices[v].next)
            vertices[--index] = {_vertices[v].x, _vertices[v].y};
    }
    return polygon;
}

} // namespace

pw::ClipStatus clipPolygon(ClipOperation operation, const ClipPolygon& subject,
                           const ClipPolygon& clip, ClipPolygon& result) {
    // Each thread has its own scratch arrays, so concurrent clips share none, and later clips on a
    // thread can reuse them.
    thread_local SweepStorage sweepStorage;
    thread_local ContourStorage outputStorage;
    ContourOutput output(outputStorage);
    const pw::ClipStatus status = runClip(operation, subject, clip, output, sweepStorage, result);
    // Must follow runClip(), since the output works directly in these arrays while the clip runs.
    outputStorage.recycle();
    return status;
}

void freeClipPolygon(ClipPolygon& polygon) {
    // Assigning a fresh polygon gives up the memory too, whereas clear() would keep the vectors'
    // capacity.
    polygon = ClipPolygon{};
}

void freeClipStrips(ClipStripSet& strips) {
    strips = ClipStripSet{};
}
