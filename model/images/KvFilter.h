// KvFilter: one entry of an effect chain, an image filter with an on/off switch.
#pragma once

#include "model/core/kvObject.h"

#include "platform/filters/Filter.h"

#include <memory>

namespace pf {
class KeyedUnarchiver;
}

// The entry owns a private copy of its filter: the setter copies what it is given, and copies
// of the entry copy the filter (same name, same input values), so no two entries ever share a
// filter. Observers of the entry hear of "filter" and "enable", and, once added with
// addAttributeObserver, of every input of the filter (by the input's key) except "inputImage",
// which the chain sets on every run.
//
// Archived as "Filter" (the filter object) and "Enable" (bool; missing reads as off). A filter
// name this build does not know comes back as an inert filter that keeps its values and passes
// images through, so the document still opens and saves the entry unchanged.
class KvFilter : public pw::Model<KvFilter> {
public:
    static constexpr const char* ClassName = "KvFilter";
    static const pw::PropertyTable& properties(); // filter, enable

    // No filter, enabled.
    KvFilter();
    // Throws pf::ArchiveError when "Filter" holds something other than a filter.
    explicit KvFilter(pf::KeyedUnarchiver& coder);
    KvFilter(const KvFilter&) = delete;
    KvFilter& operator=(const KvFilter&) = delete;
    ~KvFilter() override;

    // A new, enabled entry with a new filter of that name (inputs not yet set to defaults);
    // nullptr when no filter has that name.
    static std::shared_ptr<KvFilter> filterWithName(const QString& name);

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    const std::shared_ptr<pf::Filter>& filter() const { return _filter; }
    // Stores a copy of `filter` (nullptr for none).
    void setFilter(const std::shared_ptr<pf::Filter>& filter);
    bool enable() const { return _enable; }
    void setEnable(bool enable);

    // The filter's name; empty when there is no filter.
    QString filterName() const;
    // The name to show, as the filter catalogue names the filter (extLocalizedNameForFilterName).
    QString localizedFilterName() const;
    // "<name> => Enable <0|1> " then "key=value " for every input but "inputImage".
    QString description() const override;
    bool supportKey(const QString& key) const;
    // The filter's defaults; then every input of class image other than "inputImage" gets a
    // 1 x 1 image of fully transparent white, so the filter works before the user picks one.
    void setDefaults();

    // Adds the observer for every input key of the filter but "inputImage", then for "enable".
    void addAttributeObserver(pw::Observer* observer, unsigned options, void* context);
    void removeAttributeObserver(pw::Observer* observer);

protected:
    pw::Value observedValue(QStringView key) const override;

private:
    void watchFilter();

    std::shared_ptr<pf::Filter> _filter;
    bool _enable = true;
    int _filterObserverToken = 0; // the entry's own watch on _filter's inputs
};
