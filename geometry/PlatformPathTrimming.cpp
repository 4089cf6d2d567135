// Length estimates, trimming at a length and arrow heads on the platform path.
#include "geometry/PlatformPathTrimming.h"

#include "geometry/PathTrimmer.h"

using Trimmer = pw::PathTrimmer<pf::PlatformPath>;

// Adds nothing to the trimmer's estimate: the error goes to the template unchanged, so its rules
// for the range of the value apply.
double lengthWithMaximumError(const pf::PlatformPath& path, double error) {
    return Trimmer::lengthWithMaximumError(path, error);
}

// Equals lengthWithMaximumError called with the trimmer's default error.
double length(const pf::PlatformPath& path) {
    return Trimmer::lengthWithMaximumError(path, Trimmer::kDefaultMaximumError);
}

// The parameter hides the free function length() in this body. The cut uses the same default error
// as that function, so a value derived from length(path), such as half of it, is measured to the
// same error here.
pf::PlatformPath bezierPathByTrimmingToLength(const pf::PlatformPath& path, double length) {
    return Trimmer::trimmedToLength(path, length, Trimmer::kDefaultMaximumError);
}

pf::PlatformPath bezierPathByTrimmingToLength(const pf::PlatformPath& path, double length,
                                              double withMaximumError) {
    return Trimmer::trimmedToLength(path, length, withMaximumError);
}

// Shares its default error with the trim to a length, so cutting one path at the same length both
// ways uses one error setting.
pf::PlatformPath bezierPathByTrimmingFromLength(const pf::PlatformPath& path, double length) {
    return Trimmer::trimmedFromLength(path, length, Trimmer::kDefaultMaximumError);
}

pf::PlatformPath bezierPathByTrimmingFromLength(const pf::PlatformPath& path, double length,
                                                double withMaximumError) {
    return Trimmer::trimmedFromLength(path, length, withMaximumError);
}

pf::PointD firstPoint(const pf::PlatformPath& path) {
    return Trimmer::firstPoint(path);
}

// Unlike the trims, the arrow heads take no error; the angle is handed on in degrees.
pf::PlatformPath bezierPathWithArrowHeadForStartOfLength(const pf::PlatformPath& path,
                                                         double length, double angle) {
    return Trimmer::arrowHeadForStart(path, length, angle);
}

pf::PlatformPath bezierPathWithArrowHeadForEndOfLength(const pf::PlatformPath& path, double length,
                                                       double angle) {
    return Trimmer::arrowHeadForEnd(path, length, angle);
}
