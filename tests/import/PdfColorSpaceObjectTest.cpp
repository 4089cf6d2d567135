// Colour spaces of PDF pages: device families, ICC profiles good, broken and missing, colour
// tables and tints mapped into their base, and the spaces the import does not model.
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

using SpaceKind = pw::PdfColorSpace::Kind;

// Returns the bytes of a profile lcms2 builds itself, so the tests need no profile installed on
// the machine.
std::string sRGBProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With no buffer lcms2 only reports the size needed; the second call then fills a string of
    // that length.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace

TEST(PdfColorSpaceObject, SpacesByResourceName) {
    pwtest::PdfBuilder builder;
    // The stream becomes an object of its own, and unparse gives the reference to it, which can be
    // pasted into the resource text below.
    const std::string good = builder.stream(sRGBProfile(), "<< /N 3 >>").unparse();
    const std::string broken3 = builder.stream("not a profile", "<< /N 3 >>").unparse();
    const std::string broken4 = builder.stream("not a profile", "<< /N 4 >>").unparse();
    const std::string broken2 = builder.stream("not a profile", "<< /N 2 >>").unparse();
    // /Missing points at an object that does not exist. /DeviceRGB is defined here as /DeviceGray,
    // to see which meaning the name takes; /DeviceCMYK has no entry, so it keeps its usual one.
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
        // Counts the operands a colour takes in this space, not those of the base: /Palette has
        // the kind of its RGB base but takes a single index.
        int components;
        // The one message expected in the store, or null when the space must be accepted without
        // any.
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
        // A colour table: one component, an index, naming colours of its base.
        {"Palette", SpaceKind::DeviceRGB, 1, nullptr},
        {"Odd", SpaceKind::DeviceGray, 1, nullptr},
        // The page's resources win over the device family's name.
        {"DeviceRGB", SpaceKind::DeviceGray, 1, nullptr},
        {"DeviceCMYK", SpaceKind::DeviceCMYK, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, so that neither errors nor colour spaces carry over from the
        // one before.
        KVPDFDatabase store;
        // cs sets the fill space and CS the stroke space, so each row tests both operators.
        ASSERT_TRUE(pwtest::scanContent(store, "/" + std::string(c.name) + " cs /" + c.name + " CS",
                                        resources));
        EXPECT_EQ(store.graphicState().colorSpace().kind(), c.kind);
        EXPECT_EQ(store.graphicState().strokeColorSpace().kind(), c.kind);
        EXPECT_EQ(store.graphicState().colorSpace().numberOfComponents(), c.components);
        // The whole list is compared: an unsupported space is named twice in the content, yet its
        // message must appear once.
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
    // The components stay exactly as the content gave them; only toRGB goes through the profile,
    // which is why the checks above need a tolerance and this one does not.
    EXPECT_EQ(store.graphicState().color().components()[0], 1.0f);
}

// Fill and stroke colours of Indexed, Separation and DeviceN spaces end in the space they name,
// where the records carry them.
TEST(PdfColorSpaceObject, MappedColoursEndInTheirBaseSpace) {
    pwtest::PdfBuilder builder;
    // The palette holds three RGB entries, 0 to 2. The /Spot function is linear from C0 to C1, so
    // a tint of 0.5 lands halfway between 1 1 1 and 1 0.5 0, at 1 0.75 0.5. /Process lists black
    // before cyan and has null for its tint transform, so its colourants have to be matched by
    // name: 0 1 means no black and full cyan.
    QPDFObjectHandle resources = builder.object(
        "<< /ColorSpace << /Palette [/Indexed /DeviceRGB 2 <ff000000ff000000ff>] "
        "/Spot [/Separation /Gold /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
        "/C1 [1 0.5 0] /N 1 >>] /Process [/DeviceN [/Black /Cyan] /DeviceCMYK null] >> >>");
    // Each content string sets the fill and then the stroke to the same colour, so one expected
    // kind and colour serve both. Index 7 lies past the last entry, 2, and is expected to give
    // that entry's blue.
    const struct {
        const char* name;
        std::string content;
        SpaceKind kind;
        pf::Color rgb;
    } cases[] = {
        {"an index", "/Palette cs 1 sc /Palette CS 1 SC", SpaceKind::DeviceRGB, {0, 1, 0}},
        {"an index past the table", "/Palette cs 7 sc /Palette CS 7 SC", SpaceKind::DeviceRGB,
         {0, 0, 1}},
        {"a tint", "/Spot cs 0.5 scn /Spot CS 0.5 SCN", SpaceKind::DeviceRGB, {1, 0.75f, 0.5f}},
        // Cyan as ghostscript draws it, through its default CMYK profile.
        {"process colourants", "/Process cs 0 1 scn /Process CS 0 1 SCN", SpaceKind::DeviceCMYK,
         {0, 0xAE / 255.0f, 0xEF / 255.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content, resources));
        EXPECT_TRUE(store.errors().isEmpty()) << store.errors().join(' ').toStdString();
        for (const pw::PdfColor& colour :
             {store.graphicState().color(), store.graphicState().strokeColor()}) {
            EXPECT_EQ(colour.colorSpace().kind(), c.kind);
            // The colour has already been resolved when it is stored: it belongs to the base space
            // itself, not to a table or tint that still needs looking up.
            EXPECT_FALSE(colour.colorSpace().isMapped());
            const pf::Color rgb = colour.toRGB();
            // 0.02 is about five steps of 255, which leaves room for rounding in the CMYK profile.
            EXPECT_NEAR(rgb.red, c.rgb.red, 0.02);
            EXPECT_NEAR(rgb.green, c.rgb.green, 0.02);
            EXPECT_NEAR(rgb.blue, c.rgb.blue, 0.02);
        }
    }
}
