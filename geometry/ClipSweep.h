// The scan-beam engine shared by the contour and the strip output of the polygon clipper.
#pragma once

#include "geometry/PolygonClipper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace pw::clipsweep {

// Two values within this absolute distance count as equal (bundling and parallel edges only).
constexpr double kTolerance = std::numeric_limits<double>::epsilon();

enum Polarity : int { kClip = 0, kSubject = 1 };
enum Side : int { kAbove = 0, kBelow = 1 };
enum BundleState : std::uint8_t { kUnbundled = 0, kBundleHead = 1, kBundleTail = 2 };

// Vertex classes of the sweep: the sum of four flag weights (1, 2, 4, 8).
enum VertexClass : int {
    kExternalMaximum = 1,
    kExternalLeftIntermediate = 2,
    kExternalRightIntermediate = 4,
    kRightEdge = 5,
    kInternalMaximumAndMinimum = 6,
    kInternalMinimum = 7,
    kExternalMinimum = 8,
    kExternalMaximumAndMinimum = 9,
    kLeftEdge = 10,
    kInternalLeftIntermediate = 11,
    kInternalRightIntermediate = 13,
    kInternalMaximum = 14,
};

constexpr int kNoOutput = -1;

// One non-horizontal edge of an input contour, filed in a bound from a local minimum upward.
struct ClipEdge {
    double botX = 0, botY = 0;
    double topX = 0, topY = 0;
    double xb = 0; // x at the bottom of the current scan-beam
    double xt = 0; // x at its top
    double dx = 0; // x change per unit of y
    int type = kClip;
    std::uint8_t bundle[2][2] = {}; // [kAbove/kBelow][kClip/kSubject]
    std::uint8_t bside[2] = {};     // [kClip/kSubject]: 0 left, 1 right
    std::uint8_t bstate[2] = {};    // [kAbove/kBelow]
    int outp[2] = {kNoOutput, kNoOutput};
    int slot = 0;             // position among the crossing edges of the current beam
    ClipEdge* prev = nullptr; // active edge table
    ClipEdge* next = nullptr;
    ClipEdge* pred = nullptr; // along the bound
    ClipEdge* succ = nullptr;
    ClipEdge* nextBound = nullptr; // next bound of the same local minimum

    bool anyAbove() const { return bundle[kAbove][kClip] || bundle[kAbove][kSubject]; }
};

// Next horizontal-edge state for [state][2 * (exists - 1) + parity].
inline constexpr std::uint8_t kNextHorizontalState[3][6] = {
    {1, 2, 2, 1, 0, 0},
    {0, 0, 0, 0, 2, 2},
    {0, 0, 0, 0, 1, 1},
};

struct KeptVertex {
    double x, y;
};
struct MinimumEntry {
    double y, x, dx;
    ClipEdge* bound;
};
struct LocalMinimum {
    double y;
    ClipEdge* firstBound;
};
struct Crossing {
    ClipEdge* e0;
    ClipEdge* e1;
    double x, y; // y measured from the bottom of the beam
};
struct SortedEdge {
    ClipEdge* edge;
    double xb, xt, dx;
    int prev; // index into the sorted edges, -1 at the end
};

// Clears the arrays for the next clip, or frees them when together they hold more than `limit`
// bytes.
template <class... Vector> void recycleVectors(std::size_t limit, Vector&... vectors) {
    const std::size_t bytes =
        (std::size_t{0} + ... + (vectors.capacity() * sizeof(typename Vector::value_type)));
    if (bytes > limit)
        ((vectors = Vector{}), ...);
    else
        (vectors.clear(), ...);
}

// Memory kept from one clip to the next on the same thread. A clip needs a few large arrays at
// once; handed back to the allocator at its end they made the heap shrink, and every following
// clip faulted the same pages in again, which cost more than the sweep itself (measured on a
// pair of 1,000-vertex polygons: 2 ms a clip against 0.2 ms with the memory kept). Up to this
// many bytes stay reserved per thread and per output form.
constexpr std::size_t kRetainedScratchBytes = 8u << 20;

// The sweep's arrays: skip marks and edges of both polygons and the sweep's tables.
struct SweepStorage {
    std::vector<char> skipSubject, skipClip;
    std::vector<ClipEdge> subjectEdges, clipEdges;
    std::vector<KeptVertex> kept;
    std::vector<MinimumEntry> minimumEntries;
    std::vector<LocalMinimum> minima;
    std::vector<double> heights;
    std::vector<Crossing> crossings;
    std::vector<SortedEdge> sorted;

