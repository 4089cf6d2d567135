// Integer result codes of the 2-D geometry operations.
#pragma once

// Operations that can fail answer one of these and leave their output unchanged on a failure.
// Intersection operations answer a count of points instead.
constexpr int kEUSuccess = 0;
// The 2x2 system has a zero determinant (parallel or coincident lines).
constexpr int kEUSingularMatrix = 1;
// The two points that should define a direction are equal, or a curve is not flat enough.
constexpr int kEUDegenerate = 2;
// The vector has length zero.
constexpr int kEUZeroVector = 8;
