// Built-in profiles made with lcms2, and the header facts the profile list needs.
#include "model/color/KVColorProfileBuiltins.h"

#include <QFile>

#include <lcms2.h>

namespace {

// Sets the description tag (the profile's display name).
void setDescription(cmsHPROFILE profile, const wchar_t* name) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", name);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

// Takes over the profile and closes it on success and failure alike, so callers must not use the
// handle afterwards. The first save, without a buffer, only asks for the size; the second fills
// the bytes. A null profile or a failed save gives an empty array.
QByteArray saved(cmsHPROFILE profile) {
    QByteArray bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

cmsHPROFILE rgbProfile(double gamma) {
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE srgbPrimaries = {
        {0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // One curve serves all three channels. The profile keeps its own copies, so the curve is freed
    // once below; freeing each array entry would release it three times.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &srgbPrimaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

// Closes the profile it is given, so callers can pass the result of an open call straight in, null
// included.
std::optional<KVColorProfile::IterateData> iterateData(cmsHPROFILE profile) {
    if (!profile)
        return std::nullopt;
    KVColorProfile::IterateData data;
    data.profileClass = uint32_t(cmsGetDeviceClass(profile));
    data.space = uint32_t(cmsGetColorSpace(profile));
    // Without a buffer the call returns the size needed in bytes, terminator included. Where
    // wchar_t has 4 bytes, a 3-letter description gives 16 and so a buffer of 4 characters.
    const cmsUInt32Number bytes =
        cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes >= sizeof(wchar_t)) {
        std::wstring wide(bytes / sizeof(wchar_t), L'\0');
        cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", wide.data(), bytes);
        // Drops the terminator lcms2 wrote, because exactly one is appended below, even when there
        // is no description. profileName() relies on that when it leaves out the last unit.
        wide.resize(wcsnlen(wide.c_str(), wide.size()));
        data.unicodeName =
            QString::fromWCharArray(wide.c_str(), qsizetype(wide.size())).toStdU16String();
    }
    data.unicodeName.push_back(u'\0');
    cmsCloseProfile(profile);
    return data;
}

} // namespace

const QByteArray& linearRGBProfileBytes() {
    // Built by the first call, and concurrent first calls wait for it. A failed build is kept too,
    // as an empty array.
    static const QByteArray bytes = [] {
        cmsHPROFILE profile = rgbProfile(1.0);
        if (profile)
            setDescription(profile, L"linearRGB");
        return saved(profile);
    }();
    return bytes;
}

const QByteArray& genericRGBProfileBytes() {
    static const QByteArray bytes = [] {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        if (profile)
            setDescription(profile, L"Generic RGB Profile");
        return saved(profile);
    }();
    return bytes;
}

const QByteArray& genericGrayProfileBytes() {
    static const QByteArray bytes = [] {
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
        cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
        cmsFreeToneCurve(curve);
        if (profile)
            setDescription(profile, L"Generic Gray Profile");
        return saved(profile);
    }();
    return bytes;
}

std::optional<KVColorProfile::IterateData> iterateDataFromMemory(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    auto data =
        iterateData(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    // The profile is already closed here, so the record carries the bytes themselves for
    // profileRef() to open later.
    if (data) {
        data->location.kind = KVColorProfile::Location::KindMemory;
        data->location.data = bytes;
    }
    return data;
}

std::optional<KVColorProfile::IterateData> iterateDataFromFile(const QString& path) {
    auto data = iterateData(cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r"));
    if (data) {
        data->location.kind = KVColorProfile::Location::KindFile;
        data->location.path = path;
    }
    return data;
}