    void recycle() {
        recycleVectors(kRetainedScratchBytes, skipSubject, skipClip, subjectEdges, clipEdges, kept,
                       minimumEntries, minima, heights, crossings, sorted);
    }
};

// Vertex class of an edge from the parities (pc, ps) and horizontal states (hc, hs) left of it
// and its bundle flags above (ac, as) and below (bc, bs); kContributing marks an edge that
// produces output.
constexpr std::uint8_t kContributing = 0x80;

inline std::uint8_t edgeClass(ClipOperation operation, int pc, int ps, int hc, int hs, int ac,
                              int as, int bc, int bs) {
    const bool existsClip = ac || bc;
    const bool existsSubject = as || bs;
    bool contributing = false;
    int w1 = 0, w2 = 0, w4 = 0, w8 = 0;
    switch (operation) {
    case ClipDifference:
    case ClipIntersection:
        contributing = (existsClip && (ps || hs)) || (existsSubject && (pc || hc)) ||
                       (existsClip && existsSubject && pc == ps);
        w1 = (pc ^ hc) & (ps ^ hs);
        w2 = (pc ^ hc ^ bc) & (ps ^ hs ^ bs);
        w4 = pc & ps;
        w8 = (pc ^ ac) & (ps ^ as);
        break;
    case ClipExclusiveOr:
        contributing = true;
        w1 = (pc ^ hc) ^ (ps ^ hs);
        w2 = (pc ^ hc ^ bc) ^ (ps ^ hs ^ bs);
        w4 = pc ^ ps;
        w8 = (pc ^ ac) ^ (ps ^ as);
        break;
    case ClipUnion:
        contributing = (existsClip && (!ps || hs)) || (existsSubject && (!pc || hc)) ||
                       (existsClip && existsSubject && pc == ps);
        w1 = (pc ^ hc) | (ps ^ hs);
        w2 = (pc ^ hc ^ bc) | (ps ^ hs ^ bs);
        w4 = pc | ps;
        w8 = (pc ^ ac) | (ps ^ as);
        break;
    }
    return static_cast<std::uint8_t>((contributing ? kContributing : 0) + w1 + 2 * w2 + 4 * w4 +
                                     8 * w8);
}

// The classification walk is a state machine over the parities and horizontal states left of
// an edge: state = pc + 2 ps + 4 (hc + 3 hs), with hc and hs the horizontal states 0..2. One
// table entry per state and edge flag set (ac + 2 as + 4 bc + 8 bs) holds the next state
// (bits 0..5) and the edge's class with its contributing mark (bits 8..15), so that classifying
// an edge costs one lookup; the sweep classifies every active edge in every beam.
inline std::uint16_t edgeTransition(ClipOperation operation, int state, int flags) {
    const int pc = state & 1;
    const int ps = state >> 1 & 1;
    const int hc = (state >> 2) % 3;
    const int hs = (state >> 2) / 3;
    const int ac = flags & 1, as = flags >> 1 & 1, bc = flags >> 2 & 1, bs = flags >> 3 & 1;
    const int existsClip = ac + 2 * bc;
    const int existsSubject = as + 2 * bs;
    const int nextPc = pc ^ ac;
    const int nextPs = ps ^ as;
    const int nextHc = existsClip ? kNextHorizontalState[hc][2 * (existsClip - 1) + nextPc] : hc;
    const int nextHs =
        existsSubject ? kNextHorizontalState[hs][2 * (existsSubject - 1) + nextPs] : hs;
    const int next = nextPc + 2 * nextPs + 4 * (nextHc + 3 * nextHs);
    const std::uint8_t vertexClass = edgeClass(operation, pc, ps, hc != 0, hs != 0, ac, as, bc, bs);
    return static_cast<std::uint16_t>(next | vertexClass << 8);
}

// The four bundle flags of an edge (each 0 or 1) as ac + 2 as + 4 bc + 8 bs.
inline int bundleFlags(const ClipEdge& edge) {
    std::uint32_t bytes;
    std::memcpy(&bytes, edge.bundle, sizeof bytes);
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<int>((bytes * 0x01020408u) >> 24);
    else
        return edge.bundle[kAbove][kClip] | edge.bundle[kAbove][kSubject] << 1 |
               edge.bundle[kBelow][kClip] << 2 | edge.bundle[kBelow][kSubject] << 3;
}

