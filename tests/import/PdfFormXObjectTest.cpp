// Form XObjects drawn through `Do`: cut at their box, and transparency groups laid down with
// the alpha they are painted with on top of their own.
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

const pw::PdfOperationRecord* firstFill(const KVPDFDatabase& store) {
    for (const pw::PdfOperationRecord& record : store.operations())
        if (record.operation == Kind::fill)
            return &record;
    return nullptr;
}

// Resources with the form /Fm of `entries` and `content`, whose parameter sets are /Whole
// (alphas 1) and /Part (fill alpha 0.5), and the page's parameter set /Half (alphas 0.3).
QPDFObjectHandle formResources(pwtest::PdfBuilder& builder, const std::string& entries,
                               const std::string& content) {
    QPDFObjectHandle form = builder.stream(
        content, "<< /Type /XObject /Subtype /Form " + entries +
                     " /Resources << /ExtGState << /Whole << /ca 1 /CA 1 >> /Part << /ca 0.5 >> >> >> >>");
    return builder.object("<< /XObject << /Fm " + form.unparse() +
                          " >> /ExtGState << /Half << /ca 0.3 /CA 0.3 >> >> >>");
}

} // namespace

TEST(PdfFormXObject, TransparencyGroupsMultiplyTheAlphaTheyArePaintedWith) {
    const std::string group = "/Group << /Type /Group /S /Transparency >> ";
    const struct {
        const char* name;
        std::string entries;
        std::string content;
        float fillAlpha;
    } cases[] = {
        // An SVG element's opacity, as cairo writes it: a group painted at 0.3 that sets 1.
        {"group setting its own alpha", group + "/BBox [0 0 100 100]",
         "/Whole gs 1 0 0 rg 0 0 10 10 re f", 0.3f},
        {"group with no alpha of its own", group + "/BBox [0 0 100 100]",
         "1 0 0 rg 0 0 10 10 re f", 0.3f},
        {"group of half alpha", group + "/BBox [0 0 100 100]",
         "/Part gs 1 0 0 rg 0 0 10 10 re f", 0.15f},
        // A plain form shares the page's graphics state: its own alpha replaces it.
        {"plain form setting its own alpha", "/BBox [0 0 100 100]",
         "/Whole gs 1 0 0 rg 0 0 10 10 re f", 1.0f},
        {"plain form inheriting", "/BBox [0 0 100 100]", "1 0 0 rg 0 0 10 10 re f", 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "/Half gs /Fm Do",
                                        formResources(builder, c.entries, c.content)));
        const pw::PdfOperationRecord* fill = firstFill(store);
        ASSERT_TRUE(fill);
        EXPECT_NEAR_TOL(fill->graphicState.color().alpha(), c.fillAlpha, 1e-6);
    }
}

TEST(PdfFormXObject, NestedGroupsMultiplyOnceEach) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle inner = builder.stream(
        "/Half gs 0 0 1 rg 0 0 10 10 re f",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
        "/Resources << /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    QPDFObjectHandle outer = builder.stream(
        "/Half gs /In Do",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
        "/Resources << /XObject << /In " + inner.unparse() +
            " >> /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Half gs /Out Do",
        builder.object("<< /XObject << /Out " + outer.unparse() +
                       " >> /ExtGState << /Half << /ca 0.5 >> >> >>")));
    const pw::PdfOperationRecord* fill = firstFill(store);
    ASSERT_TRUE(fill);
    EXPECT_NEAR_TOL(fill->graphicState.color().alpha(), 0.125f, 1e-6);
}

