// User preferences: registered defaults in memory over one INI file of stored values.
#include "platform/services/UserDefaults.h"

#include "platform/services/DefaultsFileFormat.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pf {

namespace {

// The longest prefix of text (after spaces) that reads as a number in the C locale; 0 when none.
double leadingNumber(const QString& text) {
    // "inf" and "nan" also read as numbers here, so callers can receive infinity or NaN;
    // integerForKey handles both.
    const std::string s = text.trimmed().toStdString();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars takes a leading minus but not a plus, so without this step "+5" would give
    // 0.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    // Parsing stops at the first character that cannot continue the number: "1.5e3 pt" gives 1500.
    // A number too large for a double, such as "1e999", sets an error and so gives 0.
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc{} ? value : 0.0;
}

// Text the file keeps for a bool.
std::optional<bool> boolWord(const QString& text) {
    // The whole text has to match, and the caller has trimmed it already: "yes please" is no bool
    // word and goes on to leadingNumber, which gives 0.
    if (text.compare("true", Qt::CaseInsensitive) == 0 ||
        text.compare("YES", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("false", Qt::CaseInsensitive) == 0 ||
        text.compare("NO", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

double numberOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    // Text is handled before QVariant's own conversion, which refuses "12abc" as a whole and would
    // give 0 instead of 12.
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (const std::optional<bool> word = boolWord(text))
            return *word ? 1.0 : 0.0;
        return leadingNumber(text);
    }
    // Values with no numeric form end up as 0, including the invalid QVariant objectForKey answers
    // for an unknown key.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

// As the platform reads a bool from text: after spaces, an optional sign and leading zeros, the
// first character is Y, y, T, t or a digit 1 to 9.
bool boolOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (!isText(value))
        return numberOf(value) != 0.0;
    const QString text = value.toString().trimmed();
    // For "-007" this skips the sign and two zeros, stops at 7 and gives true. For the text "0.5"
    // it stops at the point and gives false, whereas the number 0.5 is true through numberOf.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    // Nothing is left of "", "-" or "000", and reading text[i] below needs a character.
    if (i == text.size())
        return false;
    const QChar c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// The shortest decimal that gives back the colour's 16-bit component, so that 0.25 reads as
// "0.25" rather than as the 16-bit value's own long expansion.
std::string componentText(uint16_t component) {
    char buffer[32];
    // Tries one more significant digit each time until the text rounds back to the same component.
    // For 16384, one digit gives "0.3", which reads back as another component; two give "0.25",
    // and 0.25 * 65535 = 16383.75 rounds to 16384.
    for (int precision = 1;; ++precision) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, component / 65535.0,
                                          std::chars_format::general, precision);
        double back = 0.0;
        std::from_chars(buffer, result.ptr, back);
        // Seventeen significant digits identify any double, so the loop has a certain end.
        if (std::lround(back * 65535.0) == component || precision >= 17)
            return std::string(buffer, result.ptr);
    }
}

} // namespace

UserDefaults::UserDefaults(const QString& iniFilePath, QObject* parent)
    : QObject(parent), _settings(std::make_unique<QSettings>(iniFilePath, defaultsFileFormat())) {}

// Defined here because the header only declares QSettings, and the unique_ptr needs the complete
// type to delete it.
UserDefaults::~UserDefaults() = default;

QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Plotwright/Plotwright.ini");
}

UserDefaults& UserDefaults::standardUserDefaults() {
    // Destroyed at exit, which writes whatever the settings have not written yet.
    static UserDefaults shared(standardFilePath());
    return shared;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // The effective value is compared, not the registered one: with 5 stored, changing the
        // default from 1 to 2 emits nothing. The signal goes out inside the loop, so an observer
        // may run before the later defaults of the same map are in place.
        const QVariant before = objectForKey(it.key());
        _registered.insert(it.key(), it.value());
        if (objectForKey(it.key()) != before)
            Q_EMIT valueChanged(it.key());
    }
}

