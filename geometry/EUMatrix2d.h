// A 2x2 matrix with a determinant that treats near-cancellation as zero, and its linear solve.
#pragma once

#include "geometry/EUColumn2d.h"

// Rows (a b) and (c d). Starts as all zeros.
class EUMatrix2d {
public:
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    constexpr EUMatrix2d() = default;
    constexpr EUMatrix2d(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {}

    constexpr void set(double a_, double b_, double c_, double d_) {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
    }

    // a d - b c, or exactly 0 when that difference is below 1e-15 of the larger product: the
    // relative threshold makes nearly parallel directions count as parallel at any scale.
    double determinant() const;
    // Solves M (x, y) = r: kEUSuccess and the solution; kEUSingularMatrix and solution untouched
    // when the determinant is 0.
    int solve(const EUColumn2d& r, EUColumn2d& solution) const;

    friend constexpr bool operator==(const EUMatrix2d&, const EUMatrix2d&) = default;
};
