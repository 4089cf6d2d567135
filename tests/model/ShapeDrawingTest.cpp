// Shape drawing beyond the gallery: when fill and stroke share a transparency layer, the opacity
// under the effect scopes, fill images that follow the box and the resolution, colours proofed
// against a CMYK profile and the image controls.
#include "tests/model/DrawingFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/color/KVColorProfile.h"
#include "model/images/kvFilterGenerator.h"
#include "tests/support/FilterChains.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/images/KVImage.h"
#include "model/images/PictureCache.h"

#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PdfSurface.h"

#include <gtest/gtest.h>

using pwtest::Page;
using pwtest::Rgba;
using pwtest::rgba;

namespace {

class ShapeDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }
};

bool similar(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return pwtest::near(a, b, tolerance);
}

bool sameRect(const pf::Rect& a, const pf::Rect& b) {
    const auto close = [](float x, float y) { return std::abs(x - y) < 1e-3f; };
    return close(a.origin.x, b.origin.x) && close(a.origin.y, b.origin.y) &&
           close(a.size.width, b.size.width) && close(a.size.height, b.size.height);
}

// A shape that counts how often its fill image is placed.
class CountingShape : public plDatabaseShape {
public:
    explicit CountingShape(pf::Rect box) : plDatabaseShape(box, nullptr, nullptr) {
        setBezierPath(KVBezierPath::bezierPathWithRect(pf::Rect(pf::ZeroPoint, box.size)));
    }
    void rebuildImageCache(float resolution) override {
        ++rebuilds;
        plDatabaseShape::rebuildImageCache(resolution);
    }
    int rebuilds = 0;
};

// The database's page of `size` written to PDF as an export writes it.
QByteArray writtenToPdf(plDatabase& database, pf::Size size) {
    pf::PdfSurface pdf(size);
    pdf.context().translateCTM(0, size.height);
    pdf.context().scaleCTM(1, -1);
    plDatabaseElement::setRenderingInPDF(true);
    database.drawRectIsPrinting(pdf.context(), pf::Rect(pf::ZeroPoint, size), true, {});
    plDatabaseElement::setRenderingInPDF(false);
    EXPECT_TRUE(pdf.finish());
    return pdf.bytes();
}

