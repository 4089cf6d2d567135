// Writing filters into keyed archives and reading them back, unknown names included.
#include "platform/filters/Filter.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/filters/InertFilter.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <mutex>

namespace pf {

namespace {

// Converts filters to and from keyed-archive values. Encoding writes the name, the list of input
// keys and then the non-null inputs, with archivedValue choosing a form from the type each input
// holds. Decoding asks the registry for a filter by name; when it has one, the declared class of
// an input decides how its stored value is read, and a mismatch throws ArchiveError. When it has
// none, an InertFilter takes over the raw stored values, shows a guessed reading of them and
// writes the raw form back while that reading is unchanged.
constexpr std::string_view NameKey = "CIAttributeFilterName";
constexpr std::string_view InputKeysKey = "inputKeys";
constexpr const char* ImageExtentKey = "extent";
constexpr const char* ImagePixelsKey = "png";
// Images inside filters are small (gradient strips, masks); anything beyond this is not kept.
constexpr int MaxArchivedImageSide = 4096;

ArchiveValue numbers(std::initializer_list<double> values) {
    ArchiveValue::Array array;
    for (double v : values)
        array.emplace_back(v);
    return ArchiveValue(std::move(array));
}

// Each early return gives a null value, which encodeWithCoder skips, so an image that cannot be
// stored leaves its key out of the archive instead of stopping the save.
ArchiveValue archivedImage(const FilterImage& image) {
    const FilterRect e = image.extent();
    if (e.isEmpty() || e.isInfinite() || e.width > MaxArchivedImageSide ||
        e.height > MaxArchivedImageSide)
        return {};
    const std::optional<Image> bitmap = FilterContext::createImage(image, e);
    if (!bitmap)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap->qImage()))
        return {};
    // The bitmap covers the whole pixels around the extent, so this region is stored and not `e`:
    // an extent from 0.5 to 2.5 gives a bitmap 3 wide, and decodedImage demands that the stored
    // width equals the bitmap's.
    const PixelRegion region = coveringRegion(e);
    ArchiveValue::Dictionary dictionary;
    dictionary.emplace(ImageExtentKey, numbers({double(region.x), double(region.y),
                                                double(region.width), double(region.height)}));
    dictionary.emplace(ImagePixelsKey, png);
    return ArchiveValue(std::move(dictionary));
}

[[noreturn]] void fail(const QString& filter, const QString& key, const char* what) {
    throw ArchiveError("CIFilter " + filter.toStdString() + ": value for key " + key.toStdString() +
                       " " + what);
}

// One member that is neither real nor integer rejects the whole array. An empty array gives an
// empty vector and not nullopt, so callers that need a certain count must check it themselves.
std::optional<std::vector<double>> numberArray(const ArchiveValue& value) {
    const ArchiveValue::Array* array = value.get<ArchiveValue::Array>();
    if (!array)
        return std::nullopt;
    std::vector<double> result;
    for (const ArchiveValue& member : *array) {
        if (const double* real = member.get<double>())
            result.push_back(*real);
        else if (const int64_t* integer = member.get<int64_t>())
            result.push_back(double(*integer));
        else
            return std::nullopt;
    }
    return result;
}

