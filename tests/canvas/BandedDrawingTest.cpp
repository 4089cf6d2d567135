// Drawing a large area in bands on several threads: the same pixels as one pass, whatever the
// pixel ratio, for elements crossing the band edges with mitred corners, shadows, gradients,
// dashes, arrow heads, transparency, blend modes and groups; a failing band leaves the area to
// be drawn again.
#include "canvas/CachedLayer.h"

#include "model/style/dashPatternTable.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingPlan.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/WorkerThreads.h"

#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Width = 480;
constexpr int Height = 320;

// A fixed mix over the page, dense enough that many elements cross every band edge.
std::shared_ptr<plDatabaseShape> mixedShape(int i) {
    const auto at = [i](int a, int m) { return float((i * a) % m); };
    const pf::Rect box(at(37, Width - 40), at(53, Height - 40), 12 + at(7, 48), 10 + at(11, 44));
    std::shared_ptr<plDatabaseShape> shape(
        plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, nullptr));
    plAttribute& style = *shape->attribute();
    pw::setStyleFillColor(style, {at(3, 10) / 10, at(7, 10) / 10, at(9, 10) / 10, 1});
    pw::setStyleStrokeColor(style, {at(5, 10) / 10, 0.2f, at(3, 7) / 7, 1});
    pw::setStyleStrokeWidth(style, 0.5f + at(13, 9)); // up to 8.5: long mitred points on the stars
    pw::setStyleLineJoin(style, i % 3);
    switch (i % 9) {
    case 1:
        pw::setStyleFillMode(style, pw::StyleCode::FillGradient);
        break;
    case 2:
        pw::setStyleDashStyle(style, pw::StyleCode::DashFirstPattern + i % 4);
        break;
    case 3:
        pw::setStyleFillMode(style, pw::StyleCode::FillNone);
        pw::setStyleStartArrow(style, int8_t(1 + i % 30));
        pw::setStyleEndArrow(style, 10);
        break;
    case 4:
        pw::setStyleOpacity(style, 0.5f);
        pw::setStyleBlendMode(style, 1 + i % 14);
        break;
    case 5:
        shape->rotateAngle(at(17, 90));
        break;
    case 6:
        // A shadow the shape casts itself (no transparency layer): outline only.
        pw::setStyleFillMode(style, pw::StyleCode::FillNone);
        pw::setStyleHasShadow(style, true);
        pw::setStyleShadowBlur(style, 2.0f + at(3, 9));
        pw::setStyleShadowOffset(style, 3.0f + at(5, 7));
        break;
    default:
        break;
    }
    shape->setPathAttribute();
    return shape;
}

// A band samples a gradient in fixed point from its own first row: a gradient's pixel may round
// one level away from a single pass's. Anything a band leaves out or adds differs by more.
constexpr int GradientRounding = 1;

// cairo antialiases the edges of a shape crossing the clip a little differently from those of
// a shape inside it, so a picture moved across the view's edge may differ by this much on them;
// so may the two rows either side of a cut between bands.
constexpr int EdgeTolerance = 16;

// The pixels that differ by more than a gradient's rounding (on the rows either side of a cut
// in `edges`, by more than the edge tolerance), for a readable failure: how many and the first
// few.
std::string differences(const QImage& a, const QImage& b, const std::vector<int>& edges = {}) {
    if (a.size() != b.size())
        return "sizes differ";
    const auto besideCut = [&edges](int row) {
        return std::find(edges.begin(), edges.end(), row) != edges.end() ||
               std::find(edges.begin(), edges.end(), row + 1) != edges.end();
    };
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        const int allowed = besideCut(y) ? EdgeTolerance : GradientRounding;
        for (int x = 0; x < a.width(); ++x)
            if (pwtest::channelDifference(a.pixel(x, y), b.pixel(x, y)) > allowed && ++count <= 8)
                first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return std::to_string(count) + " pixels differ" + first;
}

class BandedDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fillDashPatternTableFromResource(); }

    BandedDrawingTest() {
        for (int i = 0; i < 240; ++i)
            _database.appendDbElement(mixedShape(i));
        _database.appendDbElement(std::shared_ptr<plDatabaseElement>(
            plDatabaseGroup::groupCreateFromElements({mixedShape(901), mixedShape(905)})));
        _database.setSelectedElementsInDatabase({3, 240});
        // A zoomed, scrolled view: documents reach the view through a scale and an offset.
        _viewport = pf::AffineTransform::scaling(1.25, 1.25);
        _viewport.append(pf::AffineTransform::translation(-17.5, 9.0));
    }

    // What the canvas does: desk, then the drawing through the viewport.
    void draw(pf::GraphicsContext& context, const pf::Rect& rect) {
        context.saveGState();
        context.setFillColor(pf::Color::gray(0.93f, 1.0f));
        context.fillRect(rect);
        context.concatCTM(_viewport);
        _database.drawRectIsPrinting(context, rect, false, _viewport);
        context.restoreGState();
    }

    // What the canvas does in bands: the desk first, then the plan's bands, then the editing.
    std::optional<pw::CachedLayer::BandedRendering> planBands(const pf::Rect& rect) {
        std::shared_ptr<const pw::DrawingPlan> plan = _database.planScreenDrawing(rect, _viewport);
        if (!plan)
            return std::nullopt;
        const pf::AffineTransform viewport = _viewport;
        return pw::CachedLayer::BandedRendering{
            [](pf::GraphicsContext& c, const pf::Rect& r) {
                c.setFillColor(pf::Color::gray(0.93f, 1.0f));
                c.fillRect(r);
            },
            [plan, viewport](pf::GraphicsContext& c, const pf::Rect& r) {
                c.concatCTM(viewport);
                plan->drawScreenBand(c, r);
            },
            [this](pf::GraphicsContext& c, const pf::Rect&) {
                c.concatCTM(_viewport);
                _database.drawEditing(c);
            },
            plan->viewBoxes()};
    }

    QImage render(pw::CachedLayer& layer, QSize size, double ratio, bool banded) {
        const pf::Image& image = layer.update(
            size, ratio, [this](pf::GraphicsContext& c, const pf::Rect& r) { draw(c, r); },
            [this, banded](const pf::Rect& r) {
                return banded ? planBands(r) : std::nullopt;
            });
        return image.qImage().copy();
    }

    plDatabase _database;
    pf::AffineTransform _viewport;
};

TEST_F(BandedDrawingTest, BandsGiveThePixelsOfOnePass) {
    const QSize size(Width, Height);
    for (double ratio : {1.0, 2.0, 1.25}) {
        SCOPED_TRACE(ratio);
        pw::CachedLayer whole, bands;
        whole.setThreadCount(1);
        bands.setThreadCount(5); // uneven bands, more than some machines have cores
        const QImage expected = render(whole, size, ratio, false);
        const QImage banded = render(bands, size, ratio, true);
        EXPECT_EQ(whole.lastBandCount(), 1);
        EXPECT_EQ(bands.lastBandCount(), 5);
        std::vector<int> cuts = bands.lastBandEdges();
        EXPECT_EQ(differences(banded, expected, cuts), "0 pixels differ");
        if (ratio == 1.0) {
            ASSERT_TRUE(banded.save(QString::fromStdString(pwtest::outputPath("banded.png"))));
        }
        // A large part drawn again, its edges off the band rows; the pixels around it keep the
        // cuts of the first drawing.
        for (pw::CachedLayer* layer : {&whole, &bands})
            layer->invalidate(QRect(37, 23, 401, 263));
        const QImage redrawn = render(bands, size, ratio, true);
        cuts.insert(cuts.end(), bands.lastBandEdges().begin(), bands.lastBandEdges().end());
        EXPECT_EQ(differences(redrawn, render(whole, size, ratio, false), cuts), "0 pixels differ");
        EXPECT_GT(bands.lastBandCount(), 1);
    }
}