// Runs the sweep; `Output` supplies the actions at vertices and crossings:
//   void classify(ClipEdge& edge, int vertexClass, double yb);
//   void beginBeam();
//   void cross(ClipEdge& e0, ClipEdge& e1, int vertexClass, double x, double y);
// Its arrays live in a SweepStorage that the caller recycles after the clip.
template <class Output> class ClipSweep {
public:
    // `storage` must be empty (recycled) and stays in use until the sweep goes away.
    ClipSweep(ClipOperation operation, Output& output, SweepStorage& storage)
        : _operation(operation), _output(output), _skipSubject(storage.skipSubject),
          _skipClip(storage.skipClip), _subjectEdges(storage.subjectEdges),
          _clipEdges(storage.clipEdges), _kept(storage.kept),
          _minimumEntries(storage.minimumEntries), _minima(storage.minima),
          _heights(storage.heights), _crossings(storage.crossings), _sorted(storage.sorted) {
        for (int state = 0; state < kStates; ++state)
            for (int flags = 0; flags < 16; ++flags)
                _transitions[state * 16 + flags] = edgeTransition(operation, state, flags);
    }

    // Builds the tables for the two polygons. False when nothing can contribute (the result is
    // empty); the inputs are only read.
    bool build(const ClipPolygon& subject, const ClipPolygon& clip);
    void run();

private:
    void markNonContributing(const ClipPolygon& subject, const ClipPolygon& clip);
    void buildEdges(const ClipPolygon& polygon, const std::vector<char>& skip, int type,
                    std::vector<ClipEdge>& edges);
    void fileBound(ClipEdge* first, int count);
    void insertBounds(ClipEdge* bound);
    bool sweepBottom(double yb, double yt, bool last);
    void classifyEdge(ClipEdge& edge, int& state, double yb);
    void dropEdge(ClipEdge* edge);
    void buildCrossings(double dy);
    void orderCrossingsByAdjacency();
    void processCrossings(double yb);
    void swapBundles(ClipEdge* e0, ClipEdge* e1);
    void advanceEdges(double yt);
    int crossingClass(const ClipEdge& e0, const ClipEdge& e1) const;

    ClipOperation _operation;
    Output& _output;
    std::vector<char>& _skipSubject;
    std::vector<char>& _skipClip;
    std::vector<ClipEdge>& _subjectEdges;
    std::vector<ClipEdge>& _clipEdges;
    std::vector<KeptVertex>& _kept;
    std::vector<MinimumEntry>& _minimumEntries;
    std::vector<LocalMinimum>& _minima;
    std::vector<double>& _heights;
    std::vector<Crossing>& _crossings;
    std::vector<SortedEdge>& _sorted;
    ClipEdge* _aet = nullptr;
    int _parity[2] = {0, 0};
    static constexpr int kStates = 36;
    std::uint16_t _transitions[kStates * 16];
};

// True when every coordinate is a finite number. The sweep sorts heights and compares
// coordinates, which a NaN or an infinity would make meaningless (or unsafe, for the sort).
inline bool hasFiniteCoordinates(const ClipPolygon& polygon) {
    for (const ClipVertexList& contour : polygon.contours)
        for (const ClipVertex& v : contour)
            if (!std::isfinite(v.x) || !std::isfinite(v.y))
                return false;
    return true;
}

struct ContourBox {
    double xmin = std::numeric_limits<double>::max();
    double ymin = std::numeric_limits<double>::max();
    double xmax = -std::numeric_limits<double>::max();
    double ymax = -std::numeric_limits<double>::max();
};

inline std::vector<ContourBox> contourBoxes(const ClipPolygon& polygon) {
    std::vector<ContourBox> boxes(polygon.contours.size());
    for (std::size_t c = 0; c < polygon.contours.size(); ++c) {
        ContourBox& box = boxes[c];
        for (const ClipVertex& v : polygon.contours[c]) {
            box.xmin = std::min(box.xmin, v.x);
            box.ymin = std::min(box.ymin, v.y);
            box.xmax = std::max(box.xmax, v.x);
            box.ymax = std::max(box.ymax, v.y);
        }
    }
    return boxes;
}

// Touching boxes overlap.
inline bool boxesOverlap(const ContourBox& a, const ContourBox& b) {
    return !(a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin);
}

