// Puts the text subsystem in place of the model's text stand-ins.
#pragma once

namespace pw {

// Call once at start-up, after pw::initialiseProcess() (the program's main() does, and tests
// that draw text): the default fill text and the text boxes' drawing come from the text
// system from then on. Calling it again is harmless.
void installTextServices();

} // namespace pw
