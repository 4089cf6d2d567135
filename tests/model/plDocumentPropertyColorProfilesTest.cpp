// The settings' colour space and profile choice, against an RGB, a CMYK and a Gray profile in a
// user ICC folder of the test's own.
#include "model/color/KVColorProfile.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/archives/KeyedUnarchiver.h"
#include "tests/model/ForgedArchive.h"
#include "tests/model/ProfileFixture.h"
#include "tests/model/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

namespace {

// Gives the profile the one name the lists and lookups in these tests go by. cmsWriteTag keeps its
// own copy of the text, so the MLU can be freed here, before the profile is saved.
void describe(cmsHPROFILE profile, const wchar_t* description) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

// Takes over the handle: the profile is closed once written, so a caller must not use or close it
// afterwards. That is why profiles are created directly in the argument list.
void save(cmsHPROFILE profile, const wchar_t* description, const QString& path) {
    describe(profile, description);
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
}

class SettingsColorProfiles : public pwtest::SettingsTest {
protected:
    // A skip leaves before the sources are changed, but GoogleTest still runs TearDown, which then
    // just sets the system sources again.
    void SetUp() override {
        SettingsTest::SetUp();
        const QString cmyk = pwtest::systemCMYKProfile();
        if (cmyk.isEmpty())
            GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
        const QString icc = _home.path() + "/.local/share/icc";
        QDir().mkpath(icc);
        save(cmsCreate_sRGBProfile(), L"Test RGB", icc + "/rgb.icc");
        // The curve belongs to this function, not to the gray profile, so it is freed separately
        // once the profile is on disk.
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
        save(cmsCreateGrayProfile(cmsD50_xyY(), curve), L"Test Gray", icc + "/gray.icc");
        cmsFreeToneCurve(curve);
        save(cmsOpenProfileFromFile(QFile::encodeName(cmyk).constData(), "r"), L"Test CMYK",
             icc + "/cmyk.icc");
        // The same profile again under another file name, as profile folders often hold: the
        // choice is kept by name, so the list shows it once.
        save(cmsOpenProfileFromFile(QFile::encodeName(cmyk).constData(), "r"), L"Test CMYK",
             icc + "/cmyk-copy.icc");
        // The sources are static state shared by the whole process, hence the reset in TearDown.
        KVColorProfile::setSources({{icc}, cmyk});
    }
    void TearDown() override {
        KVColorProfile::setSources(KVColorProfile::systemSources());
        SettingsTest::TearDown();
    }

    // A failed read becomes null, so callers assert on the pointer before using it.
    std::shared_ptr<plDocumentProperty> read(const QByteArray& data) {
        return pf::KeyedUnarchiver::unarchiveObjectOfClass<plDocumentProperty>(data).valueOr(
            nullptr);
    }

private:
    // Destroyed with the fixture, after TearDown has pointed the sources away from this folder.
    QTemporaryDir _home;
};

} // namespace

TEST_F(SettingsColorProfiles, EachSpaceListsItsOwnProfiles) {
    plDocumentProperty s;
    // Indexed by colour space: 0 RGB, 1 CMYK, 2 Gray. The generic profile leads each list, so
    // index 0 is also the initial choice.
    const QStringList expected[] = {{"Generic RGB Profile", "Test RGB"},
                                    {"Generic CMYK Profile", "Test CMYK"},
                                    {"Generic Gray Profile", "Test Gray"}};
    for (int space = 0; space < 3; ++space) {
        SCOPED_TRACE(space);
        s.setColorSpace(space);
        EXPECT_EQ(s.availableColorSpaces(), expected[space]);
        EXPECT_EQ(s.colorProfile(), 0);
        EXPECT_EQ(s.currentColorProfile()->name(), expected[space][0]);
    }
}

TEST_F(SettingsColorProfiles, TheChoiceSurvivesTheArchive) {
    plDocumentProperty s;
    s.setColorSpace(plDocumentProperty::ColorSpaceCMYK);
    // Index 1 counts within the CMYK list, behind the generic profile.
    s.setColorProfile(1);
    EXPECT_EQ(s.currentColorProfile()->name(), "Test CMYK");
    // Compares pointers: a lookup by name must hand back the very object the settings use.
    EXPECT_EQ(s.currentColorProfile(), KVColorProfile::profileWithProfileName(u"Test CMYK"));
    EXPECT_EQ(s.colorProfile(), 1);
    s.setColorProfile(2); // beyond the list: nothing changes
    EXPECT_EQ(s.colorProfile(), 1);
    // One name is kept per colour space, so choosing a CMYK profile leaves slot 0 alone.
    EXPECT_EQ(s.selectedColorProfileNames()[0], "Generic RGB Profile");

    const auto r = read(s.packed());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->colorSpace(), plDocumentProperty::ColorSpaceCMYK);
    EXPECT_EQ(r->currentColorProfile()->name(), "Test CMYK");
    EXPECT_EQ(r->colorProfile(), 1);

    // The profile's own space decides: a gray one switches the settings to Gray, where it is entry
    // 1, while the CMYK choice stays in its slot.
    r->replaceCurrentColorProfile(*KVColorProfile::profileWithProfileName(u"Test Gray"));
    EXPECT_EQ(r->colorSpace(), plDocumentProperty::ColorSpaceGray);
    EXPECT_EQ(r->colorProfile(), 1);
    EXPECT_EQ(r->selectedColorProfileNames()[1], "Test CMYK");
}

TEST_F(SettingsColorProfiles, AnUnknownNameGivesTheGenericProfile) {
    // Writes two keys and leaves out the RGB and Gray names, so one archive covers both an unknown
    // and an absent name.
    const auto r = read(pwtest::forgedArchive("plDocumentProperty", [](pf::KeyedArchiver& c) {
        c.encodeInt32(plDocumentProperty::ColorSpaceCMYK, "ColorSpace");
        c.encodeString("Uninstalled Press Profile", "ColorProfileCMYK");
    }));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->currentColorProfile(), KVColorProfile::profileGenericCMYK());
    EXPECT_EQ(r->colorProfile(), 0);
    EXPECT_EQ(r->selectedColorProfileNames()[2], QString()) << "missing names read as none";
    // The Gray slot is empty, and an empty name falls back to the generic profile just as an
    // unknown one does.
    r->setColorSpace(plDocumentProperty::ColorSpaceGray);
    EXPECT_EQ(r->currentColorProfile(), KVColorProfile::profileGenericGray());
}
