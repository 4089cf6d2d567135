// Export rendering of a drawing: PDF and EPS pages, bitmap sizes and resolutions, selection
// exports, alpha and quality, decorations left out, and every failure shown in one alert.
#include "tests/canvas/ExportFixture.h"
#include "tests/support/PngBytes.h"

#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseElement.h"
#include "model/images/KVImage.h"
#include "model/services/DrawingOutput.h"
#include "model/style/plAttribute.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <limits>
#include <vector>

using pwtest::ExportTest;
using pwtest::nearColor;

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);

// Leaves every other option at its default, so a test changes just the field it is about.
pw::ExportOptions opaqueAt(float resolution) {
    pw::ExportOptions options;
    options.resolution = resolution;
    options.transparentImage = false;
    return options;
}

// An image stores whole dots per metre, so the result is slightly off: 72 dpi is stored as 2835,
// which reads back as 72.009. That is why the tests compare resolutions with a tolerance of 0.05.
double dotsPerInch(const QImage& image) {
    return image.dotsPerMeterX() * 0.0254;
}

} // namespace

TEST_F(ExportTest, PdfIsOnePageOfThePageSizeWithVectorsAndNothingButTheDrawing) {
    // The grid and the selection are turned on so that there is something to leave out; the white
    // pixels checked at the end would prove nothing otherwise.
    _settings.setDrawGrid(true);
    _database.setSelectedElementsInDatabase({RedRectangle});
    const QString pdf = file("page.pdf");
    exportOk(pdf, pw::DrawingExporter::PDFType);
    keep(pdf, "export-page.pdf");
    EXPECT_TRUE(pdfPageSize(pdf).startsWith("612 x 792 pts")) << pdfPageSize(pdf).toStdString();
    const QStringList images = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    // The list starts with two header lines, the column names and a rule of dashes, so exactly two
    // lines mean that no image was embedded.
    EXPECT_EQ(images.size(), 2) << "no image, the header of the list only";

    const QImage page = pdfPage(pdf);
    ASSERT_EQ(page.size(), QSize(612, 792));
    page.save(QString::fromStdString(pwtest::outputPath("export-pdf-page.png")));
    // PDF measures upwards from the bottom of the page, the document downwards from the top, so a
    // missing flip would move this black corner to the bottom.
    EXPECT_TRUE(nearColor(page.pixel(2, 2), qRgb(0, 0, 0))) << "document (0, 0) is the top left";
    EXPECT_TRUE(nearColor(page.pixel(150, 150), Red));
    EXPECT_TRUE(nearColor(page.pixel(175, 600), qRgb(0, 153, 0)));
    // No handle at the selected rectangle's corners, no grid line, nothing of the desk.
    for (const QPoint p : {QPoint(98, 98), QPoint(302, 98), QPoint(98, 202), QPoint(302, 202),
                           QPoint(25, 400), QPoint(611, 791)}) {
        // Packs the point into one number for the failure message: (302, 98) reads 302098.
        SCOPED_TRACE(p.x() * 1000 + p.y());
        EXPECT_TRUE(nearColor(page.pixel(p), White));
    }
}

TEST_F(ExportTest, PdfOfManyElementsIsOnePageWhereLaterElementsBlendWithEarlierOnes) {
    // Enough small dots for the drawing to be written in several parts, then a cyan rectangle
    // multiplied over the red one, which lies in the first part: black where they meet.
    for (int i = 0; i < 2500; ++i)
        add(plDatabaseShape::ShapeRectangle, {float(20 + i % 50 * 2), float(700 + i / 50 % 40),
                                              1, 1}, {0, 0, 0, 1});
    // Covers x 250 to 350 and y 150 to 250, so it meets the red rectangle just in x 250 to 300 and
    // y 150 to 200. Multiplying (0, 1, 1) by (1, 0, 0) gives black there, while plain drawing
    // would leave cyan.
    auto cyan = add(plDatabaseShape::ShapeRectangle, {250, 150, 100, 100}, {0, 1, 1, 1});
    cyan->attribute()->setBlendMode(int(pf::BlendMode::Multiply));
    const QString pdf = file("many.pdf");
    exportOk(pdf, pw::DrawingExporter::PDFType);
    // The line break in the pattern is needed: without it, 10 or 12 pages would match as well.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages: +1\n")));
    EXPECT_TRUE(pdfPageSize(pdf).startsWith("612 x 792 pts")) << pdfPageSize(pdf).toStdString();

    const QImage page = pdfPage(pdf);
    ASSERT_EQ(page.size(), QSize(612, 792));
    EXPECT_TRUE(nearColor(page.pixel(2, 2), qRgb(0, 0, 0))) << "the first element";
    EXPECT_TRUE(nearColor(page.pixel(150, 150), Red));
    EXPECT_TRUE(nearColor(page.pixel(275, 175), qRgb(0, 0, 0))) << "cyan multiplied over red";
    // Outside the overlap: multiplying by the white page leaves cyan unchanged.
    EXPECT_TRUE(nearColor(page.pixel(325, 225), qRgb(0, 255, 255))) << "cyan over white";
    // Dot 0 lies here. The dots stand 50 to a row, and the row number wraps after 40, so dot 2000
    // falls on the same place.
    EXPECT_TRUE(nearColor(page.pixel(20, 700), qRgb(0, 0, 0))) << "a dot";
}

