// The PDF store: recording operations, the save stack, resources by name and the page's budgets.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfRecordCoding.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

const QString tooComplex = "The page is too complex: part of it was not imported.";

std::vector<Kind> kindsOf(const KVPDFDatabase& store) {
    std::vector<Kind> kinds;
    for (const pw::PdfOperationRecord& record : store.operations())
        kinds.push_back(record.operation);
    return kinds;
}

void appendRectangle(KVPDFDatabase& store, float x, float y, float width, float height) {
    store.graphicState().bp().appendRect({x, y, width, height});
}

} // namespace

TEST(KVPDFDatabase, NewStore) {
    const KVPDFDatabase store;
    EXPECT_EQ(store.encoding(), KVPDFDatabase::EncodingMacRoman);
    EXPECT_EQ(store.charSpacing(), 0.0f);
    EXPECT_EQ(store.currentCmap(), nullptr);
    EXPECT_FALSE(store.isPatternColorspace());
    EXPECT_TRUE(store.patternColorspaceName().isEmpty());
    EXPECT_TRUE(store.operations().empty());
    EXPECT_EQ(store.savedStateCount(), 0);
    EXPECT_FALSE(store.metadata());
    EXPECT_TRUE(store.errors().isEmpty());
    EXPECT_TRUE(store.description().startsWith("KVPDFDatabase :"));
}

TEST(KVPDFDatabase, PaintingRecordsSnapshotsAndClearsThePath) {
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});

    // The page's white background: nothing recorded, and its path does not reach the next
    // operation; a coloured one is drawn content, kept.
    store.graphicState().setColor(pw::PdfColor::gray(1));
    appendRectangle(store, 0, 0, 612, 792);
    store.appendFill();
    EXPECT_TRUE(store.operations().empty());
    EXPECT_TRUE(store.graphicState().bp().isEmpty());
    {
        KVPDFDatabase coloured;
        coloured.graphicState().setSizeHints({612, 792});
        coloured.graphicState().setColor(pw::PdfColor::rgb(0.2f, 0.4f, 0.7f));
        appendRectangle(coloured, 0, 0, 612, 792);
        coloured.appendFill();
        EXPECT_EQ(coloured.operations().size(), 1u);
    }
    store.graphicState().setColor(pw::PdfColor());

    store.graphicState().bp().moveTo({10, 20});
    store.graphicState().bp().lineTo({30, 40});
    store.graphicState().bp().setWindingRule(pf::WindingRule::EvenOdd);
    store.appendFill();
    store.graphicState().bp().moveTo({1, 1});
    store.graphicState().bp().lineTo({2, 2});
    store.graphicState().setImage(pf::Image(3, 2));
    store.appendStroke();
    store.appendImage();

    ASSERT_EQ(kindsOf(store), (std::vector{Kind::fill, Kind::stroke, Kind::image}));
    const pf::PlatformPath& filled = store.operations()[0].graphicState.bp();
    ASSERT_EQ(filled.elementCount(), 2);
    EXPECT_EQ(filled.elementAt(1).points[0], pf::PointD(30, 40));
    EXPECT_EQ(filled.windingRule(), pf::WindingRule::EvenOdd);
    EXPECT_EQ(store.operations()[1].graphicState.bp().elementCount(), 2);
    // The image record carries the image; the live state lets it go, but keeps its path.
    EXPECT_EQ(store.operations()[2].graphicState.image().pixelsWide(), 3);
    EXPECT_TRUE(store.graphicState().image().isNull());
    EXPECT_TRUE(store.graphicState().bp().isEmpty());
    EXPECT_EQ(pw::operationName(Kind::restoreGraphicState), std::string("restoreGraphicState"));
}

TEST(KVPDFDatabase, ParametersApplyOnceToEachRecord) {
    KVPDFDatabase store;
    store.appendExtGState({{"ca", 0.5f}, {"CA", 0.25f}, {"BM", QString("SoftLight")}}, "GS0");
    store.setExtGSpace("GS0");
    store.setExtGSpace("Missing"); // an unknown name changes nothing
    store.graphicState().setColor(pw::PdfColor::rgb(1, 0, 0));
    for (int i = 0; i < 2; ++i) {
        store.graphicState().bp().appendRect({10, 10, 5, 5});
        store.appendFill();
    }
    store.graphicState().bp().appendRect({10, 10, 5, 5});
    store.appendClipping();
    store.gsave();

    ASSERT_EQ(store.operations().size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KVPDFGraphicState& snapshot = store.operations()[size_t(i)].graphicState;
        EXPECT_EQ(snapshot.color().toRGB(), pf::Color(1, 0, 0, 0.5f));
        EXPECT_EQ(snapshot.strokeColor().alpha(), 0.25f);
        EXPECT_EQ(snapshot.blendMode(), pf::BlendMode::SoftLight);
    }
    EXPECT_EQ(store.operations()[2].graphicState.color().alpha(), 1.0f); // the clip: plain
    EXPECT_EQ(store.operations()[3].graphicState.color().alpha(), 0.5f);
    EXPECT_EQ(store.graphicState().color().alpha(), 1.0f); // the live state never changes
}