// Contours whose box meets no box of the other polygon take no part: clip contours for both
// operations, subject contours too for intersection. The marks stay in this sweep, never in
// the caller's polygons. The boxes are swept in order of their left sides, so that a box is
// compared only with the other polygon's boxes that still reach it in x: traced drawings hand
// in thousands of contours, which every-box-against-every-box would square.
template <class Output>
void ClipSweep<Output>::markNonContributing(const ClipPolygon& subject, const ClipPolygon& clip) {
    const std::vector<ContourBox> boxes[2] = {contourBoxes(clip), contourBoxes(subject)};
    std::vector<char> overlaps[2] = {std::vector<char>(boxes[kClip].size(), 0),
                                     std::vector<char>(boxes[kSubject].size(), 0)};
    struct Entry {
        double xmin;
        int polygon;
        std::size_t index;
    };
    std::vector<Entry> order;
    order.reserve(boxes[0].size() + boxes[1].size());
    for (int polygon = 0; polygon < 2; ++polygon)
        for (std::size_t i = 0; i < boxes[polygon].size(); ++i)
            order.push_back({boxes[polygon][i].xmin, polygon, i});
    std::sort(order.begin(), order.end(),
              [](const Entry& a, const Entry& b) { return a.xmin < b.xmin; });

    std::vector<std::size_t> reaching[2]; // boxes already passed whose right side may still meet
    for (const Entry& entry : order) {
        const ContourBox& box = boxes[entry.polygon][entry.index];
        std::vector<std::size_t>& others = reaching[!entry.polygon];
        for (std::size_t k = 0; k < others.size();) {
            const ContourBox& other = boxes[!entry.polygon][others[k]];
            if (other.xmax <
                box.xmin) { // left behind for good: every later box starts further right
                others[k] = others.back();
                others.pop_back();
                continue;
            }
            if (boxesOverlap(box, other)) {
                overlaps[entry.polygon][entry.index] = 1;
                overlaps[!entry.polygon][others[k]] = 1;
            }
            ++k;
        }
        reaching[entry.polygon].push_back(entry.index);
    }
    for (std::size_t c = 0; c < boxes[kClip].size(); ++c)
        _skipClip[c] = !overlaps[kClip][c];
    if (_operation == ClipIntersection) {
        for (std::size_t s = 0; s < boxes[kSubject].size(); ++s)
            _skipSubject[s] = !overlaps[kSubject][s];
    }
}

template <class Output>
bool ClipSweep<Output>::build(const ClipPolygon& subject, const ClipPolygon& clip) {
    const bool subjectEmpty = subject.contours.empty();
    const bool clipEmpty = clip.contours.empty();
    if (subjectEmpty && clipEmpty)
        return false;
    if (subjectEmpty && (_operation == ClipIntersection || _operation == ClipDifference))
        return false;
    if (clipEmpty && _operation == ClipIntersection)
        return false;

    _skipSubject.assign(subject.contours.size(), 0);
    _skipClip.assign(clip.contours.size(), 0);
    if ((_operation == ClipDifference || _operation == ClipIntersection) && !subjectEmpty &&
        !clipEmpty)
        markNonContributing(subject, clip);

    buildEdges(subject, _skipSubject, kSubject, _subjectEdges);
    buildEdges(clip, _skipClip, kClip, _clipEdges);
    if (_minimumEntries.empty())
        return false;

    // The minima of one height are kept in ascending bottom x, then ascending slope, later
    // bounds after equal ones: a stable sort gives exactly that order.
    std::stable_sort(_minimumEntries.begin(), _minimumEntries.end(),
                     [](const MinimumEntry& a, const MinimumEntry& b) {
                         if (a.y != b.y)
                             return a.y < b.y;
                         if (a.x != b.x)
                             return a.x < b.x;
                         return a.dx < b.dx;
                     });
    for (std::size_t i = 0; i < _minimumEntries.size(); ++i) {
        const MinimumEntry& entry = _minimumEntries[i];
        if (_minima.empty() || _minima.back().y != entry.y)
            _minima.push_back({entry.y, entry.bound});
        else
            _minimumEntries[i - 1].bound->nextBound = entry.bound;
    }
    _minimumEntries.clear();

    std::sort(_heights.begin(), _heights.end());
    _heights.erase(std::unique(_heights.begin(), _heights.end()), _heights.end());

    _parity[kClip] = _operation == ClipDifference ? 1 : 0;
    _parity[kSubject] = 0;
    return true;
}

