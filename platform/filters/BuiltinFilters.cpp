// Gathers the built-in filter tables for the registry.
#include "platform/filters/BuiltinFilters.h"

namespace pf {

// The description is held once and shared by the table entry and every filter its constructor
// makes, so it lives as long as any of them.
BuiltinFilter makeBuiltin(FilterDescription description, ComputedFilter::Compute compute) {
    auto shared = std::make_shared<const FilterDescription>(std::move(description));
    return {shared, [shared, compute]() -> std::unique_ptr<Filter> {
                return std::make_unique<ComputedFilter>(shared, compute);
            }};
}

std::vector<BuiltinFilter> builtinFilters() {
    std::vector<BuiltinFilter> all;
    // The order of the tables here, then the order within each, is the listing order.
    for (auto* table : {&builtinGeometryFilters, &builtinColorFilters, &builtinGenerators,
                        &builtinCompositingAndBlurFilters})
        for (BuiltinFilter& filter : table())
            all.push_back(std::move(filter));
    return all;
}

} // namespace pf
