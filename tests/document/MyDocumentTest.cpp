// The document: its window, the coalesced update, the inspector following the selection, new
// elements and the rulers.
#include "document/MyDocument.h"
#include "document/window/PreferenceCache.h"
#include "canvas/kvRuler.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"
#include "platform/commands/Mnemonics.h"

#include "canvas/plView.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/images/KVImage.h"
#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"
#include "platform/document/FileWrapper.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs during static initialization, so Qt's test paths are in force before a fixture first
// touches the stored defaults.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

std::shared_ptr<plAttribute> styleWithFill(pf::Color fill) {
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, fill);
    return style;
}

// Encodes a 4 by 4 red square as PNG in memory and loads it through KVImage, so no image file is
// needed. An unsuccessful load gives a null pointer.
std::shared_ptr<KVImage> smallImage() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KVImage::imageWithData(png).valueOr(nullptr);
}

// Counts the announcements of one key of an observable object.
class KeyCounter : public pw::Observer {
public:
    // The key and the object are ignored, so the count means something only while the observer is
    // registered for a single key.
    void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&, void*) override {
        ++count;
    }
    int count = 0;
};

// Builds a new document with its window for each test. Stored defaults and the preference cache
// outlive a test, so SetUp resets the ones these tests change before creating the document.
class MyDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        defaults.removeObjectForKey("RulersVisible");
        defaults.removeObjectForKey("KeepToolActive");
        pw::preferenceCache().keepToolActive = false;
        document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
    }

    // A rectangle and an oval, as if drawn, with nothing selected and nothing to undo.
    void addTwoShapes() {
        auto extra = std::make_shared<plElementExtra>();
        // The two shapes differ in fill, red against blue, and only b has a fill image and a
        // filter chain, so a test can tell whose style reached the inspector.
        a = plDatabaseShape::shapeCreate(1, {10, 20, 100, 50}, styleWithFill({1, 0, 0, 1}), extra);
        b = plDatabaseShape::shapeCreate(2, {200, 100, 40, 60}, styleWithFill({0, 0, 1, 1}), extra);
        pw::setStyleFillImage(*b->attribute(), smallImage());
        auto chain = kvFilterGenerator::filterGenerator();
        chain->addObject(KvFilter::filterWithName("CISepiaTone"));
        b->setFilterGenerator(chain);
        // The order of these calls fixes the indices the tests select by: a is 0 and b is 1.
        document->database().appendDbElement(a);
        document->database().appendDbElement(b);
        // Queued work runs before the undo stack is emptied, so a later canUndo() reflects only
        // what the test itself did.
        settle();
        document->undoManager().removeAllActions();
    }

    // The document's update is queued on the event loop, so a test must call this after changing
    // the selection or style and before reading what the inspector shows.
    void settle() { QCoreApplication::processEvents(); }

    // The pointers a and b stay null until addTwoShapes() runs. They share ownership of the
    // shapes, so they remain valid after the document is destroyed.
    std::unique_ptr<MyDocument> document;
    std::shared_ptr<plDatabaseElement> a, b;
};

TEST_F(MyDocumentTest, AWindowWithCanvasRulersAndMenus) {
    plDocumentWindow& window = document->documentWindow();
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions())
        menus << pf::withoutMnemonic(menu->text());
    // Both the titles and their order are checked, with mnemonic markers already stripped.
    EXPECT_EQ(menus, QStringList({"File", "Edit", "Image", "Path", "Text", "View", "Arrange",
                                  "Tools", "Filters", "Window", "Help"}));
    // Addresses are compared: the view must work on this document's own canvas document, not an
    // equal one.
    EXPECT_EQ(&document->view().document(), &document->canvasDocument());
    EXPECT_EQ(document->documentRect(), document->documentProperty().documentRect());
    EXPECT_EQ(document->database().nextIndex(), 0) << "a new document is empty";
    EXPECT_TRUE(document->filterGenerator()->isEmpty());
}

