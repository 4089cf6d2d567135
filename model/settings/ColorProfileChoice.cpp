// The colour space and the profile chosen for each space, by name.
#include "model/settings/ColorProfileChoice.h"

#include "model/color/KVColorProfile.h"

#include <algorithm>

namespace pw {

namespace {

constexpr uint32_t SpaceSignatures[3] = {KVColorProfile::SpaceRGB, KVColorProfile::SpaceCMYK,
                                         KVColorProfile::SpaceGray};

// The names of the installed profiles of one space, in list order, each once: the choice is
// kept by name, and a second profile of the same name (the same file in two folders) could be
// neither told apart nor chosen. Derived from the process-wide profile list, which is built
// once and then kept, so the names are those of the profiles installed when the program
// started.
QStringList collectColorProfileNames(int space) {
    QStringList names;
    for (const auto& profile : KVColorProfile::colorProfiles())
        if (profile->space() == SpaceSignatures[space] && !names.contains(profile->name()))
            names << profile->name();
    return names;
}

int spaceOfProfile(const KVColorProfile& profile) {
    if (profile.space() == KVColorProfile::SpaceRGB)
        return ColorProfileChoice::RGB;
    if (profile.space() == KVColorProfile::SpaceCMYK)
        return ColorProfileChoice::CMYK;
    return ColorProfileChoice::Gray;
}

std::shared_ptr<KVColorProfile> genericProfile(int space) {
    if (space == ColorProfileChoice::RGB)
        return KVColorProfile::profileGenericRGB();
    if (space == ColorProfileChoice::CMYK)
        return KVColorProfile::profileGenericCMYK();
    return KVColorProfile::profileGenericGray();
}

} // namespace

void ColorProfileChoice::setSpace(int space) {
    _space = std::clamp(space, RGB, Gray);
}

void ColorProfileChoice::choose(const KVColorProfile& profile) {
    _space = spaceOfProfile(profile);
    _names[std::size_t(_space)] = profile.name();
}

std::shared_ptr<KVColorProfile> ColorProfileChoice::current() const {
    auto profile = KVColorProfile::profileWithProfileName(_names[std::size_t(_space)]);
    return profile ? profile : genericProfile(_space);
}

QStringList ColorProfileChoice::availableNames() const {
    return collectColorProfileNames(_space);
}

int ColorProfileChoice::chosenIndex() const {
    const qsizetype index = availableNames().indexOf(_names[std::size_t(_space)]);
    return index < 0 ? 0 : int(index);
}

} // namespace pw
