// Cutting a flattened path into the dashes of a PDF dash pattern.
#include "import/conversion/PdfDashedPath.h"

#include <cmath>
#include <optional>
#include <vector>

namespace pw {

namespace {

using pf::PointD;

// Walks the pattern along the subpaths, appending each dash to the result.
class DashCutter {
public:
    DashCutter(std::vector<double> lengths, double phase)
        : _lengths(std::move(lengths)), _phase(phase) {
        for (const double length : _lengths)
            _period += length;
    }

    bool cutSubpath(const std::vector<PointD>& points) {
        restart();
        if (_on)
            startDash(points.front());
        bool moves = false;
        for (size_t i = 1; i < points.size(); ++i) {
            moves = moves || points[i] != points[0];
            if (!cutSegment(points[i - 1], points[i]))
                return false;
        }
        // A subpath that never leaves its point is a dot under round caps, as PDF draws it.
        if (!moves && _dashStart)
            extendDash(points.front());
        _dashStart.reset();
        _dashOpen = false;
        return true;
    }

    pf::PlatformPath take() { return std::move(_result); }

private:
    void restart() {
        _index = 0;
        double phase = std::fmod(_phase, _period);
        if (phase < 0.0)
            phase += _period;
        // The end of an entry is the start of the next; a dash of length 0 there is drawn.
        while (_lengths[_index] > 0.0 ? phase >= _lengths[_index] : phase > 0.0) {
            phase -= _lengths[_index];
            _index = (_index + 1) % _lengths.size();
        }
        _left = _lengths[_index] - phase;
        _on = _index % 2 == 0;
        _dashOpen = false;
        _dashStart.reset();
    }

    // A dash is written once it reaches beyond its start: one that begins where its subpath
    // ends leaves nothing.
    void startDash(PointD at) {
        _dashStart = at;
        _dashOpen = true;
    }

    void extendDash(PointD to) {
        if (_dashStart) {
            _result.moveTo(*_dashStart);
            _dashStart.reset();
        }
        _result.lineTo(to);
    }

    // Cuts p -> q; false once the dashes run past MaxDashPieces.
    bool cutSegment(PointD p, PointD q) {
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        if (!(length > 0.0))
            return true;
        const PointD unit((q.x - p.x) / length, (q.y - p.y) / length);
        const auto along = [&](double distance) {
            return PointD(p.x + unit.x * distance, p.y + unit.y * distance);
        };
        double done = 0.0;
        while (_left <= length - done) {
            done += _left;
            const PointD at = along(done);
            if (_on) {
                // A dash of length 0 keeps a direction for the caps.
                if (_lengths[_index] == 0.0) {
                    const double tiny = _period * 1e-6;
                    extendDash(PointD(at.x + unit.x * tiny, at.y + unit.y * tiny));
                } else {
                    extendDash(at);
                }
                _dashOpen = false;
            } else {
                if (++_pieces > MaxDashPieces)
                    return false;
                startDash(at);
            }
            _index = (_index + 1) % _lengths.size();
            _left = _lengths[_index];
            _on = !_on;
        }
        _left -= length - done;
        if (_on && _dashOpen && done < length)
            extendDash(q);
        return true;
    }

    std::vector<double> _lengths;
    double _phase;
    double _period = 0.0;
    size_t _index = 0;
    double _left = 0.0; // of the current entry
    bool _on = true;
    bool _dashOpen = false;
    std::optional<PointD> _dashStart; // of a dash not yet written
    int _pieces = 0;
    pf::PlatformPath _result;
};

// The points of each subpath of a flattened path, a closed one ending on its start.
std::vector<std::vector<PointD>> polylines(const pf::PlatformPath& flat) {
    std::vector<std::vector<PointD>> lines;
    for (const pf::PathElement& element : flat.elements()) {
        switch (element.type) {
        case pf::PathElementType::MoveTo:
            lines.push_back({element.points[0]});
            break;
        case pf::PathElementType::LineTo:
        case pf::PathElementType::CurveTo:
            if (lines.empty())
                lines.push_back({element.endPoint()});
            else
                lines.back().push_back(element.endPoint());
            break;
        case pf::PathElementType::ClosePath:
            if (!lines.empty() && lines.back().size() > 0)
                lines.back().push_back(lines.back().front());
            break;
        }
    }
    return lines;
}

} // namespace

std::optional<pf::PlatformPath> dashedPath(const pf::PlatformPath& path,
                                           std::span<const float> pattern, float phase,
                                           double flatness) {
    std::vector<double> lengths(pattern.begin(), pattern.end());
    if (!pf::PlatformPath::isValidDash(lengths) || !std::isfinite(phase))
        return std::nullopt;
    if (lengths.size() % 2 == 1)
        lengths.insert(lengths.end(), lengths.begin(), lengths.end());
    double period = 0.0;
    for (const double length : lengths)
        period += length;
    const pf::PlatformPath flat = path.flattened(flatness);
    const std::vector<std::vector<PointD>> lines = polylines(flat);
    // Refused before anything is cut: the dashes a path of this length would give.
    double total = 0.0;
    for (const auto& line : lines)
        for (size_t i = 1; i < line.size(); ++i)
            total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    if (!std::isfinite(total) || total / period * double(lengths.size() / 2) > MaxDashPieces)
        return std::nullopt;
    DashCutter cutter(std::move(lengths), phase);
    for (const auto& line : lines)
        if (!cutter.cutSubpath(line))
            return std::nullopt;
    pf::PlatformPath dashed = cutter.take();
    dashed.setWindingRule(path.windingRule());
    return dashed;
}

} // namespace pw
