// Document settings: defaults, the page and its margins, change notices, the grid they keep in
// step, hostile values, guides and the unit.
#include "model/settings/plDocumentProperty.h"
#include "model/color/KVColorProfile.h"
#include "model/settings/KVRadialGrid.h"
#include "model/settings/KVRectangularGrid.h"
#include "model/units/LengthUnit.h"

#include "platform/services/UserDefaults.h"
#include "tests/model/SettingsFixture.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <limits>

using pwtest::SettingsTest;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The listed keys, in their fixed order.
const QStringList AllKeys =
    QStringLiteral(
        "gridSize gridAngularStep steps drawGrid snapToGrid snapToBorder snapToMargin drawOnTop "
        "pageOrigin drawMargin gridColor currentUnit snapAngle documentSize documentMargin "
        "gridOrigin gridType snapToCenter snapToShapeVertex snapToShapeEdge snapAlignVertex "
        "smartSnap showPathTip colorSpace colorProfile currentColorProfile customDocumentSize "
        "leftMargin topMargin rightMargin bottomMargin printInfo guideDatabase showGuide lockGuide")
        .split(u' ');

// A guide list: horizontal at y = 10, vertical at x = 20, oblique through (50, 50).
plDocumentProperty::Guides threeGuides() {
    // The second argument is the angle in degrees. PickingGuides relies on this order, as picks
    // are reported by index: 0 horizontal, 1 vertical, 2 oblique.
    return {kvGuide::guideFromPoint({0, 10}, 0), kvGuide::guideFromPoint({20, 0}, 90),
            kvGuide::guideFromPoint({50, 50}, 45)};
}

} // namespace

TEST_F(SettingsTest, EveryDefault) {
    const plDocumentProperty s;
    // Compares the order as well as the names, so a new or moved key must be entered in AllKeys at
    // the same place.
    EXPECT_EQ(s.keyPaths(), AllKeys);
    EXPECT_EQ(s.gridSize(), 25.0f);
    EXPECT_EQ(s.gridAngularStep(), 24);
    EXPECT_EQ(s.steps(), 1.0f);
    EXPECT_EQ(s.gridType(), 0);
    EXPECT_EQ(s.gridOrigin(), pf::Point(0.5f, 0.5f));
    EXPECT_EQ(s.gridColor(), pf::Color(0, 0, 0, 0.25f));
    // A quarter of pi, that is 45 degrees in radians.
    EXPECT_EQ(s.snapAngle(), 0.7853982f);
    EXPECT_EQ(s.pageOrigin(), 1);
    EXPECT_EQ(s.drawMargin(), 0);
    EXPECT_EQ(s.currentUnit(), 0);
    EXPECT_EQ(s.colorSpace(), 0);
    const bool flags[] = {s.drawGrid(),        s.drawOnTop(),         s.snapToGrid(),
                          s.snapToMargin(),    s.snapToShapeVertex(), s.snapToShapeEdge(),
                          s.snapAlignVertex(), s.lockGuide(),         s.customDocumentSize()};
    for (bool flag : flags)
        EXPECT_FALSE(flag);
    const bool onFlags[] = {s.snapToBorder(), s.snapToCenter(), s.smartSnap(), s.showPathTip(),
                            s.showGuide()};
    for (bool flag : onFlags)
        EXPECT_TRUE(flag);
    EXPECT_EQ(s.selectedColorProfileNames()[0], "Generic RGB Profile");
    EXPECT_EQ(s.selectedColorProfileNames()[1], "Generic CMYK Profile");
    EXPECT_EQ(s.selectedColorProfileNames()[2], "Generic Gray Profile");
    EXPECT_TRUE(s.guideDatabase().empty());
    EXPECT_EQ(s.document(), nullptr);
    // The snap manager points back at the settings object that holds it.
    EXPECT_EQ(s.snapManager().documentProperty(), &s);

    // The page comes from the application's page set-up, not from the 100 x 100 of creation.
    EXPECT_EQ(s.documentSize(), pf::Size(612, 792));
    EXPECT_EQ(s.documentRect(), pf::Rect(0, 0, 612, 792));
    // The rectangle is left, top, width and height of the printable area. The other two margins
    // are what remains: right 612 - (18 + 570) = 24, bottom 792 - (36 + 720) = 36.
    EXPECT_EQ(s.documentMargin(), pf::Rect(18, 36, 570, 720));
    EXPECT_EQ(s.rightMargin(), 24.0f);
    EXPECT_EQ(s.bottomMargin(), 36.0f);

    // The settings keep a copy set to clip; the application's own is left alone.
    EXPECT_EQ(s.printInfo().horizontalPagination(), pf::PrintInfo::ClipPagination);
    EXPECT_EQ(s.printInfo().verticalPagination(), pf::PrintInfo::ClipPagination);
    EXPECT_EQ(pf::PrintInfo::sharedPrintInfo().horizontalPagination(),
              pf::PrintInfo::AutoPagination);
    EXPECT_EQ(s.printInfo().paperSize(), pf::Size(612, 792));

    // The grid follows the fields: 25 x 25 around the page centre.
    const auto* grid = dynamic_cast<const KVRectangularGrid*>(s.gridManager().grid());
    // Guards the dereference below: the cast gives null if there is no grid or it is of another
    // kind.
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->stepX(), 25.0);
    // Grid lines cross at the page centre (306, 396). The point is 4 and 6 away from it, less than
    // half a step of 12.5, so both coordinates go to the centre.
    EXPECT_EQ(s.gridManager().snapPoint({310, 390}), pf::Point(306, 396));
    // The manager holds the colour at half the alpha of the setting: 0.25 becomes 0.125.
    EXPECT_EQ(s.gridManager().gridColor(), pf::Color(0, 0, 0, 0.125f));
}

