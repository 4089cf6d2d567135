// UnitServices: the process-wide default length unit that the unit formatters show.
#pragma once

#include <functional>

namespace pw {

// The formatters live above the model; they install a changer that is told every new default.
// Until one is installed the model only keeps the number. Main thread only.
class UnitServices {
public:
    // Units as the formatters number them.
    static constexpr int Points = 0;
    static constexpr int Picas = 1;
    static constexpr int Inches = 2;
    static constexpr int Millimetres = 3;
    static constexpr int Centimetres = 4;

    using DefaultUnitChanger = std::function<void(int unit)>;

    // Makes `unit` the default of all unit formatters.
    static void changeDefaultUnit(int unit);
    // The unit last made the default; points at first.
    static int defaultUnit();
    // Replaces the changer; an empty function removes it.
    static void setDefaultUnitChanger(DefaultUnitChanger changer);
};

} // namespace pw
