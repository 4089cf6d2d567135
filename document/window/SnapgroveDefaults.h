// Where the program finds the photo service: user-defaults keys handed to Snapgrove at launch.
#pragma once

#include "photobrowser/SnapgroveConfiguration.h"

namespace pf {
class UserDefaults;
}

namespace pw {

// The keys, each empty (not registered) by default, so that nothing is requested until the
// user sets them: base URLs of the REST endpoint, the image host and the photo-page host, and
// the key the queries carry.
inline constexpr char kSnapgroveRestEndpointKey[] = "SnapgroveRestEndpoint";
inline constexpr char kSnapgroveImageHostKey[] = "SnapgroveImageHost";
inline constexpr char kSnapgrovePageHostKey[] = "SnapgrovePageHost";
inline constexpr char kSnapgroveApiKeyKey[] = "SnapgroveApiKey";

// The configuration the keys hold; a URL that does not parse strictly is left empty.
SnapgroveConfiguration snapgroveConfigurationFromDefaults(const pf::UserDefaults& defaults);

} // namespace pw
