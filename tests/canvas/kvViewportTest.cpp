// The viewport: mapping, scale range, zooming to an area, scrolling, scroller state and its
// setting, with the degenerate inputs that must keep the transforms finite.
#include "canvas/kvViewport.h"

#include "canvas/kvViewportProtocol.h"
#include "tests/canvas/RecordingRuler.h"
#include "tests/support/TestSupport.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Both callbacks write to one list, so a test can check their order relative to each other as well
// as their number.
class RecordingDelegate : public kvViewportProtocol {
public:
    void setViewScale(float scale) override {
        calls << QStringLiteral("setViewScale %1").arg(scale);
    }
    void viewportUpdated() override { calls << QStringLiteral("viewportUpdated"); }
    QStringList calls;
};

// Scale 2, view 800 by 600, centre (100, 50).
void setUpTheExample(kvViewport& viewport) {
    // Each of the three setters rebuilds the transforms once, and the notification test counts on
    // exactly three rebuilds. The centre is the middle of the area: 50 + 100 / 2 and 0 + 100 / 2.
    viewport.setFrameSize({800, 600});
    viewport.setVisibileArea({50, 0, 100, 100});
    viewport.setScale(2);
}

void expectPoint(pf::Point actual, pf::Point expected) {
    EXPECT_NEAR_TOL(actual.x, expected.x, 1e-4);
    EXPECT_NEAR_TOL(actual.y, expected.y, 1e-4);
}