template <class Output>
void ClipSweep<Output>::buildEdges(const ClipPolygon& polygon, const std::vector<char>& skip,
                                   int type, std::vector<ClipEdge>& edges) {
    // A vertex inside a horizontal run (both neighbours at its height) is dropped.
    std::size_t keptTotal = 0;
    for (std::size_t c = 0; c < polygon.contours.size(); ++c) {
        if (skip[c])
            continue;
        const ClipVertexList& contour = polygon.contours[c];
        const std::size_t n = contour.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double y = contour[i].y;
            if (!(contour[(i + n - 1) % n].y == y && contour[(i + 1) % n].y == y))
                ++keptTotal;
        }
    }
    // Every edge of a bound goes up from one kept vertex to the next, so there are never more
    // edges than kept vertices; the array is reserved once and never moves.
    edges.clear();
    edges.reserve(keptTotal);
    _heights.reserve(_heights.size() + keptTotal);

    for (std::size_t c = 0; c < polygon.contours.size(); ++c) {
        if (skip[c])
            continue;
        const ClipVertexList& contour = polygon.contours[c];
        const std::size_t n = contour.size();
        _kept.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const double y = contour[i].y;
            if (!(contour[(i + n - 1) % n].y == y && contour[(i + 1) % n].y == y)) {
                _kept.push_back({contour[i].x, y});
                _heights.push_back(y);
            }
        }
        const std::size_t m = _kept.size();
        const auto nextOf = [m](std::size_t i) { return i + 1 == m ? 0 : i + 1; };
        const auto prevOf = [m](std::size_t i) { return i == 0 ? m - 1 : i - 1; };

        // Each bound climbs from a local minimum while the next vertex is strictly higher.
        for (int direction = 0; direction < 2; ++direction) {
            const bool forward = direction == 0;
            for (std::size_t i = 0; i < m; ++i) {
                const double y = _kept[i].y;
                const double prevY = _kept[prevOf(i)].y;
                const double nextY = _kept[nextOf(i)].y;
                const bool isMinimum =
                    forward ? (prevY >= y && nextY > y) : (prevY > y && nextY >= y);
                if (!isMinimum)
                    continue;
                const auto step = [&](std::size_t k) { return forward ? nextOf(k) : prevOf(k); };
                ClipEdge* first = edges.data() + edges.size();
                int count = 0;
                std::size_t k = i;
                for (std::size_t up = step(k); _kept[up].y > _kept[k].y; k = up, up = step(k)) {
                    ClipEdge& e = edges.emplace_back();
                    e.botX = _kept[k].x;
                    e.botY = _kept[k].y;
                    e.topX = _kept[up].x;
                    e.topY = _kept[up].y;
                    e.xb = e.botX;
                    e.dx = (e.topX - e.botX) / (e.topY - e.botY);
                    e.type = type;
                    e.bside[kClip] = _operation == ClipDifference ? 1 : 0;
                    e.bside[kSubject] = 0;
                    ++count;
                }
                fileBound(first, count);
            }
        }
    }
}

template <class Output> void ClipSweep<Output>::fileBound(ClipEdge* first, int count) {
    for (int k = 0; k < count; ++k) {
        first[k].pred = k > 0 ? &first[k - 1] : nullptr;
        first[k].succ = k + 1 < count ? &first[k + 1] : nullptr;
    }
    _minimumEntries.push_back({first->botY, first->botX, first->dx, first});
}

// Inserts the first edges of one local minimum's bounds into the active edge table, ordered by
// xb, then dx, later edges after equal ones. The bounds arrive in that same order, so each
// search starts where the previous one ended.
template <class Output> void ClipSweep<Output>::insertBounds(ClipEdge* bound) {
    ClipEdge* before = nullptr; // the edge the next insertion follows, or none for the head
    for (; bound; bound = bound->nextBound) {
        ClipEdge* after = before ? before->next : _aet;
        while (after &&
               !(bound->xb < after->xb || (bound->xb == after->xb && bound->dx < after->dx))) {
            before = after;
            after = after->next;
        }
        bound->prev = before;
        bound->next = after;
        if (after)
            after->prev = bound;
        if (before)
            before->next = bound;
        else
            _aet = bound;
        before = bound;
    }
}