TEST_F(SettingsTest, CustomSizeOffRestoresThePrintersPage) {
    plDocumentProperty s;
    // While this is on, size and margins belong to the user, and the two printer setters below
    // must not touch them.
    s.setCustomDocumentSize(true);
    s.setDocumentWidth(1000);
    s.setLeftMargin(5);
    s.setPrintPaperSize({300, 300}); // ignored while the size is custom
    s.setPrinterDocumentMargin({0, 0, 300, 300});
    EXPECT_EQ(s.documentSize(), pf::Size(1000, 792));
    EXPECT_EQ(s.leftMargin(), 5.0f);

    // Switching off takes size and margins from the stored page set-up again, dropping the width
    // of 1000 and the left margin of 5. The ignored 300 x 300 has left no trace in it either.
    s.setCustomDocumentSize(false);
    EXPECT_EQ(s.documentSize(), pf::Size(612, 792));
    EXPECT_EQ(s.documentMargin(), pf::Rect(18, 36, 570, 720));

    // Without a custom size the width may still be set, until the page set-up changes.
    s.setDocumentWidth(700);
    EXPECT_EQ(s.documentWidth(), 700.0f);
    // The grid manager keeps its own document size, which has to follow the width or the grid
    // would be centred on the old page.
    EXPECT_EQ(s.gridManager().documentSize(), pf::Size(700, 792));
    // A copy with just the paper changed. The printable rectangle stays at top 36 and height 720,
    // so the bottom margin grows to 842 - 756 = 86.
    pf::PrintInfo a4 = s.printInfo();
    a4.setPaperSize({595, 842});
    s.setPrintInfo(a4);
    EXPECT_EQ(s.documentSize(), pf::Size(595, 842));
    EXPECT_EQ(s.bottomMargin(), 842.0f - (720 + 36));
}