// Pictures and gradients written into a PDF beside the drawing, over several parts, each show
// in their own place: the pictures are made on other threads while the drawing goes on.
TEST_F(ExportTest, PdfOfManyPictureAndGradientFillsShowsEachInItsPlace) {
    // Runs from the last index to the first, so closing the gap after a deletion can't move an
    // element that is still to be visited. The page has to be empty, since each box is checked for
    // its own colour.
    for (int i = int(_database.count()) - 1; i >= 0; --i)
        _database.deleteElementAndCompact(i);
    const pf::Color palette[] = {{1, 0, 0, 1}, {0, 0.6f, 0, 1}, {0, 0, 1, 1}};
    std::vector<std::shared_ptr<KVImage>> pictures;
    for (const pf::Color& colour : palette) {
        QImage solid(8, 8, QImage::Format_RGB32);
        solid.fill(QColor::fromRgbF(colour.red, colour.green, colour.blue));
        pictures.push_back(KVImage::imageWithData(pwtest::pngBytes(solid)).valueOr(nullptr));
    }
    constexpr int Shapes = 1200; // more than one part
    const auto boxOf = [](int i) {
        // Forty boxes to a row, 14 points apart with sides of 10, so neighbours never touch: shape
        // 41 starts at (34, 34). The 1200 shapes make 30 rows, the last ending at y 436, well
        // inside the page.
        return pf::Rect(float(20 + i % 40 * 14), float(20 + i / 40 * 14), 10, 10);
    };
    for (int i = 0; i < Shapes; ++i) {
        const pf::Color& colour = palette[i % 3];
        // White to begin with, so a fill that is missing shows as white and not as one of the
        // palette's colours.
        auto shape = add(plDatabaseShape::ShapeRectangle, boxOf(i), {1, 1, 1, 1});
        plAttribute& style = *shape->attribute();
        // The kind of fill alternates by two and the colour by three, so within six shapes every
        // colour appears both as a picture and as a gradient.
        if (i % 2 == 0) {
            style.setFillImage(pictures[size_t(i % 3)]);
            style.setFillMode(plAttribute::FillImage);
            style.setImageFillStyle(1);
        } else {
            style.setFillMode(plAttribute::FillGradient);
            style.setGradientType(0);
            // Both ends have the same colour, so the centre's colour is known without working out
            // where it lies along the gradient.
            style.setGradientColor1(colour);
            style.setGradientColor2(colour);
        }
        shape->setPathAttribute();
    }
    const QString pdf = file("fills.pdf");
    exportOk(pdf, pw::DrawingExporter::PDFType);
    const QImage page = pdfPage(pdf);
    ASSERT_EQ(page.size(), QSize(612, 792));
    for (int i = 0; i < Shapes; ++i) {
        const pf::Color& colour = palette[i % 3];
        const pf::Rect box = boxOf(i);
        const QPoint centre(int(box.origin.x + 5), int(box.origin.y + 5));
        // An ASSERT, so the first wrong shape ends the test instead of up to 1200 failures being
        // reported.
        ASSERT_TRUE(nearColor(page.pixel(centre),
                              QColor::fromRgbF(colour.red, colour.green, colour.blue).rgb()))
            << "shape " << i << (i % 2 == 0 ? ", a picture" : ", a gradient");
    }
}

