// PreferenceCache: the process-wide copy of the user defaults that drawing, pasting, importing and
// the tools read on every use.
#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

// Zero (all off, none) until the application controller fills it at launch; refilled on every
// change of the user defaults. Main thread only.
struct PreferenceCache {
    std::optional<QColor> snapColor;   // "SnapColor"
    bool cachedLayerShadows = false;   // always off: shadows are drawn without a cached layer
    bool acceleratedWindows = false;   // "UseQuartzGL" on a new enough system
    bool system105OrLater = false;     // the system is new enough (always, here)
    bool parsePastePDF = false;        // "ParsePastePDF"
    int32_t svgImportMaxSize = 0;      // "SVGImportMaxSize", clamped
    bool keepToolActive = false;       // "KeepToolActive"
};

namespace pw {

// The one cache of the process.
PreferenceCache& preferenceCache();

} // namespace pw