TEST_F(MyDocumentTest, SelectingCopiesTheFirstStyleAndChainWithoutAnUndoStep) {
    addTwoShapes();
    // The order of the list decides, not the index: b comes first here, so its blue fill, image
    // and chain are expected although a has the lower index.
    document->setSelectedElements({1, 0});
    settle();
    const plAttribute& shown = document->inspectorAttribute();
    EXPECT_EQ(pw::styleFillColor(shown), pf::Color(0, 0, 1, 1));
    EXPECT_TRUE(pw::styleFillImage(shown)) << "the fill image comes along";
    ASSERT_EQ(document->filterGenerator()->filterChain().size(), 1u);
    EXPECT_NE(document->filterGenerator().get(), b->filterGenerator().get()) << "a copy";
    // With two elements selected there is no single frame to show, so the geometry fields are
    // disabled and the width reads 0.
    EXPECT_FALSE(document->currentElementEnable());
    EXPECT_EQ(document->currentElementWidth(), 0.0f);
    // Filling the inspector changes its style and chain, yet that must neither register an undo
    // step nor mark the document edited, nor write b's blue back into a.
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(pw::styleFillColor(*a->attribute()), pf::Color(1, 0, 0, 1)) << "nothing edited";

    // With a single element the fields are enabled and repeat its bounds exactly.
    document->setSelectedElements({0});
    settle();
    EXPECT_TRUE(document->currentElementEnable());
    const pf::Rect bounds = a->bounds();
    EXPECT_EQ(document->currentElementX(), bounds.origin.x);
    EXPECT_EQ(document->currentElementY(), bounds.origin.y);
    EXPECT_EQ(document->currentElementWidth(), bounds.size.width);
    EXPECT_EQ(document->currentElementHeight(), bounds.size.height);
    EXPECT_EQ(document->currentElementAngle(), 0.0f);

    // Emptying the selection must also drop the image and filter the inspector took from b
    // earlier, again without an undo step.
    document->setSelectedElements({});
    settle();
    EXPECT_FALSE(pw::styleFillImage(document->inspectorAttribute()));
    EXPECT_TRUE(document->filterGenerator()->isEmpty());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(MyDocumentTest, AnInspectorEditReachesTheSelection) {
    addTwoShapes();
    document->setSelectedElements({0});
    settle();
    // The selection was settled first, so the inspector already holds a's style when the width
    // changes. The undo stack was empty until then, so the step found at the end comes from this
    // edit.
    pw::setStyleStrokeWidth(document->inspectorAttribute(), 7);
    settle();
    EXPECT_EQ(pw::styleStroke(*a->attribute()).width, 7.0f);
    EXPECT_TRUE(document->undoManager().canUndo());
}

TEST_F(MyDocumentTest, ManyChangesInOneEventMakeOneUpdate) {
    addTwoShapes();
    KeyCounter counter;
    // Registered after addTwoShapes() has settled, so updates from the setup are not counted. The
    // five requests below must give one announcement, not five.
    document->addObserver(&counter, "currentElementEnable", pw::ObservingOptionNew, nullptr);
    for (int i = 0; i < 5; ++i)
        document->setNeedToUpdateEverything();
    settle();
    EXPECT_EQ(counter.count, 1);
    // The counter is a local and goes away before the fixture's document, so it has to be
    // unregistered here or the document would keep a dangling observer.
    document->removeObserver(&counter, u"currentElementEnable");
}

// Covers two orders: closing with an update pending, then destroying the document with another one
// pending. There is no value to compare; the test passes if processing the events does not crash.
TEST_F(MyDocumentTest, AQueuedUpdateAfterCloseOrDeletionDoesNothing) {
    addTwoShapes();
    document->setNeedToUpdateEverything();
    document->close();
    settle();
    document->setNeedToUpdateEverything();
    document.reset(); // with its queued update still in the event queue
    settle();
    SUCCEED();
}

TEST_F(MyDocumentTest, DefaultAttributeAfterAnImageFilledUnstrokedShape) {
    auto image =
        plDatabaseShape::shapeCreateWithImage(smallImage(), {0, 0}, {40, 40}, pw::newStyle());
    pw::setStyleHasFillText(*image->attribute(), true);
    pw::setStyleExposure(*image->attribute(), 2);
    // The move hands the shape over, so its style must be set up before this line and image must
    // not be read after it.
    document->database().appendDbElement(std::move(image));
    document->setSelectedElements({0});
    settle();
    // With the image shape selected, the style for the next element must not inherit what belongs
    // to that image: the exposure of 2 returns to 0, the fill text is off and the fill mode is
    // none.
    const std::shared_ptr<plAttribute> style = document->defaultAttribute();
    EXPECT_EQ(pw::styleFillMode(*style), pw::StyleCode::FillNone);
    EXPECT_EQ(pw::styleStroke(*style).lineDash, pw::StyleCode::DashSolid);
    EXPECT_FALSE(pw::styleHasFillText(*style));
    EXPECT_FALSE(pw::styleTextOnPath(*style));
    EXPECT_EQ(pw::styleImageControls(*style).exposure, 0.0f);
    EXPECT_EQ(pw::styleLayer(*style), document->database().currentLayer());
    EXPECT_EQ(pw::styleComposition(*style), QString());
}

TEST_F(MyDocumentTest, AppendElementSelectsTheNewElementUnlessTheToolStaysActive) {
    auto extra = std::make_shared<plElementExtra>();
    document->appendElement(plDatabaseShape::shapeCreate(1, {0, 0, 10, 10}, pw::newStyle(), extra));
    settle();
    EXPECT_EQ(document->database().selectedElements(), std::vector<int>({0}));
    EXPECT_EQ(pw::styleLayer(*document->database().getElement(0)->attribute()),
              document->database().currentLayer());
    EXPECT_TRUE(document->undoManager().canUndo());

    // With the tool kept active the second shape is still added, as index 1, but the selection
    // stays on index 0. A nextIndex() of 2 shows that it really arrived. SetUp clears this flag
    // again for the next test.
    pw::preferenceCache().keepToolActive = true;
    document->appendElement(plDatabaseShape::shapeCreate(1, {0, 0, 10, 10}, pw::newStyle(), extra));
    settle();
    EXPECT_EQ(document->database().selectedElements(), std::vector<int>({0}));
    EXPECT_EQ(document->database().nextIndex(), 2);
}

TEST_F(MyDocumentTest, PlacedImagesStartAtHalfThePageButAreNeverEnlarged) {
    document->documentProperty().setCustomDocumentSize(true);
    document->documentProperty().setDocumentWidth(600);
    document->documentProperty().setDocumentHeight(800);
    struct Case {
        pf::Size image;
        pf::Size expected;
    };
    // The limit is half the longer page side, 800 / 2 = 400, applied to the image's longer side:
    // 2000 by 1000 is scaled by 400 / 2000 = 0.2 to 400 by 200. The 100 by 50 image already fits
    // and keeps its size, and a zero width comes back unchanged.
    const Case cases[] = {
        {{100, 50}, {100, 50}},
        {{2000, 1000}, {400, 200}},
        {{1000, 2000}, {200, 400}},
        {{0, 50}, {0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image.width) + " x " + std::to_string(c.image.height));
        EXPECT_EQ(document->computePreferedImageSizeForDocument(c.image), c.expected);
    }
}

TEST_F(MyDocumentTest, RulersFollowTheDefaultAndGiveTheCanvasTheirRoom) {
    plDocumentWindow& window = document->documentWindow();
    window.resize(800, 600);
    window.show();
    // Visibility and geometry are only meaningful once the window is on screen, so the test stops
    // here if it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(document->rulersVisible()) << "\"RulersVisible\" is off by default";
    EXPECT_FALSE(document->horizontalRulerView()->isVisible());
    // The baseline for both later comparisons: showing the rulers must take exactly one thickness
    // from each dimension, and hiding them must restore this rectangle.
    const QRect hidden = document->view().geometry();

    document->showHideRulers();
    settle();
    EXPECT_TRUE(document->rulersVisible());
    EXPECT_TRUE(document->horizontalRulerView()->isVisible());
    EXPECT_TRUE(document->verticalRulerView()->isVisible());
    // Toggling also stores the choice, which is how a window opened later learns of it.
    EXPECT_TRUE(pf::UserDefaults::standardUserDefaults().boolForKey("RulersVisible"));
    const QRect shown = document->view().geometry();
    EXPECT_EQ(shown.width(), hidden.width() - kvRuler::Thickness);
    EXPECT_EQ(shown.height(), hidden.height() - kvRuler::Thickness);

    document->showHideRulers();
    settle();
    EXPECT_EQ(document->view().geometry(), hidden);
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey("RulersVisible"));

    // A new window with the default on opens with its rulers.
    document->showRulers(true);
    // A second document in the same process shares only the stored defaults with the first, so its
    // visible rulers must come from there.
    MyDocument second;
    second.makeWindowControllers();
    EXPECT_TRUE(second.rulersVisible());
}

} // namespace

