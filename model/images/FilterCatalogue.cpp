// The filter catalogue over the filter registry.
#include "model/images/FilterCatalogue.h"


#include "platform/filters/FilterDescription.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/services/Localization.h"

namespace {

// The program's own geometry filters with their names to show, in the order they are listed.
struct OwnFilter {
    const char* name;
    const char* title;
};
constexpr OwnFilter OwnGeometryFilters[] = {
    {"KvAffineScaleFilter", "Scale"},
    {"KvAffineRotationFilter", "Rotation"},
    {"KvAffineTranslationFilter", "Translation"},
};

// Plain affine steps that the own filters replace, and filters whose inputs the panel cannot
// edit (a colour cube's data, a colour map's gradient image).
const QStringList ExcludedFilters = {"CIAffineTransform", "CIColorMap", "CIColorCube",
                                     "CIAffineTile", "CIAffineClamp"};

bool isOwnGeometryFilter(const QString& name) {
    for (const OwnFilter& own : OwnGeometryFilters)
        if (name == QLatin1String(own.name))
            return true;
    return false;
}

} // namespace

QStringList filterCategories() {
    namespace C = pf::FilterCategory;
    return {C::DistortionEffect,
            C::GeometryAdjustment,
            C::CompositeOperation,
            C::HalftoneEffect,
            C::ColorAdjustment,
            C::ColorEffect,
            C::Transition,
            C::TileEffect,
            C::Generator,
            C::Gradient,
            C::Stylize,
            C::Sharpen,
            C::Blur};
}

QStringList extFilterNamesInCategory(const QString& category) {
    QStringList names;
    for (const QString& name : pf::FilterRegistry::filterNamesInCategory(category))
        if (!ExcludedFilters.contains(name) && !isOwnGeometryFilter(name))
            names.append(name);
    if (category == pf::FilterCategory::GeometryAdjustment)
        for (const OwnFilter& own : OwnGeometryFilters)
            names.append(QString::fromLatin1(own.name));
    return names;
}

QString extLocalizedNameForFilterName(const QString& name) {
    for (const OwnFilter& own : OwnGeometryFilters)
        if (name == QLatin1String(own.name))
            return pf::localizedString(own.title);
    return pf::FilterRegistry::localizedNameForFilterName(name);
}
