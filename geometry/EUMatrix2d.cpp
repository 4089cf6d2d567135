// Determinant with a relative zero threshold and the 2x2 solve built on it.
#include "geometry/EUMatrix2d.h"

#include "geometry/EUResultCodes.h"

#include <cmath>

double EUMatrix2d::determinant() const {
    const double p = a * d;
    const double q = b * c;
    const double m = std::fabs(p) > std::fabs(q) ? std::fabs(p) : std::fabs(q);
    if (m * 1e-15 > std::fabs(p - q))
        return 0.0;
    return p - q;
}

int EUMatrix2d::solve(const EUColumn2d& r, EUColumn2d& solution) const {
    const double det = determinant();
    if (det == 0.0)
        return kEUSingularMatrix;
    solution.x = (d * r.x - b * r.y) / det;
    solution.y = (a * r.y - c * r.x) / det;
    return kEUSuccess;
}
