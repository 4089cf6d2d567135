// Reading the photo service's configuration from the user defaults.
#include "document/window/SnapgroveDefaults.h"

#include "platform/services/UserDefaults.h"

namespace pw {

namespace {

// Builds the photo service's configuration from four string defaults, turning a URL that is
// malformed or not set into an empty QUrl.
QUrl urlForKey(const pf::UserDefaults& defaults, const char* key) {
    // Trimming comes first because strict parsing rejects blanks around a pasted address, which
    // would then count as malformed.
    const QUrl url(defaults.stringForKey(QLatin1String(key)).trimmed(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

} // namespace

SnapgroveConfiguration snapgroveConfigurationFromDefaults(const pf::UserDefaults& defaults) {
    SnapgroveConfiguration configuration;
    configuration.restEndpoint = urlForKey(defaults, kSnapgroveRestEndpointKey);
    configuration.imageHost = urlForKey(defaults, kSnapgroveImageHostKey);
    configuration.pageHost = urlForKey(defaults, kSnapgrovePageHostKey);
    configuration.apiKey = defaults.stringForKey(QLatin1String(kSnapgroveApiKeyKey)).trimmed();
    return configuration;
}

} // namespace pw
