// How many times longer work takes in this build than in a plain one, for the bounds of tests
// that must end in time: the address and thread sanitizers' checks cost several times over.
#pragma once

namespace pwtest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int BuildSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int BuildSlowdown = 10;
#else
inline constexpr int BuildSlowdown = 1;
#endif
#else
inline constexpr int BuildSlowdown = 1;
#endif

} // namespace pwtest