// One walk over the active edges at the bottom of a beam: bundles coincident edges that go on
// above yb, classifies each edge as soon as its bundle is final (no edge further right can join
// it any more), drops the edges that end at yb and finds every other edge's x at yt. Doing it
// all in one walk rather than four keeps the sweep's cost per beam low, and answers whether two
// edges that take part in crossings change order by yt, so that the crossing table is built
// only when there are crossings to find.
template <class Output> bool ClipSweep<Output>::sweepBottom(double yb, double yt, bool last) {
    ClipEdge* e0 = _aet;
    if (!e0)
        return false;
    int state = _parity[kClip] + 2 * _parity[kSubject]; // horizontal states start at none
    bool crossing = false;
    double lastXt = -std::numeric_limits<double>::infinity();

    e0->bundle[kAbove][e0->type] = e0->topY != yb;
    e0->bundle[kAbove][!e0->type] = 0;
    e0->bstate[kAbove] = kUnbundled;
    ClipEdge* unsettled = e0;
    for (ClipEdge* edge = e0->next;; edge = edge->next) {
        if (edge) {
            const int own = edge->type;
            const int other = !own;
            edge->bundle[kAbove][own] = edge->topY != yb;
            edge->bundle[kAbove][other] = 0;
            edge->bstate[kAbove] = kUnbundled;
            if (!edge->bundle[kAbove][own])
                continue; // ends at yb: never joins a bundle, never takes one over
            if (std::fabs(e0->xb - edge->xb) <= kTolerance &&
                std::fabs(e0->dx - edge->dx) <= kTolerance && e0->topY != yb) {
                edge->bundle[kAbove][own] ^= e0->bundle[kAbove][own];
                edge->bundle[kAbove][other] = e0->bundle[kAbove][other];
                edge->bstate[kAbove] = kBundleHead;
                e0->bundle[kAbove][kClip] = 0;
                e0->bundle[kAbove][kSubject] = 0;
                e0->bstate[kAbove] = kBundleTail;
            }
        }
        // Every edge left of `edge` is final now: settle them.
        while (unsettled != edge) {
            ClipEdge* settled = unsettled;
            unsettled = settled->next;
            classifyEdge(*settled, state, yb);
            if (settled->topY == yb) {
                dropEdge(settled);
                continue;
            }
            if (last)
                continue;
            settled->xt = settled->topY == yt ? settled->topX
                                              : settled->botX + settled->dx * (yt - settled->botY);
            if (settled->bstate[kAbove] == kBundleHead || settled->anyAbove()) {
                crossing = crossing || settled->xt < lastXt;
                lastXt = settled->xt;
            }
        }
        if (!edge)
            break;
        e0 = edge;
    }
    _parity[kClip] = state & 1;
    _parity[kSubject] = state >> 1 & 1;
    return crossing;
}

// Classifies one edge at yb and moves the walk's state past it.
template <class Output>
void ClipSweep<Output>::classifyEdge(ClipEdge& edge, int& state, double yb) {
    const int flags = bundleFlags(edge);
    if (!flags)
        return;
    edge.bside[kClip] = static_cast<std::uint8_t>(state & 1);
    edge.bside[kSubject] = static_cast<std::uint8_t>(state >> 1 & 1);
    const std::uint16_t transition = _transitions[state * 16 + flags];
    state = transition & 0x3f;
    const int vertexClass = transition >> 8;
    if (vertexClass & kContributing)
        _output.classify(edge, vertexClass & ~kContributing, yb);
}

// Takes an edge that ends at yb out of the table; when it headed a bundle below, the edge
// before it takes over the bundle's output.
template <class Output> void ClipSweep<Output>::dropEdge(ClipEdge* edge) {
    ClipEdge* prev = edge->prev;
    ClipEdge* next = edge->next;
    if (prev)
        prev->next = next;
    else
        _aet = next;
    if (next)
        next->prev = prev;
    if (edge->bstate[kBelow] == kBundleHead && prev && prev->bstate[kBelow] == kBundleTail) {
        prev->outp[kBelow] = edge->outp[kBelow];
        prev->bstate[kBelow] = kUnbundled;
        if (prev->prev && prev->prev->bstate[kBelow] == kBundleTail)
            prev->bstate[kBelow] = kBundleHead;
    }
}

// Finds the crossings inside the beam by inserting the edges, left to right, into a table sorted
// by their x at the top; an edge passes every entry it crosses on its way to its place.
template <class Output> void ClipSweep<Output>::buildCrossings(double dy) {
    _crossings.clear();
    _sorted.clear();
    int head = -1;
    for (ClipEdge* edge = _aet; edge; edge = edge->next) {
        if (!(edge->bstate[kAbove] == kBundleHead || edge->anyAbove()))
            continue;
        // Walk from the head (largest xt) to the entry in front of which the edge goes.
        int behind = -1; // the entry whose `prev` link the new edge takes, or -1 for the head
        int at = head;
        while (at >= 0) {
            const SortedEdge& entry = _sorted[at];
            const double den = (entry.xt - entry.xb) - (edge->xt - edge->xb);
            if (edge->xt >= entry.xt || edge->dx == entry.dx || std::fabs(den) <= kTolerance)
                break;
            const double r = (edge->xb - entry.xb) / den;
            const double x = entry.xb + r * (entry.xt - entry.xb);
            _crossings.push_back({entry.edge, edge, x, r * dy});
            behind = at;
            at = entry.prev;
        }
        const int added = static_cast<int>(_sorted.size());
        _sorted.push_back({edge, edge->xb, edge->xt, edge->dx, at});
        (behind >= 0 ? _sorted[behind].prev : head) = added;
    }
    // Ascending crossing height, crossings of equal height in the order they were found.
    std::stable_sort(_crossings.begin(), _crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.y < b.y; });
    if (_crossings.size() > 1)
        orderCrossingsByAdjacency();
}