// The first page of `pdf`, `height` units high, as poppler draws it onto `page`.
::testing::AssertionResult drawnByPoppler(const QByteArray& pdf, Page& page, float height) {
    const auto document = pf::PdfDocument::fromData(pdf).valueOr(nullptr);
    if (!document)
        return ::testing::AssertionFailure() << "poppler cannot read the PDF";
    page.context().translateCTM(0, height);
    page.context().scaleCTM(1, -1);
    if (!document->drawPage(0, page.context()))
        return ::testing::AssertionFailure() << "poppler cannot draw the page";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(ShapeDrawingTest, FillAndStrokeShareATransparencyLayerUnlessTheFillIsAPlainColour) {
    struct Case {
        int fillMode;
        int dashStyle;
        bool layer;
    };
    const Case cases[] = {
        {plAttribute::FillNone, plAttribute::DashSolid, false},
        {plAttribute::FillColor, plAttribute::DashNone, false},
        {plAttribute::FillColor, plAttribute::DashSolid, true},
        {plAttribute::FillGradient, plAttribute::DashNone, true},
        {plAttribute::FillImage, plAttribute::DashNone, true},
        {plAttribute::FillTintedImage, plAttribute::DashNone, true},
        {7, plAttribute::DashNone, false},
    };
    auto shape = pwtest::rectangleShape({0, 0, 10, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fillMode << " " << c.dashStyle);
        shape->attribute()->setFillMode(c.fillMode);
        shape->attribute()->setLineDashStyle(c.dashStyle);
        EXPECT_EQ(shape->needTransparencyLayer(), c.layer);
    }
}

// Half opacity over white gives the colour halfway to white, whichever part the effects take:
// a stroke drawn sharp over a filtered fill, a filtered stroke without fill, both filtered.
TEST_F(ShapeDrawingTest, OpacityAppliesOnceUnderEveryEffectScope) {
    plDatabase database;
    for (int scope = 0; scope <= 3; ++scope) {
        auto shape = pwtest::rectangleShape(pf::Rect(20.0f + 100.0f * float(scope), 20, 60, 60));
        plAttribute& s = *shape->attribute();
        s.setFillColor({0, 0.8f, 0, 1});
        s.setStrokeColor({0, 0, 0.8f, 1});
        s.setStrokeWidth(16);
        s.setOpacity(0.5f);
        s.setFilterStyle(scope);
        shape->setPathAttribute();
        shape->setFilterGenerator(pwtest::blurChain(0.5));
        database.appendDbElement(shape);
    }
    Page page(420, 100);
    page.draw(database);
    page.save("opacity-under-effects");
    const Rgba halfStroke = rgba(128, 128, 230);
    const Rgba halfFill = rgba(128, 230, 128);
    for (int scope = 0; scope <= 3; ++scope) {
        SCOPED_TRACE(scope);
        const float x = 100.0f * float(scope);
        // The stroke's outer half lies over white.
        EXPECT_TRUE(similar(page.at(x + 15, 50), halfStroke, 6)) << page.at(x + 15, 50);
        const Rgba inside = scope == 2 ? pwtest::White : halfFill;
        EXPECT_TRUE(similar(page.at(x + 50, 50), inside, 6)) << page.at(x + 50, 50);
    }
}

// A shadowed shape with an effect chain draws fill, stroke and the chain's result into a layer
// bounded to where they leave ink (on screen its shadow is kept while the layer's pixels stay
// the same). A shadow too faint to show leaves it as a shadow of no opacity does, which draws
// through a layer without bounds: a bound cutting into the ink would show as a missing edge.
TEST_F(ShapeDrawingTest, AFilteredShapesShadowLayerHoldsAllOfItsInk) {
    struct Case {
        const char* name;
        bool arrows;
        int filterStyle;
        double dpi;
        bool toScreen;
    };
    const Case cases[] = {
        {"blurred fill, sharp stroke", false, 1, 72.0, true},
        {"blurred stroke", false, 2, 72.0, true},
        {"both blurred, printed", false, 3, 72.0, false},
        {"both blurred, zoomed", false, 3, 137.0, true},
        {"arrow heads blurred", true, 3, 72.0, true},
        {"arrow heads sharp, zoomed", true, 1, 101.0, true},
    };
    const auto draw = [](const Case& c, float shadowOpacity) {
        KVBezierPath path;
        path.moveToPoint({0, 0});
        path.lineToPoint({70, 10});
        path.lineToPoint({40, 50});
        if (!c.arrows)
            path.closePath();
        auto shape = pwtest::pathShape(path);
        shape->concatenateTransformation(pf::AffineTransform::translation(30, 25));
        plAttribute& style = *shape->attribute();
        style.setFillColor({0.1f, 0.6f, 0.2f, 1});
        style.setStrokeColor({0.2f, 0.1f, 0.7f, 1});
        style.setStrokeWidth(9);
        if (c.arrows) {
            style.setStartArrow(1);
            style.setEndArrow(2);
        }
        style.setFilterStyle(c.filterStyle);
        style.setHasShadow(true);
        style.setShadowBlur(8);
        style.setShadowOffset(5);
        style.setShadowOpacity(shadowOpacity);
        shape->setFilterGenerator(pwtest::blurChain(5.0));
        shape->setPathAttribute();
        plDatabase database;
        database.appendDbElement(shape);
        Page page(140, 110, c.dpi);
        page.context().setDrawingToScreen(c.toScreen);
        page.draw(database, !c.toScreen);
        return page.image();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(pwtest::largestDifference(draw(c, 0.001f), draw(c, 0.0f)), 2);
    }
}

TEST_F(ShapeDrawingTest, AFitImageIsFittedAgainAfterSetBounds) {
    plDatabase database;
    auto shape = pwtest::rectangleShape({10, 10, 90, 90});
    shape->attribute()->setLineDashStyle(plAttribute::DashNone);
    shape->attribute()->setFillMode(plAttribute::FillImage);
    shape->attribute()->setFillImage(pwtest::testPicture());
    shape->attribute()->setImageFillStyle(0);
    database.appendDbElement(shape);
    {
        Page page(300, 120);
        page.draw(database);
        EXPECT_TRUE(sameRect(shape->imageRect(), {0, 22.5f, 90, 45}));
        EXPECT_TRUE(similar(page.at(55, 25), pwtest::White));
        EXPECT_TRUE(similar(page.at(80, 40), pwtest::Green, 40)) << page.at(80, 40);
    }
    // A 200 x 50 box: the 2:1 picture is 100 x 50, centred.
    shape->setBounds({10, 10, 200, 50});
    Page page(300, 120);
    page.draw(database);
    page.save("image-fit-after-set-bounds");
    EXPECT_TRUE(sameRect(shape->imageRect(), {50, 0, 100, 50}));
    EXPECT_TRUE(similar(page.at(40, 30), pwtest::White));
    EXPECT_TRUE(similar(page.at(180, 30), pwtest::White));
    EXPECT_TRUE(similar(page.at(65, 20), pwtest::Cyan, 40)) << page.at(65, 20);
    EXPECT_TRUE(similar(page.at(140, 50), pwtest::Yellow, 40)) << page.at(140, 50);
}

TEST_F(ShapeDrawingTest, TheImageIsRebuiltOnlyWhenTheResolutionChanges) {
    plDatabase database;
    auto shape = std::make_shared<CountingShape>(pf::Rect(0, 0, 40, 20));
    shape->attribute()->setFillMode(plAttribute::FillImage);
    shape->attribute()->setFillImage(pwtest::testPicture());
    database.appendDbElement(shape);
    pwtest::FakeDocument document;
    database.setDocument(&document);
    document.scale = 4;
    Page page(50, 30);
    page.draw(database);
    EXPECT_EQ(shape->rebuilds, 1);
    EXPECT_EQ(shape->attribute()->fillImage()->dpi(), 288.0f);
    page.draw(database);
    EXPECT_EQ(shape->rebuilds, 1);
    document.scale = 2;
    page.draw(database);
    EXPECT_EQ(shape->rebuilds, 2);
    EXPECT_EQ(shape->attribute()->fillImage()->dpi(), 144.0f);
    // Output that is not to the screen places the image afresh each time, at 300 dpi or more.
    database.setOffscreenRenderingResolution(150);
    page.draw(database, true);
    page.draw(database, true);
    EXPECT_EQ(shape->rebuilds, 4);
    EXPECT_EQ(shape->attribute()->fillImage()->dpi(), 300.0f);
    database.setOffscreenRenderingResolution(600);
    page.draw(database, true);
    EXPECT_EQ(shape->attribute()->fillImage()->dpi(), 600.0f);
}

// Every colour the gallery shape draws with (fill, stroke, gradient, image) shows as the CMYK
// device shows it: different from the generic RGB drawing, equal to the proofed colours.
TEST_F(ShapeDrawingTest, ACmykProfileProofsFillStrokeGradientAndImage) {
    KVColorProfile::setSources(KVColorProfile::systemSources());
    const auto cmyk = KVColorProfile::profileGenericCMYK();
    if (!cmyk)
        GTEST_SKIP() << "no CMYK profile installed";
    const pf::Color fill(0.1f, 0.9f, 0.2f, 1.0f);
    const pf::Color stroke(0.9f, 0.1f, 0.9f, 1.0f);
    plDatabase database;
    auto flat = pwtest::rectangleShape({10, 10, 60, 60});
    flat->attribute()->setFillColor(fill);
    flat->attribute()->setStrokeColor(stroke);
    flat->attribute()->setStrokeWidth(10);
    flat->setPathAttribute();
    auto gradient = pwtest::rectangleShape({90, 10, 60, 60});
    gradient->attribute()->setFillMode(plAttribute::FillGradient);
    gradient->attribute()->setGradientColor1({0, 0, 1, 1});
    gradient->attribute()->setGradientColor2({0, 0, 1, 1});
    auto image = pwtest::rectangleShape({170, 10, 60, 60});
    image->attribute()->setFillMode(plAttribute::FillImage);
    image->attribute()->setFillImage(pwtest::testPicture());
    image->attribute()->setImageFillStyle(2);
    for (const auto& shape : {flat, gradient, image})
        database.appendDbElement(shape);

    const auto drawWith = [&](std::shared_ptr<KVColorProfile> profile) {
        database.changeColorprofile(std::move(profile));
        auto page = std::make_unique<Page>(240, 80);
        page->draw(database);
        return page;
    };
    auto generic = drawWith(KVColorProfile::profileGenericRGB());
    auto proofed = drawWith(cmyk);
    proofed->save("cmyk-proofed");
    const auto proof = [&](const pf::Color& c) { return rgba(KVColor(c, cmyk).softproofColor()); };
    struct Probe {
        const char* part;
        float x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {"fill", 40, 40, proof(fill)},
        {"stroke", 11, 40, proof(stroke)},
        {"gradient", 120, 40, proof({0, 0, 1, 1})},
        {"image", 215, 20, proof({0, 1, 0, 1})},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.part);
        EXPECT_FALSE(similar(generic->at(p.x, p.y), proofed->at(p.x, p.y), 10));
        EXPECT_TRUE(similar(proofed->at(p.x, p.y), p.expected, 6))
            << proofed->at(p.x, p.y) << " expected " << p.expected;
    }
}

