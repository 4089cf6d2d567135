// Registers the program's own image filters with the filter registry.
#pragma once

namespace pw::model {

// The three geometry filters and the mask filter, beside the platform's built-in ones. The
// process initialiser calls it; calling it again changes nothing.
void registerFilters();

} // namespace pw::model