// Each crossing swaps two neighbouring bundles, so its edges must stand side by side when it is
// processed. Three or more edges through one point give crossings whose computed heights differ
// only by rounding, and their order by height can pair edges that are not neighbours yet; such
// a crossing waits until a later one has made them neighbours. Crossings already in a workable
// order (every crossing not through a shared point) are left exactly as they are.
template <class Output> void ClipSweep<Output>::orderCrossingsByAdjacency() {
    int slot = 0;
    for (ClipEdge* edge = _aet; edge; edge = edge->next) {
        if (edge->bstate[kAbove] == kBundleHead || edge->anyAbove())
            edge->slot = slot++;
    }
    const auto adjacent = [](const Crossing& c) { return c.e0->slot + 1 == c.e1->slot; };
    for (std::size_t i = 0; i < _crossings.size(); ++i) {
        if (!adjacent(_crossings[i])) {
            for (std::size_t j = i + 1; j < _crossings.size(); ++j) {
                if (adjacent(_crossings[j])) {
                    std::rotate(_crossings.begin() + i, _crossings.begin() + j,
                                _crossings.begin() + j + 1);
                    break;
                }
            }
        }
        const Crossing& c = _crossings[i];
        if (!adjacent(c))
            continue; // cannot happen for crossings of straight edges; processing skips the swap
        std::swap(c.e0->slot, c.e1->slot);
    }
}

template <class Output>
int ClipSweep<Output>::crossingClass(const ClipEdge& e0, const ClipEdge& e1) const {
    int inside[2];
    for (int t = 0; t < 2; ++t) {
        const int a0 = e0.bundle[kAbove][t];
        const int a1 = e1.bundle[kAbove][t];
        inside[t] = (a0 && !e0.bside[t]) || (a1 && e1.bside[t]) ||
                    (!a0 && !a1 && e0.bside[t] && e1.bside[t]);
    }
    const int ic = inside[kClip];
    const int is = inside[kSubject];
    const int a0c = e0.bundle[kAbove][kClip], a0s = e0.bundle[kAbove][kSubject];
    const int a1c = e1.bundle[kAbove][kClip], a1s = e1.bundle[kAbove][kSubject];
    int w1 = 0, w2 = 0, w4 = 0, w8 = 0;
    switch (_operation) {
    case ClipDifference:
    case ClipIntersection:
        w1 = ic & is;
        w2 = (ic ^ a1c) & (is ^ a1s);
        w4 = (ic ^ a0c) & (is ^ a0s);
        w8 = (ic ^ a1c ^ a0c) & (is ^ a1s ^ a0s);
        break;
    case ClipExclusiveOr:
        w1 = ic ^ is;
        w2 = (ic ^ a1c) ^ (is ^ a1s);
        w4 = (ic ^ a0c) ^ (is ^ a0s);
        w8 = (ic ^ a1c ^ a0c) ^ (is ^ a1s ^ a0s);
        break;
    case ClipUnion:
        w1 = ic | is;
        w2 = (ic ^ a1c) | (is ^ a1s);
        w4 = (ic ^ a0c) | (is ^ a0s);
        w8 = (ic ^ a1c ^ a0c) | (is ^ a1s ^ a0s);
        break;
    }
    return w1 + 2 * w2 + 4 * w4 + 8 * w8;
}

template <class Output> void ClipSweep<Output>::processCrossings(double yb) {
    for (const Crossing& crossing : _crossings) {
        ClipEdge* e0 = crossing.e0;
        ClipEdge* e1 = crossing.e1;
        if (e0->anyAbove() && e1->anyAbove())
            _output.cross(*e0, *e1, crossingClass(*e0, *e1), crossing.x, crossing.y + yb);

        for (int t = 0; t < 2; ++t) {
            if (e0->bundle[kAbove][t])
                e1->bside[t] = !e1->bside[t];
            if (e1->bundle[kAbove][t])
                e0->bside[t] = !e0->bside[t];
        }
        swapBundles(e0, e1);
    }
}

