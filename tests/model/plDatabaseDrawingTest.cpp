// The element database's drawing loop, highlights, bounds and rubber band, and output to PDF.
#include "tests/model/DrawingFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/style/StyleAccess.h"
#include "platform/services/AttributedString.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"

#include "platform/graphics/PdfSurface.h"
#include "platform/services/ProcessRunner.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the loop asked of the probe elements.
struct DrawLog {
    // The transform and blend mode are taken from the context at the moment of the call, so they
    // show what the loop had set up, not what the element asked for.
    struct Draw {
        std::string name;
        bool toScreen;
        float resolution;
        pf::AffineTransform transform;
        pf::BlendMode blendMode;
    };
    struct Highlight {
        std::string name;
        pf::Color color;
        float viewScale;
    };
    std::vector<Draw> draws;
    std::vector<Highlight> highlights;
    // Names in the order of drawing, so the last one lies on top.
    std::vector<std::string> drawn() const {
        std::vector<std::string> names;
        for (const Draw& d : draws)
            names.push_back(d.name);
        return names;
    }
};

// An element with fixed bounds that records how it is drawn; touched by a band holding both its
// corners.
class ProbeElement : public plDatabaseElement {
public:
    // Holds the log by reference: the log must outlive the element, and emptying it in place
    // leaves the probes connected.
    ProbeElement(std::string name, pf::Rect bounds, DrawLog& log)
        : _name(std::move(name)), _bounds(bounds), _log(log) {}
    pf::Rect bounds() const override { return _bounds; }
    // True when the whole of the bounds lies in the rectangle, edges included. A flat element
    // counts too: a line at y 50 with height 0 is inside a band from 0 to 100.
    bool inside(pf::Rect rect) const override {
        return pf::minX(_bounds) >= pf::minX(rect) && pf::maxX(_bounds) <= pf::maxX(rect) &&
               pf::minY(_bounds) >= pf::minY(rect) && pf::maxY(_bounds) <= pf::maxY(rect);
    }
    void drawRect(pf::Rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>&, float resolution) override {
        _log.draws.push_back(
            {_name, drawingToScreen, resolution, context.getCTM(), context.blendMode()});
    }
    void drawHiglightPoints(const pf::Color& color, float viewScale) const override {
        _log.highlights.push_back({_name, color, viewScale});
    }

private:
    std::string _name;
    pf::Rect _bounds;
    DrawLog& _log;
};

// Tests put probes and layers into one database, call draw, and read the log, which holds the last
// pass only.
class plDatabaseDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }

    // Appends a probe named `name` on the layer `layer`.
    int add(const std::string& name, uint32_t layer = 0, pf::Rect bounds = {10, 10, 20, 20}) {
        auto element = std::make_shared<ProbeElement>(name, bounds, _log);
        // An element's layer is recorded in its style and is not checked here, so a probe can name
        // a layer that does not exist.
        pw::setStyleLayer(*element->attribute(), layer);
        // Without a stroke the bounds with extra equal the plain bounds; the bounds test turns a
        // stroke on where it wants a difference.
        pw::setStyleDashStyle(*element->attribute(), pw::StyleCode::DashNone);
        return _database.appendDbElement(element);
    }
    // layerWithUniqueName only makes the layer; it joins the database when it is put in the list.
    // The database starts with a layer 0, so onTop places the new one at position 0 above it, and
    // appending places it beneath.
    std::shared_ptr<plLayer> addLayer(bool onTop = false) {
        auto layer = _database.layerWithUniqueName();
        if (onTop)
            _database.mutableLayers().insert(0, layer);
        else
            _database.mutableLayers().append(layer);
        return layer;
    }
    void draw(bool printing = false, pf::Rect rect = {0, 0, 200, 200},
              const pf::AffineTransform& viewport = {}) {
        // Emptied in place, since the probes hold a reference to this very object.
        _log = {};
        _database.drawRectIsPrinting(_page.context(), rect, printing, viewport);
    }

    // The log and the document are declared before the database, whose probes and document pointer
    // lead to them, so they are destroyed after it.
    DrawLog _log;
    // The scale the database asks its document for.
    void setViewScale(float scale) {
        _document.scale = scale;
        _database.setDocument(&_document);
    }

    pwtest::FakeDocument _document;
    plDatabase _database;
    pwtest::Page _page{200, 200};
};

} // namespace

