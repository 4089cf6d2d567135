// Document settings: the colour space and the profile chosen for each space, with their notices.
#include "model/settings/plDocumentProperty.h"

// Passes colour space and profile changes on to _colorProfiles and announces them under the keys
// they affect. The changeValueForKey calls are nested so that the innermost lambda makes the
// single change while the outer keys still surround it. The getters read straight from
// _colorProfiles.
void plDocumentProperty::replaceCurrentColorProfile(const KVColorProfile& profile) {
    changeValueForKey(u"colorSpace", [&] {
        changeValueForKey(u"colorProfile", [&] { _colorProfiles.choose(profile); });
    });
}

std::shared_ptr<KVColorProfile> plDocumentProperty::currentColorProfile() const {
    return _colorProfiles.current();
}

int plDocumentProperty::colorProfile() const {
    return _colorProfiles.chosenIndex();
}

void plDocumentProperty::setColorProfile(int index) {
    const QStringList names = _colorProfiles.availableNames();
    // With three available names, 0 to 2 are accepted, while -1 and 3 return before any notice is
    // sent.
    if (index < 0 || index >= names.size())
        return;
    changeValueForKey(u"colorProfile", [&] {
        changeValueForKey(u"currentColorProfile",
                          [&] { _colorProfiles.chooseName(names[index]); });
    });
}

void plDocumentProperty::setSelectedColorProfileNames(const std::array<QString, 3>& names) {
    changeValueForKey(u"colorProfile", [&] {
        changeValueForKey(u"currentColorProfile", [&] { _colorProfiles.setNames(names); });
    });
}

QStringList plDocumentProperty::availableColorSpaces() const {
    return _colorProfiles.availableNames();
}

// Switching the space also affects the list and the current choice, hence four keys around one
// change.
void plDocumentProperty::setColorSpace(int space) {
    changeValueForKey(u"colorSpace", [&] {
        changeValueForKey(u"currentColorProfile", [&] {
            changeValueForKey(u"availableColorSpaces", [&] {
                changeValueForKey(u"colorProfile", [&] { _colorProfiles.setSpace(space); });
            });
        });
    });
}