// ... e0's tails, e0, e1's tails, e1 ... becomes ... e1's tails, e1, e0's tails, e0 ...
// (the block from e0's successor up to e1 moves in front of e0's bundle). Crossings of three or
// more edges at one point, rounded to slightly different heights, can come in an order where e1
// already lies before e0; the pair then stands as it would after the swap and stays.
template <class Output> void ClipSweep<Output>::swapBundles(ClipEdge* e0, ClipEdge* e1) {
    ClipEdge* probe = e0->next;
    while (probe && probe != e1)
        probe = probe->next;
    if (!probe)
        return;
    ClipEdge* start = e0;
    if (e0->bstate[kAbove] == kBundleHead) {
        while (start->prev && start->prev->bstate[kAbove] == kBundleTail)
            start = start->prev;
    }
    ClipEdge* moveFirst = e0->next;
    ClipEdge* before = start->prev;
    ClipEdge* after = e1->next;
    // Unlink [moveFirst .. e1] and put it between `before` and `start`.
    e0->next = after;
    if (after)
        after->prev = e0;
    moveFirst->prev = before;
    if (before)
        before->next = moveFirst;
    else
        _aet = moveFirst;
    e1->next = start;
    start->prev = e1;
}

template <class Output> void ClipSweep<Output>::advanceEdges(double yt) {
    for (ClipEdge* edge = _aet; edge;) {
        ClipEdge* next = edge->next;
        ClipEdge* succ = edge->succ;
        if (edge->topY == yt && succ) {
            succ->outp[kBelow] = edge->outp[kAbove];
            succ->bstate[kBelow] = edge->bstate[kAbove];
            succ->bundle[kBelow][kClip] = edge->bundle[kAbove][kClip];
            succ->bundle[kBelow][kSubject] = edge->bundle[kAbove][kSubject];
            ClipEdge* prev = edge->prev;
            succ->prev = prev;
            succ->next = next;
            if (prev)
                prev->next = succ;
            else
                _aet = succ;
            if (next)
                next->prev = succ;
        } else {
            edge->outp[kBelow] = edge->outp[kAbove];
            edge->bstate[kBelow] = edge->bstate[kAbove];
            edge->bundle[kBelow][kClip] = edge->bundle[kAbove][kClip];
            edge->bundle[kBelow][kSubject] = edge->bundle[kAbove][kSubject];
            edge->xb = edge->xt;
        }
        edge->outp[kAbove] = kNoOutput;
        edge = next;
    }
}

template <class Output> void ClipSweep<Output>::run() {
    std::size_t nextMinimum = 0;
    const std::size_t beams = _heights.size();
    for (std::size_t beam = 0; beam < beams; ++beam) {
        const double yb = _heights[beam];
        const bool last = beam + 1 == beams;
        const double yt = last ? yb : _heights[beam + 1];

        if (nextMinimum < _minima.size() && _minima[nextMinimum].y == yb) {
            insertBounds(_minima[nextMinimum].firstBound);
            ++nextMinimum;
        }
        _output.beginBeam();
        const bool crossing = sweepBottom(yb, yt, last);
        if (last)
            break;
        if (crossing) {
            buildCrossings(yt - yb);
            processCrossings(yb);
        }
        advanceEdges(yt);
    }
}

// One clip from start to end: `output` (fresh) collects the sweep of subject and clip, and
// `result` receives output.result(). A non-finite coordinate gives Malformed and memory running
// out gives OutOfMemory, both with an empty result; a pair without edges gives Ok and an empty
// result. `result` may be the subject or the clip: it is written only once they are read.
template <class Output, class Result>
ClipStatus runClip(ClipOperation operation, const ClipPolygon& subject, const ClipPolygon& clip,
                   Output& output, SweepStorage& storage, Result& result) {
    if (!hasFiniteCoordinates(subject) || !hasFiniteCoordinates(clip)) {
        result = Result{};
        return ClipStatus::Malformed;
    }
    ClipStatus status = ClipStatus::Ok;
    try {
        ClipSweep<Output> sweep(operation, output, storage);
        if (sweep.build(subject, clip)) {
            sweep.run();
            result = output.result();
        } else {
            result = Result{};
        }
    } catch (const std::bad_alloc&) {
        result = Result{};
        status = ClipStatus::OutOfMemory;
    }
    storage.recycle();
    return status;
}

} // namespace pw::clipsweep