TEST_F(ShapeDrawingTest, ImageControlsChangeTheImageFill) {
    const auto drawWith = [](float exposure, float sepia) {
        plDatabase database;
        auto shape = pwtest::rectangleShape({0, 0, 40, 20});
        shape->attribute()->setFillMode(plAttribute::FillImage);
        shape->attribute()->setImageFillStyle(2);
        shape->attribute()->setFillImage(pwtest::testPicture());
        shape->attribute()->setExposure(exposure);
        shape->attribute()->setSepia(sepia);
        database.appendDbElement(shape);
        auto page = std::make_unique<Page>(40, 20);
        page->draw(database);
        return page;
    };
    auto identity = drawWith(0, 0);
    auto adjusted = drawWith(1, 1);
    EXPECT_TRUE(similar(identity->at(25, 15), pwtest::Yellow, 6));
    for (const auto& [x, y] : {std::pair{5, 5}, {15, 5}, {15, 15}, {30, 5}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_FALSE(similar(identity->at(x, y), adjusted->at(x, y), 20));
        const Rgba c = adjusted->at(x, y);
        EXPECT_GE(c.r, c.b) << "sepia is warm: " << c;
    }
}

// The picture prepared for drawing is kept between drawings, but never past a change of the
// controls, the image or the profile, however the change was made.
TEST_F(ShapeDrawingTest, AKeptFillPictureFollowsEveryChange) {
    plDatabase database;
    auto shape = pwtest::rectangleShape({0, 0, 40, 20});
    plAttribute& style = *shape->attribute();
    style.setFillMode(plAttribute::FillImage);
    style.setImageFillStyle(2);
    style.setFillImage(pwtest::testPicture());
    database.appendDbElement(shape);
    Page before(40, 20);
    before.draw(database);
    EXPECT_TRUE(similar(before.at(30, 5), pwtest::Green, 6));

    style.setSepia(1); // in place, without telling the shape
    Page toned(40, 20);
    toned.draw(database);
    EXPECT_FALSE(similar(toned.at(15, 5), before.at(15, 5), 20)) << toned.at(15, 5);

    QImage white(40, 20, QImage::Format_ARGB32);
    white.fill(Qt::white);
    style.setSepia(0);
    style.setFillImage(KVImage::imageWithNSImage(pf::Image(white)));
    Page replaced(40, 20);
    replaced.draw(database);
    EXPECT_TRUE(similar(replaced.at(30, 5), pwtest::White)) << replaced.at(30, 5);
}

// A PDF page makes a fill picture, controlled and proofed, only as the page is written and
// keeps none of its pixels afterwards; the page shows what the screen shows.
TEST_F(ShapeDrawingTest, AnImageFillWrittenToPdfShowsWhatTheScreenShowsAndIsNotKept) {
    KVColorProfile::setSources(KVColorProfile::systemSources());
    const std::shared_ptr<KVColorProfile> cmyk = KVColorProfile::profileGenericCMYK();
    plDatabase database;
    database.changeColorprofile(cmyk ? cmyk : KVColorProfile::profileGenericRGB());
    auto shape = pwtest::rectangleShape({0, 0, 80, 40});
    plAttribute& style = *shape->attribute();
    style.setFillMode(plAttribute::FillImage);
    style.setImageFillStyle(2);
    style.setFillImage(pwtest::testPicture());
    style.setSepia(0.5f);
    database.appendDbElement(shape);

    pw::PictureCache::shared().clear();
    const QByteArray pdf = writtenToPdf(database, {80, 40});
    EXPECT_EQ(pw::PictureCache::shared().heldBytes(), 0u);

    Page written(80, 40);
    ASSERT_TRUE(drawnByPoppler(pdf, written, 40));
    Page screen(80, 40);
    screen.draw(database);
    for (const auto& [x, y] : {std::pair{10, 10}, {30, 10}, {50, 30}, {70, 30}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(similar(written.at(x, y), screen.at(x, y), 6))
            << written.at(x, y) << " on screen " << screen.at(x, y);
    }
}

TEST_F(ShapeDrawingTest, ARadialGradientOfRadiusZeroShowsColourTwo) {
    plDatabase database;
    auto shape = pwtest::rectangleShape({0, 0, 40, 40});
    shape->attribute()->setLineDashStyle(plAttribute::DashNone);
    shape->attribute()->setFillMode(plAttribute::FillGradient);
    shape->attribute()->setGradientType(1);
    shape->attribute()->setGradientStartPoint({0.5f, 0.5f});
    shape->attribute()->setGradientEndPoint({0.5f, 0.5f});
    shape->attribute()->setGradientColor2({1, 0, 0, 1});
    database.appendDbElement(shape);
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        Page page(40, 40);
        page.draw(database, printing);
        EXPECT_TRUE(similar(page.at(20, 20), pwtest::Red)) << page.at(20, 20);
        EXPECT_TRUE(similar(page.at(2, 38), pwtest::Red)) << page.at(2, 38);
    }
}

// Off the screen the gradient is rendered at the output resolution, one pixel beyond the box,
// and drawn back where the box is.
TEST_F(ShapeDrawingTest, AGradientDrawnForOutputMatchesTheScreen) {
    plDatabase database;
    auto shape = pwtest::rectangleShape({10, 10, 60, 40});
    shape->attribute()->setLineDashStyle(plAttribute::DashNone);
    shape->attribute()->setFillMode(plAttribute::FillGradient);
    shape->attribute()->setGradientStartPoint({0, 0.5f});
    shape->attribute()->setGradientEndPoint({1, 0.5f});
    database.appendDbElement(shape);
    database.setOffscreenRenderingResolution(144);
    Page screen(80, 60), output(80, 60);
    screen.draw(database);
    output.draw(database, true);
    for (float x = 12; x < 70; x += 8) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(similar(screen.at(x, 30), output.at(x, 30), 4))
            << screen.at(x, 30) << " " << output.at(x, 30);
    }
    EXPECT_TRUE(similar(output.at(8, 30), pwtest::White));
    EXPECT_TRUE(similar(output.at(71, 30), pwtest::White));
    EXPECT_TRUE(similar(output.at(40, 8), pwtest::White));
    EXPECT_TRUE(similar(output.at(40, 51), pwtest::White));
}

