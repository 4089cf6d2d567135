// What the canvas renders and when: the page at the viewport's mapping of document (0, 0), the
// overlay pass over the cached drawing, re-rendering only what was marked, and a zoom shown
// coarse at once, then sharp.
#include "canvas/CachedLayer.h"

#include "tests/canvas/CanvasFakes.h"
#include "tests/support/TestSupport.h"

#include "platform/graphics/GraphicsContext.h"

#include <QImage>

#include <cmath>

using pwtest::ShownCanvas;

namespace {

int red(QRgb pixel) {
    return qRed(pixel);
}

QImage picture(plView& canvas) {
    return canvas.grab().toImage();
}

// What the view renders from now until it shows its drawing sharp (a new scale is shown at once
// coarse, then rendered again in pieces on later turns of the event loop).
QRegion renderedUntilSharp(plView& canvas) {
    QRegion rendered;
    int renders = canvas.mainLayer().renderCount();
    do {
        QCoreApplication::processEvents();
        if (canvas.mainLayer().renderCount() != renders)
            rendered += canvas.mainLayer().lastRendered();
        renders = canvas.mainLayer().renderCount();
    } while (!canvas.isDrawingSharp() || !canvas.mainLayer().isValid());
    return rendered;
}

} // namespace

TEST(plViewRendering, DocumentOriginIsThePagesTopLeftPixel) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    // The page's top left corner a little above and left of the view's centre.
    canvas.viewport().setVisibileArea({-30, -30, 100, 100});
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        canvas.viewport().setScale(scale);
        renderedUntilSharp(canvas);
        const QImage image = picture(canvas);
        ASSERT_TRUE(image.save(QString::fromStdString(
            pwtest::outputPath(QStringLiteral("canvas-page-%1.png").arg(scale).toStdString()))));
        // The first whole pixel of the page (the view's centre may fall between pixels).
        const pf::Point mapped =
            canvas.viewport().viewportTransform().transformPoint(pf::Point(0, 0));
        const QPoint origin(int(std::ceil(mapped.x)), int(std::ceil(mapped.y)));
        const int square = int(18 * scale); // the fake document's dark square at (0, 0)
        struct Probe {
            const char* what;
            QPoint at;
            int minRed, maxRed;
        } probes[] = {
            {"origin", origin, 0, 40},
            {"inside the square", origin + QPoint(square - 2, square - 2), 0, 40},
            {"page right of the square", origin + QPoint(square + 1, 3), 255, 255},
            {"page below the square", origin + QPoint(3, square + 1), 255, 255},
            {"desk left of the page", origin + QPoint(-3, 5), 236, 239},
            {"desk above the page", origin + QPoint(5, -3), 236, 239},
        };
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            const int r = red(image.pixel(p.at));
            EXPECT_GE(r, p.minRed);
            EXPECT_LE(r, p.maxRed);
        }
        EXPECT_FALSE(shown.document.lastPrinting);
        EXPECT_EQ(shown.document.lastTransform, canvas.viewport().viewportTransform());
    }
}

TEST(plViewRendering, AnOverlayUpdateNeverRendersTheDrawingAgain) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    pwtest::RecordingTool& tool = shown.tool(canvas.tools().selection);
    QCoreApplication::processEvents();
    const int renders = canvas.mainLayer().renderCount();
    const size_t draws = shown.document.drawnRects.size();
    const int passes = canvas.overlayPassCount();

    tool.overlayMark = {200, 150, 6, 6};
    canvas.setNeedsDisplayOverlay(true);
    canvas.displayIfNeededOverlay();
    EXPECT_EQ(canvas.overlayPassCount(), passes + 1);
    EXPECT_EQ(canvas.mainLayer().renderCount(), renders);
    EXPECT_EQ(shown.document.drawnRects.size(), draws);
    // The feedback shows over the drawing.
    const QImage image = picture(canvas);
    EXPECT_EQ(image.pixel(202, 152), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(198, 152), qRgb(255, 0, 0));
}

