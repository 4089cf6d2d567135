// CurveFitter: least-squares fitting of chains of cubic Bezier curves to runs of sampled points.
#pragma once

#include "geometry/EUPoint2d.h"
#include "platform/graphics/PointD.h"

#include <span>
#include <vector>

namespace pw {

// Schneider's algorithm for fitting digitised curves ("An Algorithm for Automatically Fitting
// Digitized Curves", Graphics Gems, 1990): end tangents from the neighbouring points, chord-length
// parameters, the two handle lengths by least squares, Newton steps on the parameters when the fit
// is close, otherwise a split at the worst point and a fit of each side.
//
// The error is compared with squared distances: a fit is accepted when every interior point lies
// closer than sqrt(maxError) to the curve at its parameter, and the Newton steps run only while the
// largest squared deviation is below maxError squared (so only for maxError > 1).
//
// An engine: the caller sets the run and the error, calls fit and reads the cubics; the scratch
// tables grow to the longest run seen and are reused. Runs of any length are fitted whole.
class CurveFitter {
public:
    // Appends four points per cubic to `output` (start, control 1, control 2, end; each cubic
    // starts on the previous one's end). Points closer than EUTolerance::epsilon() to the point
    // kept before them are dropped first; when fewer than two remain, one straight cubic from the
    // first point to the run's last point stands for the run. False, and nothing appended, for an
    // empty run. Costs O(n log n) for well-behaved strokes, O(n^2) at worst, in the run's length.
    bool fit(std::span<const pf::PointD> run, double maxError, std::vector<pf::PointD>& output);

private:
    struct Range {
        int first;
        int last;
        EUVector2d leftTangent;  // forward at `first`
        EUVector2d rightTangent; // backward at `last`, pointing into the range
    };
    struct Cubic {
        EUPoint2d p[4];
    };

    void fitRange(const Range& range, double maxError);
    void chordLengthParameters(int first, int last);
    Cubic generateCubic(const Range& range) const;
    // The largest squared deviation of an interior point and the point where it occurs.
    double maximumError(const Cubic& cubic, int first, int last, int& splitPoint) const;
    void reparameterize(const Cubic& cubic, int first, int last);
    void emit(const Cubic& cubic);

    std::vector<EUPoint2d> _points; // the run without its near-duplicate points
    std::vector<double> _u;         // parameter of each point of the range being fitted
    std::vector<Range> _pending;    // ranges still to fit, the next one last
    std::vector<pf::PointD>* _output = nullptr;
};

} // namespace pw
