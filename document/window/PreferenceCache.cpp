// The process-wide preference cache.
#include "document/window/PreferenceCache.h"

namespace pw {

PreferenceCache& preferenceCache() {
    static PreferenceCache cache;
    return cache;
}

} // namespace pw
