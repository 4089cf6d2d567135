// The snap manager: the page's candidates from the settings and the resolution of a list.
#include "tests/model/SettingsFixture.h"

#include "model/settings/kvSnapManager.h"
#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"

#include <gtest/gtest.h>

#include <limits>

using pwtest::SettingsTest;

namespace {

// Page 612 x 792, margins left 18, top 36, right 24, bottom 36 (the fixture's page set-up).
QStringList labelsOf(const kvSnapManager::Geometry& geometry) {
    QStringList labels;
    // A candidate carries its line first and its label second, so the text is taken from position
    // 1.
    for (const auto& candidate : geometry)
        labels << candidate->attributes().at(1)->text();
    return labels;
}

// The outcome of one attempt: the point after snapping, and the hints if anything was near enough.
struct Snapped {
    pf::Point point;
    std::optional<kvSnapManager::Hints> hints;
};

// The point is passed by value and moved in place by the resolution, so it is returned after that
// call. The list is dereferenced unchecked, which means this helper cannot be used while snapping
// to the grid is on.
Snapped snap(const plDocumentProperty& s, pf::Point point, float scale = 1.0f) {
    auto geometry = *s.snapGenerateGeometry(point, scale);
    auto hints = kvSnapManager::snapFindBestSnapSolutionFromGeometry(geometry, point, scale);
    return {point, hints};
}

} // namespace

TEST_F(SettingsTest, SnapManagerPageCandidatesTable) {
    plDocumentProperty s;
    s.setSnapToMargin(true);
    // The reach g is 5 / scale, limit included. At scale 0.5 it is 10, so from x = 10 both the
    // margin at 18 (8 away) and the border at 0 (10 away) qualify. The labels come in the order of
    // generation, not of distance: at (2, 3) the top border is listed first although the left one
    // is nearer.
    const struct {
        const char* name;
        pf::Point point;
        float scale;
        QStringList labels;
    } cases[] = {
        {"exactly g from the top border", {100, 5}, 1, {"top border"}},
        {"near the corner", {2, 3}, 1, {"top border", "left border"}},
        {"the centre lines", {306, 396}, 1, {"page center", "page center"}},
        {"the left margin and the left border", {10, 300}, 0.5f, {"left margin", "left border"}},
        {"g is 2.5 at scale 2: inside", {100, 2.5f}, 2, {"top border"}},
        {"g is 2.5 at scale 2: outside", {100, 2.6f}, 2, {}},
        {"g is 10 at scale 0.5", {100, 10}, 0.5f, {"top border"}},
        {"in the middle of nowhere", {150, 200}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelsOf(*s.snapGenerateGeometry(c.point, c.scale)), c.labels);
    }
    EXPECT_DOUBLE_EQ(kvSnapManager::gravityField(2), 2.5);
    EXPECT_DOUBLE_EQ(kvSnapManager::gravityField(0.5f), 10);
}

TEST_F(SettingsTest, SnapManagerSnapsToTheTopBorderWithItsHints) {
    plDocumentProperty s;
    const Snapped r = snap(s, {100, 5});
    // The border fixes y alone; x stays at 100 because no vertical line is within reach.
    EXPECT_EQ(r.point, (pf::Point{100, 0}));
    ASSERT_TRUE(r.hints);
    ASSERT_EQ(r.hints->size(), 2u);
    const auto& line = *(*r.hints)[0];
    const auto& text = *(*r.hints)[1];
    EXPECT_EQ(line.type(), plHighlightObject::TypeLine);
    // The hint line runs along the whole 612 wide border, not just near the point.
    EXPECT_EQ(line.p1(), (pf::Point{0, 0}));
    EXPECT_EQ(line.p2(), (pf::Point{612, 0}));
    EXPECT_EQ(text.type(), plHighlightObject::TypeText);
    EXPECT_EQ(text.text(), "top border");
    EXPECT_EQ(text.p1(), (pf::Point{0, 0}));
    EXPECT_EQ(text.textMode(), plHighlightObject::TextLeft);
}

