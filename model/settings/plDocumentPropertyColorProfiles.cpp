// Document settings: the colour space and the profile selected for each space.
#include "model/settings/plDocumentProperty.h"

#include "model/color/KVColorProfile.h"

#include <algorithm>

namespace {

constexpr uint32_t SpaceSignatures[3] = {KVColorProfile::SpaceRGB, KVColorProfile::SpaceCMYK,
                                         KVColorProfile::SpaceGray};

// The names of the installed profiles of one space (0 RGB, 1 CMYK, 2 Gray), in list order,
// each once: the choice is kept by name, and a second profile of the same name (the same file
// in two folders) could be neither told apart nor chosen. Derived from the process-wide
// profile list, which is built once and then kept, so the names are those of the profiles
// installed when the program started.
QStringList collectColorProfileNames(int space) {
    QStringList names;
    for (const auto& profile : KVColorProfile::colorProfiles())
        if (profile->space() == SpaceSignatures[space] && !names.contains(profile->name()))
            names << profile->name();
    return names;
}

int spaceOfProfile(const KVColorProfile& profile) {
    if (profile.space() == KVColorProfile::SpaceRGB)
        return plDocumentProperty::ColorSpaceRGB;
    if (profile.space() == KVColorProfile::SpaceCMYK)
        return plDocumentProperty::ColorSpaceCMYK;
    return plDocumentProperty::ColorSpaceGray;
}

std::shared_ptr<KVColorProfile> genericProfile(int space) {
    if (space == plDocumentProperty::ColorSpaceRGB)
        return KVColorProfile::profileGenericRGB();
    if (space == plDocumentProperty::ColorSpaceCMYK)
        return KVColorProfile::profileGenericCMYK();
    return KVColorProfile::profileGenericGray();
}

} // namespace

void plDocumentProperty::replaceCurrentColorProfile(const KVColorProfile& profile) {
    changeValueForKey(u"colorSpace", [&] {
        changeValueForKey(u"colorProfile", [&] {
            _colorSpace = spaceOfProfile(profile);
            _selectedColorProfileName[std::size_t(_colorSpace)] = profile.name();
        });
    });
}

std::shared_ptr<KVColorProfile> plDocumentProperty::currentColorProfile() const {
    auto profile =
        KVColorProfile::profileWithProfileName(_selectedColorProfileName[std::size_t(_colorSpace)]);
    return profile ? profile : genericProfile(_colorSpace);
}

int plDocumentProperty::colorProfile() const {
    const qsizetype index = collectColorProfileNames(_colorSpace)
                                .indexOf(_selectedColorProfileName[std::size_t(_colorSpace)]);
    return index < 0 ? 0 : int(index);
}

void plDocumentProperty::setColorProfile(int index) {
    const QStringList names = collectColorProfileNames(_colorSpace);
    if (index < 0 || index >= names.size())
        return;
    changeValueForKey(u"colorProfile", [&] {
        changeValueForKey(u"currentColorProfile", [&] {
            _selectedColorProfileName[std::size_t(_colorSpace)] = names[index];
        });
    });
}

void plDocumentProperty::setSelectedColorProfileNames(const std::array<QString, 3>& names) {
    changeValueForKey(u"colorProfile", [&] {
        changeValueForKey(u"currentColorProfile", [&] { _selectedColorProfileName = names; });
    });
}

QStringList plDocumentProperty::availableColorSpaces() const {
    return collectColorProfileNames(_colorSpace);
}

void plDocumentProperty::setColorSpace(int space) {
    changeValueForKey(u"colorSpace", [&] {
        changeValueForKey(u"currentColorProfile", [&] {
            changeValueForKey(u"availableColorSpaces", [&] {
                changeValueForKey(u"colorProfile", [&] {
                    _colorSpace = std::clamp(space, ColorSpaceRGB, ColorSpaceGray);
                });
            });
        });
    });
}
