// A filter read from an archive under a name this build does not know: kept, shown, not applied.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/filters/Filter.h"

#include <map>

namespace pf {

// Holds the stored name, input keys and values exactly as read, and writes them back unchanged
// (an input set since is written from its new value). Its output is its "inputImage" untouched,
// or the empty image when it has none, so a chain passes over it.
class InertFilter final : public Filter {
public:
    InertFilter(const QString& name, const QStringList& inputKeys,
                std::map<QString, ArchiveValue> storedValues);

    std::unique_ptr<Filter> copy() const override;

protected:
    FilterImage makeOutputImage() const override;
    ArchiveValue archivedValue(const QString& key) const override;

private:
    std::map<QString, ArchiveValue> _storedValues;
};

} // namespace pf