// A plan holds all its bands read: drawn on worker threads while the main thread moves,
// restyles and deletes the drawing's elements (their caches emptied and rebuilt), each band
// shows the drawing as planned, the pixels of the drawing drawn whole then.
TEST_F(BandedDrawingTest, BandsDrawThePlanWhileTheDrawingChanges) {
    _database.setSelectedElementsInDatabase({});
    const pf::Rect view(0, 0, Width, Height);
    const auto drawOnto = [](const std::function<void(pf::GraphicsContext&)>& draw) {
        pf::BitmapSurface surface(Width, Height);
        pf::GraphicsContext& context = surface.context();
        context.setDrawingToScreen(true);
        context.translateCTM(0.0, Height);
        context.scaleCTM(1.0, -1.0);
        context.setFillColor(pf::Color::gray(0.93f, 1.0f));
        context.fillRect(pf::Rect(0, 0, Width, Height));
        draw(context);
        return surface.image().qImage().copy();
    };
    const QImage expected = drawOnto([&](pf::GraphicsContext& context) {
        context.concatCTM(_viewport);
        _database.drawRectIsPrinting(context, view, false, _viewport);
    });
    const std::shared_ptr<const pw::DrawingPlan> plan = _database.planScreenDrawing(view, _viewport);
    ASSERT_TRUE(plan);
    ASSERT_GT(plan->elements.size(), 200u);

    pf::WorkerThreads workers(3);
    std::vector<pf::WorkerResult<QImage>> bands;
    for (int band = 0; band < 3; ++band)
        bands.push_back(workers.run(plan, [&](const std::shared_ptr<const pw::DrawingPlan>& p) {
            return drawOnto([&](pf::GraphicsContext& context) {
                context.concatCTM(p->viewportTransf);
                p->drawScreenBand(context, view);
            });
        }));
    for (int i = _database.count() - 1; i >= 0; --i) {
        const std::shared_ptr<plDatabaseElement>& element = _database.getElement(i);
        element->concatenateTransformation(pf::AffineTransform::translation(30, 20));
        pw::setStyleFillColor(*element->attribute(), {1, 0, 0, 1});
        pw::setStyleStrokeWidth(*element->attribute(), 6);
        element->setPathAttribute();
        if (i % 2)
            _database.deleteElementAndCompact(i);
    }
    for (const pf::WorkerResult<QImage>& band : bands) {
        band.wait();
        EXPECT_EQ(differences(band.get(), expected), "0 pixels differ");
    }
}

// A scroll moves the cached pixels and draws only the strips uncovered: the result is what a
// fresh rendering at the new place gives.
TEST_F(BandedDrawingTest, AScrolledLayerShowsWhatAFreshRenderingWould) {
    const QSize size(Width, Height);
    const pf::AffineTransform start = _viewport;
    for (double ratio : {1.0, 2.0, 1.25}) {
        for (QPoint move : {QPoint(7, 0), QPoint(0, -9), QPoint(13, 5), QPoint(-6, -4)}) {
            SCOPED_TRACE(std::to_string(ratio) + " by " + std::to_string(move.x()) + ", " +
                         std::to_string(move.y()));
            _viewport = start;
            pw::CachedLayer scrolled, fresh;
            render(scrolled, size, ratio, false);
            scrolled.scroll(move.x(), move.y());
            _viewport.tX += move.x() / ratio;
            _viewport.tY += move.y() / ratio;
            const QImage moved = render(scrolled, size, ratio, false);
            // The strips uncovered, a logical pixel wide more at most.
            long rendered = 0;
            for (const QRect& r : scrolled.lastRendered())
                rendered += long(r.width()) * r.height();
            const double stripX = std::ceil(std::abs(move.x()) / ratio) + 1;
            const double stripY = std::ceil(std::abs(move.y()) / ratio) + 1;
            EXPECT_LE(rendered, long(stripX * Height + stripY * Width));
            EXPECT_LE(pwtest::largestDifference(moved, render(fresh, size, ratio, false)),
                      EdgeTolerance);
        }
    }
    _viewport = start;
    pw::CachedLayer layer;
    render(layer, size, 1.0, false);
    layer.invalidate(QRect(100, 100, 10, 10));
    layer.scroll(5, -3);
    render(layer, size, 1.0, false);
    EXPECT_EQ(layer.lastRendered(), QRegion(105, 97, 10, 10) + QRegion(0, 0, 5, Height) +
                                        QRegion(0, Height - 3, Width, 3))
        << "what was marked moves along";
    layer.scroll(Width, 0);
    render(layer, size, 1.0, false);
    EXPECT_EQ(layer.lastRendered(), QRegion(0, 0, Width, Height)) << "nothing left to move";
}

