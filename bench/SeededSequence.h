// A small linear congruential generator, so that a benchmark draws the same drawing on every run.
#pragma once

#include <cstdint>

namespace pwbench {

class SeededSequence {
public:
    explicit SeededSequence(uint64_t seed) : _state(seed) {}

    // The next number in [0, range).
    float next(float range) {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return float((_state >> 33) % 1000000) / 1000000.0f * range;
    }

private:
    uint64_t _state;
};

} // namespace pwbench
