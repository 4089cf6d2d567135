// What the canvas draws: the grid under or over the elements, clipped to the margin or the page,
// the margin frame and the grid as one-device-pixel lines, the guides over everything; and PDF
// data holding the drawing alone.
#include "canvas/CachedLayer.h"

#include "tests/canvas/CanvasFakes.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/services/ProcessRunner.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using pwtest::ShownCanvas;

namespace {

const pf::Color Blue{0.2f, 0.4f, 0.9f, 1.0f};
const pf::Color Orange{0.95f, 0.55f, 0.1f, 1.0f};
const pf::Color GridBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A US Letter page with half-inch margins, a grid of 50 in 5 steps (lines every 10 points) from
// the page's top left corner, two coloured elements, and a horizontal, a vertical and an oblique
// guide.
void dressUp(pwtest::FakeDocument& document) {
    const pf::Size page = document.settings.documentSize();
    document.grid.setGridType(0, 50.0f, 5, 24, {0.0f, 0.0f}, page);
    document.grid.setGridColor(GridBlack);
    document.settings.setGridColor(GridBlack);
    document.gridShown = true;
    document.marginShown = true;
    document.squares = {{{100, 100, 250, 160}, Blue}, {{300, 400, 200, 250}, Orange}};
    document.guides = {kvGuide::guideFromPoint({0, 300}, 0), kvGuide::guideFromPoint({450, 0}, 90),
                       kvGuide::guideFromPoint({306, 396}, 30)};
}

// The canvas's main layer rendered for its present size at `ratio` device pixels per unit.
QImage renderAt(plView& canvas, double ratio) {
    pw::CachedLayer layer;
    const pf::Image& image =
        layer.update(canvas.size(), ratio, [&](pf::GraphicsContext& context, const pf::Rect& r) {
            canvas.drawRect(context, r);
        });
    return image.qImage().copy();
}

pwtest::Rgba rgbaAt(const QImage& image, QPoint p) {
    return pwtest::premultiplied(image.pixel(p));
}

// The darkest pixel at `p` and its eight neighbours: a one-pixel line on a pixel boundary falls
// on either side of it.
pwtest::Rgba darkestAround(const QImage& image, QPoint p) {
    pwtest::Rgba darkest{255, 255, 255, 255};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const pwtest::Rgba c = rgbaAt(image, p + QPoint(dx, dy));
            if (c.r + c.g + c.b < darkest.r + darkest.g + darkest.b)
                darkest = c;
        }
    }
    return darkest;
}

// The device pixel of a document point.
QPoint devicePixel(plView& canvas, pf::Point document, double ratio) {
    const pf::Point view = canvas.viewport().viewportTransform().transformPoint(document);
    return {int(std::floor(view.x * ratio)), int(std::floor(view.y * ratio))};
}

} // namespace

TEST(plViewDrawing, PicturesAtThreeScalesWithTheGridUnderAndOverTheElements) {
    ShownCanvas shown;
    dressUp(shown.document);
    plView& canvas = shown.canvas;
    for (float scale : {0.25f, 1.0f, 4.0f}) {
        for (bool onTop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (onTop ? " over" : " under"));
            shown.document.gridOnTop = onTop;
            // Centred on the blue element's top left corner, where grid, margin, element and
            // guides all show at 4.
            canvas.viewport().setVisibileArea({0, 0, 200, 200});
            canvas.zoom(scale);
            canvas.setNeedsDisplay(true);
            const QImage image = canvas.grab().toImage();
            const QString name =
                QStringLiteral("canvas-drawing-%1-%2.png")
                    .arg(scale * 100)
                    .arg(onTop ? QStringLiteral("grid-over") : QStringLiteral("grid-under"));
            ASSERT_TRUE(image.save(QString::fromStdString(pwtest::outputPath(name.toStdString()))));
            // A grid line (x = 110 is a sub-line) crossing the blue element: over it, the line
            // darkens the blue; under it, the blue covers the line.
            const QPoint onLine = devicePixel(canvas, {110.0f, 135.0f}, 1.0);
            const QPoint besideLine = devicePixel(canvas, {115.0f, 135.0f}, 1.0);
            if (scale < 1.0f)
                continue; // lines closer than three pixels are not drawn
            const int lineBlue = darkestAround(image, onLine).b;
            const int plainBlue = darkestAround(image, besideLine).b;
            if (onTop)
                EXPECT_LT(lineBlue, plainBlue - 20);
            else
                EXPECT_EQ(lineBlue, plainBlue);
        }
    }
}

