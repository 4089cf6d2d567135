// Profile records: names, types, lazy opening and the built-in linear RGB profile.
#include "model/color/KVColorProfile.h"

#include "model/color/KVColorProfileBuiltins.h"

#include <QFileInfo>

#include <lcms2.h>

namespace {

// The generic profiles are known by these display names and by these file names.
struct GenericName {
    const char* name;
    int type;
};
constexpr GenericName GenericByDisplayName[] = {
    {"Generic Gray Profile", KVColorProfile::TypeGenericGray},
    {"Generic CMYK Profile", KVColorProfile::TypeGenericCMYK},
    {"Generic RGB Profile", KVColorProfile::TypeGenericRGB},
};

QString profileName(const std::u16string& unicodeName) {
    // The last code unit is the terminator; names are cut at 255 units.
    if (unicodeName.size() < 2)
        return QStringLiteral("Unnamed");
    // The terminator is not counted: "AB" arrives as 3 units and gives 2, while a description of
    // 300 units arrives as 301 and is cut from 300 to 255.
    std::size_t count = std::min<std::size_t>(unicodeName.size() - 1, 255);
    // A cut must not leave half of a surrogate pair behind.
    if (count == 255 && QChar::isHighSurrogate(unicodeName[count - 1]))
        --count;
    return QString::fromUtf16(unicodeName.data(), qsizetype(count));
}

QString fourCharText(uint32_t code) {
    QString text;
    // Takes the highest byte first, so 0x52474220 reads as "RGB " with its trailing space.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char16_t((code >> shift) & 0xff));
    return text;
}

} // namespace

KVColorProfile::KVColorProfile() = default;

KVColorProfile::KVColorProfile(const IterateData& data)
    : _location(data.location), _class(data.profileClass), _space(data.space),
      _name(profileName(data.unicodeName)) {
    // Only a profile in a file has a file name to judge by. For one in memory this stays empty,
    // matches no entry below, and the display name alone decides.
    const QString fileName =
        _location.kind == Location::KindFile ? QFileInfo(_location.path).fileName() : QString();
    for (const GenericName& generic : GenericByDisplayName)
        if (fileName == QString::fromLatin1(generic.name) + QStringLiteral(".icc"))
            _type = generic.type;
    // The display name is checked after the file name and wins.
    for (const GenericName& generic : GenericByDisplayName)
        if (_name == QLatin1String(generic.name))
            _type = generic.type;
}

// The opened handle, the two transforms and the cube are left at their empty defaults, so the
// destructors of original and copy cannot free the same lcms2 object twice. The mutex could not be
// copied in any case.
KVColorProfile::KVColorProfile(const KVColorProfile& other)
    : _location(other._location), _class(other._class), _space(other._space), _name(other._name),
      _type(other._type) {}

KVColorProfile::~KVColorProfile() {
    if (_toDevice)
        cmsDeleteTransform(_toDevice);
    if (_fromDevice)
        cmsDeleteTransform(_fromDevice);
    if (_profileRef)
        cmsCloseProfile(_profileRef);
}

std::shared_ptr<KVColorProfile> KVColorProfile::profileWithIterateData(const IterateData& data) {
    return std::make_shared<KVColorProfile>(data);
}

// Fills the members directly instead of going through IterateData, so no name is matched and the
// type stays TypeOrdinary. The location must be set before profileRef(), which opens from it.
std::shared_ptr<KVColorProfile> KVColorProfile::profileWithLinearRGB() {
    auto profile = std::make_shared<KVColorProfile>();
    profile->_location.kind = Location::KindMemory;
    profile->_location.data = linearRGBProfileBytes();
    profile->_class = ClassMonitor;
    profile->_space = SpaceRGB;
    profile->_name = QStringLiteral("linearRGB");
    profile->profileRef();
    return profile;
}

QString KVColorProfile::description() const {
    return QStringLiteral("KVColorProfile :'%1' '%2' '%3' ")
        .arg(_name, fourCharText(_class), fourCharText(_space));
}

// A failed open leaves the member null, so the next call tries again instead of remembering the
// failure. KindNone and empty memory data open nothing and also give null. The destructor closes
// the handle, so callers must not.
void* KVColorProfile::profileRef() const {
    if (_profileRef)
        return _profileRef;
    if (_location.kind == Location::KindFile)
        _profileRef = cmsOpenProfileFromFile(QFile::encodeName(_location.path).constData(), "r");
    else if (_location.kind == Location::KindMemory && !_location.data.isEmpty())
        _profileRef = cmsOpenProfileFromMem(_location.data.constData(),
                                            cmsUInt32Number(_location.data.size()));
    return _profileRef;
}
