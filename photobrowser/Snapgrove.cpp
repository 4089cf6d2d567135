// Entry point of the Snapgrove photo-browser library.
#include "photobrowser/Snapgrove.h"

const char* Snapgrove::version() { return "0.1"; }