TEST_F(SettingsTest, NoticesOfDerivedKeysInOrder) {
    plDocumentProperty s;
    // The cases run in order on one settings object and build on each other: the profile object
    // brings the space back from Gray to RGB, and custom size must be on before it is switched
    // off. In the setters that announce several keys, the derived keys come first and the setter's
    // own key last; replacing the profile object announces the index and then the space. Empty
    // printer margins announce nothing.
    const struct {
        const char* what;
        std::function<void(plDocumentProperty&)> change;
        QStringList keys;
    } cases[] = {
        {"colour space",
         [](auto& p) { p.setColorSpace(2); },
         {"colorProfile", "availableColorSpaces", "currentColorProfile", "colorSpace"}},
        {"profile index",
         [](auto& p) { p.setColorProfile(0); },
         {"currentColorProfile", "colorProfile"}},
        {"profile object",
         [](auto& p) { p.replaceCurrentColorProfile(*KVColorProfile::profileGenericRGB()); },
         {"colorProfile", "colorSpace"}},
        {"width", [](auto& p) { p.setDocumentWidth(500); }, {"documentSize", "documentWidth"}},
        {"height", [](auto& p) { p.setDocumentHeight(500); }, {"documentSize", "documentHeight"}},
        {"page set-up",
         [](auto& p) { p.setPrintInfo(pf::PrintInfo::sharedPrintInfo()); },
         {"documentWidth", "documentHeight", "printInfo"}},
        {"custom size on", [](auto& p) { p.setCustomDocumentSize(true); }, {"customDocumentSize"}},
        {"custom size off",
         [](auto& p) { p.setCustomDocumentSize(false); },
         {"documentWidth", "documentHeight", "printInfo", "customDocumentSize"}},
        {"margins from the printer: none", [](auto& p) { p.setPrinterDocumentMargin({}); }, {}},
        {"a plain setter", [](auto& p) { p.setGridSize(10); }, {"gridSize"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder per case, so the list holds the notices of that change alone.
        pwtest::NoticeRecorder recorder(s);
        c.change(s);
        EXPECT_EQ(recorder.keys, c.keys);
    }
}

TEST_F(SettingsTest, MarginValidationClampsToTheRoomLeft) {
    // The limit for a margin is the page side less the opposite margin: bottom 792 - 36 = 756,
    // left 612 - 24 = 588, right 612 - 18 = 594.
    plDocumentProperty s; // 612 x 792, margins left 18, top 36, right 24, bottom 36
    const struct {
        const char* what;
        // A pointer to member lets one table drive all four validators.
        bool (plDocumentProperty::*validate)(pw::Value&) const;
        float offered;
        float expected;
    } cases[] = {
        {"bottom beyond height - top", &plDocumentProperty::validateBottomMargin, 800, 756},
        {"top beyond height - bottom", &plDocumentProperty::validateTopMargin, 757, 756},
        {"left beyond width - right", &plDocumentProperty::validateLeftMargin, 1000, 588},
        {"right beyond width - left", &plDocumentProperty::validateRightMargin, 600, 594},
        {"a fitting value stays", &plDocumentProperty::validateBottomMargin, 100, 100},
        {"no lower bound", &plDocumentProperty::validateTopMargin, -50, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pw::Value value(c.offered);
        // The validator rewrites the value in place and returns true even when it had to clamp.
        // Being const it stores nothing in the settings, so the margins are the same for the next
        // case.
        EXPECT_TRUE((s.*c.validate)(value));
        EXPECT_EQ(value.value<float>(), c.expected);
    }
    // An empty value passes and stays empty; it is not turned into 0.
    pw::Value none;
    EXPECT_TRUE(s.validateBottomMargin(none));
    EXPECT_TRUE(none.isNone());
}

TEST_F(SettingsTest, GridSettersRebuildTheGrid) {
    plDocumentProperty s;
    // Type 1 is the radial grid; the default, 0, is the rectangular one.
    s.setGridType(1);
    s.setSteps(2.9f); // truncated to 2
    s.setGridAngularStep(12);
    s.setGridOrigin({0, 0});
    // The sub-grid divides both directions by the truncated sub-steps of 2: the radius step is 25
    // / 2 = 12.5, and the 12 rays become 12 * 2 = 24.
    const auto* sub = dynamic_cast<const KVRadialGrid*>(s.gridManager().subGrid());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->radiusStep(), 12.5);
    EXPECT_EQ(sub->divisions(), 24);
    // The origin is a fraction of the page, so (0, 0) is the page corner and there is nothing to
    // shift.
    EXPECT_TRUE(s.gridManager().worldToGrid().isIdentity());
    s.setGridColor(pf::Color(1, 0, 0, 0.8f));
    EXPECT_EQ(s.gridManager().gridColor(), pf::Color(1, 0, 0, 0.4f));
    // With the height now 100, an origin of one half lies at 612 / 2 = 306 and 100 / 2 = 50. The
    // transform goes from page to grid, hence the minus signs.
    s.setDocumentHeight(100);
    s.setGridOrigin({0.5f, 0.5f});
    EXPECT_EQ(s.gridManager().worldToGrid(), pf::AffineTransform::translation(-306, -50));
}

TEST_F(SettingsTest, HostileGridValuesGiveNoGridAndNoSnapping) {
    // Sub-steps are truncated to an int before use, so 0.99 would become 0, and 2^31 is one more
    // than the largest int. Such values are still accepted by the setters; it is the grid that is
    // then not built.
    const struct {
        const char* what;
        std::function<void(plDocumentProperty&)> change;
    } cases[] = {
        {"step NaN", [](auto& p) { p.setGridSize(NaN); }},
        {"step infinite", [](auto& p) { p.setGridSize(Inf); }},
        {"step 0", [](auto& p) { p.setGridSize(0); }},
        {"step negative", [](auto& p) { p.setGridSize(-25); }},
        {"sub-steps below 1", [](auto& p) { p.setSteps(0.99f); }},
        {"sub-steps NaN", [](auto& p) { p.setSteps(NaN); }},
        {"sub-steps beyond an int", [](auto& p) { p.setSteps(1e20f); }},
        {"sub-steps at 2^31", [](auto& p) { p.setSteps(2147483648.0f); }},
        {"radial without rays",
         [](auto& p) {
             // The number of rays matters for the radial type alone, so the type has to be set as
             // well.
             p.setGridType(1);
             p.setGridAngularStep(0);
         }},
        {"radial rays times sub-steps beyond an int",
         [](auto& p) {
             p.setGridType(1);
             // The ray count fits an int by itself, but four times 1073741823 is 4294967292,
             // beyond the limit of 2147483647.
             p.setSteps(4);
             p.setGridAngularStep(INT_MAX / 2);
         }},
        {"origin NaN",
         [](auto& p) {
             p.setGridOrigin({NaN, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh settings per case, so that one bad value cannot hide behind the one before.
        plDocumentProperty s;
        c.change(s);
        // No grid means a null pointer, which callers must expect. Snapping then returns the point
        // as it came, whereas the default grid moves this same point to (306, 396).
        EXPECT_EQ(s.gridManager().grid(), nullptr);
        EXPECT_EQ(s.gridManager().snapPoint({310, 390}), pf::Point(310, 390));
    }
    plDocumentProperty s;
    s.setGridAngularStep(-3);
    EXPECT_NE(s.gridManager().grid(), nullptr) << "the rectangular grid needs no rays";
}

TEST_F(SettingsTest, ColourSpaceAndUnitAreClamped) {
    plDocumentProperty s;
    // Colour space is held to 0 to 2 and the unit to 0 to 4, so an offered 3 gives space 2 but
    // stays 3 as a unit.
    const struct {
        int offered, space, unit;
    } cases[] = {{-1, 0, 0}, {1, 1, 1}, {3, 2, 3}, {7, 2, 4}, {INT_MIN, 0, 0}, {INT_MAX, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        s.setColorSpace(c.offered);
        EXPECT_EQ(s.colorSpace(), c.space);
        s.setCurrentUnit(c.offered);
        EXPECT_EQ(s.currentUnit(), c.unit);
        // The clamped unit, not the offered one, reaches the formatters.
        EXPECT_EQ(defaultUnit(), c.unit);
    }

    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // The user defaults are read when settings are created, so the checks below use a new object
    // instead of s.
    defaults.registerDefaults({{"ColorSpace", 1}, {"DefaultUnit", 2}});
    EXPECT_EQ(plDocumentProperty().colorSpace(), 1);
    EXPECT_EQ(plDocumentProperty().currentUnit(), 2);
    // Registered values go through the same limits: 9 becomes 2 and -4 becomes 0.
    defaults.registerDefaults({{"ColorSpace", 9}, {"DefaultUnit", -4}});
    EXPECT_EQ(plDocumentProperty().colorSpace(), 2);
    EXPECT_EQ(plDocumentProperty().currentUnit(), 0);
    // Text is read as a number first: "lots" gives 0, while the huge "1e99" ends at the top unit,
    // 4.
    defaults.registerDefaults({{"ColorSpace", "lots"}, {"DefaultUnit", "1e99"}});
    EXPECT_EQ(plDocumentProperty().colorSpace(), 0);
    EXPECT_EQ(plDocumentProperty().currentUnit(), 4);
}

TEST_F(SettingsTest, UnitBecomesTheFormattersDefaultAndTheDocumentHears) {
    // Has to come before the settings are created, since that is when the default unit is taken
    // up.
    pf::UserDefaults::standardUserDefaults().registerDefaults({{"DefaultUnit", 2}});
    plDocumentProperty s;
    EXPECT_EQ(defaultUnit(), pw::LengthUnit::Inches) << "creation makes the user default the unit";
    s.setCurrentUnit(pw::LengthUnit::Millimetres); // no document yet: nothing else happens
    EXPECT_EQ(defaultUnit(), pw::LengthUnit::Millimetres);

    pwtest::FakeDocument document;
    s.setDocument(&document);
    s.setCurrentUnit(pw::LengthUnit::Inches);
    EXPECT_EQ(defaultUnit(), pw::LengthUnit::Inches);
    // One call in total: neither attaching the document nor the change made before it was attached
    // counts.
    EXPECT_EQ(document.changedUnitCalls, 1);
}

TEST_F(SettingsTest, PickingGuides) {
    plDocumentProperty s;
    pwtest::FakeDocument document;
    s.setDocument(&document);
    s.setGuideDatabase(threeGuides());
    // The reach is 5 at scale 1, with the limit itself included: y = 15 is 5 from the guide at y =
    // 10.
    EXPECT_EQ(s.pickGuide({300, 15}), 0) << "exactly 5 from the horizontal guide";
    EXPECT_EQ(s.pickGuide({300, 15.01f}), pw::NotFound);
    // The point is 2 from both the horizontal and the vertical guide, so distance cannot decide.
    EXPECT_EQ(s.pickGuide({22, 12}), 0) << "the first in list order wins";
    EXPECT_EQ(s.pickGuide({22, 0}), 1);
    // The reach is divided by the scale, 5 / 2 = 2.5. At x = 23 the vertical guide is 3 away and
    // out of reach; at 22.5 it is exactly at the limit.
    document.scale = 2; // gravity 2.5
    EXPECT_EQ(s.pickGuide({23, 0}), pw::NotFound);
    EXPECT_EQ(s.pickGuide({22.5f, 0}), 1);

    // Deleting marks the guide and leaves it in the list, so the indices of the others hold. The
    // point below is 1 from the deleted guide and 2 from the vertical one, which now gets the
    // pick.
    s.guideDatabase()[0]->setValid(false);
    EXPECT_EQ(s.pickGuide({22, 11}), 1) << "a deleted guide keeps its index, but is not picked";
    EXPECT_EQ(s.guideDatabase().size(), 3u);
    // The list for saving leaves deleted guides out, so its indices differ from the live list:
    // entry 0 here is the same guide object as live entry 1.
    EXPECT_EQ(s.guideDatabaseToSave().size(), 2u);
    EXPECT_EQ(s.guideDatabaseToSave()[0], s.guideDatabase()[1]);

    s.setShowGuide(false);
    EXPECT_EQ(s.pickGuide({22, 0}), 1) << "hidden guides can still be picked";
    s.setLockGuide(true);
    // Locking, unlike hiding, stops picking: even points lying right on a guide give the largest
    // int instead of an index.
    for (pf::Point p : {pf::Point(22, 100), pf::Point(50, 50), pf::Point(0, 10)})
        EXPECT_EQ(s.pickGuide(p), 2147483647);

    // A broken scale from the document counts as 1.
    s.setLockGuide(false);
    // A scale of 0 cannot be divided by. Counted as 1 it gives the reach of 5 again, and x = 25 is
    // exactly 5 from the vertical guide.
    document.scale = 0;
    EXPECT_EQ(s.pickGuide({25, 0}), 1);
}

TEST_F(SettingsTest, GuideListChangesAreHeard) {
    plDocumentProperty s;
    pwtest::NoticeRecorder recorder(s);
    s.setGuideDatabase(threeGuides());
    // Editing the list in place must be announced just like replacing it, which is why the same
    // key is recorded twice.
    s.mutableGuideDatabase().append(kvGuide::guideFromPoint({1, 1}, 10));
    EXPECT_EQ(recorder.keys, QStringList({"guideDatabase", "guideDatabase"}));
    EXPECT_EQ(s.guideDatabase().size(), 4u);
}

TEST_F(SettingsTest, SnapCandidatesComeFromTheSnapManager) {
    plDocumentProperty s;
    // With snapping to the grid off, a candidate is returned; switching it on makes the same call
    // come back empty.
    EXPECT_TRUE(s.snapGenerateGeometry({1, 1}, 1).has_value());
    s.setSnapToGrid(true);
    EXPECT_FALSE(s.snapGenerateGeometry({1, 1}, 1).has_value()) << "the grid replaces them";
}
