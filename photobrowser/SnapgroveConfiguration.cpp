// Whether the configuration is complete enough to query the service.
#include "photobrowser/SnapgroveConfiguration.h"

#include "photobrowser/ServiceRequester.h"

namespace pw {

bool SnapgroveConfiguration::canQuery() const {
    return ServiceRequester::isWebUrl(restEndpoint) && !apiKey.isEmpty();
}

} // namespace pw
