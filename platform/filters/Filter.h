// One image filter: named inputs described by attributes, and an output image computed lazily.
#pragma once

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/Coding.h"
#include "platform/filters/FilterDescription.h"
#include "platform/filters/FilterError.h"
#include "platform/filters/FilterImage.h"
#include "platform/filters/FilterValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pf {

class KeyedUnarchiver;

// Filters are made by name through FilterRegistry. Inputs start empty until `setDefaults`; the
// output is computed from the inputs on each call and describes pixels without rendering them.
//
// Archived as class "CIFilter": the name under "CIAttributeFilterName", the input keys under
// "inputKeys", and each set input but "inputImage" (which a chain sets on every run) under its
// key. A name no filter is registered under decodes to an inert filter (InertFilter) keeping the
// name and the stored values, so a document made with filters this build lacks still opens and
// saves them back.
class Filter : public Coding {
public:
    // Told twice per set input: before the value changes (`before` true) and after.
    using Observer = std::function<void(const QString& key, bool before)>;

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

    std::string_view archiveClassName() const override { return "CIFilter"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    // Reads a filter written by encodeWithCoder. Throws ArchiveError for a value of the wrong
    // kind for its input, or an image that cannot be decoded or is too large.
    static std::shared_ptr<Filter> decode(KeyedUnarchiver& coder);
    // Registers "CIFilter" with the CodingRegistry (once; later calls do nothing).
    static void registerCodingClass();

    // Observers hear of every input set. Returns a token for removeObserver.
    int addObserver(Observer observer);
    void removeObserver(int token);

protected:
    virtual FilterImage makeOutputImage() const = 0;
    // How one input is written; the base converts the value by its kind.
    virtual ArchiveValue archivedValue(const QString& key) const;
    // Stores a value without telling observers (decoding and copying).
    void storeValue(const QString& key, const FilterValue& value) { _values[key] = value; }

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
