// User preferences: registered defaults in memory over one INI file of stored values.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace pf {

// A value is looked up in the stored values first, then in the registered defaults; a key in
// neither gives the getter's zero (false, 0, empty, none). Registered defaults live in memory
// only and are registered at every start; stored values persist in one INI file (QSettings, as
// defaultsFileFormat reads it: a value that cannot be read safely is left out with a warning).
// Keys are plain names without "/".
//
// Typed getters coerce as the platform does, whatever form the value was stored in (the INI file
// keeps text): a bool is true for a true bool, a non-zero number, or text whose first character
// (after spaces, a sign and leading zeros) is Y, y, T, t or 1 to 9 ("YES", "true", "1"); numbers
// come from numbers, bools (1 / 0), the words a bool is stored as ("true", "YES" 1; "false",
// "NO" 0) or text starting with a number in the C locale ("12abc" gives 12, "abc" gives 0).
// Colours are stored as text: four components in 0..1, "r g b a".
//
// valueChanged(key) is emitted whenever the value a getter would answer for key may have
// changed: after setting or removing it, or registering a different default for it.
// Main thread only.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // Values stored in the INI file at iniFilePath (tests give a temporary folder).
    explicit UserDefaults(const QString& iniFilePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The program's defaults, stored in "Plotwright/Plotwright.ini" under the user's
    // configuration folder; created on first use.
    static UserDefaults& standardUserDefaults();
    static QString standardFilePath();

    // Adds (or replaces) registered defaults; stored values are untouched.
    void registerDefaults(const QVariantMap& defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    int integerForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    // Text as stored; numbers and bools as their text; empty when absent.
    QString stringForKey(const QString& key) const;
    // A colour stored by setColor (or registered as a QColor); none when absent or unreadable.
    std::optional<QColor> colorForKey(const QString& key) const;

    void setObject(const QVariant& value, const QString& key);
    void setBool(bool value, const QString& key);
    void setInteger(int value, const QString& key);
    void setFloat(float value, const QString& key);
    void setDouble(double value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setColor(const QColor& color, const QString& key);

    // Removes the stored value, bringing the registered default back.
    void removeObjectForKey(const QString& key);

    // Writes pending changes to the file now (they are also written later on their own).
    void synchronize();

    // Calls `observer` on every change of key, for as long as `context` lives.
    QMetaObject::Connection observeKey(const QString& key, QObject* context,
                                       std::function<void()> observer);

Q_SIGNALS:
    void valueChanged(const QString& key);

private:
    void store(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> _settings;
    QVariantMap _registered;
};

} // namespace pf