TEST_F(ExportTest, EpsBoundsThePageAndGhostscriptRendersIt) {
    const QString eps = file("page.eps");
    exportOk(eps, pw::DrawingExporter::EPSType);
    keep(eps, "export-page.eps");
    EXPECT_EQ(epsComment(eps, "%%BoundingBox:"), "%%BoundingBox: 0 0 612 792");
    const QString png = file("eps.png");
    // At 72 dots to the inch one pixel is one point, and cropping to the bounding box puts the
    // page's corner at pixel (0, 0), so document coordinates serve as pixel coordinates below.
    run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r72",
               "-sOutputFile=" + png, eps});
    const QImage page(png);
    ASSERT_EQ(page.size(), QSize(612, 792));
    page.save(QString::fromStdString(pwtest::outputPath("export-eps-page.png")));
    EXPECT_TRUE(nearColor(page.pixel(2, 2), qRgb(0, 0, 0)));
    EXPECT_TRUE(nearColor(page.pixel(150, 150), Red));
    // The middle of the blue oval, whose bounds with the stroke run from 318 to 472 and from 398
    // to 502.
    EXPECT_TRUE(nearColor(page.pixel(395, 450), qRgb(0, 0, 255)));
}

TEST_F(ExportTest, SelectionOnlyVectorExportsCoverTheSelectionsBoundsWithExtras) {
    _database.setSelectedElementsInDatabase({BlueOval});
    const pf::Rect bounds = _database.selectedBoundsWithExtra();
    // Checked first because the page sizes and pixel positions below are worked out from it.
    ASSERT_EQ(bounds, pf::Rect(318, 398, 154, 104)) << "the oval grown by half its stroke";
    const QString pdf = file("selection.pdf");
    const QString eps = file("selection.eps");
    exportOk(pdf, pw::DrawingExporter::PDFType, {}, true);
    exportOk(eps, pw::DrawingExporter::EPSType, {}, true);
    EXPECT_TRUE(pdfPageSize(pdf).startsWith("154 x 104 pts")) << pdfPageSize(pdf).toStdString();
    EXPECT_EQ(epsComment(eps, "%%BoundingBox:"), "%%BoundingBox: 0 0 154 104");
    const QImage page = pdfPage(pdf);
    page.save(QString::fromStdString(pwtest::outputPath("export-selection-pdf.png")));
    // The page starts at the selection's corner, so its middle is half of 154 x 104. Document
    // (395, 450) becomes (77, 52).
    EXPECT_TRUE(nearColor(page.pixel(77, 52), qRgb(0, 0, 255))) << "the oval's middle";
    EXPECT_TRUE(nearColor(page.pixel(4, 4), White)) << "outside the oval";

    // Nothing selected: the whole page.
    _database.setSelectedElementsInDatabase({});
    // Still asks for the selection only; it's the empty selection that makes the export fall back
    // to the page. The same two paths are used, so these exports also replace existing files.
    exportOk(pdf, pw::DrawingExporter::PDFType, {}, true);
    exportOk(eps, pw::DrawingExporter::EPSType, {}, true);
    EXPECT_TRUE(pdfPageSize(pdf).startsWith("612 x 792 pts"));
    EXPECT_EQ(epsComment(eps, "%%BoundingBox:"), "%%BoundingBox: 0 0 612 792");
}

