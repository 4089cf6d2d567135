// One image filter: named inputs described by attributes, and an output image computed lazily.
#pragma once

#include "platform/FilterDescription.h"
#include "platform/FilterError.h"
#include "platform/FilterImage.h"
#include "platform/FilterValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pf {

// Filters are made by name through FilterRegistry. Inputs start empty until `setDefaults`; the
// output is computed from the inputs on each call and describes pixels without rendering them.
class Filter {
public:
    using Observer = std::function<void(const QString& key)>;

    explicit Filter(std::shared_ptr<const FilterDescription> description);
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    const QString& name() const { return _description->name; }
    const FilterDescription& attributes() const { return *_description; }
    // The input keys in declaration order.
    QStringList inputKeys() const;
    bool hasInputKey(const QString& key) const { return _description->input(key) != nullptr; }

    // The value of an input; empty for an unset or unknown key.
    FilterValue value(const QString& key) const;
    // Sets an input and tells the observers. Throws FilterError for a key the filter does not
    // have (values are checked only when the output is computed).
    void setValue(const QString& key, const FilterValue& value);
    // Every input with a default gets it; inputs without one (images) are cleared.
    void setDefaults();

    // The filtered image. Throws FilterError when a required input is missing or unusable.
    FilterImage outputImage() const;

    // A filter of the same name with the same input values, sharing nothing mutable.
    virtual std::unique_ptr<Filter> copy() const;

    // Observers hear the key of every input set. Returns a token for removeObserver.
    int addObserver(Observer observer);
    void removeObserver(int token);

protected:
    virtual FilterImage makeOutputImage() const = 0;

    // Typed readers: throw FilterError naming the key when the input is missing or of the
    // wrong kind.
    FilterImage imageInput(const QString& key) const;
    double numberInput(const QString& key) const;
    FilterVector vectorInput(const QString& key, size_t minimumCount) const;
    Color colorInput(const QString& key) const;
    AffineTransform transformInput(const QString& key) const;
    QByteArray dataInput(const QString& key) const;

private:
    std::shared_ptr<const FilterDescription> _description;
    std::map<QString, FilterValue> _values;
    std::vector<std::pair<int, Observer>> _observers;
    int _nextObserverToken = 1;
};

} // namespace pf
