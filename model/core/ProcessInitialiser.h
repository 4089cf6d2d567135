// The one process-wide set-up that the program and every test program start with.
#pragma once

namespace pw {

// Registers the archive classes of every layer, fills the dash pattern table from the program's
// "styles" resource, installs the model's stand-in text services and registers the program's
// own image filters. Call it from main() once the Qt application exists, before any document
// or window; only the first call does anything. Main thread only.
void initialiseProcess();

} // namespace pw
