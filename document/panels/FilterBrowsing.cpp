// The one installation of the filter browser.
#include "document/panels/FilterBrowsing.h"

namespace pw {

namespace {
FilterBrowsing* installedBrowsing = nullptr;
}

FilterBrowsing* FilterBrowsing::installed() {
    return installedBrowsing;
}

void FilterBrowsing::install(FilterBrowsing* browsing) {
    installedBrowsing = browsing;
}

} // namespace pw