// The overlay's bitmap is kept from pass to pass: feedback that moves or goes must leave
// nothing of itself behind.
TEST(plViewRendering, FeedbackThatMovesOrGoesLeavesNothingBehind) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    pwtest::RecordingTool& tool = shown.tool(canvas.tools().selection);
    const QRgb drawn = picture(canvas).pixel(202, 152);
    ASSERT_NE(drawn, qRgb(255, 0, 0));
    struct Step {
        const char* what;
        pf::Rect mark;
        bool redAtFirst, redAtSecond;
    } steps[] = {
        {"at the first place", {200, 150, 6, 6}, true, false},
        {"moved down", {200, 300, 6, 6}, false, true},
        {"gone", {0, 0, 0, 0}, false, false},
        {"back", {200, 150, 6, 6}, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tool.overlayMark = step.mark;
        canvas.setNeedsDisplayOverlay(true);
        const QImage image = picture(canvas);
        EXPECT_EQ(image.pixel(202, 152) == qRgb(255, 0, 0), step.redAtFirst);
        EXPECT_EQ(image.pixel(202, 302) == qRgb(255, 0, 0), step.redAtSecond);
        if (!step.redAtFirst) {
            EXPECT_EQ(image.pixel(202, 152), drawn);
        }
    }
}

TEST(plViewRendering, ARectangleUpdateRendersOnlyThatRectangle) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    QCoreApplication::processEvents();
    const int renders = canvas.mainLayer().renderCount();

    canvas.setNeedsDisplayInRect({100.5f, 120, 30, 20});
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.mainLayer().renderCount(), renders + 1);
    EXPECT_EQ(canvas.mainLayer().lastRendered(), QRegion(100, 120, 31, 20));
    EXPECT_EQ(shown.document.drawnRects.back(), pf::Rect(100, 120, 31, 20));

    // A new scale changes the viewport's transform: everything is rendered again.
    canvas.viewport().setScale(1.5f);
    EXPECT_EQ(renderedUntilSharp(canvas), QRegion(canvas.rect()));
    // The same transform again renders nothing.
    const int after = canvas.mainLayer().renderCount();
    canvas.viewport().setScale(1.5f);
    canvas.viewport().setBounds({0, 0, 612, 792});
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.mainLayer().renderCount(), after);
}

TEST(plViewRendering, AScrollByWholePixelsRendersOnlyWhatComesIntoView) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({-30, -30, 100, 100});
    QCoreApplication::processEvents();
    const QRect view = canvas.rect();

    canvas.viewport().pan({12, -5}); // the drawing moves 12 left and 5 down
    const QImage scrolled = picture(canvas);
    EXPECT_EQ(canvas.mainLayer().lastRendered(),
              QRegion(view.width() - 12, 0, 12, view.height()) + QRegion(0, 0, view.width(), 5));
    canvas.setNeedsDisplay(true);
    EXPECT_EQ(picture(canvas), scrolled) << "the moved pixels are those a full rendering gives";

    // Off the pixel grid, or at a new scale, everything is rendered again.
    canvas.viewport().pan({0.5f, 0});
    picture(canvas);
    EXPECT_EQ(canvas.mainLayer().lastRendered(), QRegion(view));
    canvas.viewport().pan({1, 0});
    picture(canvas);
    EXPECT_EQ(canvas.mainLayer().lastRendered(), QRegion(view.width() - 1, 0, 1, view.height()))
        << "on the grid again";
    canvas.viewport().setScale(2.0f);
    EXPECT_EQ(renderedUntilSharp(canvas), QRegion(view));
}

TEST(plViewRendering, AResizeRendersOnlyWhatTheViewGainsAndTheStripsTheCentringUncovers) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({-30, -30, 100, 100});
    QCoreApplication::processEvents();
    const QSize before = canvas.size();

    // The view's centre keeps its document point: the drawing moves by half the growth.
    canvas.resize(before + QSize(40, 20));
    const QImage resized = picture(canvas);
    // The strips uncovered at the left and top, and the area gained (with what the move pushed
    // off the old bitmap) at the right and bottom.
    const QRegion expected = QRegion(0, 0, 20, before.height() + 20) +
                             QRegion(0, 0, before.width() + 40, 10) +
                             QRegion(before.width(), 0, 40, before.height() + 20) +
                             QRegion(0, before.height(), before.width() + 40, 20);
    EXPECT_EQ(canvas.mainLayer().lastRendered(), expected);
    canvas.setNeedsDisplay(true);
    EXPECT_EQ(picture(canvas), resized);

    // Shrinking uncovers nothing that stays in view.
    const int renders = canvas.mainLayer().renderCount();
    canvas.resize(before);
    const QImage shrunk = picture(canvas);
    EXPECT_EQ(canvas.mainLayer().renderCount(), renders);
    canvas.setNeedsDisplay(true);
    EXPECT_EQ(picture(canvas), shrunk);
}

