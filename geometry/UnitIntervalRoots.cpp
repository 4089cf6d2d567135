// Roots of low-degree polynomials on [0, 1] by isolating them between the derivative's roots.
#include "geometry/UnitIntervalRoots.h"

#include <array>
#include <cmath>

namespace pw {

namespace {

constexpr int kMaxBracketSteps = 100;

template <int Degree> using Coefficients = std::array<double, Degree + 1>;

template <int Degree> double evaluate(const Coefficients<Degree>& c, double t) {
    double value = c[Degree];
    for (int i = Degree - 1; i >= 0; --i)
        value = value * t + c[i];
    return value;
}

template <int Degree> Coefficients<Degree - 1> derivativeOf(const Coefficients<Degree>& c) {
    Coefficients<Degree - 1> slope;
    for (int i = 1; i <= Degree; ++i)
        slope[i - 1] = double(i) * c[i];
    return slope;
}

// Ascending roots on [0, 1] and how many there are (at most Degree + 1: values that round to
// exactly 0 are taken as they come).
struct Found {
    std::array<double, kMaxRootDegree + 1> t{};
    int count = 0;
};

// The one root of the monotone p in [low, high], where p(low) has the sign of `lowValue` and
// p(high) the other: Newton's steps, a bisection wherever a step would leave the bracket.
template <int Degree>
double bracketedRoot(const Coefficients<Degree>& c, const Coefficients<Degree - 1>& slope,
                     double low, double high, double lowValue) {
    double t = 0.5 * (low + high);
    for (int step = 0; step < kMaxBracketSteps; ++step) {
        const double value = evaluate<Degree>(c, t);
        if (value == 0.0)
            return t;
        if ((value < 0.0) == (lowValue < 0.0))
            low = t;
        else
            high = t;
        double next = t - value / evaluate<Degree - 1>(slope, t);
        // Also taken for a slope of 0 or a NaN step.
        if (!(next > low && next < high))
            next = 0.5 * (low + high);
        if (std::fabs(next - t) <= 1e-15 || next == low || next == high)
            return next;
        t = next;
    }
    return t;
}

// A line's root, or none for a constant.
Found lineRoots(const Coefficients<1>& c) {
    Found found;
    const double t = -c[0] / c[1];
    if (t >= 0.0 && t <= 1.0)
        found.t[found.count++] = t;
    return found;
}

template <int Degree> Found rootsOf(const Coefficients<Degree>& c, Found* turns = nullptr) {
    const Coefficients<Degree - 1> slope = derivativeOf<Degree>(c);
    Found turning;
    if constexpr (Degree == 2)
        turning = lineRoots(slope);
    else
        turning = rootsOf<Degree - 1>(slope);
    if (turns)
        *turns = turning;

    // p is monotone between the ends of each piece: 0, the turns, 1.
    Found found;
    double low = 0.0;
    double lowValue = evaluate<Degree>(c, 0.0);
    if (lowValue == 0.0)
        found.t[found.count++] = 0.0;
    for (int i = 0; i <= turning.count; ++i) {
        const double high = i < turning.count ? turning.t[i] : 1.0;
        if (high <= low)
            continue;
        const double highValue = evaluate<Degree>(c, high);
        if (highValue == 0.0)
            found.t[found.count++] = high;
        else if (lowValue != 0.0 && (lowValue < 0.0) != (highValue < 0.0))
            found.t[found.count++] = bracketedRoot<Degree>(c, slope, low, high, lowValue);
        low = high;
        lowValue = highValue;
    }
    return found;
}

template <int Degree> UnitIntervalRoots rootsAndTurns(std::span<const double> c) {
    Coefficients<Degree> coefficients;
    for (int i = 0; i <= Degree; ++i)
        coefficients[i] = c[i];
    Found turns;
    const Found roots = rootsOf<Degree>(coefficients, &turns);
    UnitIntervalRoots result;
    for (int i = 0; i < roots.count; ++i)
        result.roots[i] = roots.t[i];
    result.rootCount = roots.count;
    for (int i = 0; i < turns.count; ++i)
        result.turns[i] = turns.t[i];
    result.turnCount = turns.count;
    return result;
}

} // namespace

UnitIntervalRoots unitIntervalRoots(std::span<const double> c) {
    while (!c.empty() && c.back() == 0.0)
        c = c.first(c.size() - 1);
    switch (int(c.size()) - 1) {
    case 1: {
        const Found line = lineRoots(Coefficients<1>{c[0], c[1]});
        UnitIntervalRoots result;
        for (int i = 0; i < line.count; ++i)
            result.roots[i] = line.t[i];
        result.rootCount = line.count;
        return result;
    }
    case 2:
        return rootsAndTurns<2>(c);
    case 3:
        return rootsAndTurns<3>(c);
    case 4:
        return rootsAndTurns<4>(c);
    case 5:
        return rootsAndTurns<5>(c);
    default:
        return {}; // a constant, or a degree above the maximum
    }
}

} // namespace pw
