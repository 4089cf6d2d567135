// The one index that means "none" (no element, layer, handle, guide or character).
#pragma once

namespace pw {

// Kept at the platform's 32-bit value: it is stored in archives and compared with indexes
// that come from them, so every "none" of the model is this same number.
inline constexpr int NotFound = 0x7fffffff;

} // namespace pw
