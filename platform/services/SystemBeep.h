// SystemBeep: the short alert sound that tells the user an edit was refused.
#pragma once

namespace pf {

// Sounds the desktop's alert when a GUI application runs; always counts the beep, so tests can
// see a refusal without hearing it. Main thread only.
void systemBeep();
// How many beeps sounded since the process started.
int systemBeepCount();

} // namespace pf