TEST_F(ExportTest, BitmapHoldsThePixelsOfOneDrawingOnOneThread) {
    // Elements across many rows, so that a drawing in bands cuts through each: a rotated
    // radial gradient, a thick dashed stroke and a half-transparent multiplied rectangle.
    auto gradient = add(plDatabaseShape::ShapeOval, {60, 40, 480, 700}, {0, 0, 0, 1});
    gradient->attribute()->setFillMode(plAttribute::FillGradient);
    gradient->attribute()->setGradientType(1);
    gradient->attribute()->setGradientColor1({1, 0.8f, 0, 1});
    gradient->attribute()->setGradientColor2({0, 0.2f, 0.9f, 1});
    gradient->rotateAngle(17);
    gradient->setPathAttribute();
    auto dashed = add(plDatabaseShape::ShapeRectangle, {30, 30, 550, 730}, {0.9f, 0.9f, 0.2f, 1});
    dashed->attribute()->setLineDashStyle(plAttribute::DashFirstPattern + 1);
    dashed->attribute()->setStrokeWidth(9);
    dashed->setPathAttribute();
    auto veil = add(plDatabaseShape::ShapeRectangle, {200, 20, 100, 750}, {0, 0.5f, 0.5f, 1});
    veil->attribute()->setOpacity(0.5f);
    veil->attribute()->setBlendMode(int(pf::BlendMode::Multiply));

    constexpr float Resolution = 150;
    const QString png = file("bands.png");
    // This image comes from the exporter; the one it is compared with is drawn below in a single
    // pass, without the exporter.
    exportOk(png, "public.png", opaqueAt(Resolution));
    const QImage exported =
        QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);

    pf::BitmapSurface one(exported.width(), exported.height(), Resolution);
    pf::GraphicsContext& context = one.context();
    context.setFillColor(pf::Color::white());
    context.fillRect(pf::Rect(0, 0, 612, 792));
    // Together with the scale this maps y to 792 - y, so the document's top comes out at the top
    // of the bitmap. The white fill covers the whole page, so it can be done before the flip.
    context.translateCTM(0, 792);
    context.scaleCTM(1, -1);
    // Set by hand because this drawing bypasses the exporter. Both the mode and the resolution
    // have to agree with the export, or the pixels could differ for reasons that have nothing to
    // do with bands.
    _database.setExportMode(true);
    _database.setOffscreenRenderingResolution(Resolution);
    pw::drawDrawingForOutput(_database, context, pf::Rect(0, 0, 612, 792));
    _database.setExportMode(false);
    const QImage expected = one.image().qImage();
    // Has to stop the test on a mismatch, as the loops below read both images at the same
    // coordinates.
    ASSERT_EQ(exported.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += exported.pixel(x, y) != expected.pixel(x, y);
    // No tolerance: even one row blended differently at the edge of a band counts as a failure.
    EXPECT_EQ(differing, 0);
}

TEST_F(ExportTest, BitmapPixelSizesFollowPageAndResolution) {
    const struct {
        float width, height, resolution;
        QSize pixels;
    } cases[] = {
        {612, 792, 72, {612, 792}},
        {612, 792, 300, {2550, 3300}},
        {100.3f, 50, 150, {209, 104}},
        {100.7f, 50.5f, 72, {100, 50}}, // exactly 72 truncates
    };
    // The sizes are points * resolution / 72. At 300, 612 gives 2550 and 792 gives 3300. At 150,
    // 100.3 gives 208.96 and becomes 209, while 50 gives 104.17 and becomes 104: the nearest whole
    // pixel. At 72 the fraction is dropped, so 100.7 becomes 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        setPageSize(c.width, c.height);
        const QString png = file("size.png");
        exportOk(png, "public.png", opaqueAt(c.resolution));
        const QImage image(png);
        EXPECT_EQ(image.size(), c.pixels);
        EXPECT_NEAR(dotsPerInch(image), c.resolution, 0.05);
        EXPECT_TRUE(nearColor(image.pixel(1, 1), qRgb(0, 0, 0)));
        if (c.resolution == 300) {
            // 150 * 300 / 72 = 625, so this shows that the drawing is scaled with the bitmap and
            // not merely placed on a larger one.
            EXPECT_TRUE(nearColor(image.pixel(625, 625), Red)) << "document (150, 150)";
            EXPECT_TRUE(nearColor(image.pixel(45, 45), White)) << "document (10.8, 10.8)";
            image.save(QString::fromStdString(pwtest::outputPath("export-300dpi.png")));
        }
    }
}

TEST_F(ExportTest, SelectionBitmapIsCroppedToTheSelectionsPixels) {
    auto selected = add(plDatabaseShape::ShapeRectangle, {10, 20, 30, 40}, {0, 0.5f, 1, 1});
    // The element just added has the index before the next free one.
    const int index = _database.nextIndex() - 1;
    _database.setSelectedElementsInDatabase({index});
    ASSERT_EQ(_database.selectedBoundsWithExtra(), pf::Rect(10, 20, 30, 40));
    const QString png = file("selection.png");
    exportOk(png, "public.png", opaqueAt(144), true);
    const QImage image(png);
    // 144 dpi is two pixels to the point, so 30 x 40 points become 60 x 80 pixels.
    EXPECT_EQ(image.size(), QSize(60, 80));
    // The first and the last pixel both have the element's colour, so the crop starts and ends
    // exactly at its edges. The tolerance of 2 covers the rounding of 0.5 * 255 = 127.5.
    EXPECT_TRUE(nearColor(image.pixel(0, 0), qRgb(0, 128, 255), 2));
    EXPECT_TRUE(nearColor(image.pixel(59, 79), qRgb(0, 128, 255), 2));
    EXPECT_NEAR(dotsPerInch(image), 144, 0.05);
}

