// The filter table behind FilterRegistry, filled with the built-in filters on first use.
#include "platform/filters/FilterRegistry.h"

#include "platform/filters/BuiltinFilters.h"
#include "platform/services/Localization.h"

#include <mutex>
#include <vector>

namespace pf {

namespace {

// Keeps the process-wide list of filters and answers questions about it by linear search on the
// name. The public methods that need the list get it from table(), which fills it with the
// built-in filters on the first call, and then hold its mutex while they touch entries. Filters
// are constructed outside that lock, and category names are translated without using the list at
// all.
struct Entry {
    QString name;
    FilterRegistry::Constructor constructor;
    FilterRegistry::ClassAttributes attributes;
};

struct Table {
    std::mutex mutex;
    std::vector<Entry> entries;

    // Takes no lock itself, so the caller must hold the mutex once the table is shared. The
    // pointer is good only until the next push_back, which may move the entries.
    Entry* find(const QString& name) {
        for (Entry& entry : entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
    void add(const QString& name, FilterRegistry::Constructor constructor,
             FilterRegistry::ClassAttributes attributes) {
        if (Entry* existing = find(name)) {
            existing->constructor = std::move(constructor);
            existing->attributes = std::move(attributes);
            return;
        }
        entries.push_back({name, std::move(constructor), std::move(attributes)});
    }
};

Table& table() {
    // The static is initialised once even when threads race, so filling it needs no lock. It is
    // never deleted and stays usable while the program exits.
    static Table* instance = [] {
        auto* t = new Table;
        for (BuiltinFilter& builtin : builtinFilters())
            t->add(builtin.description->name, std::move(builtin.constructor),
                   {builtin.description->displayName, builtin.description->categories});
        return t;
    }();
    return *instance;
}

} // namespace

void FilterRegistry::registerFilterName(const QString& name, Constructor constructor,
                                        ClassAttributes attributes) {
    // The built-in filters are already in the table here, so registering one of their names
    // replaces the built-in.
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.add(name, std::move(constructor), std::move(attributes));
}

std::unique_ptr<Filter> FilterRegistry::filterWithName(const QString& name) {
    Constructor constructor;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        const Entry* entry = t.find(name);
        if (!entry)
            return nullptr;
        // Copied out so that the call below runs unlocked: a constructor that uses the registry
        // would otherwise lock the same non-recursive mutex twice.
        constructor = entry->constructor;
    }
    return constructor();
}

bool FilterRegistry::isRegistered(const QString& name) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.find(name) != nullptr;
}

QStringList FilterRegistry::filterNamesInCategory(const QString& category) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    QStringList names;
    for (const Entry& entry : t.entries)
        if (entry.attributes.categories.contains(category))
            names.append(entry.name);
    return names;
}

QString FilterRegistry::localizedNameForFilterName(const QString& name) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const Entry* entry = t.find(name);
    if (!entry || entry->attributes.displayName.isEmpty())
        return name;
    // Runs with the mutex held, so this lookup must not call back into the registry.
    return localizedString(entry->attributes.displayName.toUtf8().constData());
}

QString FilterRegistry::localizedNameForCategory(const QString& category) {
    // Holds the addresses of the category strings, so their text is read at each comparison.
    static const std::pair<const QString*, const char*> names[] = {
        {&FilterCategory::DistortionEffect, "Distortion"},
        {&FilterCategory::GeometryAdjustment, "Geometry Adjustment"},
        {&FilterCategory::CompositeOperation, "Composite Operation"},
        {&FilterCategory::HalftoneEffect, "Halftone"},
        {&FilterCategory::ColorAdjustment, "Color Adjustment"},
        {&FilterCategory::ColorEffect, "Color Effect"},
        {&FilterCategory::Transition, "Transition"},
        {&FilterCategory::TileEffect, "Tile Effect"},
        {&FilterCategory::Generator, "Generator"},
        {&FilterCategory::Gradient, "Gradient"},
        {&FilterCategory::Stylize, "Stylize"},
        {&FilterCategory::Sharpen, "Sharpen"},
        {&FilterCategory::Blur, "Blur"},
        {&FilterCategory::Video, "Video"},
        {&FilterCategory::StillImage, "Still Image"},
        {&FilterCategory::BuiltIn, "Built-In"},
    };
    for (const auto& [key, english] : names)
        if (category == *key)
            return localizedString(english);
    return category;
}

} // namespace pf