TEST_F(SettingsTest, SnapManagerResolutionTable) {
    plDocumentProperty s;
    s.setSnapToMargin(true);
    // Brings the margin within reach of the left border. From x = 2 the border is 2 away and the
    // margin 1, so the point goes to 3 and the border gives no hint.
    s.setLeftMargin(3);
    const struct {
        const char* name;
        pf::Point point;
        pf::Point expected;
        QStringList texts;
    } cases[] = {
        {"the page corner snaps to (0, 0) with both borders' hints, nearer first", {2, 3},
         {0, 0}, {"left border", "top border"}},
        {"border against margin: the nearer, alone", {2, 400}, {3, 400}, {"left margin"}},
        {"nothing near: unchanged", {150, 200}, {150, 200}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapped r = snap(s, c.point);
        EXPECT_EQ(r.point, c.expected);
        QStringList texts;
        // No hints at all are read as an empty list here. The last check of the loop then makes
        // sure that a missing result and an empty one are not mixed up.
        for (const auto& hint : r.hints.value_or(kvSnapManager::Hints()))
            if (hint->type() == plHighlightObject::TypeText)
                texts << hint->text();
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(r.hints.has_value(), !c.texts.isEmpty());
    }
}

TEST_F(SettingsTest, SnapManagerZeroWidthMarginBoxKeepsItsSides) {
    plDocumentProperty s;
    s.setSnapToMargin(true);
    // With borders and centre lines off, just the margin sides can appear in the list.
    s.setSnapToBorder(false);
    s.setSnapToCenter(false);
    // 300 + 312 is the full page width of 612, so both sides of the margin box fall on x = 300 and
    // its width is 0. The two sides must still be offered separately.
    s.setLeftMargin(300);
    s.setRightMargin(312);
    ASSERT_EQ(s.documentMargin().size.width, 0.0f);
    EXPECT_EQ(labelsOf(*s.snapGenerateGeometry({300, 36}, 1)),
              QStringList({"right margin", "left margin"}));
}

TEST_F(SettingsTest, SnapManagerGivesNothingWhileSnappingToTheGrid) {
    plDocumentProperty s;
    s.setSnapToGrid(true);
    // With the grid off this same point gives two borders. Here there is no list at all, which is
    // different from an empty one.
    EXPECT_FALSE(s.snapGenerateGeometry({2, 3}, 1));
}

TEST(kvSnapManagerTest, ResolutionDropsNaNAndSortsStably) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    kvSnapManager::Geometry geometry;
    // Each element snaps to (d, 0) at distance d, so the final point shows which one won. NaN
    // compares false with everything, which breaks the ordering a sort relies on, so these have to
    // go before sorting.
    for (double d : {nan, 3.0, 1.0, nan, 1.0, 2.0, nan})
        geometry.push_back(plSnapElement::SnapElementWithPoint({d, 0}, d));
    // Remembered before the call, which reorders the list in place. It is the first of the two
    // elements at distance 1.
    auto firstOne = geometry[2];
    pf::Point p{0, 0};
    ASSERT_TRUE(kvSnapManager::snapFindBestSnapSolutionFromGeometry(geometry, p, 1));
    // Three of the seven distances are NaN; the others end up as 1, 1, 2, 3.
    ASSERT_EQ(geometry.size(), 4u);
    EXPECT_EQ(geometry[0], firstOne) << "equal distances keep their order";
    for (size_t i = 1; i < geometry.size(); ++i)
        EXPECT_LE(geometry[i - 1]->distance(), geometry[i]->distance());
    EXPECT_EQ(p, (pf::Point{1, 0}));

    kvSnapManager::Geometry allNaN{plSnapElement::SnapElementWithPoint({}, nan)};
    // Once the NaN is dropped nothing is left to choose from, so there are no hints and the point
    // must not move.
    p = {5, 5};
    EXPECT_FALSE(kvSnapManager::snapFindBestSnapSolutionFromGeometry(allNaN, p, 1));
    EXPECT_EQ(p, (pf::Point{5, 5}));
}
