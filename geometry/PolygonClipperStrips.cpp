// Triangle-strip output of the polygon clipper.
#include "geometry/ClipSweep.h"
#include "geometry/PolygonClipper.h"

using namespace pw::clipsweep;

namespace {

// Strips under construction: each grows a left and a right vertex list at their tails, and the
// strip's vertices alternate between the two. Strips stay in the order they were started.
class StripOutput {
public:
    void beginBeam() {}
    void classify(ClipEdge& edge, int vertexClass, double yb);
    void cross(ClipEdge& e0, ClipEdge& e1, int vertexClass, double x, double y);
    ClipStripSet result() const;

private:
    enum ListSide { kLeft = 0, kRight = 1 };
    struct Vertex {
        double x, y;
        int next;
    };
    struct Strip {
        int head[2] = {-1, -1};
        int tail[2] = {-1, -1};
        int count = 0;
    };

    void newStrip(ClipEdge* edge, double x, double y);
    // Appends to one side of the strip that an edge's output above or below refers to; an edge
    // without that output, or no edge at all, adds nothing.
    void vertex(ClipEdge* edge, int position, ListSide side, double x, double y);
    static ClipEdge* previousWithOutput(ClipEdge& edge);
    static ClipEdge* nextWithOutput(ClipEdge& edge);
    static double xAt(const ClipEdge* edge, double y) {
        return edge ? edge->botX + edge->dx * (y - edge->botY) : 0.0;
    }
    static int outputAbove(const ClipEdge* edge) { return edge ? edge->outp[kAbove] : kNoOutput; }
    // True when the last vertex on the strip's left side is (x, y).
    bool endsLeftAt(int strip, double x, double y) const {
        if (strip == kNoOutput || _strips[strip].tail[kLeft] < 0)
            return false;
        const Vertex& v = _vertices[_strips[strip].tail[kLeft]];
        return v.x == x && v.y == y;
    }

