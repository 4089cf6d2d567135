// The built-in filters, one table per topic file, gathered by the filter registry.
#pragma once

#include "platform/filters/Filter.h"
#include "platform/filters/FilterRegistry.h"

#include <memory>
#include <vector>

namespace pf {

// A built-in filter: its output is a plain function of its inputs.
class ComputedFilter final : public Filter {
public:
    using Compute = FilterImage (*)(const ComputedFilter&);

    ComputedFilter(std::shared_ptr<const FilterDescription> description, Compute compute)
        : Filter(std::move(description)), _compute(compute) {}

    using Filter::colorInput;
    using Filter::dataInput;
    using Filter::imageInput;
    using Filter::numberInput;
    using Filter::transformInput;
    using Filter::vectorInput;

protected:
    FilterImage makeOutputImage() const override { return _compute(*this); }

private:
    Compute _compute;
};

struct BuiltinFilter {
    std::shared_ptr<const FilterDescription> description;
    FilterRegistry::Constructor constructor;
};

BuiltinFilter makeBuiltin(FilterDescription description, ComputedFilter::Compute compute);

std::vector<BuiltinFilter> builtinGeometryFilters();
std::vector<BuiltinFilter> builtinColorFilters();
std::vector<BuiltinFilter> builtinGenerators();
std::vector<BuiltinFilter> builtinCompositingAndBlurFilters();

// All of them, in listing order.
std::vector<BuiltinFilter> builtinFilters();

} // namespace pf