// The list reads top, layer 0, hidden, locked. Drawing starts at its end: "locked" comes first,
// the hidden layer is passed over, then "b", and last "a" and "c" in index order. "orphan" names
// layer 77, which does not exist, and is not drawn.
TEST_F(plDatabaseDrawingTest, LayersFromTheLastPositionUpAndIndexesInOrder) {
    const auto top = addLayer(true); // position 0: drawn last
    const auto hidden = addLayer();
    hidden->setVisible(false);
    const auto locked = addLayer();
    locked->setLocked(true);
    add("a", top->identifier());
    add("b", 0);
    add("c", top->identifier());
    add("hidden", hidden->identifier());
    add("locked", locked->identifier());
    add("orphan", 77);
    draw();
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"locked", "b", "a", "c"}));

    _database.excludeElementFromDraw(2); // "c", stored as 3
    draw();
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"locked", "b", "a"}));
    // An element an editor shows itself is still in every output.
    draw(true);
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"locked", "b", "a", "c"}));
    // Lifted before the deletion, so that a name now absent can only be the deleted "a".
    _database.clearExcludeDrawList();
    _database.deleteElement(0);
    draw();
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"locked", "b", "c"}));
}

TEST_F(plDatabaseDrawingTest, EachElementDrawsInItsTransformationWithItsBlendMode) {
    add("moved");
    _database.getElement(0)->setTransformation(pf::AffineTransform::translation(5, 7));
    // The loop has to turn the style's code 1 into Multiply on the context.
    pw::setStyleBlendMode(*_database.getElement(0)->attribute(), 1);
    add("plain");
    draw();
    ASSERT_EQ(_log.draws.size(), 2u);
    // Read after the pass, so the loop must also have put the context back as it found it;
    // otherwise both comparisons below go wrong.
    const pf::AffineTransform base = _page.context().getCTM();
    EXPECT_EQ(_log.draws[0].transform,
              pf::concatenated(pf::AffineTransform::translation(5, 7), base));
    EXPECT_EQ(_log.draws[0].blendMode, pf::BlendMode::Multiply);
    // "plain" is drawn after "moved", so a transformation or blend mode left over from the first
    // element would show here.
    EXPECT_EQ(_log.draws[1].transform, base);
    EXPECT_EQ(_log.draws[1].blendMode, pf::BlendMode::Normal);
}

TEST_F(plDatabaseDrawingTest, ScreenResolutionFollowsTheViewScalePrintingTheOffscreenOne) {
    add("e");
    setViewScale(2);
    _database.setOffscreenRenderingResolution(150);
    draw(false);
    ASSERT_EQ(_log.draws.size(), 1u);
    EXPECT_TRUE(_log.draws[0].toScreen);
    // 72 for each unit of view scale: a scale of 2 gives 144. Printing ignores the scale and takes
    // the 150 set above.
    EXPECT_EQ(_log.draws[0].resolution, 144.0f);
    draw(true);
    ASSERT_EQ(_log.draws.size(), 1u);
    EXPECT_FALSE(_log.draws[0].toScreen);
    EXPECT_EQ(_log.draws[0].resolution, 150.0f);
}