    std::vector<Vertex> _vertices;
    std::vector<Strip> _strips;
    ClipEdge* _cf = nullptr; // the edge an open span started from in the classification walk
    int _cft = 0;            // the last of the classes left edge, internal left intermediate and
                             // internal maximum met; kept from beam to beam
};

void StripOutput::newStrip(ClipEdge* edge, double x, double y) {
    if (!edge)
        return;
    const int s = static_cast<int>(_strips.size());
    _strips.emplace_back();
    edge->outp[kAbove] = s;
    vertex(edge, kAbove, kLeft, x, y);
}

void StripOutput::vertex(ClipEdge* edge, int position, ListSide side, double x, double y) {
    if (!edge || edge->outp[position] == kNoOutput)
        return;
    Strip& strip = _strips[edge->outp[position]];
    const int v = static_cast<int>(_vertices.size());
    _vertices.push_back({x, y, -1});
    if (strip.tail[side] >= 0)
        _vertices[strip.tail[side]].next = v;
    else
        strip.head[side] = v;
    strip.tail[side] = v;
    ++strip.count;
}

ClipEdge* StripOutput::previousWithOutput(ClipEdge& edge) {
    ClipEdge* e = edge.prev;
    while (e && e->outp[kAbove] == kNoOutput)
        e = e->prev;
    return e;
}

ClipEdge* StripOutput::nextWithOutput(ClipEdge& edge) {
    ClipEdge* e = edge.next;
    while (e && e->outp[kAbove] == kNoOutput)
        e = e->next;
    return e;
}

void StripOutput::classify(ClipEdge& edge, int vertexClass, double yb) {
    const double x = edge.xb;
    // A right vertex is left out where it would repeat the vertex that the strip's left side
    // got at this height (a strip that ends or starts in a point). The strip's own left end is
    // asked rather than the pending edge's x: at a vertex that two shapes share, the pending
    // edge may already belong to another strip, and its x would drop the closing vertex of
    // this one.
    const auto needsRight = [&](int strip) { return !endsLeftAt(strip, x, yb); };
    switch (vertexClass) {
    case kExternalMinimum:
        newStrip(&edge, x, yb);
        _cf = &edge;
        break;
    case kExternalRightIntermediate:
        edge.outp[kAbove] = outputAbove(_cf);
        if (needsRight(edge.outp[kAbove]))
            vertex(&edge, kAbove, kRight, x, yb);
        _cf = nullptr;
        break;
    case kExternalLeftIntermediate:
        vertex(&edge, kBelow, kLeft, x, yb);
        edge.outp[kAbove] = kNoOutput;
        _cf = &edge;
        break;
    case kExternalMaximum:
        if (needsRight(edge.outp[kBelow]))
            vertex(&edge, kBelow, kRight, x, yb);
        edge.outp[kAbove] = kNoOutput;
        _cf = nullptr;
        break;
    case kInternalMinimum:
        if (_cft == kLeftEdge && _cf) {
            if (_cf->botY != yb)
                vertex(_cf, kBelow, kLeft, _cf->xb, yb);
            newStrip(_cf, _cf->xb, yb);
        }
        edge.outp[kAbove] = outputAbove(_cf);
        vertex(&edge, kAbove, kRight, x, yb);
        break;
    case kInternalLeftIntermediate:
        newStrip(&edge, x, yb);
        _cf = &edge;
        _cft = kInternalLeftIntermediate;
        break;
    case kInternalRightIntermediate:
        if (_cft == kLeftEdge && _cf) {
            if (_cf->botY != yb)
                vertex(_cf, kBelow, kLeft, _cf->xb, yb);
            newStrip(_cf, _cf->xb, yb);
        }
        vertex(&edge, kBelow, kRight, x, yb);
        edge.outp[kAbove] = kNoOutput;
        break;
    case kInternalMaximum:
        vertex(&edge, kBelow, kLeft, x, yb);
        edge.outp[kAbove] = kNoOutput;
        _cft = kInternalMaximum;
        break;
    case kInternalMaximumAndMinimum:
        vertex(&edge, kBelow, kLeft, x, yb);
        edge.outp[kAbove] = outputAbove(_cf);
        if (needsRight(outputAbove(_cf)))
            vertex(_cf, kAbove, kRight, x, yb);
        _cf = &edge;
        break;
    case kExternalMaximumAndMinimum:
        vertex(&edge, kBelow, kRight, x, yb);
        edge.outp[kAbove] = kNoOutput;
        newStrip(&edge, x, yb);
        _cf = &edge;
        break;
    case kLeftEdge:
        if (edge.botY == yb)
            vertex(&edge, kBelow, kLeft, x, yb);
        edge.outp[kAbove] = edge.outp[kBelow];
        _cf = &edge;
        _cft = kLeftEdge;
        break;
    case kRightEdge:
        edge.outp[kAbove] = outputAbove(_cf);
        if (_cft == kLeftEdge) {
            if (_cf && _cf->botY == yb) {
                vertex(&edge, kBelow, kRight, x, yb);
            } else if (edge.botY == yb) {
                vertex(_cf, kBelow, kLeft, _cf ? _cf->xb : x, yb);
                vertex(&edge, kBelow, kRight, x, yb);
            }
        } else {
            vertex(&edge, kBelow, kRight, x, yb);
            vertex(&edge, kAbove, kRight, x, yb);
        }
        _cf = nullptr;
        break;
    default:
        break;
    }
}

void StripOutput::cross(ClipEdge& e0, ClipEdge& e1, int vertexClass, double x, double y) {
    const bool hasP = e0.outp[kAbove] != kNoOutput;
    const bool hasQ = e1.outp[kAbove] != kNoOutput;
    ClipEdge* prev = previousWithOutput(e0);
    ClipEdge* next = nextWithOutput(e1);
    const double px = xAt(prev, y);
    const double nx = xAt(next, y);
    switch (vertexClass) {
    case kExternalMinimum:
        newStrip(&e1, x, y);
        e0.outp[kAbove] = e1.outp[kAbove];
        break;
    case kExternalRightIntermediate:
        if (hasP) {
            vertex(prev, kAbove, kLeft, px, y);
            vertex(&e0, kAbove, kRight, x, y);
            e1.outp[kAbove] = e0.outp[kAbove];
            e0.outp[kAbove] = kNoOutput;
        }
        break;
    case kExternalLeftIntermediate:
        if (hasQ) {
            vertex(&e1, kAbove, kLeft, x, y);
            vertex(next, kAbove, kRight, nx, y);
            e0.outp[kAbove] = e1.outp[kAbove];
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kExternalMaximum:
        if (hasP && hasQ) {
            vertex(&e0, kAbove, kLeft, x, y);
            e0.outp[kAbove] = kNoOutput;
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalMinimum:
        vertex(prev, kAbove, kLeft, px, y);
        vertex(next, kAbove, kRight, nx, y);
        newStrip(prev, px, y);
        e1.outp[kAbove] = outputAbove(prev);
        vertex(&e1, kAbove, kRight, x, y);
        newStrip(&e0, x, y);
        if (next) {
            next->outp[kAbove] = e0.outp[kAbove];
            vertex(next, kAbove, kRight, nx, y);
        }
        break;
    case kInternalLeftIntermediate:
        if (hasP) {
            vertex(&e0, kAbove, kLeft, x, y);
            vertex(next, kAbove, kRight, nx, y);
            e1.outp[kAbove] = e0.outp[kAbove];
            e0.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalRightIntermediate:
        if (hasQ) {
            vertex(&e1, kAbove, kRight, x, y);
            vertex(prev, kAbove, kLeft, px, y);
            e0.outp[kAbove] = e1.outp[kAbove];
            e1.outp[kAbove] = kNoOutput;
        }
        break;
    case kInternalMaximum:
        if (hasP && hasQ) {
            vertex(&e0, kAbove, kRight, x, y);
            vertex(&e1, kAbove, kLeft, x, y);
            e0.outp[kAbove] = kNoOutput;
            e1.outp[kAbove] = kNoOutput;
            vertex(prev, kAbove, kLeft, px, y);
            newStrip(prev, px, y);
            if (next) {
                vertex(next, kAbove, kRight, nx, y);
                next->outp[kAbove] = outputAbove(prev);
                vertex(next, kAbove, kRight, nx, y);
            }
        }
        break;
    case kInternalMaximumAndMinimum:
        if (hasP && hasQ) {
            vertex(&e0, kAbove, kRight, x, y);
            vertex(&e1, kAbove, kLeft, x, y);
            vertex(prev, kAbove, kLeft, px, y);
            newStrip(prev, px, y);
            vertex(next, kAbove, kRight, nx, y);
            e1.outp[kAbove] = outputAbove(prev);
            vertex(&e1, kAbove, kRight, x, y);
            newStrip(&e0, x, y);
            if (next) {
                next->outp[kAbove] = e0.outp[kAbove];
                vertex(next, kAbove, kRight, nx, y);
            }
        }
        break;
    case kExternalMaximumAndMinimum:
        if (hasP && hasQ) {
            vertex(&e0, kAbove, kLeft, x, y);
            newStrip(&e1, x, y);
            e0.outp[kAbove] = e1.outp[kAbove];
        }
        break;
    default:
        break;
    }
}

// Strips of more than two vertices, in the order they were started; vertices alternate left,
// right, left... until both lists are used up.
ClipStripSet StripOutput::result() const {
    ClipStripSet set;
    for (const Strip& strip : _strips) {
        if (strip.count <= 2)
            continue;
        ClipVertexList& out = set.strips.emplace_back();
        out.reserve(strip.count);
        int left = strip.head[kLeft];
        int right = strip.head[kRight];
        while (left >= 0 || right >= 0) {
            if (left >= 0) {
                out.push_back({_vertices[left].x, _vertices[left].y});
                left = _vertices[left].next;
            }
            if (right >= 0) {
                out.push_back({_vertices[right].x, _vertices[right].y});
                right = _vertices[right].next;
            }
        }
    }
    return set;
}

} // namespace

pw::ClipStatus clipToStrips(ClipOperation operation, const ClipPolygon& subject,
                            const ClipPolygon& clip, ClipStripSet& result) {
    thread_local SweepStorage sweepStorage;
    StripOutput output;
    return runClip(operation, subject, clip, output, sweepStorage, result);
}

pw::ClipStatus polygonToStrips(const ClipPolygon& polygon, ClipStripSet& result) {
    return clipToStrips(ClipDifference, polygon, ClipPolygon{}, result);
}