// A linear gradient written to PDF and drawn by poppler shows what the screen shows, over the
// whole box: along its axis and across it, up to the corners farthest from the axis, where
// pixels stretched across the box would fade first. Edges are antialiased alike by both
// (poppler draws through cairo), so only rounding may differ.
TEST_F(ShapeDrawingTest, ALinearGradientWrittenToPdfShowsWhatTheScreenShows) {
    struct Case {
        const char* name;
        pf::Point start, end;
        pf::Rect box;
    };
    const Case cases[] = {
        {"along x", {0, 0.5f}, {1, 0.5f}, {10, 10, 60, 40}},
        {"along the diagonal of a wide box", {0, 0}, {1, 1}, {6, 12, 70, 28}},
        {"steep, backwards, ends inside the box", {0.8f, 0.9f}, {0.3f, 0.1f}, {20, 4, 40, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plDatabase database;
        auto shape = pwtest::rectangleShape(c.box);
        plAttribute& style = *shape->attribute();
        style.setLineDashStyle(plAttribute::DashNone);
        style.setFillMode(plAttribute::FillGradient);
        style.setGradientColor1({0.9f, 0.2f, 0.1f, 1});
        style.setGradientColor2({0.1f, 0.3f, 0.9f, 0.6f});
        style.setGradientStartPoint(c.start);
        style.setGradientEndPoint(c.end);
        database.appendDbElement(shape);
        database.setOffscreenRenderingResolution(144);

        Page written(80, 60, 144), screen(80, 60, 144);
        ASSERT_TRUE(drawnByPoppler(writtenToPdf(database, {80, 60}), written, 60));
        screen.draw(database);
        int differing = 0;
        for (double y = 0.25; y < 60; y += 0.5)
            for (double x = 0.25; x < 80; x += 0.5)
                differing += !similar(written.at(x, y), screen.at(x, y), 4);
        EXPECT_EQ(differing, 0);
    }
}

// The outline of a thin gradient stroke, its box between pixels: for output the outline clips
// where the page is drawn, so its antialiased edge is not smeared by drawing the gradient's
// bitmap back at a fraction of a pixel.
TEST_F(ShapeDrawingTest, AGradientDrawnForOutputKeepsTheEdgeOfItsOutline) {
    KVBezierPath ring = KVBezierPath::bezierPathWithOvalInRect({10.3f, 8.6f, 41.0f, 31.0f});
    ring.appendBezierPathWithOvalInRect({11.3f, 9.6f, 39.0f, 29.0f});
    ring.setWindingRule(KVEvenOddWindingRule);
    plDatabase database;
    auto shape = pwtest::pathShape(ring);
    shape->attribute()->setLineDashStyle(plAttribute::DashNone);
    shape->attribute()->setFillMode(plAttribute::FillGradient);
    shape->attribute()->setGradientColor1({0.2f, 0.2f, 0.2f, 1});
    shape->attribute()->setGradientColor2({0, 0, 0, 1});
    shape->attribute()->setGradientStartPoint({0, 0});
    shape->attribute()->setGradientEndPoint({1, 1});
    database.appendDbElement(shape);
    Page screen(60, 48), output(60, 48);
    screen.draw(database);
    output.draw(database, true);
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 60; ++x)
            differing += !similar(screen.at(x, y), output.at(x, y), 12);
    EXPECT_EQ(differing, 0);
}
