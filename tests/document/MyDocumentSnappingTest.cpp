// The document's snap candidates (page, elements, guides) and their resolution.
#include "document/MyDocument.h"

#include "canvas/plView.h"
#include "model/settings/KVGridManager.h"
#include "model/settings/kvGuide.h"
#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/database/plLayer.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The comma expression turns on Qt's test mode during static initialization, before any fixture
// runs, so standard paths resolve to test locations instead of the user's own. The bool exists
// only to give that call a place to run.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// Each test starts with one shape spanning x 100 to 200 and y 100 to 160, so its centre is (150,
// 130), and one vertical guide at x = 400. The expected points below depend on these numbers.
class MyDocumentSnappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
        document->appendElement(plDatabaseShape::shapeCreate(
            1, {100, 100, 100, 60}, document->defaultAttribute(), document->sharedElementExtra()));
        document->setSelectedElements({});
        document->serverDispatcher().addGuide(kvGuide::guideFromPoint({400, 0}, 90));
    }

    // The point snapped, and the texts of the hints the canvas then shows.
    std::pair<pf::Point, QStringList> snapped(pf::Point point) {
        // Hints left from an earlier call would otherwise be counted as belonging to this one.
        document->view().highlightDatabase().clear();
        kvSnapManager::Geometry geometry = document->snapGenerateGeometry(point);
        // The candidates gathered just before are resolved here, and point is moved in place. It
        // is this helper's own copy, so the caller keeps its starting position.
        document->snapFindBestSnapSolutionFromGeometry(geometry, point);
        QStringList texts;
        for (const auto& hint : document->view().highlightDatabase())
            if (hint->type() == plHighlightObject::TypeText)
                texts << hint->text();
        return {point, texts};
    }

    std::unique_ptr<MyDocument> document;
};

} // namespace

TEST_F(MyDocumentSnappingTest, PointsSnapToGuidesAndElementsUnlessTheSettingsSayOtherwise) {
    plDocumentProperty& settings = document->documentProperty();
    // Starting points lie 2 or 3 units off their target: (197, 163) is 3 off the corner (200, 160)
    // on both axes, while (403, 500) is near the guide in x only, so its y stays 500.
    const struct {
        const char* name;
        std::function<void()> arrange;
        pf::Point from, expected;
        QString label; // one of the hints' texts; empty: no hint at all
    } cases[] = {
        {"near a guide", [] {}, {403, 500}, {400, 500}, "guide"},
        {"near a corner", [] {}, {197, 163}, {200, 160}, "bottom"},
        {"near the centre", [] {}, {152, 128}, {150, 130}, "center"},
        {"smart snapping off", [&] { settings.setSmartSnap(false); }, {403, 500}, {403, 500}, ""},
        {"guides hidden", [&] { settings.setShowGuide(false); }, {403, 500}, {403, 500}, ""},
        {"the shape's layer locked",
         [&] { pw::layersOf(document->database()).front()->setLocked(true); },
         {197, 163},
         {197, 163},
         ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        t.arrange();
        const auto [point, texts] = snapped(t.from);
        EXPECT_FLOAT_EQ(point.x, t.expected.x);
        EXPECT_FLOAT_EQ(point.y, t.expected.y);
        // A snapped point may show further texts beside the expected one, so only membership is
        // tested; an unsnapped point must show none.
        if (t.label.isEmpty())
            EXPECT_TRUE(texts.isEmpty()) << texts.join(',').toStdString();
        else
            EXPECT_TRUE(texts.contains(t.label)) << texts.join(',').toStdString();
        // The cases share one document, so whatever arrange changed is put back here. The EXPECT
        // checks above do not leave the loop on failure, so this is still reached.
        settings.setSmartSnap(true);
        settings.setShowGuide(true);
        pw::layersOf(document->database()).front()->setLocked(false);
    }
}

TEST_F(MyDocumentSnappingTest, GridSnappingWinsAndShowsNoHints) {
    plDocumentProperty& settings = document->documentProperty();
    settings.setSnapToGrid(true);
    // Without the grid this point snaps to the shape's corner and shows hints, so the missing
    // hints tell the two outcomes apart.
    const pf::Point from(197, 163);
    const auto [point, texts] = snapped(from);
    const pf::Point grid = settings.gridManager().snapPoint(from);
    EXPECT_FLOAT_EQ(point.x, grid.x);
    EXPECT_FLOAT_EQ(point.y, grid.y);
    EXPECT_TRUE(texts.isEmpty());
}
