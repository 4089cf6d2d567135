// ColorProfileChoice: a document's colour space and the profile chosen for each space.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class KVColorProfile;

namespace pw {

// The choice is kept by name, one per space: a document opened where its profile is not
// installed keeps the name and draws with the space's generic profile meanwhile. Its owner
// announces the changes.
class ColorProfileChoice {
public:
    // The spaces, which index the chosen names.
    static constexpr int RGB = 0;
    static constexpr int CMYK = 1;
    static constexpr int Gray = 2;

    int space() const { return _space; }
    // Clamped to RGB..Gray.
    void setSpace(int space);
    const std::array<QString, 3>& names() const { return _names; }
    void setNames(const std::array<QString, 3>& names) { _names = names; }
    // The chosen name of `space` (RGB..Gray).
    void setName(int space, const QString& name) { _names[std::size_t(space)] = name; }
    // Makes the profile's space current and its name that space's choice.
    void choose(const KVColorProfile& profile);
    // Chooses `name` for the current space.
    void chooseName(const QString& name) { _names[std::size_t(_space)] = name; }

    // The installed profile of the current space's chosen name; the space's generic profile
    // when none has that name (null only when that is missing too).
    std::shared_ptr<KVColorProfile> current() const;
    // The names of the installed profiles of the current space, in list order.
    QStringList availableNames() const;
    // The chosen name's position in availableNames(); 0 when it is not there.
    int chosenIndex() const;

private:
    int _space = RGB;
    std::array<QString, 3> _names{QStringLiteral("Generic RGB Profile"),
                                  QStringLiteral("Generic CMYK Profile"),
                                  QStringLiteral("Generic Gray Profile")};
};

} // namespace pw
