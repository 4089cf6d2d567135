// Records of a form's store merged into the page: matrices in PDF order, clips, parameters.
#include "import/conversion/KVPDFDatabase.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Operations are drawn into a form's store, which records each with a snapshot of its graphics
// state, and the records are then merged one by one into the page's store. A merge combines the
// snapshot with the page's live state at that moment, so the page's matrix, clips and parameters
// have to be set first. Form and page stores share one page scan, which counts their operations
// together. The expectations read the merged records, and some also check that the source record
// or the page's live state did not change.
void expectPointNear(pf::PointD actual, pf::PointD expected) {
    EXPECT_NEAR_TOL(actual.x, expected.x, 1e-9);
    EXPECT_NEAR_TOL(actual.y, expected.y, 1e-9);
}

// A form store of the page's scan, with one fill of a small square.
std::unique_ptr<KVPDFDatabase> formWithOneFill(const KVPDFDatabase& page) {
    auto form = std::make_unique<KVPDFDatabase>(page.pageScan());
    // The path has to come before the fill, because recording takes the live path into the record
    // and clears it.
    form->graphicState().bp().appendRect({0, 0, 1, 1});
    form->appendFill();
    return form;
}

} // namespace

TEST(KVPDFDatabaseForm, MatricesComposeInPdfOrder) {
    // A turn inside a non-uniform scale: the two orders differ.
    KVPDFDatabase page;
    page.graphicState().appendTransform(pf::AffineTransform::scaling(3, 1));
    auto form = std::make_unique<KVPDFDatabase>(page.pageScan());
    form->graphicState().appendTransform(pf::AffineTransform::rotationByDegrees(90));
    form->graphicState().bp().appendRect({0, 0, 1, 1});
    form->appendStroke();
    page.appendOperationFromXForm(form->operations()[0]);

    ASSERT_EQ(page.operations().size(), 1u);
    // The point (1, 0) turns to (0, 1), which a scale of x leaves alone. In the other order it
    // would become (3, 0) and then (0, 3).
    const pf::AffineTransform merged = page.operations()[0].graphicState.currentMatrix();
    // PDF: the form's turn first, then the page's scale.
    expectPointNear(merged.transformPoint(pf::PointD(1, 0)), {0, 1});
    // Here (0, 1) turns to (-1, 0) and is then stretched to (-3, 0); scaling first would end at
    // (-1, 0).
    expectPointNear(merged.transformPoint(pf::PointD(0, 1)), {-3, 0});
    // The path stays in the form's user space; the form's own record is untouched.
    EXPECT_EQ(page.operations()[0].graphicState.bp().elements(),
              form->operations()[0].graphicState.bp().elements());
    EXPECT_EQ(form->operations()[0].graphicState.currentMatrix(),
              pf::AffineTransform::rotationByDegrees(90));
}

TEST(KVPDFDatabaseForm, FormClipsFollowThePageClipsInPageSpace) {
    KVPDFDatabase page;
    page.graphicState().bp().appendRect({0, 0, 100, 100});
    page.appendClipping();
    // Moved only after the page's own clip was made, so that clip stays at x = 0 while everything
    // from the form shifts by 50.
    page.graphicState().appendTransform(pf::AffineTransform::translation(50, 0));
    auto form = std::make_unique<KVPDFDatabase>(page.pageScan());
    form->graphicState().bp().appendRect({0, 0, 10, 10});
    form->appendClipping();
    form->graphicState().bp().appendRect({2, 2, 1, 1});
    form->appendFill();

    // The form's clip and fill are merged in the order they were recorded. After the page's own
    // clipping record they make three, with the fill at index 2.
    for (const pw::PdfOperationRecord& record : form->operations())
        page.appendOperationFromXForm(record);
    ASSERT_EQ(page.operations().size(), 3u);
    const auto& clips = page.operations()[2].graphicState.clippingPaths();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->bounds(), pf::Rect(0, 0, 100, 100));
    // The form's clip at x = 0 has gone through the page's translation, so both clips are in the
    // same space.
    EXPECT_EQ(clips[1]->bounds(), pf::Rect(50, 0, 10, 10));
    // The live state keeps its own single clip.
    EXPECT_EQ(page.graphicState().clippingPaths().size(), 1u);
}

