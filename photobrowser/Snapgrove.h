// Entry point of the Snapgrove photo-browser library, the one class the program reaches it through.
#pragma once

#include "photobrowser/SnapgroveExport.h"

class SNAPGROVE_EXPORT Snapgrove {
public:
    // The library's version, "major.minor"; the program asks for it at start so that a missing
    // library stops it before it starts.
    static const char* version();
};
