// Colour spaces of PDF pages: device families, ICC profiles good, broken and missing, and the
// spaces the import does not model.
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

using SpaceKind = pw::PdfColorSpace::Kind;

std::string sRGBProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace

TEST(PdfColorSpaceObject, SpacesByResourceName) {
    pwtest::PdfBuilder builder;
    const std::string good = builder.stream(sRGBProfile(), "<< /N 3 >>").unparse();
    const std::string broken3 = builder.stream("not a profile", "<< /N 3 >>").unparse();
    const std::string broken4 = builder.stream("not a profile", "<< /N 4 >>").unparse();
    const std::string broken2 = builder.stream("not a profile", "<< /N 2 >>").unparse();
    QPDFObjectHandle resources = builder.object(
        "<< /ColorSpace << /Good [/ICCBased " + good + "] /Broken3 [/ICCBased " + broken3 +
        "] /Broken4 [/ICCBased " + broken4 + "] /Broken2 [/ICCBased " + broken2 +
        "] /Missing [/ICCBased 999 0 R] /Named /DeviceCMYK /Lab [/Lab << /WhitePoint [1 1 1] >>] "
        "/Spot [/Separation /Gold /DeviceCMYK null] /Palette [/Indexed /DeviceRGB 1 "
        "<ff000000ff00>] "
        "/Odd [1 2] /DeviceRGB /DeviceGray >> >>");
    struct Case {
        const char* name;
        SpaceKind kind;
        int components;
        const char* error;
    };
    const Case cases[] = {
        {"Good", SpaceKind::ICCBased, 3, nullptr},
        // A profile lcms2 cannot read takes the device space of its component count.
        {"Broken3", SpaceKind::DeviceRGB, 3, nullptr},
        {"Broken4", SpaceKind::DeviceCMYK, 4, nullptr},
        {"Broken2", SpaceKind::DeviceGray, 1, nullptr},
        {"Missing", SpaceKind::DeviceGray, 1, nullptr},
        {"Named", SpaceKind::DeviceCMYK, 4, nullptr},
        {"Lab", SpaceKind::DeviceGray, 1, "Unsupported colorspace Lab"},
        {"Spot", SpaceKind::DeviceGray, 1, "Unsupported colorspace Separation"},
        {"Palette", SpaceKind::DeviceGray, 1, "Unsupported colorspace Indexed"},
        {"Odd", SpaceKind::DeviceGray, 1, nullptr},
        // The page's resources win over the device family's name.
        {"DeviceRGB", SpaceKind::DeviceGray, 1, nullptr},
        {"DeviceCMYK", SpaceKind::DeviceCMYK, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "/" + std::string(c.name) + " cs /" + c.name + " CS",
                                        resources));
        EXPECT_EQ(store.graphicState().colorSpace().kind(), c.kind);
        EXPECT_EQ(store.graphicState().strokeColorSpace().kind(), c.kind);
        EXPECT_EQ(store.graphicState().colorSpace().numberOfComponents(), c.components);
        EXPECT_EQ(pwtest::strings(store.errors()),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
}

TEST(PdfColorSpaceObject, AnIccColourGoesThroughItsProfile) {
    pwtest::PdfBuilder builder;
    const std::string good = builder.stream(sRGBProfile(), "<< /N 3 >>").unparse();
    QPDFObjectHandle resources =
        builder.object("<< /ColorSpace << /CS0 [/ICCBased " + good + "] >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "/CS0 cs 1 0 0 sc", resources));
    const pf::Color rgb = store.graphicState().color().toRGB();
    EXPECT_NEAR(rgb.red, 1.0, 0.01);
    EXPECT_NEAR(rgb.green, 0.0, 0.01);
    EXPECT_EQ(store.graphicState().color().components()[0], 1.0f);
}