TEST_F(ExportTest, SelectionOffThePageExportsWhatIsSelected) {
    // The first box lies wholly outside, ending 10 points short of the page's corner. The second
    // crosses the right edge at 612, with 12 points on the page and 28 beyond it.
    for (const pf::Rect box : {pf::Rect(-50, -30, 40, 20), pf::Rect(600, 700, 40, 20)}) {
        SCOPED_TRACE(box.origin.x);
        add(plDatabaseShape::ShapeRectangle, box, {1, 0, 0, 1});
        // Elements of earlier rounds stay in the drawing, but only the new one is selected and so
        // exported.
        _database.setSelectedElementsInDatabase({_database.nextIndex() - 1});
        const QString png = file("off-page.png");
        exportOk(png, "public.png", opaqueAt(72), true);
        const QImage image(png);
        // The full 40 x 20 points, so the image isn't cut off at the page's edge.
        ASSERT_EQ(image.size(), QSize(40, 20));
        EXPECT_TRUE(nearColor(image.pixel(0, 0), Red));
        EXPECT_TRUE(nearColor(image.pixel(39, 19), Red));
    }
}

TEST_F(ExportTest, TransparentPngKeepsAlphaAndJpegIsWhiteBehind) {
    pw::ExportOptions options;
    options.resolution = 72;
    options.transparentImage = true;
    const QString png = file("transparent.png");
    exportOk(png, "public.png", options);
    const QImage transparent(png);
    EXPECT_TRUE(transparent.hasAlphaChannel());
    // An empty part of the page: without the white background its alpha stays 0.
    EXPECT_EQ(qAlpha(transparent.pixel(400, 50)), 0);
    EXPECT_TRUE(nearColor(transparent.pixel(150, 150), Red));
    transparent.save(QString::fromStdString(pwtest::outputPath("export-transparent.png")));

    // JPEG has no alpha channel, so the option mustn't matter here: both rounds expect the same
    // white page.
    for (const bool transparentOption : {false, true}) {
        SCOPED_TRACE(transparentOption);
        options.transparentImage = transparentOption;
        const QString jpeg = file("white.jpg");
        exportOk(jpeg, "public.jpeg", options);
        const QImage image(jpeg);
        EXPECT_TRUE(nearColor(image.pixel(400, 50), White, 3)) << "white behind, never black";
        // A wider tolerance than for PNG, since lossy compression shifts strong colours.
        EXPECT_TRUE(nearColor(image.pixel(150, 150), Red, 12));
    }
}

TEST_F(ExportTest, JpegQualityChangesTheFileSize) {
    // Detail that a lossy coder can spend bytes on.
    for (int i = 0; i < 40; ++i)
        add(plDatabaseShape::ShapeOval, {float(10 + 14 * i), float(250 + (i % 7) * 9), 30, 20},
            {float(i % 3) / 2, float(i % 5) / 4, float(i % 2), 1});
    auto sizeAt = [&](float quality) {
        pw::ExportOptions options = opaqueAt(150);
        options.lossyCompressionQuality = quality;
        // A file name for each quality, so the second export doesn't overwrite the first.
        const QString jpeg = file(QStringLiteral("q%1.jpg").arg(quality));
        exportOk(jpeg, "public.jpeg", options);
        return QFileInfo(jpeg).size();
    };
    const qint64 low = sizeAt(0.1f), high = sizeAt(0.9f);
    // Asks for at least half as much again and not just for a difference: 40,000 bytes at 0.1
    // would need more than 60,000 at 0.9.
    EXPECT_GT(high, low * 3 / 2) << low << " bytes at 0.1, " << high << " at 0.9";
}