// Finite entries are not enough: a scale of zero is finite but has no inverse, and the viewport
// also has to map back from view to document.
bool isFinite(const pf::AffineTransform& t) {
    return t.isFinite() && t.isInvertible();
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(kvViewport, MapsDocumentPointsAroundTheCentreAndBack) {
    kvViewport viewport;
    setUpTheExample(viewport);
    // A view point is (document - centre) x scale + half the view. For (110, 60) that is 10 x 2 +
    // 400 = 420 and 10 x 2 + 300 = 320.
    const struct {
        pf::Point document, view;
    } cases[] = {{{100, 50}, {400, 300}}, {{0, 0}, {200, 200}}, {{110, 60}, {420, 320}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.document.x << "," << c.document.y);
        expectPoint(viewport.viewportTransform().transformPoint(c.document), c.view);
        expectPoint(viewport.inverseViewportTransform().transformPoint(c.view), c.document);
    }

    // At scale 1 the mapping is the translation S / 2 - c, with no scaling in it.
    viewport.setScale(1);
    const pf::AffineTransform& t = viewport.viewportTransform();
    // Compared exactly, since at scale 1 whole-number sizes and centres leave no rounding error to
    // allow for.
    EXPECT_EQ(t.m11, 1.0);
    EXPECT_EQ(t.m22, 1.0);
    EXPECT_EQ(t.tX, 400.0 - 100.0);
    EXPECT_EQ(t.tY, 300.0 - 50.0);
}

TEST(kvViewport, EveryRebuildTellsRulersThenTheDelegate) {
    kvViewport viewport;
    RecordingDelegate delegate;
    pwtest::RecordingRuler vertical, horizontal;
    viewport.setDelegate(&delegate);
    viewport.setRuler(&vertical, 1);
    viewport.setRuler(&horizontal, 0);
    setUpTheExample(viewport);
    // Three rebuilds with two calls each make six, so attaching the delegate and the rulers must
    // not notify by itself. The last pair starts at index 4 and carries the final scale of 2.
    EXPECT_EQ(delegate.calls.size(), 6);
    EXPECT_EQ(delegate.calls.mid(4), (QStringList{"setViewScale 2", "viewportUpdated"}));
    EXPECT_EQ(horizontal.transform, viewport.viewportTransform());
    EXPECT_EQ(vertical.transform, viewport.viewportTransform());
    // One transform and one redisplay per rebuild, matching the delegate's count.
    EXPECT_EQ(vertical.transforms, 3);
    EXPECT_EQ(horizontal.redisplays, 3);
}

TEST(kvViewport, ScalesOutsideTheRangeChangeNothingAndTellNobody) {
    kvViewport viewport;
    RecordingDelegate delegate;
    viewport.setDelegate(&delegate);
    // Values just outside both ends are tried, and NaN, which needs care: it compares false with
    // both limits, so a check that merely asks for "below the minimum or above the maximum" would
    // let it through.
    for (float refused : {0.2f, 10.5f, 0.0f, -1.0f, NaN, INFINITY}) {
        SCOPED_TRACE(refused);
        viewport.setScale(refused);
        EXPECT_EQ(viewport.scale(), 1.0f);
        EXPECT_TRUE(delegate.calls.isEmpty());
    }
    // The limits themselves belong to the range.
    for (float accepted : {0.25f, 10.0f}) {
        viewport.setScale(accepted);
        EXPECT_EQ(viewport.scale(), accepted);
    }
    // Two accepted scales give two calls each; the refused ones added nothing.
    EXPECT_EQ(delegate.calls.size(), 4);
}

TEST(kvViewport, ZoomAreaFitsTheAreaAtTheViewsProportions) {
    // The scale is the smaller of view width / area width and view height / area height, held
    // between 0.25 and 10. The square gives min(8, 4) = 4, the wide area min(0.8, 40) = 0.8, and
    // the small one 40, cut to 10.
    const struct {
        const char* name;
        pf::Size view;
        pf::Rect area;
        float scale;
    } cases[] = {
        {"square area widened to 200 by 100", {800, 400}, {0, 0, 100, 100}, 4.0f},
        {"wide area", {800, 400}, {0, 0, 1000, 10}, 0.8f},
        {"small area clamped", {800, 400}, {0, 0, 10, 10}, 10.0f},
        {"huge area clamped", {800, 400}, {0, 0, 1e6f, 1e6f}, 0.25f},
        {"no height: fitted by its width", {800, 400}, {0, 0, 400, 0}, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvViewport viewport;
        viewport.setFrameSize(c.view);
        viewport.zoomArea(c.area);
        EXPECT_NEAR_TOL(viewport.scale(), c.scale, 1e-6);
        // The centre is that of the requested area even when the scale was clamped.
        expectPoint(viewport.centerPoint(), {pf::midX(c.area), pf::midY(c.area)});
        // The viewport keeps the area as it was asked for, not widened to the view's proportions:
        // the square stays 100 by 100 although 200 by 100 fits on screen.
        EXPECT_EQ(viewport.visibleArea(), c.area);
    }
}

// When the area or the view gives no usable ratio, the scale must stay as it was and the centre
// still move, with both transforms finite and invertible.
TEST(kvViewport, ZoomAreaWithoutExtentOnlyCentres) {
    const struct {
        const char* name;
        pf::Size view;
        pf::Rect area;
    } cases[] = {
        {"area of zero size", {800, 400}, {30, 40, 0, 0}},
        {"view of zero size", {0, 0}, {30, 40, 100, 100}},
        {"view of zero height", {800, 0}, {30, 40, 100, 100}},
        {"area not finite", {800, 400}, {30, 40, NaN, 100}},
        {"area of negative size", {800, 400}, {30, 40, -10, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvViewport viewport;
        viewport.setFrameSize(c.view);
        // Differs from the initial scale of 1, so a reset would show up as well as a wrong fit.
        viewport.setScale(3);
        viewport.zoomArea(c.area);
        EXPECT_EQ(viewport.scale(), 3.0f);
        EXPECT_TRUE(isFinite(viewport.viewportTransform()));
        EXPECT_TRUE(isFinite(viewport.inverseViewportTransform()));
        // With a NaN width the middle of the area is NaN as well, so there is no centre to
        // compare; that case checks just the scale and the transforms.
        if (std::isfinite(c.area.size.width))
            expectPoint(viewport.centerPoint(), {pf::midX(c.area), pf::midY(c.area)});
    }
}

TEST(kvViewport, ScrollPositionsCountFromTheBoundsOrigin) {
    kvViewport viewport;
    viewport.setFrameSize({800, 600});
    viewport.setVisibileArea({0, 0, 200, 100});
    // Elements reach left of and above the page.
    viewport.setBounds({-100, -100, 1000, 800});
    // The centre is the bounds' origin plus the fraction of their size: -100 + 0.5 x 1000 = 400
    // across and -100 + 0.5 x 800 = 300 down. The vertical fraction comes first.
    const struct {
        float vertical, horizontal;
        pf::Point center;
    } cases[] = {{0.5f, 0.5f, {400, 300}}, {0, 0, {-100, -100}}, {1, 1, {900, 700}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << "," << c.horizontal);
        viewport.setScrollPosition(c.vertical, c.horizontal);
        expectPoint(viewport.centerPoint(), c.center);
        EXPECT_EQ(viewport.visibleArea().size, pf::Size(200, 100));
        // The area keeps its size and moves with the centre, so at the ends half of it lies
        // outside the bounds: at fraction 0 it starts at (-200, -150).
        expectPoint(viewport.visibleArea().origin, {c.center.x - 100, c.center.y - 50});
        // The scrollers read the same fraction back.
        EXPECT_NEAR_TOL(viewport.horizontalScrollerState().value, c.horizontal, 1e-6);
        EXPECT_NEAR_TOL(viewport.verticalScrollerState().value, c.vertical, 1e-6);
    }
}

// The knob is view / (bounds x scale) / 2, so a page that exactly fills the view gives 0.5 and is
// still enabled.
TEST(kvViewport, ScrollerKnobsShowHalfTheVisibleFraction) {
    kvViewport viewport;
    viewport.setFrameSize({612, 792});
    viewport.setVisibileArea({0, 0, 612, 792});
    viewport.setBounds({0, 0, 612, 792});
    // The page exactly fills the view at scale 1.
    EXPECT_EQ(viewport.horizontalScrollerState(), (kvViewport::ScrollerState{0.5, 0.5f, true}));
    EXPECT_EQ(viewport.verticalScrollerState(), (kvViewport::ScrollerState{0.5, 0.5f, true}));
    // Bounds at the scale half the view: disabled.
    viewport.setScale(0.5);
    // At scale 0.5 the page is 306 wide in a view of 612, so there is nothing to scroll and the
    // knob fills the track.
    EXPECT_FALSE(viewport.horizontalScrollerState().enabled);
    EXPECT_EQ(viewport.horizontalScrollerState().knobProportion, 1.0f);
    viewport.setScale(2);
    // 792 / (792 x 2) / 2 = 0.25.
    EXPECT_EQ(viewport.verticalScrollerState().knobProportion, 0.25f);

    // Nothing to scroll along: nothing divided by zero.
    viewport.setBounds({0, 0, 0, 0});
    for (const kvViewport::ScrollerState& state :
         {viewport.horizontalScrollerState(), viewport.verticalScrollerState()}) {
        EXPECT_EQ(state, (kvViewport::ScrollerState{0.0, 1.0f, false}));
    }
    // Scrolling must also cope with empty bounds, where each fraction leads to the same point.
    viewport.setScrollPosition(0.3f, 0.3f);
    EXPECT_TRUE(isFinite(viewport.viewportTransform()));
}

TEST(kvViewport, SettingRoundTripsAndRefusesScalesOutOfRange) {
    kvViewport viewport;
    setUpTheExample(viewport);
    const QVariantMap setting = viewport.viewportSetting();
    EXPECT_EQ(setting.value("visibleArea").toRectF(), QRectF(50, 0, 100, 100));
    EXPECT_EQ(setting.value("scale").toDouble(), 2.0);
    EXPECT_EQ(setting.value("viewportSize").toSizeF(), QSizeF(800, 600));

    kvViewport restored;
    restored.setViewportFromSetting(setting);
    // Everything the transform depends on must be in the setting, since this viewport was given
    // nothing else.
    EXPECT_EQ(restored.viewportTransform(), viewport.viewportTransform());

    // Two numbers outside the range and two values that are not numbers. QVariant turns an empty
    // variant or the text "big" into 0 as a double, which is out of range too.
    for (const QVariant& refused : {QVariant(0.0), QVariant(40.0), QVariant(), QVariant("big")}) {
        SCOPED_TRACE(refused.toString().toStdString());
        QVariantMap bad = setting;
        bad["scale"] = refused;
        // A new area goes with each bad scale, to show that the rest of the setting is still
        // applied: the centre moves to (5, 5).
        bad["visibleArea"] = QRectF(0, 0, 10, 10);
        restored.setViewportFromSetting(bad);
        // The 2 comes from the successful restore above; a fall back to the initial scale would
        // give 1.
        EXPECT_EQ(restored.scale(), 2.0f);
        expectPoint(restored.centerPoint(), {5, 5});
        EXPECT_TRUE(isFinite(restored.viewportTransform()));
    }
}