// The view of a flipped canvas (y up on screen) maps the view rectangle's origin to the
// document rectangle's far corner: culling by the box of the mapped corners keeps what shows.
TEST_F(plDatabaseDrawingTest, OnScreenOnlyElementsMeetingTheViewAreDrawn) {
    add("inside", 0, {10, 10, 20, 20});
    add("below", 0, {10, 300, 20, 20});
    add("right", 0, {300, 10, 20, 20});
    // Maps (x, y) to (x, 200 - y), so the view's origin lands on (0, 200). Putting the view's size
    // on that point would give y 200 to 400, losing "inside" at 10 to 30 and showing "below" at
    // 300. The box around all mapped corners is 0 to 200, which gives the right answer.
    pf::AffineTransform flipped = pf::AffineTransform::scaling(1, -1);
    flipped.append(pf::AffineTransform::translation(0, 200));
    draw(false, {0, 0, 200, 200}, flipped);
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"inside"}));
    // A zoomed view shows less of the document.
    draw(false, {0, 0, 200, 200}, pf::AffineTransform::scaling(0.5, 0.5));
    // At scale 0.5 the view of 200 by 200 spans 400 by 400 document units, so the elements
    // reaching from 300 to 320 come into sight.
    EXPECT_EQ(_log.drawn(), (std::vector<std::string>{"inside", "below", "right"}));
    draw(true, {0, 0, 50, 50});
    EXPECT_EQ(_log.drawn().size(), 3u) << "printing draws everything";
}

// The order of selection decides the accent, not the index or the drawing order: in {4, 2} element
// 4 is highlighted first and gets the accent colour, and element 2 gets grey.
TEST_F(plDatabaseDrawingTest, HighlightsFirstInTheAccentColourTheOthersInGrey) {
    for (const char* name : {"0", "1", "2", "3", "4"})
        add(name);
    setViewScale(2);
    _database.setSelectedElementsInDatabase({4, 2});
    draw();
    ASSERT_EQ(_log.highlights.size(), 2u);
    EXPECT_EQ(_log.highlights[0].name, "4");
    EXPECT_EQ(_log.highlights[0].color, plDatabase::alternateSelectedControlColor());
    EXPECT_EQ(_log.highlights[0].viewScale, 2.0f);
    EXPECT_EQ(_log.highlights[1].name, "2");
    EXPECT_EQ(_log.highlights[1].color, pf::Color::gray(0.35f));

    // An element hidden for a drag, or open in the node editor, shows no highlight.
    _database.excludeElementFromDraw(4);
    draw();
    ASSERT_EQ(_log.highlights.size(), 1u);
    EXPECT_EQ(_log.highlights[0].name, "2");
    // The node editor takes only plain path shapes: these elements keep their highlight.
    _database.clearExcludeDrawList();
    _database.setEditableBezierPathElement(4);
    EXPECT_EQ(_database.bezierPathEditor().element(), nullptr);
    draw();
    EXPECT_EQ(_log.highlights.size(), 2u);
}