// A shape whose fill and stroke cast one shadow, cut by a partial redraw: the shadow inside the
// redrawn part is cast by the whole shape, not by the part inside the redrawn rectangle.
TEST(PartialRedraw, KeepsTheShadowOfAShapeCrossingItsEdge) {
    plDatabase database;
    std::shared_ptr<plDatabaseShape> shape(
        plDatabaseShape::shapeCreate(1, pf::Rect(60, 40, 120, 80), nullptr, nullptr));
    plAttribute& style = *shape->attribute();
    pw::setStyleFillMode(style, pw::StyleCode::FillGradient);
    pw::setStyleStrokeWidth(style, 4);
    pw::setStyleHasShadow(style, true);
    pw::setStyleShadowBlur(style, 6);
    pw::setStyleShadowOffset(style, 12);
    shape->setPathAttribute();
    database.appendDbElement(shape);
    const auto draw = [&](pf::GraphicsContext& context, const pf::Rect& rect) {
        context.setFillColor(pf::Color::white());
        context.fillRect(rect);
        database.drawRectIsPrinting(context, rect, false, {});
    };
    const QSize size(Width, Height);
    pw::CachedLayer whole, partly;
    const QImage expected = whole.update(size, 1.0, draw).qImage().copy();
    partly.update(size, 1.0, draw);
    // Through the shape and its shadow, leaving most of the shape outside.
    partly.invalidate(QRect(150, 30, 80, 140));
    const QImage redrawn = partly.update(size, 1.0, draw).qImage().copy();
    EXPECT_EQ(partly.lastRendered(), QRegion(150, 30, 80, 140));
    EXPECT_EQ(differences(redrawn, expected), "0 pixels differ");
}

TEST_F(BandedDrawingTest, SmallAreasAndUnpreparedDrawingsStayOnOneThread) {
    pw::CachedLayer layer;
    layer.setThreadCount(4);
    render(layer, QSize(Width, Height), 1.0, false);
    EXPECT_EQ(layer.lastBandCount(), 1) << "no plan";
    render(layer, QSize(Width, Height), 1.0, true);
    layer.invalidate(QRect(100, 100, 40, 30));
    render(layer, QSize(Width, Height), 1.0, true);
    EXPECT_EQ(layer.lastBandCount(), 1) << "too small to share";
}

TEST_F(BandedDrawingTest, AFailingBandLeavesTheAreaToDrawAgain) {
    pw::CachedLayer layer;
    layer.setThreadCount(4);
    const auto failLow = [](pf::GraphicsContext&, const pf::Rect& rect) {
        if (pf::maxY(rect) > Height - 10)
            throw std::runtime_error("band failed");
    };
    const auto nothing = [](pf::GraphicsContext&, const pf::Rect&) {};
    const auto bandsOf = [&](const pw::CachedLayer::Renderer& band) {
        return [=](const pf::Rect&) {
            return std::optional(pw::CachedLayer::BandedRendering{nothing, band, nothing, {}});
        };
    };
    EXPECT_THROW(layer.update(QSize(Width, Height), 1.0, failLow, bandsOf(failLow)),
                 std::runtime_error);
    EXPECT_FALSE(layer.isValid());
    std::atomic<int> drawn = 0; // counted on every band's thread
    const auto count = [&](pf::GraphicsContext&, const pf::Rect&) { ++drawn; };
    layer.update(QSize(Width, Height), 1.0, count, bandsOf(count));
    EXPECT_TRUE(layer.isValid());
    EXPECT_EQ(drawn.load(), 4) << "the whole area again, in bands";
}

} // namespace
