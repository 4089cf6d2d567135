// A page's media box, rotation and user unit made into its shown size and placement.
#include "import/pdf/PdfPageGeometry.h"

#include <algorithm>
#include <cmath>

namespace pw {

int PdfPageGeometry::normalizedRotation(long long degrees) {
    if (degrees % 90 != 0)
        return 0;
    return int(((degrees % 360) + 360) % 360);
}

double PdfPageGeometry::clampedUserUnit(double unit) {
    if (!std::isfinite(unit) || unit <= 0.0)
        return 1.0;
    return std::clamp(unit, MinUserUnit, MaxUserUnit);
}

pf::Size PdfPageGeometry::displayedSize() const {
    const double width = (mediaBox[2] - mediaBox[0]) * userUnit;
    const double height = (mediaBox[3] - mediaBox[1]) * userUnit;
    const bool quarter = rotation == 90 || rotation == 270;
    return {float(quarter ? height : width), float(quarter ? width : height)};
}

pf::AffineTransform PdfPageGeometry::userToPage() const {
    const double w = mediaBox[2] - mediaBox[0];
    const double h = mediaBox[3] - mediaBox[1];
    pf::AffineTransform turn;
    switch (rotation) {
    case 90: // the left edge goes to the top
        turn = {0, -1, 1, 0, 0, w};
        break;
    case 180:
        turn = {-1, 0, 0, -1, w, h};
        break;
    case 270: // the left edge goes to the bottom
        turn = {0, 1, -1, 0, h, 0};
        break;
    default:
        break;
    }
    pf::AffineTransform placement = pf::AffineTransform::translation(-mediaBox[0], -mediaBox[1]);
    placement.append(turn);
    placement.append(pf::AffineTransform::scaling(userUnit, userUnit));
    return placement;
}

} // namespace pw