QVariant UserDefaults::objectForKey(const QString& key) const {
    // QSettings answers an invalid QVariant for a missing key, so a stored false or 0 still wins
    // over the registered default.
    const QVariant stored = _settings->value(key);
    if (stored.isValid())
        return stored;
    return _registered.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const {
    return boolOf(objectForKey(key));
}

int UserDefaults::integerForKey(const QString& key) const {
    const double number = numberOf(objectForKey(key));
    // Out-of-range and NaN values clamp rather than overflow.
    if (!(number > double(std::numeric_limits<int>::min())))
        return std::isnan(number) ? 0 : std::numeric_limits<int>::min();
    if (!(number < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    // Both limits are excluded by now, so the cast cannot overflow. It drops the fraction: 2.9
    // gives 2 and -2.9 gives -2.
    return int(number);
}

float UserDefaults::floatForKey(const QString& key) const {
    return float(numberOf(objectForKey(key)));
}

double UserDefaults::doubleForKey(const QString& key) const {
    return numberOf(objectForKey(key));
}

QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant value = objectForKey(key);
    // QVariant would turn a bool into "true" or "false"; a bool already held as text is returned
    // as that text.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

std::optional<QColor> UserDefaults::colorForKey(const QString& key) const {
    const QVariant value = objectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    const QStringList parts = value.toString().split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    float components[4];
    for (int i = 0; i < 4; ++i) {
        const std::string text = parts[i].toStdString();
        const auto result = std::from_chars(text.data(), text.data() + text.size(), components[i]);
        // Stricter than numberOf: the whole part must be a number, so "0.5x" makes the colour
        // unreadable. The range test is written negated so that NaN fails it too.
        if (result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
            !(components[i] >= 0.0f && components[i] <= 1.0f))
            return std::nullopt;
    }
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

// Every typed setter ends here. Setting a value equal to the registered default stores it without
// a signal, and from then on it hides any later default for that key.
void UserDefaults::store(const QString& key, const QVariant& value) {
    const QVariant before = objectForKey(key);
    _settings->setValue(key, value);
    if (objectForKey(key) != before)
        Q_EMIT valueChanged(key);
}

void UserDefaults::setObject(const QVariant& value, const QString& key) {
    // An invalid QVariant means "no value", so it takes the removal path and the registered
    // default shows again.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    store(key, value);
}

void UserDefaults::setBool(bool value, const QString& key) {
    store(key, value);
}
void UserDefaults::setInteger(int value, const QString& key) {
    store(key, value);
}
void UserDefaults::setFloat(float value, const QString& key) {
    store(key, value);
}
void UserDefaults::setDouble(double value, const QString& key) {
    store(key, value);
}
void UserDefaults::setString(const QString& value, const QString& key) {
    store(key, value);
}

void UserDefaults::setColor(const QColor& color, const QString& key) {
    // Colours given in another model, such as HSV, are converted first, so the file holds only
    // RGB: opaque (1, 0.25, 0) becomes "1 0.25 0 1".
    const QRgba64 rgb = color.toRgb().rgba64();
    const std::string text = componentText(rgb.red()) + ' ' + componentText(rgb.green()) + ' ' +
                             componentText(rgb.blue()) + ' ' + componentText(rgb.alpha());
    store(key, QString::fromStdString(text));
}

void UserDefaults::removeObjectForKey(const QString& key) {
    if (!_settings->contains(key))
        return;
    // Read before the removal, since a stored value equal to the default behind it goes without a
    // signal.
    const QVariant before = objectForKey(key);
    _settings->remove(key);
    if (objectForKey(key) != before)
        Q_EMIT valueChanged(key);
}

void UserDefaults::synchronize() {
    _settings->sync();
}

QMetaObject::Connection UserDefaults::observeKey(const QString& key, QObject* context,
                                                 std::function<void()> observer) {
    // With context as the receiver, Qt drops the connection when context is destroyed. The signal
    // carries changes of every key, hence the comparison inside.
    return connect(this, &UserDefaults::valueChanged, context,
                   [key, observer = std::move(observer)](const QString& changed) {
                       if (changed == key)
                           observer();
                   });
}

} // namespace pf