TEST_F(plDatabaseDrawingTest, ModesDecideWhatIsDrawnAndWhetherHighlightsAre) {
    add("a");
    add("b");
    add("c");
    _database.setSelectedElementsInDatabase({1});
    struct Case {
        const char* name;
        std::function<void(plDatabase&)> set;
        std::vector<std::string> drawn;
        size_t highlights;
    };
    const Case cases[] = {
        {"plain", [](plDatabase&) {}, {"a", "b", "c"}, 1},
        {"dragging", [](plDatabase& d) { d.setIsDragging(true); }, {"a", "b", "c"}, 0},
        {"export", [](plDatabase& d) { d.setExportMode(true); }, {"a", "b", "c"}, 0},
        {"export selection", [](plDatabase& d) { d.setExportSelectionMode(true); }, {"b"}, 0},
        {"export selection with highlights",
         [](plDatabase& d) {
             // The second call brings the highlight back while the drawing stays cut down to the
             // selection, so the two effects can be switched apart. The order matters: the last
             // call settles the highlights.
             d.setExportSelectionMode(true);
             d.setExportMode(false);
         },
         {"b"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so a mode set by the case before is turned off first. The
        // selection of element 1 stays throughout.
        _database.setIsDragging(false);
        _database.setExportSelectionMode(false);
        c.set(_database);
        draw();
        EXPECT_EQ(_log.drawn(), c.drawn);
        EXPECT_EQ(_log.highlights.size(), c.highlights);
    }
}

// "a" spans 100 to 110 both ways and "b" 150 to 160 by 120 to 130, which together make (100, 100,
// 60, 30). A locked layer counts; "c" at 400 is on a hidden one and does not.
TEST_F(plDatabaseDrawingTest, BoundsCountVisibleLayersAndNeverDeletedSlots) {
    const auto hidden = addLayer();
    hidden->setVisible(false);
    const auto locked = addLayer();
    locked->setLocked(true);
    add("a", 0, {100, 100, 10, 10});
    add("b", locked->identifier(), {150, 120, 10, 10});
    add("c", hidden->identifier(), {400, 400, 10, 10});
    _database.deleteElement(_database.appendDbElement(std::make_shared<plDatabaseElement>()));
    // This element must add nothing to the union, not even through the width of its stroke in the
    // bounds with extra.
    _database.appendDbElement(std::make_shared<plDatabaseElement>()); // a plain, stroked slot
    EXPECT_EQ(_database.bounds(), pf::Rect(100, 100, 60, 30));
    EXPECT_EQ(_database.visibleBounds(), pf::Rect(100, 100, 60, 30));
    EXPECT_EQ(_database.visibleBoundsWithExtra(), pf::Rect(100, 100, 60, 30));
    // 3 is the deleted slot and 4 the plain element, so only "b" at index 1 is left to count.
    _database.setSelectedElementsInDatabase({4, 1, 3});
    EXPECT_EQ(_database.selectedBounds(), pf::Rect(150, 120, 10, 10));
    EXPECT_EQ(_database.selectedBoundsWithExtra(), pf::Rect(150, 120, 10, 10));
    pw::setStyleDashStyle(*_database.getElement(1)->attribute(), pw::StyleCode::DashSolid);
    pw::setStyleStrokeWidth(*_database.getElement(1)->attribute(), 4);
    // Half of the stroke of 4 lies outside each edge: 150 - 2, 120 - 2, and 10 + 4 in both
    // directions.
    EXPECT_EQ(_database.selectedBoundsWithExtra(), pf::Rect(148, 118, 14, 14));
}

TEST_F(plDatabaseDrawingTest, ARubberBandFindsElementsOfLiveLayers) {
    const auto locked = addLayer();
    locked->setLocked(true);
    const auto top = addLayer(true);
    add("a", 0, {10, 10, 10, 10});
    add("line", top->identifier(), {30, 50, 40, 0});
    add("far", 0, {500, 500, 10, 10});
    add("locked", locked->identifier(), {10, 10, 10, 10});
    add("b", 0, {40, 10, 10, 10});
    // Filled beforehand to show that the call replaces the contents and does not add to them.
    std::vector<int> found{99};
    _database.elementsInRect(found, {0, 0, 100, 100});
    // The locked layer is skipped although its element has the same bounds as "a". Layer 0 then
    // gives 0 and 4, and the top layer gives 1; "far" lies outside the band.
    EXPECT_EQ(found, (std::vector<int>{0, 4, 1})) << "layers from the last position up";
    _database.elementsInRect(found, {200, 200, 10, 10});
    EXPECT_TRUE(found.empty());
}

// Printing and PDF: what the loop writes stays vectors (no image, no font: glyphs are outlines)
// and shows the drawing where it belongs; export mode leaves the selection unmarked.
TEST_F(plDatabaseDrawingTest, APdfWrittenThroughTheLoopKeepsVectors) {
    // A database of its own with real shapes, since the probes of the fixture draw nothing.
    plDatabase database;
    auto square = pwtest::rectangleShape({20, 20, 60, 40});
    pw::setStyleFillColor(*square->attribute(), {0.9f, 0.2f, 0.1f, 1});
    pw::setStyleStrokeWidth(*square->attribute(), 4);
    pw::setStyleDashStyle(*square->attribute(), 3);
    square->setPathAttribute();
    database.appendDbElement(square);
    KVBezierPath arrow;
    arrow.moveToPoint({100, 40});
    arrow.lineToPoint({180, 40});
    auto line = pwtest::pathShape(arrow);
    pw::setStyleEndArrow(*line->attribute(), 10);
    pw::setStyleStrokeWidth(*line->attribute(), 2);
    line->setPathAttribute();
    database.appendDbElement(line);
    auto text = pwtest::rectangleShape({20, 100, 160, 60});
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 24;
    pw::setStyleHasFillText(*text->attribute(), true);
    pw::setStyleFillText(*text->attribute(),
                         pf::AttributedString(QStringLiteral("Vectors"), attributes));
    database.appendDbElement(text);
    // Selected on purpose: a selected shape would be marked at its corners, and the last check
    // shows that export mode keeps the marks out. That check looks at (16, 16), clear of the
    // stroke, which covers 18 to 22 around the edge at 20.
    database.setSelectedElementsInDatabase({0});
    database.setExportMode(true);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drawing.pdf"));
    {
        // The block ends the surface before other programs open the file.
        pf::PdfSurface pdf(path.toStdString(), {200, 200});
        pf::GraphicsContext& context = pdf.context();
        // PDF counts y upwards from the bottom of the page and the drawing counts it downwards.
        // The pair maps y to 200 - y, so document y 20 lies 20 below the top edge.
        context.translateCTM(0, 200);
        context.scaleCTM(1, -1);
        // The flag belongs to the class, not to the database, so it is set for this one pass and
        // cleared again; left on, it would reach later drawing in the same process.
        plDatabaseElement::setRenderingInPDF(true);
        database.drawRectIsPrinting(context, {0, 0, 200, 200}, true, {});
        plDatabaseElement::setRenderingInPDF(false);
        ASSERT_TRUE(pdf.finish());
    }
    // Through the program's own runner: Qt's starts a child in a way ThreadSanitizer cannot
    // follow, and its runtime then fails.
    const auto run = [](const QString& program, const QStringList& arguments) {
        const pf::ProcessResult result = pf::ProcessRunner::run(program, arguments);
        // EXPECT and not ASSERT, which returns without a value and cannot be used in a lambda
        // returning a string.
        EXPECT_EQ(result.status, pf::ProcessResult::Status::Finished);
        EXPECT_EQ(result.exitCode, 0);
        return QString::fromUtf8(result.output);
    };
    const QStringList images = run("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << "only the header of the list: "
                                << images.join('\n').toStdString();
    // Here too a list without entries is two lines of header, so no font means exactly two.
    const QStringList fonts = run("pdffonts", {path}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(fonts.size(), 2) << fonts.join('\n').toStdString();

    // At 72 dots per inch a page of 200 points gives 200 pixels, so the pixel positions below are
    // document coordinates. The option -singlefile keeps the page number out of the name, which
    // makes it page.png.
    run("pdftoppm", {"-r", "72", "-png", "-singlefile", path, folder.filePath("page")});
    const QImage page(folder.filePath("page.png"));
    ASSERT_EQ(page.size(), QSize(200, 200));
    page.save(QString::fromStdString(pwtest::outputPath("database-pdf-page.png")));
    const auto rgb = [&](int x, int y) {
        const QRgb c = page.pixel(x, y);
        return pwtest::Rgba{qRed(c), qGreen(c), qBlue(c), 255};
    };
    // The middle of the square, which spans 20 to 80 by 20 to 60; the tolerance leaves room for
    // rounding of the colour.
    EXPECT_TRUE(pwtest::near(rgb(50, 40), pwtest::rgba(pf::Color(0.9f, 0.2f, 0.1f)), 6));
    EXPECT_TRUE(pwtest::near(rgb(176, 40), pwtest::rgba(0, 0, 0), 40)) << "the arrow head";
    // Counts dark pixels in the upper left of the text's frame. With no font in the file, this
    // shows that the text was drawn as outlines and not dropped.
    int glyphs = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 20; x < 120; ++x)
            glyphs += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(glyphs, 100);
    // No handle at the square's corner (20, 20) in export mode.
    EXPECT_TRUE(pwtest::near(rgb(16, 16), pwtest::White, 3)) << rgb(16, 16);
}