TEST(CachedLayer, KeepsTheScreensPixelRatioAndRendersOnlyWhatWasMarked) {
    pw::CachedLayer layer;
    std::vector<pf::Rect> rendered;
    pf::Color colour(0, 0, 1, 1);
    const auto renderer = [&](pf::GraphicsContext& context, const pf::Rect& rect) {
        rendered.push_back(rect);
        context.setFillColor(colour);
        context.fillRect(rect);
    };
    const pf::Image& first = layer.update(QSize(50, 40), 2.0, renderer);
    ASSERT_EQ(first.pixelsWide(), 100);
    ASSERT_EQ(first.pixelsHigh(), 80);
    EXPECT_EQ(rendered, (std::vector<pf::Rect>{{0, 0, 50, 40}}));

    colour = pf::Color(1, 0, 0, 1);
    layer.invalidate(QRect(10, 5, 4, 3));
    const pf::Image& second = layer.update(QSize(50, 40), 2.0, renderer);
    EXPECT_EQ(rendered.back(), pf::Rect(10, 5, 4, 3));
    // Whole device pixels, y down: (10, 5) is pixel (20, 10).
    EXPECT_EQ(second.pixelAt(20, 10), 0xffff0000u);
    EXPECT_EQ(second.pixelAt(27, 15), 0xffff0000u);
    EXPECT_EQ(second.pixelAt(19, 10), 0xff0000ffu);
    EXPECT_EQ(second.pixelAt(28, 15), 0xff0000ffu);
    EXPECT_EQ(second.pixelAt(20, 16), 0xff0000ffu);

    layer.update(QSize(50, 40), 2.0, renderer);
    EXPECT_EQ(rendered.size(), 2u); // up to date: nothing rendered
    layer.update(QSize(50, 40), 1.0, renderer);
    EXPECT_EQ(rendered.back(), pf::Rect(0, 0, 50, 40)); // a new ratio renders everything

    EXPECT_EQ(layer.renderCount(), 3);

    // At 1.5 the logical pixel (3, 3) covers device pixels 4.5 to 6: pixels 4 and 5 are drawn
    // again whole, none is left part old and part new.
    colour = pf::Color(0, 1, 0, 1);
    layer.update(QSize(50, 40), 1.5, renderer);
    colour = pf::Color(1, 0, 0, 1);
    layer.invalidate(QRect(3, 3, 1, 1));
    const pf::Image& third = layer.update(QSize(50, 40), 1.5, renderer);
    EXPECT_EQ(rendered.back(), pf::Rect(8 / 3.0f, 8 / 3.0f, 4 / 3.0f, 4 / 3.0f));
    for (int x = 3; x <= 6; ++x)
        EXPECT_EQ(third.pixelAt(x, 5), x == 4 || x == 5 ? 0xffff0000u : 0xff00ff00u) << x;
}

// A zoom shows the last frame scaled at once, without rendering; the pieces rendered after it
// leave the view as a fresh rendering at the new scale shows it, whichever way the zoom went.
TEST(plViewRendering, AZoomShowsTheLastFrameScaledThenTheSameAsAFreshRendering) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({-30, -30, 100, 100});
    renderedUntilSharp(canvas);
    for (float scale : {2.0f, 0.5f, 1.25f}) {
        SCOPED_TRACE(scale);
        const int renders = canvas.mainLayer().renderCount();
        canvas.viewport().setScale(scale);
        const QImage coarse = picture(canvas);
        EXPECT_EQ(canvas.mainLayer().renderCount(), renders) << "the first frame is not rendered";
        EXPECT_FALSE(canvas.isDrawingSharp());
        EXPECT_EQ(renderedUntilSharp(canvas), QRegion(canvas.rect()));
        const QImage sharp = picture(canvas);
        canvas.setNeedsDisplay(true);
        EXPECT_EQ(sharp, picture(canvas));
        // The scaled frame shows the page where the sharp one does, nearly.
        const pf::Point origin =
            canvas.viewport().viewportTransform().transformPoint(pf::Point(4, 4));
        const QPoint inSquare(int(std::lround(origin.x)), int(std::lround(origin.y)));
        EXPECT_LE(red(coarse.pixel(inSquare)), 60);
    }
}