// Takes a flag as 1 or 0 as well, which numberArray does not do for its members.
std::optional<double> number(const ArchiveValue& value) {
    if (const double* real = value.get<double>())
        return *real;
    if (const int64_t* integer = value.get<int64_t>())
        return double(*integer);
    if (const bool* flag = value.get<bool>())
        return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

FilterImage decodedImage(const QString& filter, const QString& key, const ArchiveValue& value) {
    const ArchiveValue::Dictionary* dictionary = value.get<ArchiveValue::Dictionary>();
    if (!dictionary)
        fail(filter, key, "is not an image");
    const auto extent = dictionary->find(ImageExtentKey);
    const auto pixels = dictionary->find(ImagePixelsKey);
    if (extent == dictionary->end() || pixels == dictionary->end())
        fail(filter, key, "is an image without extent or pixels");
    const std::optional<std::vector<double>> rect = numberArray(extent->second);
    const QByteArray* png = pixels->second.get<QByteArray>();
    if (!rect || rect->size() != 4 || !png)
        fail(filter, key, "is an image with a damaged extent or pixels");
    QBuffer buffer;
    buffer.setData(*png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is read from the PNG header, so an oversized picture is refused before its pixels
    // are decoded and memory is taken for them.
    const QSize size = reader.size();
    // The sizes are compared as doubles, so a fractional or NaN width or height in the extent can
    // never match and is refused here too.
    if (!size.isValid() || size.width() > MaxArchivedImageSide ||
        size.height() > MaxArchivedImageSide || size.width() != (*rect)[2] ||
        size.height() != (*rect)[3])
        fail(filter, key, "is an image whose pixels do not match its extent");
    const QImage decoded = reader.read();
    if (decoded.isNull())
        fail(filter, key, "is an image whose pixels cannot be decoded");
    const double x = (*rect)[0], y = (*rect)[1];
    // NaN fails the floor comparison and infinity fails the 1e9 limit. That limit also lies below
    // the 2^30 accepted by isWhole in FilterImage.cpp, so the translation below becomes a plain
    // pixel shift without resampling.
    if (x != std::floor(x) || y != std::floor(y) || std::abs(x) > 1e9 || std::abs(y) > 1e9)
        fail(filter, key, "is an image at a position off the pixel grid");
    // fromImage puts the bitmap's corner at the origin; the translation brings it back to its
    // saved place, so a region at (-3, 5) has its extent at (-3, 5) again.
    return FilterImage::fromImage(Image(decoded)).transformed(AffineTransform::translation(x, y));
}

// The value of a known input from what the archive holds, by the input's class.
FilterValue decodedValue(const QString& filter, const FilterInputAttribute& input,
                         const ArchiveValue& value) {
    const QString& kind = input.className;
    if (kind == FilterAttributeClass::Number) {
        if (const std::optional<double> n = number(value))
            return *n;
        fail(filter, input.key, "is not a number");
    }
    // Zero to four numbers are accepted. No minimum is enforced here, because vectorInput takes
    // one when the output is computed.
    if (kind == FilterAttributeClass::Vector) {
        if (auto v = numberArray(value); v && v->size() <= 4)
            return FilterVector(*v);
        fail(filter, input.key, "is not a vector");
    }
    if (kind == FilterAttributeClass::Color) {
        if (auto v = numberArray(value); v && v->size() == 4)
            return Color(float((*v)[0]), float((*v)[1]), float((*v)[2]), float((*v)[3]));
        fail(filter, input.key, "is not a colour");
    }
    if (kind == FilterAttributeClass::Transform) {
        if (auto v = numberArray(value); v && v->size() == 6)
            return AffineTransform((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]);
        fail(filter, input.key, "is not a transform");
    }
    if (kind == FilterAttributeClass::Data) {
        if (const QByteArray* bytes = value.get<QByteArray>())
            return *bytes;
        fail(filter, input.key, "is not data");
    }
    if (kind == FilterAttributeClass::Image)
        return decodedImage(filter, input.key, value);
    // An input whose class is none of the six above can only be read as text.
    if (const QString* text = value.get<QString>())
        return *text;
    fail(filter, input.key, "is of an unknown kind");
}

// Best-effort reading of a value of an unknown filter, for showing it; the stored form is kept.
FilterValue guessedValue(const ArchiveValue& value) {
    if (const std::optional<double> n = number(value))
        return *n;
    // This accepts any length, so a stored colour or transform of an unknown filter shows up as a
    // plain vector.
    if (auto v = numberArray(value))
        return FilterVector(*v);
    if (const QString* text = value.get<QString>())
        return *text;
    if (const QByteArray* bytes = value.get<QByteArray>())
        return *bytes;
    // A stored image is a dictionary and ends here: it shows as an unset value, while InertFilter
    // still holds the dictionary itself.
    return {};
}

} // namespace

// Dispatches on the type held now, not on the class the input declares. Colours become four
// numbers and transforms six; decodedValue reads them back by position, so the order here and
// there must change together.
ArchiveValue Filter::archivedValue(const QString& key) const {
    return std::visit(
        [](const auto& v) -> ArchiveValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, double>)
                return ArchiveValue(v);
            else if constexpr (std::is_same_v<T, FilterVector>) {
                ArchiveValue::Array array;
                for (double c : v)
                    array.emplace_back(c);
                return ArchiveValue(std::move(array));
            } else if constexpr (std::is_same_v<T, Color>)
                return numbers({v.red, v.green, v.blue, v.alpha});
            else if constexpr (std::is_same_v<T, AffineTransform>)
                return numbers({v.m11, v.m12, v.m21, v.m22, v.tX, v.tY});
            else if constexpr (std::is_same_v<T, FilterImage>)
                return archivedImage(v);
            else
                return ArchiveValue(v);
        },
        value(key));
}

void Filter::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeString(name(), NameKey);
    const QStringList keys = inputKeys();
    ArchiveValue::Array keyArray;
    for (const QString& key : keys)
        keyArray.emplace_back(key);
    // The list names unset inputs too. A reader that does not know the filter's name has no other
    // source for its keys and their order.
    coder.encodeValue(ArchiveValue(std::move(keyArray)), InputKeysKey);
    for (const QString& key : keys) {
        if (key == QLatin1String("inputImage"))
            continue;
        // Null means an unset input or an image that archivedImage turned down. With the key left
        // out, decode does not touch that input.
        const ArchiveValue value = archivedValue(key);
        if (!value.isNull())
            coder.encodeValue(value, key.toStdString());
    }
}