TEST(KVPDFDatabaseForm, TooManyClipsTogetherAreCutAtTheBound) {
    KVPDFDatabase page;
    auto form = std::make_unique<KVPDFDatabase>(page.pageScan());
    // Twenty clips on each side stay under the bound of 32, so neither store reports an error by
    // itself; only the merged 40 go over.
    for (int i = 0; i < 20; ++i) {
        page.graphicState().bp().appendRect({0, 0, 100.0f - i, 100});
        page.appendClipping();
        form->graphicState().bp().appendRect({0, 0, 50.0f - i, 50});
        form->appendClipping();
    }
    form->graphicState().bp().appendRect({1, 1, 1, 1});
    form->appendFill();
    // Merging the fill alone is enough, since its snapshot carries all twenty of the form's clips.
    page.appendOperationFromXForm(form->operations().back());
    EXPECT_EQ(page.operations().back().graphicState.clippingPaths().size(),
              size_t(KVPDFGraphicState::MaxClippingPaths));
    // The record is still added with the clips that fit, and the overflow is reported once, not
    // once for each dropped clip.
    EXPECT_EQ(page.errors(), QStringList{"The page is too complex: part of it was not imported."});
}

TEST(KVPDFDatabaseForm, ParametersAreInheritedWhereTheFormSetsNone) {
    struct Case {
        const char* name;
        pw::PdfParameterDictionary formParameters;
        float fillAlpha;
        float strokeAlpha;
        pf::BlendMode blendMode;
    };
    // A form's value replaces the page's and is not multiplied with it: a fill alpha of 0.25 over
    // 0.5 stays 0.25, not 0.125.
    const Case cases[] = {
        {"inherits all", {}, 0.5f, 0.8f, pf::BlendMode::Multiply},
        {"own fill alpha", {{"ca", 0.25f}}, 0.25f, 0.8f, pf::BlendMode::Multiply},
        {"own blend mode", {{"BM", QString("Screen")}}, 0.5f, 0.8f, pf::BlendMode::Screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase page;
        page.graphicState().setExtGState({{"ca", 0.5f}, {"CA", 0.8f}, {"BM", QString("Multiply")}});
        auto form = std::make_unique<KVPDFDatabase>(page.pageScan());
        form->graphicState().setExtGState(c.formParameters);
        form->graphicState().bp().appendRect({0, 0, 1, 1});
        form->appendFill();
        page.appendOperationFromXForm(form->operations()[0]);

        const KVPDFGraphicState& merged = page.operations()[0].graphicState;
        EXPECT_EQ(merged.color().alpha(), c.fillAlpha);
        EXPECT_EQ(merged.strokeColor().alpha(), c.strokeAlpha);
        EXPECT_EQ(merged.blendMode(), c.blendMode);
        // The merged dictionary is the union of both: ca, CA and BM are present whichever side set
        // them, and a key set by both appears once.
        EXPECT_EQ(merged.extGState().size(), 3u);
    }
}

TEST(KVPDFDatabaseForm, NestedFormsStackTheirMatrices) {
    KVPDFDatabase page;
    page.graphicState().appendTransform(pf::AffineTransform::translation(100, 0));
    auto outer = std::make_unique<KVPDFDatabase>(page.pageScan());
    outer->graphicState().appendTransform(pf::AffineTransform::scaling(2, 1));
    // The inner store takes its scan from the outer one, which took it from the page, so all three
    // share a single count.
    auto inner = formWithOneFill(*outer);
    // The inner form has to be merged into the outer before the outer is merged into the page, or
    // the page would find no records to copy.
    for (const pw::PdfOperationRecord& record : inner->operations())
        outer->appendOperationFromXForm(record);
    for (const pw::PdfOperationRecord& record : outer->operations())
        page.appendOperationFromXForm(record);
    const pf::AffineTransform merged = page.operations()[0].graphicState.currentMatrix();
    // The outer scale takes (1, 1) to (2, 1) and the page's move then gives (102, 1). Moving first
    // would give (202, 1).
    expectPointNear(merged.transformPoint(pf::PointD(1, 1)), {102, 1});
    // The fill counts once, where the inner form made it; its copies move it up.
    EXPECT_EQ(page.pageScan()->operationCount(), 1);
}