TEST(plViewDrawing, TheGridIsClippedToTheMarginWhenItIsShownElseToThePage) {
    ShownCanvas shown;
    dressUp(shown.document);
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({0, 0, 120, 120});
    canvas.zoom(2.0f);
    // x = 20 is a sub-line of the grid inside the left margin band (0..36); y = 50 a main line
    // that runs on into the band.
    struct Case {
        const char* what;
        bool margin;
        pf::Point probe;
        bool lineShows;
    } cases[] = {
        {"sub-line in the margin band, margin shown", true, {20.0f, 65.0f}, false},
        {"main line in the margin band, margin shown", true, {25.0f, 50.0f}, false},
        {"main line inside the margin, margin shown", true, {65.0f, 50.0f}, true},
        {"sub-line in the margin band, page only", false, {20.0f, 65.0f}, true},
        {"main line in the margin band, page only", false, {25.0f, 50.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.document.marginShown = c.margin;
        const QImage image = renderAt(canvas, 1.0);
        const pwtest::Rgba pixel = darkestAround(image, devicePixel(canvas, c.probe, 1.0));
        if (c.lineShows)
            EXPECT_LT(pixel.r, 250) << pixel;
        else
            EXPECT_EQ(pixel.r, 255) << pixel;
    }
}

TEST(plViewDrawing, MarginFrameAndGridAreOneDevicePixelWideAtRatioTwo) {
    ShownCanvas shown;
    dressUp(shown.document);
    shown.document.squares.clear();
    shown.document.guides.clear();
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({0, 0, 120, 120});
    canvas.zoom(2.0f);
    const QImage image = renderAt(canvas, 2.0);
    ASSERT_TRUE(image.save(QString::fromStdString(pwtest::outputPath("canvas-ratio-2.png"))));
    // Count the dark device pixels of a row across the left margin line (x = 36), and of a
    // column across a main grid line (y = 100), each far from other lines.
    const auto darkRun = [&](QPoint from, QPoint step) {
        int dark = 0;
        for (int i = -8; i <= 8; ++i) {
            if (rgbaAt(image, from + i * step).r < 250)
                ++dark;
        }
        return dark;
    };
    const QPoint marginLine = devicePixel(canvas, {36.0f, 100.0f}, 2.0);
    EXPECT_EQ(darkRun(marginLine, {1, 0}), 1) << "margin frame";
    const QPoint gridLine = devicePixel(canvas, {65.0f, 100.0f}, 2.0);
    EXPECT_EQ(darkRun(gridLine, {0, 1}), 1) << "grid line";
}

TEST(plViewDrawing, WithoutTheGridOnlyTheMarginFrameIsDrawn) {
    ShownCanvas shown;
    dressUp(shown.document);
    shown.document.gridShown = false;
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({0, 0, 120, 120});
    const QImage image = renderAt(canvas, 1.0);
    EXPECT_TRUE(shown.document.gridRects.empty());
    EXPECT_LT(darkestAround(image, devicePixel(canvas, {36.0f, 90.0f}, 1.0)).r, 250)
        << "margin frame";
    EXPECT_EQ(darkestAround(image, devicePixel(canvas, {50.0f, 95.0f}, 1.0)).r, 255) << "no grid";
}

TEST(plViewDrawing, GuidesGetTheViewsAreaInDocumentCoordinates) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    canvas.viewport().setVisibileArea({100, 50, 100, 100});
    canvas.zoom(2.0f);
    shown.document.guideRects.clear();
    renderAt(canvas, 1.0);
    ASSERT_FALSE(shown.document.guideRects.empty());
    const pf::Size view(float(canvas.width()), float(canvas.height()));
    const pf::Rect expected(150.0f - view.width / 4, 100.0f - view.height / 4, view.width / 2,
                            view.height / 2);
    const pf::Rect& given = shown.document.guideRects.back();
    EXPECT_NEAR(given.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(given.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(given.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(given.size.height, expected.size.height, 1e-3);
}

TEST(plViewPdfData, HoldsTheDrawingAloneAndLeavesThePdfFlagOff) {
    ShownCanvas shown;
    dressUp(shown.document);
    plView& canvas = shown.canvas;
    ASSERT_FALSE(plDatabaseElement::renderingInPDF());
    shown.document.gridRects.clear();
    shown.document.guideRects.clear();
    const QByteArray pdf = canvas.pdfData();
    EXPECT_TRUE(shown.document.renderingInPdfWhileDrawing);
    EXPECT_TRUE(shown.document.lastPrinting);
    EXPECT_EQ(shown.document.lastTransform, pf::AffineTransform{});
    EXPECT_FALSE(plDatabaseElement::renderingInPDF());
    EXPECT_TRUE(shown.document.gridRects.empty());
    EXPECT_TRUE(shown.document.guideRects.empty());

    QTemporaryDir dir;
    QFile file(dir.filePath("page.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    const QString stem = dir.filePath("page");
    const pf::ProcessResult converted = pf::ProcessRunner::run(
        "pdftoppm", {"-r", "72", "-png", "-singlefile", file.fileName(), stem});
    ASSERT_EQ(converted.status, pf::ProcessResult::Status::Finished);
    ASSERT_EQ(converted.exitCode, 0);
    const QImage image(stem + ".png");
    ASSERT_EQ(image.size(), QSize(612, 792));
    image.save(QString::fromStdString(pwtest::outputPath("canvas-pdf-data.png")));
    // The dark square at the page's top left corner and the two elements, on white: no desk
    // grey, no frame, no grid, no margin frame and no guides anywhere.
    EXPECT_LT(qRed(image.pixel(2, 2)), 40);
    EXPECT_EQ(image.pixel(200, 150), image.pixel(110, 115)) << "blue, no grid line";
    int notWhiteOutsideElements = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inElement = (x < 19 && y < 19) ||
                                   (x >= 99 && x <= 351 && y >= 99 && y <= 261) ||
                                   (x >= 299 && x <= 501 && y >= 399 && y <= 651);
            if (!inElement && image.pixel(x, y) != qRgb(255, 255, 255))
                ++notWhiteOutsideElements;
        }
    }
    EXPECT_EQ(notWhiteOutsideElements, 0);
}

TEST(plViewPdfData, AFailedDrawingLeavesThePdfFlagOffAndSaysSo) {
    ShownCanvas shown;
    shown.document.throwWhileDrawing = true;
    EXPECT_THROW(shown.canvas.pdfData(), std::runtime_error);
    EXPECT_TRUE(shown.document.renderingInPdfWhileDrawing);
    EXPECT_FALSE(plDatabaseElement::renderingInPDF());
    shown.document.throwWhileDrawing = false;
    EXPECT_THROW(shown.canvas.pdfDataFromRect({0, 0, 0, 100}), std::runtime_error);
}

TEST(plViewDrawing, AFailedDrawingLeavesTheContextAsItWas) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    pf::BitmapSurface surface(100, 100);
    pf::GraphicsContext& context = surface.context();
    context.setDrawingToScreen(true);
    const pf::AffineTransform before = context.getCTM();
    shown.document.throwWhileDrawing = true;
    EXPECT_THROW(canvas.drawRect(context, {0, 0, 100, 100}), std::runtime_error);
    EXPECT_EQ(context.getCTM(), before) << "the viewport's transform is not left applied";
}
