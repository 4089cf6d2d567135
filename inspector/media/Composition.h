// Composition: one preset of the effects picker, a named chain of registry filters.
#pragma once

#include "platform/filters/FilterValue.h"

#include <QString>

#include <map>
#include <vector>

namespace pw {

// One composition: a chain of registry filters run one after the other over an image.
struct Composition {
    struct Step {
        QString filterName;
        std::map<QString, pf::FilterValue> inputs; // set over the filter's defaults
    };
    QString identifier; // what a style stores
    QString name;       // English; shown through the localisation
    std::vector<Step> steps;
};

} // namespace pw