TEST_F(ExportTest, ExportShowsNoHandlesNorNodeDotsAndLeavesExportModeOff) {
    // The selection brings out the handles, and making the triangle's path editable brings out the
    // node dots, so both kinds of decoration are there to be left out.
    _database.setSelectedElementsInDatabase({Triangle, RedRectangle});
    _database.setEditableBezierPathElement(Triangle);
    // Stops here if the triangle isn't being edited, as there would then be no node dots to test.
    ASSERT_TRUE(_database.bezierPathEditor().element());
    // Where the decorations are: the rectangle's corner handles and the triangle's nodes.
    const QPoint places[] = {{100, 100}, {300, 100}, {100, 200}, {300, 200},
                             {100, 500}, {250, 500}, {175, 650}};
    // The same drawing through the printing path outside export mode shows them.
    pf::BitmapSurface control(612, 792);
    control.context().translateCTM(0, 792);
    control.context().scaleCTM(1, -1);
    pw::drawDrawingForOutput(_database, control.context(), {0, 0, 612, 792});
    // copy() gives the picture its own pixels, independent of the surface it was drawn on.
    const QImage decorated = control.image().qImage().copy();
    decorated.save(QString::fromStdString(pwtest::outputPath("export-control-decorated.png")));

    const QString png = file("no-handles.png");
    exportOk(png, "public.png", opaqueAt(72));
    const QImage exported(png);
    exported.save(QString::fromStdString(pwtest::outputPath("export-no-handles.png")));
    for (const QPoint& p : places) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        int differing = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                differing += decorated.pixel(q) != exported.pixel(q);
            }
        EXPECT_GT(differing, 0) << "the control shows a decoration here";
    }
    // In the export, the places show only the shapes: red inside the rectangle's corner,
    // white beyond it; green at the inner side of a node, white beyond.
    EXPECT_TRUE(nearColor(exported.pixel(101, 101), Red));
    // Two pixels outside the corner, where a handle centred on the corner would reach.
    EXPECT_TRUE(nearColor(exported.pixel(98, 98), White));
    // Four points above the triangle's lowest node at (175, 650). The triangle is 150 wide and 150
    // high, so it's just four points across here, which is why the blended edges are given a
    // tolerance of 40.
    EXPECT_TRUE(nearColor(exported.pixel(175, 646), qRgb(0, 153, 0), 40));
    EXPECT_TRUE(nearColor(exported.pixel(175, 654), White));
    EXPECT_TRUE(nearColor(exported.pixel(97, 500), White));
    // Both modes have to be off again, or the canvas would go on drawing without its decorations.
    EXPECT_FALSE(_database.exportMode());
    EXPECT_FALSE(_database.exportSelectionMode());
}

// A picture-filled shape casts the shadow a colour-filled one of the same outline casts, at every
// resolution of a bitmap export (its picture alone is placed at print resolution).
TEST_F(ExportTest, PictureFilledShapesCastTheShadowOfColourFilledOnesAtEveryResolution) {
    for (int i = int(_database.count()) - 1; i >= 0; --i)
        _database.deleteElementAndCompact(i);
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const QByteArray png = pwtest::pngBytes(grey);
    // Two boxes of the same size on a white page, so any difference between the shadows comes from
    // the kind of fill.
    const pf::Rect coloured(100, 300, 100, 60), pictured(350, 300, 100, 60);
    for (const pf::Rect box : {coloured, pictured}) {
        auto shape = add(plDatabaseShape::ShapeRectangle, box, {0.5f, 0.5f, 0.5f, 1});
        plAttribute& style = *shape->attribute();
        // The only step that differs between the two shapes. The picture is the same mid grey as
        // the colour, so what fills the outline is nearly equal too.
        if (box == pictured) {
            style.setFillImage(KVImage::imageWithData(png).valueOr(nullptr));
            style.setFillMode(plAttribute::FillImage);
            style.setImageFillStyle(1);
        }
        style.setHasShadow(true);
        style.setShadowOffset(8);
        style.setShadowBlur(6);
        shape->setPathAttribute();
    }
    for (const float resolution : {72.0f, 150.0f, 300.0f}) {
        SCOPED_TRACE(resolution);
        const QString name = file(QStringLiteral("shadow-%1.png").arg(resolution));
        exportOk(name, "public.png", opaqueAt(resolution));
        const QImage page = QImage(name).convertToFormat(QImage::Format_RGB32);
        if (resolution == 72.0f)
            page.save(QString::fromStdString(pwtest::outputPath("export-picture-shadow-72.png")));
        // The shadow's ink around a shape: the darkness of the pixels near it, the shape's
        // own left out.
        const double s = resolution / 72.0;
        const auto shadowInk = [&](pf::Rect box) {
            // Rounded outwards to whole pixels. At 150 the coloured box starts at 208.33, taken as
            // 208, and its width of 208.33 is taken as 209.
            const QRect shape(int(std::floor(box.origin.x * s)), int(std::floor(box.origin.y * s)),
                              int(std::ceil(box.size.width * s)),
                              int(std::ceil(box.size.height * s)));
            // Looks 30 points beyond the shape, further than the shadow's offset and blur. The
            // boxes are 150 points apart, so neither area takes in the other's shadow.
            const QRect near = shape.adjusted(-int(30 * s), -int(30 * s), int(30 * s), int(30 * s));
            double ink = 0;
            for (int y = near.top(); y <= near.bottom(); ++y)
                for (int x = near.left(); x <= near.right(); ++x)
                    if (!shape.adjusted(-1, -1, 1, 1).contains(x, y))
                        ink += 255 - qGray(page.pixel(x, y));
            // The number of pixels grows with the square of the scale, about 17.4 to a square
            // point at 300, so dividing by it makes the sums comparable and lets one threshold
            // serve all resolutions.
            return ink / (s * s);
        };
        const double reference = shadowInk(coloured);
        // Makes sure there is a shadow at all: two missing shadows would also agree with each
        // other.
        EXPECT_GT(reference, 1000.0);
        EXPECT_NEAR(shadowInk(pictured), reference, reference * 0.05);
    }
}

