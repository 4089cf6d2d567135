// The process-wide tolerance record that decides when two lengths or points count as equal.
#pragma once

#include <array>
#include <cstddef>

// Five doubles in a fixed order: the distance tolerance `epsilon`, the angle tolerance
// `angleEpsilon` (radians), then three values that are kept with the record but read by nothing.
// The shared record is constant-initialised with epsilon already at its run-time value 0.001, so
// no geometry, not even a static initialiser of another file, ever sees the record's own 1e-8.
// Nothing writes it afterwards, so every thread reads it without a lock.
class EUTolerance {
public:
    // The record's own start values: 1e-8, 1e-11, 5e-5, pi/60, 0.015.
    constexpr EUTolerance() = default;

    // The distance tolerance every geometry operation uses once the program runs.
    static constexpr double kRunTimeEpsilon = 0.001;

    // The record every geometry operation reads.
    static const EUTolerance& shared() { return s_shared; }

    // Distance and length tolerance in document units (0.001 at run time).
    static double epsilon() { return s_shared._fields[0]; }
    // Angle tolerance in radians (1e-11): an angle this close to 0 or pi is axis-aligned.
    static double angleEpsilon() { return s_shared._fields[1]; }

    // One field of this record by its position 0..4 in record order.
    constexpr double field(std::size_t index) const { return _fields[index]; }

private:
    static constexpr EUTolerance atStartUp() {
        EUTolerance record;
        record._fields[0] = kRunTimeEpsilon;
        return record;
    }

    std::array<double, 5> _fields{1e-8, 1e-11, 5e-5, 0.05235987755982988, 0.015};

    static const EUTolerance s_shared;
};

inline constinit const EUTolerance EUTolerance::s_shared = EUTolerance::atStartUp();