// Each set changes only what it names: a set of the stroke alpha keeps the fill alpha and the
// blend mode of the set before; the line keys set the line style.
TEST(KVPDFDatabase, ParameterSetsChangeOnlyTheirOwnKeys) {
    KVPDFDatabase store;
    store.appendExtGState({{"ca", 0.5f}, {"BM", QString("Multiply")}}, "Fill");
    store.appendExtGState({{"CA", 0.8f}}, "Stroke");
    store.appendExtGState({{"LW", 6.0f}, {"LC", 1.0f}, {"LJ", 2.0f}, {"ML", 4.0f}}, "Line");
    store.appendExtGState({{"LW", -1.0f}, {"LC", 7.0f}}, "Bad");
    for (const char* name : {"Fill", "Stroke", "Line", "Bad"})
        store.setExtGSpace(name);
    const KVPDFGraphicState& state = store.graphicState();
    EXPECT_EQ(pw::floatValueForKey(state.extGState(), "ca"), 0.5f);
    EXPECT_EQ(pw::floatValueForKey(state.extGState(), "CA"), 0.8f);
    EXPECT_EQ(state.blendMode(), pf::BlendMode::Multiply);
    EXPECT_EQ(state.lineWidth(), 6.0f); // a negative width and cap 7 are no line style
    EXPECT_EQ(state.lineCap(), 1);
    EXPECT_EQ(state.lineJoin(), 2);
    EXPECT_EQ(state.mitterLimit(), 4.0f);
    store.appendExtGState({{"ca", 1.0f}}, "Opaque");
    store.setExtGSpace("Opaque");
    EXPECT_EQ(pw::floatValueForKey(store.graphicState().extGState(), "ca"), 1.0f);
}

TEST(KVPDFDatabase, SaveAndRestore) {
    KVPDFDatabase store;
    store.graphicState().setLineWidth(3);
    store.setCharSpacing(1);
    store.gsave();
    store.graphicState().setLineWidth(7);
    store.graphicState().appendTransform(pf::AffineTransform::scaling(2, 2));
    store.setCharSpacing(5);
    store.grestore();
    EXPECT_EQ(store.graphicState().lineWidth(), 3.0f);
    EXPECT_TRUE(store.graphicState().currentMatrix().isIdentity());
    EXPECT_EQ(store.charSpacing(), 1.0f); // part of the text state PDF saves

    // With an empty stack the restore is recorded and the state kept.
    store.graphicState().setLineWidth(9);
    store.grestore();
    EXPECT_EQ(store.graphicState().lineWidth(), 9.0f);
    ASSERT_EQ(kindsOf(store), (std::vector{Kind::saveGraphicState, Kind::restoreGraphicState,
                                           Kind::restoreGraphicState}));
    // The restore record shows the state as it was before restoring.
    EXPECT_EQ(store.operations()[1].graphicState.lineWidth(), 7.0f);
}

TEST(KVPDFDatabase, ClippingRecordsAndClips) {
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});
    store.graphicState().appendTransform(pf::AffineTransform::scaling(2, 2));
    appendRectangle(store, 0, 0, 100, 50);
    store.appendClipping();
    appendRectangle(store, 0, 0, 612, 792); // the page: a record, but no clip
    store.appendClipping();

    EXPECT_EQ(kindsOf(store), (std::vector{Kind::clipping, Kind::clipping}));
    ASSERT_EQ(store.graphicState().clippingPaths().size(), 1u);
    EXPECT_EQ(store.graphicState().clippingPaths()[0]->bounds(), pf::Rect(0, 0, 200, 100));
    EXPECT_TRUE(store.graphicState().bp().isEmpty());
    EXPECT_EQ(store.operations()[0].graphicState.clippingPaths().size(), 1u);
}

TEST(KVPDFDatabase, ResourcesByName) {
    KVPDFDatabase store;
    EXPECT_FALSE(store.isColorspaceNamedLoaded("CS0"));
    store.appendColorSpace(pw::PdfColorSpace::deviceCMYK(), "CS0");
    store.appendImage(pf::Image(4, 4), "Im0");
    store.appendExtGState({}, "GS0");
    EXPECT_TRUE(store.isColorspaceNamedLoaded("CS0"));
    EXPECT_TRUE(store.isImageNamedLoaded("Im0"));
    EXPECT_TRUE(store.isExtGStateNamedLoaded("GS0"));
    EXPECT_FALSE(store.isFontNamedLoaded("F0"));

    store.setColorspace("CS0");
    store.setStrokeColorSpace("CS0");
    EXPECT_EQ(store.graphicState().colorSpace(), pw::PdfColorSpace::deviceCMYK());
    EXPECT_EQ(store.graphicState().strokeColorSpace(), pw::PdfColorSpace::deviceCMYK());

    // "Pattern" marks the pattern state and leaves the colour space; another name clears it.
    store.setColorspace("Pattern");
    store.setPatternColorspaceName("P1");
    EXPECT_TRUE(store.isPatternColorspace());
    EXPECT_EQ(store.patternColorspaceName(), "P1");
    EXPECT_EQ(store.graphicState().colorSpace(), pw::PdfColorSpace::deviceCMYK());
    store.setColorspace("Unknown");
    EXPECT_FALSE(store.isPatternColorspace());
    EXPECT_EQ(store.graphicState().colorSpace(), pw::PdfColorSpace::deviceCMYK());

    store.setImage("Im0");
    EXPECT_EQ(store.graphicState().image().pixelsWide(), 4);
    store.setImage("Missing");
    EXPECT_TRUE(store.graphicState().image().isNull());
}