TEST_F(ExportTest, UnwritablePathsGiveTheAlertsText) {
    // The folder doesn't exist, so the file can't be created whatever its type; this is the cause
    // of the ENOENT text expected below.
    const QString missing = file("no-such-folder/out");
    pw::ExportOptions cmyk = opaqueAt(72);
    cmyk.transparentImage = true;
    const struct {
        const char* type;
        bool cmykDocument;
    } kinds[] = {{pw::DrawingExporter::PDFType, false}, {pw::DrawingExporter::EPSType, false},
                 {"public.png", false},                 {"public.jpeg", false},
                 {"public.tiff", false},                {"public.tiff", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(std::string(kind.type) + (kind.cmykDocument ? " CMYK" : ""));
        _settings.setColorSpace(kind.cmykDocument ? plDocumentProperty::ColorSpaceCMYK
                                                  : plDocumentProperty::ColorSpaceRGB);
        // Cleared in every round, so the count of one below means one alert for this export.
        _alerts.clear();
        _exporter.exportImage(missing, QString::fromLatin1(kind.type), cmyk, false);
        ASSERT_EQ(_alerts.size(), 1u);
        EXPECT_EQ(_alerts[0].title, "Image Export");
        // Which file, and why: the system's own words, as a failed save gives them.
        EXPECT_EQ(_alerts[0].message,
                  QStringLiteral("Impossible to save the file “%1”: %2.")
                      .arg(missing, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
    _alerts.clear();
    // The folder exists this time, so it's the unknown type that makes the export fail.
    _exporter.exportImage(file("out.xyz"), "public.no-such-type", opaqueAt(72), false);
    ASSERT_EQ(_alerts.size(), 1u);
    EXPECT_EQ(_alerts[0].message,
              QStringLiteral("Impossible to save the file “%1”: The program does not write files "
                             "of this type.")
                  .arg(file("out.xyz")));
}

TEST_F(ExportTest, AFailedExportLeavesTheOldFile) {
    const QString tiff = file("kept.tiff");
    {
        // Declared in its own block so that the file is closed, and its contents written out,
        // before the export starts.
        QFile old(tiff);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    pw::ExportOptions options = opaqueAt(72);
    options.tiffCompression = 7; // not a compression the export sheet offers
    _exporter.exportImage(tiff, "public.tiff", options, false);
    ASSERT_EQ(_alerts.size(), 1u);
    // Compares just the beginning, which names the file; the reason after the colon is left open.
    EXPECT_TRUE(_alerts[0].message.startsWith(
        QStringLiteral("Impossible to save the file “%1”: ").arg(tiff)))
        << _alerts[0].message.toStdString();
    QFile kept(tiff);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old contents");
}

TEST_F(ExportTest, UnusableResolutionsAreRefusedBeforeAllocating) {
    // An unusual value set beforehand, so the check at the end of each round notices a resolution
    // left behind by a refused export.
    _database.setOffscreenRenderingResolution(96);
    for (const float resolution :
         {0.0f, -72.0f, std::numeric_limits<float>::quiet_NaN(), 1e6f,
          std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(resolution);
        // The bitmap's size is known before anything is made: none at all for these.
        EXPECT_FALSE(pw::DrawingExporter::pixelArea({612, 792}, resolution, std::nullopt));
        for (const char* type : {"public.png", pw::DrawingExporter::PDFType}) {
            _alerts.clear();
            const QString path = file("refused");
            _exporter.exportImage(path, QString::fromLatin1(type), opaqueAt(resolution), false);
            // Of these resolutions only 1e6 is finite and positive, so it is the one a PDF
            // accepts. The first letter tells the types apart, which relies on PDFType starting
            // with "c" and the PNG type with "p".
            if (std::isfinite(resolution) && resolution > 0 && type[0] == 'c') {
                EXPECT_TRUE(_alerts.empty()) << "vector pages are not sized by the resolution";
                // Needed because the next round, with infinity, uses the same path and expects no
                // file there.
                QFile::remove(path);
                continue;
            }
            ASSERT_EQ(_alerts.size(), 1u);
            EXPECT_EQ(_alerts[0].message, "Impossible to allocate a context to export image");
            EXPECT_FALSE(QFile::exists(path));
        }
        EXPECT_EQ(_database.offscreenRenderingResolution(), 96.0f);
    }
}

namespace {

// An element whose drawing runs out of memory.
class FailingElement : public plDatabaseElement {
public:
    // Lies on the page, so an export of the whole page has to draw it.
    pf::Rect bounds() const override { return {20, 20, 10, 10}; }
    void drawRect(pf::Rect, pf::GraphicsContext&, bool, const std::shared_ptr<KVColorProfile>&,
                  float) override {
        // The exception that leads to the alert "Not enough memory to export image".
        throw std::bad_alloc();
    }
};

} // namespace

TEST_F(ExportTest, ModesFlagAndResolutionAreRestoredWhenDrawingThrows) {
    // Appended last, so the elements before it come first and the failure happens part way through
    // the drawing.
    _database.appendDbElement(std::make_shared<FailingElement>());
    _database.setSelectedElementsInDatabase({RedRectangle});
    _database.setOffscreenRenderingResolution(96);
    for (const char* type : {"public.png", pw::DrawingExporter::PDFType,
                             pw::DrawingExporter::EPSType}) {
        // The selected round is the counterpart: it leaves the failing element out and succeeds,
        // and the state has to be restored on that path too.
        for (const bool selection : {false, true}) {
            SCOPED_TRACE(std::string(type) + (selection ? " selection" : ""));
            _alerts.clear();
            _exporter.exportImage(file("throws"), QString::fromLatin1(type), opaqueAt(300),
                                  selection);
            if (selection) {
                // The failing element is not selected: it is not drawn.
                EXPECT_TRUE(_alerts.empty());
            } else {
                ASSERT_EQ(_alerts.size(), 1u);
                EXPECT_EQ(_alerts[0].message, "Not enough memory to export image");
            }
            EXPECT_FALSE(_database.exportMode());
            EXPECT_FALSE(_database.exportSelectionMode());
            // A static flag, shared by all elements: left on after a failure, it would affect
            // every later drawing in the process.
            EXPECT_FALSE(plDatabaseElement::renderingInPDF());
            // The export ran at 300, so finding 96 means that the earlier value was put back and
            // not simply left alone.
            EXPECT_EQ(_database.offscreenRenderingResolution(), 96.0f);
            // No context may stay current once the exception has passed through, since the one the
            // export drew into is gone by then.
            EXPECT_EQ(pf::GraphicsContext::current(), nullptr);
        }
    }
}

// The PDF goes into its file as it is made: a drawing that fails part way leaves the old file
// as it was and nothing beside it.
TEST_F(ExportTest, APdfWhoseDrawingFailsLeavesTheOldFile) {
    const QString pdf = file("kept.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Listed after the old file is written and before the export, so comparing it at the end
    // reveals any partial or temporary file left in the folder.
    const QStringList before = QDir(file("")).entryList(QDir::Files);
    _database.appendDbElement(std::make_shared<FailingElement>());
    _exporter.exportImage(pdf, pw::DrawingExporter::PDFType, opaqueAt(300), false);
    ASSERT_EQ(_alerts.size(), 1u);
    EXPECT_EQ(_alerts[0].message, "Not enough memory to export image");
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes have to be intact, so a failed export may neither empty the file nor write to
    // it.
    EXPECT_EQ(kept.readAll(), "old contents");
    EXPECT_EQ(QDir(file("")).entryList(QDir::Files), before);
}
