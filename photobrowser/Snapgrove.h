// Entry point of the Snapgrove photo-browser library, the one class the program reaches it through.
#pragma once

#include "photobrowser/SnapgroveConfiguration.h"
#include "photobrowser/SnapgroveExport.h"

class SNAPGROVE_EXPORT Snapgrove {
public:
    // The library's version, "major.minor"; the program asks for it at start so that a missing
    // library stops it before it starts.
    static const char* version();

    // The photo service's hosts and key, handed in by the program before the browser is used;
    // empty (nothing is requested) until then. Main thread only.
    static void setConfiguration(const pw::SnapgroveConfiguration& configuration);
    static pw::SnapgroveConfiguration configuration();
};
