// The real roots on [0, 1] of a polynomial of low degree, found without a starting guess.
#pragma once

#include <span>

namespace pw {

// The highest degree unitIntervalRoots takes.
constexpr int kMaxRootDegree = 5;

// Where the polynomial and its derivative vanish on [0, 1], each in ascending order. (One place
// more than a polynomial has roots: values that round to exactly 0 are taken as they come.)
struct UnitIntervalRoots {
    double roots[kMaxRootDegree + 1] = {};
    int rootCount = 0;
    double turns[kMaxRootDegree + 1] = {}; // roots of the derivative
    int turnCount = 0;
};

// The roots on [0, 1] of p(t) = c[0] + c[1] t + ... + c[n] t^n, n = c.size() - 1 <= kMaxRootDegree.
// Between two neighbouring roots of the derivative (found the same way, down to a line) p is
// monotone, so a change of sign there holds exactly one root, which Newton's method finds while
// it is kept inside that bracket. A root where p touches 0 without crossing is found only as a
// turn. A polynomial that is 0 everywhere has no root; nor has one of a degree above the
// maximum. Costs a few dozen evaluations of p and its derivatives.
UnitIntervalRoots unitIntervalRoots(std::span<const double> c);

} // namespace pw