// The canvas's viewport holds the one view scale: the document and its database measure with it
// at once after a zoom, and a drawing read into the window anew does before it is drawn.
TEST_F(MyDocumentTest, TheDocumentAndItsDatabaseMeasureAtTheViewportsScale) {
    // There is deliberately no settle() between the zoom and the checks: the scale must be current
    // at once, not after the queued update.
    document->view().zoom(4);
    EXPECT_EQ(document->viewScale(), 4.0f);
    EXPECT_EQ(document->database().gravity(), 1.25f);
    // The document's own archive is wrapped in an in-memory directory and read back, so the
    // database is filled anew while the view stays at zoom 4. Its gravity must again be 1.25.
    pf::FileWrapper wrapper = pf::FileWrapper::directory();
    wrapper.addRegularFile("Plotwright", document->archivedContents());
    QString error;
    ASSERT_TRUE(document->readFromFileWrapper(wrapper, MyDocument::documentType().name, &error))
        << error.toStdString();
    EXPECT_EQ(document->database().gravity(), 1.25f);
}

// Compares pixels of a grabbed window: the rulers' 0 tick must begin on the very pixel where the
// page begins, at both zooms.
TEST_F(MyDocumentTest, RulersZeroTickMeetsThePageEdgeAtZoomOneAndFour) {
    plDocumentWindow& window = document->documentWindow();
    window.resize(900, 700);
    document->showRulers(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (float zoom : {1.0f, 4.0f}) {
        SCOPED_TRACE(zoom);
        document->view().zoom(zoom);
        settle();
        const QImage shot = window.grab().toImage();
        // Kept for looking at by eye; the checks use the image in memory.
        shot.save(QString::fromStdString(
            pwtest::outputPath("window-rulers-zoom" + std::to_string(int(zoom)) + ".png")));
        // The page origin goes through the viewport transform to view coordinates and then to
        // window coordinates, the system the grabbed image is read in. Flooring matters for
        // negative positions: -0.5 becomes -1, where a plain int cast would give 0.
        const pf::Point edge =
            document->view().viewport().viewportTransform().transformPoint(pf::Point(0, 0));
        const QPoint pageEdge =
            document->view().mapTo(&window, QPoint(int(std::floor(edge.x)), int(std::floor(edge.y))));
        const kvRuler& horizontal = *document->horizontalRulerView();
        const kvRuler& vertical = *document->verticalRulerView();
        // Samples are taken 2 pixels inside each ruler's outer edge: a row for the horizontal
        // ruler, a column for the vertical one.
        const QPoint top = horizontal.mapTo(&window, QPoint(0, 2));
        const QPoint left = vertical.mapTo(&window, QPoint(2, 0));
        // The tick is looked for only where the page edge lies more than one ruler thickness past
        // the ruler's start. Nearer than that, or scrolled out of view, this axis is skipped.
        if (pageEdge.x() > top.x() + kvRuler::Thickness) {
            // A dark pixel at the edge and a light one just before it pin the tick's first pixel,
            // so a shift of one pixel either way can be noticed.
            EXPECT_LT(qRed(shot.pixel(pageEdge.x(), top.y())), 200) << "the 0 tick above the page";
            EXPECT_GT(qRed(shot.pixel(pageEdge.x() - 1, top.y())), 240);
        }
        // The same test turned to the vertical axis, with the light pixel expected just above the
        // tick.
        if (pageEdge.y() > left.y() + kvRuler::Thickness) {
            EXPECT_LT(qRed(shot.pixel(left.x(), pageEdge.y())), 200) << "the 0 tick beside it";
            EXPECT_GT(qRed(shot.pixel(left.x(), pageEdge.y() - 1)), 240);
        }
    }
}
