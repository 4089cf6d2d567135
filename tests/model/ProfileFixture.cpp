// Making the fixture folder of ICC profiles.
#include "tests/model/ProfileFixture.h"


#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

namespace pwtest {

namespace {

// Profiles are built in memory with lcms2, given a description, altered where a case needs it, and
// written out by save(), which also closes the handle, so a handle must not be used after it. The
// first call of profileFixtureFolder() fills the folder, and later calls return the same path.
// useProfileFixture() goes through that function, so the files exist before the profile list is
// pointed at them.
cmsHPROFILE rgbProfile(const wchar_t* description) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return profile;
}

cmsHPROFILE grayProfile(const wchar_t* description) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    // The profile keeps its own copy of the curve, as it does of the description below, so both
    // are freed here.
    cmsFreeToneCurve(curve);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return profile;
}

void save(cmsHPROFILE profile, const QString& path) {
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void makeFolder(const QString& folder) {
    // This makes the folder and its "sub" in one step, and has to come before the files are
    // written into them.
    QDir().mkpath(folder + "/sub");
    // File name and description disagree on purpose, so a test can tell which of the two the list
    // goes by.
    save(rgbProfile(L"Generic RGB Profile"), folder + "/Generic CMYK Profile.icc");
    save(grayProfile(L"Office Gray"), folder + "/Generic Gray Profile.icc");
    // These 29 bytes are fewer than the 128 of an ICC header, so the file cannot be read as a
    // profile.
    write(folder + "/broken.icc", QByteArray("acsp but not a profile at all", 29));
    save(rgbProfile(L""), folder + "/empty-name.icc");
    cmsHPROFILE lab = rgbProfile(L"Lab Monitor");
    // Only the header's colour space changes; the tags are still those of an RGB profile.
    cmsSetColorSpace(lab, cmsSigLabData);
    save(lab, folder + "/lab-space.icc");
    save(rgbProfile(std::wstring(300, L'x').c_str()), folder + "/long.icc");
    write(folder + "/notes.txt", "profiles live here");
    cmsHPROFILE scanner = rgbProfile(L"Scanner RGB");
    cmsSetDeviceClass(scanner, cmsSigInputClass);
    save(scanner, folder + "/scanner.icc");
    cmsHPROFILE printer = grayProfile(L"Printer Gray");
    cmsSetDeviceClass(printer, cmsSigOutputClass);
    save(printer, folder + "/sub/printer.icc");
}

} // namespace

QString profileFixtureFolder() {
    // One folder per test process: ctest runs test processes side by side.
    static QTemporaryDir folder;
    // The comma expression runs makeFolder once, when this static is initialised, and yields true;
    // `folder` has to be declared before it.
    static const bool made = (makeFolder(folder.path()), true);
    (void)made;
    return folder.path();
}

void useProfileFixture(const QString& genericCMYKFile) {
    KVColorProfile::setSources({{profileFixtureFolder()}, genericCMYKFile});
}

QString systemCMYKProfile() {
    return KVColorProfile::systemSources().genericCMYKFile;
}

} // namespace pwtest