std::shared_ptr<Filter> Filter::decode(KeyedUnarchiver& coder) {
    const QString name = coder.decodeStringForKey(NameKey);
    if (name.isEmpty())
        throw ArchiveError("CIFilter without a name");
    std::unique_ptr<Filter> known = FilterRegistry::filterWithName(name);
    if (known) {
        std::shared_ptr<Filter> filter(std::move(known));
        // The filter's own declaration drives the loop, so stored keys it does not declare are
        // passed over and the archived key list is not consulted. No defaults are applied here: an
        // absent or null value leaves the input as the registry made it.
        for (const FilterInputAttribute& input : filter->attributes().inputs) {
            const std::string key = input.key.toStdString();
            if (input.key == QLatin1String("inputImage") || !coder.containsValueForKey(key))
                continue;
            const ArchiveValue value = coder.decodeValueForKey(key);
            if (!value.isNull())
                filter->storeValue(input.key, decodedValue(name, input, value));
        }
        return filter;
    }
    // An unknown filter: keep every stored input as it is.
    QStringList keys;
    const ArchiveValue keyValue = coder.decodeValueForKey(InputKeysKey);
    // A null list is accepted and gives a filter with a name and no inputs; a value of another
    // type is refused.
    if (const ArchiveValue::Array* array = keyValue.get<ArchiveValue::Array>()) {
        for (const ArchiveValue& member : *array) {
            const QString* key = member.get<QString>();
            // Keys must be unique because FilterDescription::input returns the first match, so a
            // second input under the same key could never be reached.
            if (!key || key->isEmpty() || keys.contains(*key))
                throw ArchiveError("CIFilter " + name.toStdString() + ": damaged input keys");
            keys.append(*key);
        }
    } else if (!keyValue.isNull()) {
        throw ArchiveError("CIFilter " + name.toStdString() + ": input keys are not an array");
    }
    std::map<QString, ArchiveValue> stored;
    for (const QString& key : keys) {
        const std::string k = key.toStdString();
        // A key without a stored value stays in the key list but not in the map, so the input
        // exists and is simply unset.
        if (coder.containsValueForKey(k))
            stored.emplace(key, coder.decodeValueForKey(k));
    }
    return std::make_shared<InertFilter>(name, keys, std::move(stored));
}

void Filter::registerCodingClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The name has to match what archiveClassName returns, since that is the class name
        // filters are archived under.
        CodingRegistry::registerClass(
            "CIFilter",
            [](KeyedUnarchiver& coder) -> std::shared_ptr<Coding> { return decode(coder); });
    });
}

// The base class needs a finished description, so it is built inside the initializer list. The
// archive holds no descriptors, so each key serves as its own display name, and only inputImage
// gets a class.
InertFilter::InertFilter(const QString& name, const QStringList& inputKeys,
                         std::map<QString, ArchiveValue> storedValues)
    : Filter([&] {
          auto description = std::make_shared<FilterDescription>();
          description->name = name;
          description->displayName = name;
          for (const QString& key : inputKeys) {
              FilterInputAttribute input;
              input.key = key;
              input.displayName = key;
              if (key == QLatin1String("inputImage"))
                  input.className = FilterAttributeClass::Image;
              description->inputs.push_back(std::move(input));
          }
          return std::shared_ptr<const FilterDescription>(std::move(description));
      }()),
      _storedValues(std::move(storedValues)) {
    // From here on each stored input exists twice: raw in _storedValues and guessed among the
    // base's values. archivedValue compares the two to find out whether the input was changed.
    for (const auto& [key, value] : _storedValues)
        storeValue(key, guessedValue(value));
}

// The constructor fills the twin with guesses from the raw values; the loop then puts the current
// values over them. Inputs changed since decoding stay changed in the twin, and untouched ones
// keep their raw form.
std::unique_ptr<Filter> InertFilter::copy() const {
    auto twin = std::make_unique<InertFilter>(name(), inputKeys(), _storedValues);
    for (const QString& key : inputKeys())
        twin->storeValue(key, value(key));
    return twin;
}

// Passes inputImage through unchanged, so a chain goes on working past an unknown filter. Anything
// but an image there gives an empty image.
FilterImage InertFilter::makeOutputImage() const {
    const FilterValue input = value(QStringLiteral("inputImage"));
    if (const auto* image = std::get_if<FilterImage>(&input))
        return *image;
    return {};
}

// A stored integer 3 is shown as the real 3.0. While the value is still 3.0 the integer itself is
// returned; once it is set to 4.0, a real is written instead. Setting it back to 3.0 counts as
// unchanged.
ArchiveValue InertFilter::archivedValue(const QString& key) const {
    const auto stored = _storedValues.find(key);
    // A value set since decoding (or never stored) is written from its current value.
    if (stored == _storedValues.end() || !sameFilterValue(value(key), guessedValue(stored->second)))
        return Filter::archivedValue(key);
    return stored->second;
}

} // namespace pf