TEST(PdfFormXObject, WhatReachesPastTheBoxIsCutAtIt) {
    const struct {
        const char* name;
        std::string entries;
        std::string content;
        std::optional<pf::Rect> clip; // on the page; none when the form stays inside
    } cases[] = {
        {"square twice the box", "/BBox [0 0 50 50]", "0 0 100 100 re f", pf::Rect(0, 0, 50, 50)},
        {"box moved by the form's matrix", "/BBox [0 0 50 50] /Matrix [2 0 0 2 10 20]",
         "0 0 100 100 re f", pf::Rect(10, 20, 100, 100)},
        {"drawn inside the box", "/BBox [0 0 50 50]", "10 10 20 20 re f", std::nullopt},
        {"drawn exactly to the box", "/BBox [0 0 50 50]", "0 0 50 50 re f", std::nullopt},
        {"kept inside by a clip of its own", "/BBox [0 0 50 50]",
         "0 0 40 40 re W n 0 0 100 100 re f", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "/Fm Do",
                                        formResources(builder, c.entries, c.content)));
        const pw::PdfOperationRecord* fill = firstFill(store);
        ASSERT_TRUE(fill);
        const auto& clips = fill->graphicState.clippingPaths();
        if (!c.clip) {
            for (const auto& clip : clips)
                EXPECT_NE(clip->bounds(), pf::Rect(0, 0, 50, 50));
            continue;
        }
        ASSERT_FALSE(clips.empty());
        EXPECT_EQ(clips.front()->bounds(), *c.clip);
    }
}

// The model has no group opacity: a see-through group whose paintings overlap comes in as one
// picture laid down at the group's opacity, so that an overlap is no darker than the group
// shows it; where nothing overlaps, or nothing is see-through, the paintings stay shapes.
TEST(PdfFormXObject, OverlappingPaintingsOfASeeThroughGroupBecomeOnePicture) {
    const std::string group = "/Group << /S /Transparency >> /BBox [0 0 100 100]";
    const std::string overlapping = "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 5 5 10 10 re f";
    const std::string message = "A see-through group whose parts overlap was imported as one "
                                "picture, so that it looks as it does in the file.";
    const struct {
        const char* name;
        std::string page;
        std::string entries;
        std::string content;
        std::vector<Kind> kinds;
    } cases[] = {
        {"overlapping, at 0.3", "/Half gs /Fm Do", group, overlapping, {Kind::image}},
        {"overlapping strokes", "/Half gs /Fm Do", group,
         "4 w 0 0 m 20 20 l S 0 20 m 20 0 l S", {Kind::image}},
        {"apart, at 0.3", "/Half gs /Fm Do", group,
         "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 20 20 10 10 re f", {Kind::fill, Kind::fill}},
        {"overlapping, opaque", "/Fm Do", group, overlapping, {Kind::fill, Kind::fill}},
        // A plain form shares the page's state: each painting takes the alpha by itself.
        {"overlapping in a plain form", "/Half gs /Fm Do", "/BBox [0 0 100 100]", overlapping,
         {Kind::fill, Kind::fill}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.page,
                                        formResources(builder, c.entries, c.content)));
        std::vector<Kind> kinds;
        for (const pw::PdfOperationRecord& record : store.operations())
            if (record.operation != Kind::clipping)
                kinds.push_back(record.operation);
        EXPECT_EQ(kinds, c.kinds);
        const bool picture = c.kinds.front() == Kind::image;
        EXPECT_EQ(pwtest::strings(store.errors()),
                  picture ? std::vector<std::string>{message} : std::vector<std::string>{});
    }

    // The picture holds the paintings at full strength, the later over the earlier, at two
    // pixels a point, and is laid down at the group's opacity.
    pwtest::PdfBuilder builder;
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "/Half gs /Fm Do",
                                    formResources(builder, group, overlapping)));
    ASSERT_EQ(store.operations().size(), 1u);
    const KVPDFGraphicState& state = store.operations()[0].graphicState;
    EXPECT_NEAR_TOL(state.imageTransparency(), 0.3f, 1e-6);
    const pf::Image& image = state.image();
    ASSERT_EQ(image.pixelsWide(), 30);
    ASSERT_EQ(image.pixelsHigh(), 30);
    const pf::PointD corner = state.currentMatrix().transformPoint(pf::PointD(0, 0));
    EXPECT_NEAR_TOL(corner.x, 0.0, 1e-6);
    EXPECT_NEAR_TOL(corner.y, 0.0, 1e-6);
    EXPECT_EQ(image.pixelAt(4, 26), 0xFFFF0000u);  // (2, 2): red alone
    EXPECT_EQ(image.pixelAt(15, 15), 0xFF0000FFu); // (7.5, 7.5): blue over red
    EXPECT_EQ(image.pixelAt(26, 26) >> 24, 0u);    // (13, 2): nothing
}
