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
// The error is compared with squared distances, so the distance tolerance is sqrt(maxError). A
// cubic is accepted only when it stays within that tolerance of the run's polyline everywhere:
// every interior point lies closer than the tolerance to the curve at its parameter, the curve
// is sampled densely enough between the points that no stretch of it can stray further, and
// neither handle is longer than the chord it spans. Points matched exactly by a cubic that
// swings far between them are thereby refused. The Newton steps run only while the largest
// squared deviation of the points is below maxError squared (so only for maxError > 1). A range
// whose points all lie within the tolerance of its chord becomes a straight cubic, so straight
// stretches stay straight; a range that no cubic fits is split at its worst point, and a last
// segment whose tangent-guided cubic strays is drawn straight. Fitting therefore never adds a
// loop, a spike or area beyond the tolerance.
//
// An engine: the caller sets the run and the error, calls fit and reads the cubics; the scratch
// tables grow to the longest run seen and are reused. Runs of any length are fitted whole.
class CurveFitter {
public:
    // Appends four points per cubic to `output` (start, control 1, control 2, end; each cubic
    // starts on the previous one's end). Points as close as EUTolerance::epsilon() or a
    // thousandth of the tolerance, whichever is less, to the point kept before them are dropped
    // first (repeated points always); when fewer than two remain, one straight cubic from the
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
    // True, and the cubic emitted, when it stays within the tolerance of the range's polyline.
    // `error` is the largest squared deviation of an interior point; on failure `splitPoint`
    // names the worst point, or the interior point nearest to where the curve strays.
    bool emitWhenFollowing(const Cubic& cubic, const Range& range, double maxError, double& error,
                           int& splitPoint);
    void chordLengthParameters(int first, int last);
    Cubic generateCubic(const Range& range) const;
    // The largest squared deviation of an interior point and the point where it occurs.
    double maximumError(const Cubic& cubic, int first, int last, int& splitPoint) const;
    // Whether every point of the curve lies within the tolerance of the polyline from `first`
    // to `last`; when not, `splitPoint` is the interior point nearest to a stray sample.
    bool followsPolyline(const Cubic& cubic, int first, int last, int& splitPoint) const;
    double distanceToPolyline(const EUPoint2d& p, int fromSegment, int toSegment) const;
    bool withinChord(int first, int last) const;
    void reparameterize(const Cubic& cubic, int first, int last);
    void emit(const Cubic& cubic);
    void emitStraight(int first, int last);

    std::vector<EUPoint2d> _points; // the run without its near-duplicate points
    std::vector<double> _arcLength; // polyline length from the run's start to each point
    double _tolerance = 0.0;        // sqrt(maxError): the distance a fit may stray
    std::vector<double> _u;         // parameter of each point of the range being fitted
    std::vector<Range> _pending;    // ranges still to fit, the next one last
    std::vector<pf::PointD>* _output = nullptr;
};

} // namespace pw
