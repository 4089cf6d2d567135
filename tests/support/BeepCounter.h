// Counts the beeps sounded while it lives, in place of the sound.
#pragma once

#include "platform/services/SystemBeep.h"

#include <functional>

namespace pwtest {

class BeepCounter {
public:
    BeepCounter() : _previous(pf::setBeepHandler([this] { ++_count; })) {}
    ~BeepCounter() { pf::setBeepHandler(std::move(_previous)); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int count() const { return _count; }

private:
    int _count = 0;
    std::function<void()> _previous;
};

} // namespace pwtest
