// DrawablePath: cairo's element list of a platform path, built once and appended per drawing.
#include "platform/graphics/DrawablePath.h"

#include "platform/graphics/CairoInterop.h"

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace pf {

// Turns a path once into the flat list of headers and points that cairo appends, so that later
// drawings need not walk its elements again. The constructor builds the list and notes whether all
// coordinates are finite, which fitsWithin combines with the control box to test a transformed
// path by four corners. appendTo hands the list over as it is, while appendMappedTo appends a
// transformed copy and keeps the latest one for the next call with the same transform. That kept
// copy is replaced under a lock, as drawings may share the path.
struct DrawablePath::CairoForm {
    std::vector<cairo_path_data_t> data;
};

struct DrawablePath::MappedForm {
    AffineTransform transform; // what it was mapped by
    std::vector<cairo_path_data_t> data;
};

namespace {

// Relaxed increments are enough, since ids need only differ from each other.
std::atomic<uint64_t> nextId{1}; // 0 stands for no path

// `length` counts the header itself as well as its points: 2 for a move or line, 4 for a curve, 1
// for a close. Readers step by it, so exactly that many items must follow.
void appendHeader(std::vector<cairo_path_data_t>& data, cairo_path_data_type_t type, int length) {
    cairo_path_data_t header;
    header.header.type = type;
    header.header.length = length;
    data.push_back(header);
}

void appendPoint(std::vector<cairo_path_data_t>& data, PointD p) {
    cairo_path_data_t point;
    point.point.x = p.x;
    point.point.y = p.y;
    data.push_back(point);
}

} // namespace

DrawablePath::DrawablePath(PlatformPath path)
    : _path(std::move(path)), _controlBox(_path.controlPointBoundsD()),
      _id(nextId.fetch_add(1, std::memory_order_relaxed)) {
    auto form = std::make_unique<CairoForm>();
    std::vector<cairo_path_data_t>& data = form->data;
    // An estimate: a curve takes 4 items, so a path of many curves grows beyond it.
    data.reserve(_path.elements().size() * 3);
    for (const PathElement& e : _path.elements()) {
        switch (e.type) {
        case PathElementType::MoveTo:
        case PathElementType::LineTo:
            appendHeader(data,
                         e.type == PathElementType::MoveTo ? CAIRO_PATH_MOVE_TO : CAIRO_PATH_LINE_TO,
                         2);
            appendPoint(data, e.points[0]);
            _finite = _finite && std::isfinite(e.points[0].x) && std::isfinite(e.points[0].y);
            break;
        case PathElementType::CurveTo:
            appendHeader(data, CAIRO_PATH_CURVE_TO, 4);
            for (const PointD& p : e.points) {
                appendPoint(data, p);
                _finite = _finite && std::isfinite(p.x) && std::isfinite(p.y);
            }
            break;
        case PathElementType::ClosePath:
            appendHeader(data, CAIRO_PATH_CLOSE_PATH, 1);
            break;
        }
    }
    _cairo = std::move(form);
}

DrawablePath::~DrawablePath() = default;

bool DrawablePath::fitsWithin(const AffineTransform& transform, double limit) const {
    if (!_finite || !transform.isFinite())
        return false;
    // With no control box there is nothing to exceed the limit.
    if (!_controlBox)
        return true;
    const auto [x0, y0, x1, y1] = *_controlBox;
    // An affine map takes the box to a parallelogram whose extremes are its corners, and curves
    // stay inside the hull of their control points, so four points answer for all.
    for (const PointD corner : {PointD{x0, y0}, PointD{x1, y0}, PointD{x0, y1}, PointD{x1, y1}}) {
        const PointD p = transform.transformPoint(corner);
        // Written as a negated test so that a NaN from an overflowing transform fails it.
        if (!(std::fabs(p.x) <= limit && std::fabs(p.y) <= limit))
            return false;
    }
    return true;
}

void DrawablePath::appendTo(cairo_t* cr) const {
    if (_cairo->data.empty())
        return;
    // cairo's struct wants a mutable pointer, but appending only reads the data.
    cairo_path_t path{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(_cairo->data.data()),
                      int(_cairo->data.size())};
    cairo_append_path(cr, &path);
}

// The returned pointer shares ownership, so a form stays alive for its drawing even if another
// thread replaces it meanwhile.
std::shared_ptr<const DrawablePath::MappedForm> DrawablePath::lastMapped() const {
    const std::lock_guard<std::mutex> hold(_mappedLock);
    return _mapped;
}

void DrawablePath::appendMappedTo(cairo_t* cr, const AffineTransform& transform) const {
    std::shared_ptr<const MappedForm> mapped = lastMapped();
    if (!mapped || mapped->transform != transform) {
        auto made = std::make_shared<MappedForm>(MappedForm{transform, _cairo->data});
        // Steps from header to header: a move at 0 has length 2, so a curve follows at 2 and the
        // next header is at 6. Starting `k` at 1 leaves headers untouched.
        for (size_t i = 0; i < made->data.size(); i += size_t(made->data[i].header.length))
            for (int k = 1; k < made->data[i].header.length; ++k) {
                cairo_path_data_t& point = made->data[i + size_t(k)];
                // As cairo maps a point, in the same order: the same bits.
                const PointD p = transform.transformPoint(PointD{point.point.x, point.point.y});
                point.point.x = p.x;
                point.point.y = p.y;
            }
        mapped = std::move(made);
        // Mapping is done before the lock is taken. Two threads may each make a form; the later
        // one is kept, and each draws from its own.
        const std::lock_guard<std::mutex> hold(_mappedLock);
        _mapped = mapped;
    }
    if (mapped->data.empty())
        return;
    cairo_path_t path{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(mapped->data.data()),
                      int(mapped->data.size())};
    cairo_append_path(cr, &path);
}

} // namespace pf
