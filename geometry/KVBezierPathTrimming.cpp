// KVBezierPath: length estimates by recursive halving, trimming at a length and arrow heads.
#include "geometry/KVBezierPath.h"

#include "geometry/PathTrimmer.h"

using Trimmer = pw::PathTrimmer<KVBezierPath>;

// This path is not changed: the arrow head comes back as a path of its own, for the caller to draw
// or append.
KVBezierPath KVBezierPath::bezierPathWithArrowHeadForEndOfLength(double length,
                                                                 double angle) const {
    return Trimmer::arrowHeadForEnd(*this, length, angle);
}

KVBezierPath KVBezierPath::bezierPathWithArrowHeadForStartOfLength(double length,
                                                                   double angle) const {
    return Trimmer::arrowHeadForStart(*this, length, angle);
}

// Changes this path, unlike the other operations here: it is the destination, and the other path
// is only read.
void KVBezierPath::appendBezierPathRemovingInitialMoveToPoint(const KVBezierPath& other) {
    Trimmer::appendRemovingInitialMoveTo(*this, other);
}

pf::Point KVBezierPath::firstPoint() const {
    return Trimmer::firstPoint(*this);
}

// Shares its default error with the one-argument bezierPathByTrimmingToLength, so cutting a path
// in two at one length with both calls uses the same tolerance for each part.
KVBezierPath KVBezierPath::bezierPathByTrimmingFromLength(double length) const {
    return Trimmer::trimmedFromLength(*this, length, Trimmer::kDefaultMaximumError);
}

KVBezierPath KVBezierPath::bezierPathByTrimmingFromLength(double length,
                                                          double withMaximumError) const {
    return Trimmer::trimmedFromLength(*this, length, withMaximumError);
}

KVBezierPath KVBezierPath::bezierPathByTrimmingToLength(double length) const {
    return Trimmer::trimmedToLength(*this, length, Trimmer::kDefaultMaximumError);
}

KVBezierPath KVBezierPath::bezierPathByTrimmingToLength(double length,
                                                        double withMaximumError) const {
    return Trimmer::trimmedToLength(*this, length, withMaximumError);
}

// There is no default error here. To compare a length with the result of a trim, pass the same
// error to both.
double KVBezierPath::lengthWithMaximumError(double error) const {
    return Trimmer::lengthWithMaximumError(*this, error);
}
