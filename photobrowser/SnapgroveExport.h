// Symbol visibility of the Snapgrove shared library: only what is marked here is exported.
#pragma once

#if defined(SNAPGROVE_BUILDING)
#define SNAPGROVE_EXPORT __attribute__((visibility("default")))
#else
#define SNAPGROVE_EXPORT
#endif
