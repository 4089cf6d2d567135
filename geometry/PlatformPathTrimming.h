// Length estimates, trimming at a length and arrow heads on the platform path.
#pragma once

#include "platform/graphics/PlatformPath.h"

// Curve lengths are estimates by recursive halving within the error (0.1 where none is given):
// each curve is halved until its control polygon exceeds its chord by no more than the error.
double lengthWithMaximumError(const pf::PlatformPath& path, double error);
double length(const pf::PlatformPath& path);

// The first `length` of the path; a copy of the whole when the length is at least its own.
pf::PlatformPath bezierPathByTrimmingToLength(const pf::PlatformPath& path, double length);
pf::PlatformPath bezierPathByTrimmingToLength(const pf::PlatformPath& path, double length,
                                              double withMaximumError);
// The path beyond `length`; every move of the source is kept, consecutive ones included.
pf::PlatformPath bezierPathByTrimmingFromLength(const pf::PlatformPath& path, double length);
pf::PlatformPath bezierPathByTrimmingFromLength(const pf::PlatformPath& path, double length,
                                                double withMaximumError);

// The point of element 0 when it is a move; the origin otherwise, also for an empty path.
pf::PointD firstPoint(const pf::PlatformPath& path);

// Two barbs of `length` along the start (end) of the path, turned by +-angle degrees about it.
pf::PlatformPath bezierPathWithArrowHeadForStartOfLength(const pf::PlatformPath& path,
                                                         double length, double angle);
pf::PlatformPath bezierPathWithArrowHeadForEndOfLength(const pf::PlatformPath& path, double length,
                                                       double angle);
