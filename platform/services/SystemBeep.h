// The system beep: how a refused command tells the user nothing happened.
#pragma once

#include <functional>

namespace pf {

// Sounds the system beep, or runs the handler installed in its place.
void beep();
// Replaces the sound (tests count beeps); an empty handler brings the sound back. Answers the
// handler it replaces. Main thread only.
std::function<void()> setBeepHandler(std::function<void()> handler);

} // namespace pf
