// The drawing's length units: their numbers, sizes in points and abbreviations.
#pragma once

#include <QString>

namespace pw {

// Every length is kept in points and shown in one of these units. The numbers are stored in
// documents and user defaults; any other number behaves as points.
struct LengthUnit {
    static constexpr int Points = 0;
    static constexpr int Picas = 1;
    static constexpr int Inches = 2;
    static constexpr int Millimetres = 3;
    static constexpr int Centimetres = 4;

    // Points per unit: 1, 12, 72, 2.83464567, 28.3464567; 1 for any other number.
    static double pointsPerUnit(int unit);
    // The unit's localised short name: "pt", "p", "in", "mm", "cm"; "pt" for any other number.
    static QString abbreviation(int unit);
};

} // namespace pw
