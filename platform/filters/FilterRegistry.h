// The process-wide table of image filters by name: built-in ones and those the program adds.
#pragma once

#include "platform/filters/Filter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace pf {

// Filters are found by the names archives store. The built-in filters are registered on first
// use; others register through `registerFilterName`. Safe to call from any thread.
class FilterRegistry {
public:
    using Constructor = std::function<std::unique_ptr<Filter>()>;

    // What listing a filter needs without making one.
    struct ClassAttributes {
        QString displayName;
        QStringList categories;
    };

    // Adds a filter, or replaces the constructor and attributes of one already registered under
    // that name (its place in the listing stays).
    static void registerFilterName(const QString& name, Constructor constructor,
                                   ClassAttributes attributes);
    // Registers the filter class `F` (default-constructible, with a static customAttributes()
    // giving its description) under the description's name, display name and categories.
    template <class F> static void registerFilterClass() {
        const FilterDescription& d = *F::customAttributes();
        registerFilterName(d.name, [] { return std::make_unique<F>(); },
                           {d.displayName, d.categories});
    }
    // A new filter with empty inputs, or nullptr when no filter has that name.
    static std::unique_ptr<Filter> filterWithName(const QString& name);
    static bool isRegistered(const QString& name);
    // Names of the filters in `category`, in registration order.
    static QStringList filterNamesInCategory(const QString& category);
    // The display name; the name itself when the filter is unknown.
    static QString localizedNameForFilterName(const QString& name);
    // The localised name of a category ("Blur" for FilterCategory::Blur); the category itself
    // when it is not one of FilterCategory's.
    static QString localizedNameForCategory(const QString& category);
};

} // namespace pf
