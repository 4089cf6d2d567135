// Soft masks of parameter sets: what is painted under one comes in as a picture with the
// mask's coverage, where it was a plain opaque shape before, unless a gradient fades along it.
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

// The alpha of the record's picture at a point of the page, its picture spanning the unit
// square that its matrix maps (first row at the top).
int alphaAt(const pw::PdfOperationRecord& record, pf::PointD page) {
    const KVPDFGraphicState& state = record.graphicState;
    const std::optional<pf::AffineTransform> inverse = state.currentMatrix().inverted();
    if (!inverse)
        return -1;
    const pf::PointD unit = inverse->transformPoint(page);
    const QImage picture = state.image().qImage();
    const int x = int(unit.x * picture.width());
    const int y = int((1.0 - unit.y) * picture.height());
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return 0;
    return qAlpha(picture.pixel(x, y));
}

// Resources with the parameter sets /SM (a soft mask of `type` over a group drawing `group`
// in the box 0 0 100 100) and /NoMask (SMask None).
QPDFObjectHandle maskResources(pwtest::PdfBuilder& builder, const std::string& type,
                               const std::string& group) {
    QPDFObjectHandle form = builder.stream(
        group, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency "
               "/CS /DeviceRGB >> /Resources << /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    return builder.object("<< /ExtGState << /SM << /SMask << /Type /Mask /S /" + type +
                          " /G " + form.unparse() + " >> >> /NoMask << /SMask /None >> >> >>");
}

} // namespace

TEST(PdfSoftMask, WhatIsPaintedUnderAMaskTakesItsCoverage) {
    const struct {
        const char* name;
        std::string type;
        std::string group;
        int left;  // alpha at (25, 50)
        int right; // alpha at (75, 50)
    } cases[] = {
        {"alpha of a half-transparent left half", "Alpha", "/Half gs 0 0 50 100 re f", 128, 0},
        {"luminosity of a white left half", "Luminosity", "1 g 0 0 50 100 re f", 255, 0},
        {"luminosity of a grey right half", "Luminosity", "0.5 g 50 0 50 100 re f", 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "q /SM gs 1 0 0 rg 0 0 100 100 re f Q",
                                        maskResources(builder, c.type, c.group)));
        const pw::PdfOperationRecord* image = nullptr;
        for (const pw::PdfOperationRecord& record : store.operations()) {
            EXPECT_NE(record.operation, Kind::fill);
            if (record.operation == Kind::image)
                image = &record;
        }
        ASSERT_TRUE(image);
        EXPECT_NEAR(alphaAt(*image, {25, 50}), c.left, 3);
        EXPECT_NEAR(alphaAt(*image, {75, 50}), c.right, 3);
        // The colour is kept where the mask shows it.
        const QImage picture = image->graphicState.image().qImage();
        const QRgb shown = picture.pixel(c.left ? picture.width() / 4 : 3 * picture.width() / 4,
                                         picture.height() / 2);
        EXPECT_GT(qRed(shown), qBlue(shown));
        EXPECT_EQ(image->graphicState.imageTransparency(), 1.0f);
    }
}

// A gradient with fading stops is written as its colours under a luminosity mask of a grey
// gradient along the same axis: it keeps its outline, the fade going into its alphas, and a
// painting past the group's box (where the mask hides it, as where a page cuts a group's box)
// is clipped to that box. A mask that runs otherwise, or covers only part of its box, still
// makes a picture.
TEST(PdfSoftMask, AGradientUnderAMaskFadingAlongItStaysAGradient) {
    const auto axial = [](const std::string& space, const std::string& coords,
                          const std::string& c0, const std::string& c1) {
        return "<< /ShadingType 2 /ColorSpace /" + space + " /Coords [" + coords +
               "] /Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [" + c0 +
               "] /C1 [" + c1 + "] /N 1 >> >>";
    };
    const struct {
        const char* name;
        std::string maskCoords;
        std::string group;
        std::string painted;
        bool stays;
    } cases[] = {
        {"same axis", "0 0 100 0", "/Fade sh", "0 0 100 100 re W n /Colours sh", true},
        {"half the axis", "0 0 50 0", "/Fade sh", "0 0 100 100 re W n /Colours sh", false},
        {"clipped to half the box", "0 0 100 0", "0 0 50 100 re W n /Fade sh",
         "0 0 100 100 re W n /Colours sh", false},
        {"painted past the box", "0 0 100 0", "/Fade sh", "0 0 200 100 re W n /Colours sh",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle group = builder.stream(
            c.group, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                     "/Transparency /CS /DeviceGray >> /Resources << /Shading << /Fade " +
                         axial("DeviceGray", c.maskCoords, "1", "0") + " >> >> >>");
        QPDFObjectHandle resources = builder.object(
            "<< /Shading << /Colours " + axial("DeviceRGB", "0 0 100 0", "1 0 0", "0 0 1") +
            " >> /ExtGState << /SM << /SMask << /Type /Mask /S /Luminosity /G " +
            group.unparse() + " >> >> >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "q /SM gs " + c.painted + " Q", resources));
        const pw::PdfOperationRecord* painted = nullptr;
        for (const pw::PdfOperationRecord& record : store.operations())
            if (record.operation == Kind::fill || record.operation == Kind::image)
                painted = &record;
        ASSERT_TRUE(painted);
        ASSERT_EQ(painted->operation, c.stays ? Kind::fill : Kind::image);
        if (!c.stays)
            continue;
        const std::optional<pw::PdfGradient>& gradient = painted->graphicState.fillGradient();
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->colorAt(0.0), pf::Color(1, 0, 0, 1));
        EXPECT_EQ(gradient->colorAt(0.5), pf::Color(0.5f, 0, 0.5f, 0.5f));
        EXPECT_EQ(gradient->colorAt(1.0), pf::Color(0, 0, 1, 0));
        // What shows, the outline within its clips, is the group's box.
        const KVPDFGraphicState& state = painted->graphicState;
        pf::Rect shown = state.bp().transformed(state.currentMatrix()).bounds();
        for (const auto& clip : state.clippingPaths())
            shown = pf::intersectionRect(shown, clip->bounds());
        EXPECT_EQ(shown, pf::Rect(0, 0, 100, 100));
    }
}

TEST(PdfSoftMask, ARestoreOrNoneEndsTheMask) {
    for (const char* content : {"q /SM gs Q 1 0 0 rg 0 0 10 10 re f",
                                "/SM gs /NoMask gs 1 0 0 rg 0 0 10 10 re f"}) {
        SCOPED_TRACE(content);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, content,
                                        maskResources(builder, "Alpha", "0 0 50 100 re f")));
        ASSERT_FALSE(store.operations().empty());
        EXPECT_EQ(store.operations().back().operation, Kind::fill);
    }
}

TEST(PdfSoftMask, AMaskWithoutAGroupIsReportedAndLeftOut) {
    pwtest::PdfBuilder builder;
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/SM gs 1 0 0 rg 0 0 10 10 re f",
        builder.object("<< /ExtGState << /SM << /SMask << /S /Alpha >> >> >> >>")));
    ASSERT_EQ(store.operations().size(), 1u);
    EXPECT_EQ(store.operations()[0].operation, Kind::fill);
    EXPECT_EQ(store.errors(),
              QStringList{"A soft mask could not be read: what it covers was imported without it."});
}
