// The filter base: input values, defaults, typed reads, copies and observers.
#include "platform/filters/Filter.h"

#include "platform/filters/FilterRegistry.h"

#include <algorithm>
#include <cmath>

namespace pf {

// The inputs start without values; the defaults in the description are stored when setDefaults is
// called.
Filter::Filter(std::shared_ptr<const FilterDescription> description)
    : _description(std::move(description)) {}

Filter::~Filter() = default;

QStringList Filter::inputKeys() const {
    QStringList keys;
    for (const FilterInputAttribute& input : _description->inputs)
        keys.append(input.key);
    return keys;
}

// A key without a stored value gives an empty FilterValue, which the typed reads below then
// reject.
FilterValue Filter::value(const QString& key) const {
    const auto found = _values.find(key);
    return found == _values.end() ? FilterValue{} : found->second;
}

// Observers are told twice: with true while value() still returns the old value, then with false
// once the new one is stored. An exception from the first round leaves the old value in place.
void Filter::setValue(const QString& key, const FilterValue& value) {
    if (!hasInputKey(key))
        throw FilterError(name().toStdString() + " has no input " + key.toStdString());
    // Observers may remove themselves while being told.
    const auto observers = _observers;
    for (const auto& [token, observer] : observers)
        observer(key, true);
    _values[key] = value;
    for (const auto& [token, observer] : observers)
        observer(key, false);
}

// Goes through setValue, so observers hear of every input, and values set earlier are replaced.
void Filter::setDefaults() {
    for (const FilterInputAttribute& input : _description->inputs)
        setValue(input.key, input.defaultValue);
}

FilterImage Filter::outputImage() const {
    return makeOutputImage();
}

std::unique_ptr<Filter> Filter::copy() const {
    // A new filter comes from the registry by name, so copying works for registered filters only.
    // Stored values are carried over, observers are not.
    std::unique_ptr<Filter> twin = FilterRegistry::filterWithName(name());
    if (!twin)
        throw FilterError("no filter named " + name().toStdString());
    for (const auto& [key, value] : _values)
        twin->storeValue(key, value);
    return twin;
}

int Filter::addObserver(Observer observer) {
    // Tokens count upwards and are not reused after a removal, so an old token cannot remove a
    // later observer.
    const int token = _nextObserverToken++;
    _observers.emplace_back(token, std::move(observer));
    return token;
}

void Filter::removeObserver(int token) {
    // An unknown token removes nothing.
    std::erase_if(_observers, [token](const auto& entry) { return entry.first == token; });
}

namespace {
// Being noreturn, it lets the typed reads end with this call and no return value.
[[noreturn]] void missing(const QString& filter, const QString& key, const char* what) {
    throw FilterError(filter.toStdString() + ": input " + key.toStdString() + " " + what);
}
} // namespace

FilterImage Filter::imageInput(const QString& key) const {
    const FilterValue v = value(key);
    if (const auto* image = std::get_if<FilterImage>(&v))
        return *image;
    missing(name(), key, "is not an image");
}

// Only a stored double passes. Infinity and NaN are refused here, so filters can clamp and compare
// numbers without testing for them.
double Filter::numberInput(const QString& key) const {
    const FilterValue v = value(key);
    if (const auto* number = std::get_if<double>(&v); number && std::isfinite(*number))
        return *number;
    missing(name(), key, "is not a finite number");
}

FilterVector Filter::vectorInput(const QString& key, size_t minimumCount) const {
    const FilterValue v = value(key);
    const auto* vector = std::get_if<FilterVector>(&v);
    // The count is a minimum, but every element must be finite, even those beyond it.
    if (!vector || vector->size() < minimumCount ||
        !std::all_of(vector->begin(), vector->end(), [](double c) { return std::isfinite(c); }))
        missing(name(), key, "is not a vector of finite numbers");
    return *vector;
}

Color Filter::colorInput(const QString& key) const {
    const FilterValue v = value(key);
    if (const auto* color = std::get_if<Color>(&v))
        return *color;
    missing(name(), key, "is not a colour");
}

AffineTransform Filter::transformInput(const QString& key) const {
    const FilterValue v = value(key);
    if (const auto* transform = std::get_if<AffineTransform>(&v);
        transform && transform->isFinite())
        return *transform;
    missing(name(), key, "is not a finite transform");
}

// The size is not checked here; colorCube compares it with its dimension.
QByteArray Filter::dataInput(const QString& key) const {
    const FilterValue v = value(key);
    if (const auto* data = std::get_if<QByteArray>(&v))
        return *data;
    missing(name(), key, "is not data");
}

} // namespace pf