TEST(KVPDFDatabase, SaveStackStopsTheRecordingAtItsBound) {
    KVPDFDatabase store;
    for (int i = 0; i < 200000; ++i)
        store.gsave();
    EXPECT_EQ(store.savedStateCount(), KVPDFDatabase::MaxSavedStates);
    EXPECT_EQ(store.operations().size(), size_t(KVPDFDatabase::MaxSavedStates));
    EXPECT_EQ(store.errors(), QStringList{tooComplex});

    // Recording has stopped for the page; what was recorded stays.
    store.graphicState().bp().appendRect({1, 1, 2, 2});
    store.appendFill();
    store.grestore();
    EXPECT_EQ(store.operations().size(), size_t(KVPDFDatabase::MaxSavedStates));
    EXPECT_TRUE(store.pageScan()->isRecordingStopped());
}

TEST(KVPDFDatabase, ClipsBeyondTheBoundAreIgnoredAndRecordingGoesOn) {
    KVPDFDatabase store;
    for (int i = 0; i < 2000; ++i) {
        appendRectangle(store, float(i), 0, 10, 10);
        store.appendClipping();
    }
    EXPECT_EQ(store.graphicState().clippingPaths().size(),
              size_t(KVPDFGraphicState::MaxClippingPaths));
    EXPECT_EQ(store.graphicState().clippingPaths().back()->bounds(), pf::Rect(31, 0, 10, 10));
    EXPECT_EQ(store.operations().size(), 2000u);
    EXPECT_EQ(store.errors(), QStringList{tooComplex});
    appendRectangle(store, 0, 0, 1, 1);
    store.appendFill();
    EXPECT_EQ(store.operations().size(), 2001u);
}

TEST(KVPDFDatabase, RecordBudgetIsSharedByThePageStores) {
    // A budget of the bytes of 1 000 small squares stands for the page's MaxReplyBytes: the
    // rule is the same, the memory not.
    const auto squares = [](KVPDFDatabase& form, KVPDFDatabase& page, int strokes) {
        for (int i = 0; i < 600; ++i) {
            appendRectangle(form, 1, 1, 2, 2);
            form.appendFill();
        }
        for (const pw::PdfOperationRecord& record : form.operations())
            page.appendOperationFromXForm(record);
        for (int i = 0; i < strokes; ++i) {
            appendRectangle(page, 1, 1, 2, 2);
            page.appendStroke();
        }
    };
    auto measured = std::make_shared<pw::PdfPageScan>();
    KVPDFDatabase measuredForm(measured), measuredPage(measured);
    squares(measuredForm, measuredPage, 400);
    ASSERT_TRUE(measured->errors().isEmpty());

    auto scan = std::make_shared<pw::PdfPageScan>(measured->replyBytes());
    KVPDFDatabase page(scan);
    KVPDFDatabase form(scan);
    squares(form, page, 1000000);
    EXPECT_EQ(form.operations().size(), 600u);
    // The form's records were counted once, when the form made them.
    EXPECT_EQ(page.operations().size(), 1000u);
    EXPECT_EQ(scan->operationCount(), 1000);
    EXPECT_EQ(scan->replyBytes(), measured->replyBytes());
    EXPECT_EQ(page.errors(), QStringList{tooComplex});
    EXPECT_EQ(form.errors(), QStringList{tooComplex});
}

// The budget counts what a record adds to the reply, so records that share a clipping path
// or a text spend it once for them; the sum is the reply's size.
TEST(KVPDFDatabase, TheBudgetCountsTheRecordsBytesInTheReply) {
    auto scan = std::make_shared<pw::PdfPageScan>();
    KVPDFDatabase store(scan);
    const auto fillBytes = [&](float x) {
        const int64_t before = scan->replyBytes();
        appendRectangle(store, x, 0, 10, 10);
        store.appendFill();
        return scan->replyBytes() - before;
    };
    fillBytes(0);
    store.gsave();
    appendRectangle(store, 0, 0, 50, 50);
    store.appendClipping();
    // Under the clip a fill takes the path's index, the path itself came with the clip record.
    const int64_t clipped = fillBytes(1);
    EXPECT_EQ(fillBytes(2), clipped);
    store.grestore();
    EXPECT_EQ(fillBytes(3), clipped - 4);
    store.graphicState().setDashArray({3.0f, 1.0f, 2.0f});
    store.graphicState().setLineWidth(4.0f);
    appendRectangle(store, 0, 0, 5, 5);
    store.appendStroke();
    // Encoded, the records take the bytes counted and the tables' and the records' counts.
    EXPECT_EQ(int64_t(pw::PdfRecordCoding::encoded(store.operations()).size()),
              scan->replyBytes() + 24);
}
