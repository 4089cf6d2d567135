// The inspector windows: opening, numbering, places and tabs, and the edits of their tabs.
#include "platform/document/Document.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/panels/plImageControlsPanelController.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

#include "canvas/plView.h"
#include "document/window/InspectorWindows.h"
#include "document/window/plDocumentWindow.h"

#include "model/settings/plDocumentProperty.h"

#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseElement.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <limits>

namespace {

pf::UserDefaults& defaults() {
    return pf::UserDefaults::standardUserDefaults();
}

void setOpenCount(int count) {
    defaults().setInteger(count, QStringLiteral("PrefPanelNumberOpen"));
}

int openCount() {
    return defaults().integerForKey(QStringLiteral("PrefPanelNumberOpen"));
}

// Windows numbered 0 to 3 lose their saved place and tab; keys of higher numbers are left alone.
void forgetPlaces() {
    for (int i = 0; i < 4; ++i) {
        defaults().removeObjectForKey(QStringLiteral("PrefPanelPositionX%1").arg(i));
        defaults().removeObjectForKey(QStringLiteral("PrefPanelPositionY%1").arg(i));
        defaults().removeObjectForKey(QStringLiteral("PrefPanelView%1").arg(i));
    }
}

// Where a window without a usable saved place opens: 700 right and 5 down from the corner of the
// screen's free area. If a menu bar takes the top 25 pixels, that is (700, 30).
QPoint firstLaunchPlace() {
    return QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(700, 5);
}

// How many pixels of the canvas are nearly `colour`.
int pixelsOf(pwtest::TestDocument& document, QColor colour) {
    // A channel may be off by up to 39, which lets slightly blended pixels count: for pure red,
    // (220, 30, 10) counts but (200, 0, 0) does not, being 55 away.
    const QImage shot = document.view().grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 40 &&
                     std::abs(pixel.green() - colour.green()) < 40 &&
                     std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

} // namespace

// The tests choose a window count and then build their own panel owner, so the fixture deals with
// the stored defaults alone. They are shared by the whole program, which is why places are
// forgotten both before and after a test and the count is put back to 1.
class InspectorWindowsTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        forgetPlaces();
    }
    void TearDown() override {
        forgetPlaces();
        setOpenCount(1);
        DocumentCommandsFixture::TearDown();
    }
};

// Three windows get tabs 1, 2 and 3 and places 50 apart. Closing window 0 must turn windows 1 and
// 2 into 0 and 1, and the stored keys must move along with them.
TEST_F(InspectorWindowsTest, ClosingAWindowRenumbersTheLaterOnesWithTheirPlacesAndTabs) {
    setOpenCount(3);
    plMultiPropertyPanel owner(defaults());
    ASSERT_EQ(owner.panels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        plPropertyPanelController& window = *owner.panels()[std::size_t(i)];
        EXPECT_EQ(window.number(), i);
        window.propertyPanel().setCurrentView(i + 1);
        window.panel()->move(100 + 50 * i, 200 + 10 * i);
        // Called directly, so that storing the place does not depend on the window system
        // delivering a move event.
        window.windowDidMove();
    }
    owner.panels()[0]->panel()->close();
    // Deferred deletions wait for an event loop, which this test does not run, so they are sent by
    // hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(owner.panels().size(), 2u);
    EXPECT_EQ(openCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(owner.panels()[std::size_t(i)]->number(), i);
        // The window now numbered i was i + 1 and had tab i + 2, so keys 0 and 1 must hold 2 and
        // 3.
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("PrefPanelView%1").arg(i)), i + 2);
        // Compared with where the window really is, as a window system need not put it exactly
        // where it was told.
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("PrefPanelPositionX%1").arg(i)),
                  owner.panels()[std::size_t(i)]->panel()->frameGeometry().x());
    }
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("PrefPanelView2")), 3)
        << "keys above the count stay as they were";
    // Number 2 is no longer in use, but its key keeps the place of the window that is now number
    // 1.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("PrefPanelPositionX2")),
              owner.panels()[1]->panel()->frameGeometry().x());
}

// Feeds the inspector counts, places and tabs that make no sense and checks what it falls back to,
// then follows one window through showing, hiding and the opening of a second.
TEST_F(InspectorWindowsTest, CountPlacesAndTabsAreReadSoundly) {
    struct LaunchCase {
        const char* name;
        int count;
        std::size_t opened;
    };
    // The count is held between 0 and 16: -3 opens nothing and 40 opens 16.
    const LaunchCase launches[] = {{"none", 0, 0}, {"negative", -3, 0}, {"two", 2, 2},
                                   {"too many", 40, 16}};
    for (const LaunchCase& launch : launches) {
        SCOPED_TRACE(launch.name);
        setOpenCount(launch.count);
        plMultiPropertyPanel owner(defaults());
        EXPECT_EQ(owner.panels().size(), launch.opened);
    }

    setOpenCount(0);
    plMultiPropertyPanel owner(defaults());
    owner.showHideInspector();
    ASSERT_EQ(owner.panels().size(), 1u) << "show/hide opens window 0";
    EXPECT_EQ(openCount(), 1);
    plPropertyPanelController& window = *owner.panels()[0];
    EXPECT_EQ(window.panel()->pos(), firstLaunchPlace());
    EXPECT_EQ(window.propertyPanel().currentView(), 0);
    EXPECT_TRUE(window.panel()->windowFlags() & Qt::Tool);

    // One bad coordinate discards the whole place: y is a good 12, yet the window goes to the
    // first-launch place in both directions.
    defaults().setDouble(std::numeric_limits<double>::quiet_NaN(), "PrefPanelPositionX0");
    defaults().setDouble(12.0, "PrefPanelPositionY0");
    defaults().setInteger(9, "PrefPanelView0");
    window.showWindow();
    EXPECT_EQ(window.panel()->pos(), firstLaunchPlace()) << "a position that is no number";
    EXPECT_EQ(window.propertyPanel().currentView(), 0) << "a tab that is no tab";
    defaults().setDouble(300.0, "PrefPanelPositionX0");
    defaults().setInteger(3, "PrefPanelView0");
    // Place and tab are read from the defaults again on each call, so the new x of 300 is used
    // together with the 12 stored earlier.
    window.showWindow();
    EXPECT_EQ(window.panel()->pos(), QPoint(300, 12));
    EXPECT_EQ(window.propertyPanel().currentView(), 3);

    owner.showHideInspector();
    EXPECT_FALSE(window.panel()->isVisible());
    // The hidden window still counts as open, so a new one makes two.
    owner.newInspector();
    EXPECT_EQ(openCount(), 2);
}

// Closing a window lowers the stored count, as the renumbering test shows. Hiding one, or
// destroying the owner with its windows, must not, or the next launch would open too few.
TEST_F(InspectorWindowsTest, QuittingKeepsTheCountOpen) {
    setOpenCount(2);
    {
        plMultiPropertyPanel owner(defaults());
        owner.panels()[1]->panel()->hide();
    }
    EXPECT_EQ(openCount(), 2) << "windows going with the program are not closed";
}

// Works three controls on one rectangle and follows each edit through undo and redo by comparing
// whole archived documents. The canvas is counted for colour before and after, so an edit that
// reached the style but not the drawing would be noticed.
TEST_F(InspectorWindowsTest, GraphicTabEditsTheSelectedRectangleOneStepEach) {
    setOpenCount(1);
    plMultiPropertyPanel owner(defaults());
    document->documentWindow().resize(700, 600);
    document->documentWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
    addRectangle({100, 100, 200, 120});
    document->setSelectedElements({0});
    // The selection is made before the inspector gets the document, so the first load has to pick
    // it up without any change of selection.
    owner.setDocument(&document->myDocument());
    startClean();
    const plPropertyPanel::Controls& controls = owner.panels()[0]->propertyPanel().controls();
    // The checks read through this one reference after each edit, so they rely on the element
    // keeping the same attribute object.
    const plAttribute& shape = *pw::elementAt(database(), 0)->attribute();
    EXPECT_EQ(controls.strokeWidth->value(), shape.strokeWidth());
    document->view().grab().save(QString::fromStdString(pwtest::outputPath("inspector-before.png")));
    // With no red at the start, the red counted at the end must come from the fill.
    EXPECT_EQ(pixelsOf(*document, Qt::red), 0);

    struct Edit {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const Edit edits[] = {
        {"fill colour", [&] { controls.fillColor->pickColor(pf::Color(1, 0, 0, 1)); },
         [&] { return shape.fillColor() == pf::Color(1, 0, 0, 1); }},
        {"stroke colour", [&] { controls.strokeColor->pickColor(pf::Color(0, 0, 1, 1)); },
         [&] { return shape.strokeColor() == pf::Color(0, 0, 1, 1); }},
        {"stroke width",
         [&] {
             controls.strokeWidth->setText(QStringLiteral("12 pt"));
             controls.strokeWidth->commitText();
         },
         [&] { return shape.strokeWidth() == 12.0f; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        document->undoManager().removeAllActions();
        const QByteArray before = document->archivedContents();
        edit.act();
        settle();
        ASSERT_TRUE(edit.done());
        EXPECT_EQ(document->undoManager().undoActionName(), "Attribute Change");
        // Taken before the undo, so that the redo can be checked against it byte for byte.
        const QByteArray after = document->archivedContents();
        document->undoManager().undo();
        settle();
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        EXPECT_EQ(document->archivedContents(), before);
        document->undoManager().redo();
        settle();
        EXPECT_EQ(document->archivedContents(), after);
    }
    settle();
    document->view().grab().save(QString::fromStdString(pwtest::outputPath("inspector-after.png")));
    // Each edit was redone, so all three show. The full rectangle is 24,000 pixels, and the lower
    // bound leaves room for the stroke that covers its edge.
    EXPECT_GT(pixelsOf(*document, Qt::red), 15000) << "the 200 x 120 rectangle, filled red";
    // An outline of 640 with a stroke 12 wide covers about 7,700 pixels.
    EXPECT_GT(pixelsOf(*document, Qt::blue), 3000) << "its wide blue stroke";

    addRectangle({400, 100, 50, 50});
    pw::elementAt(database(), 1)->attribute()->setStrokeWidth(3);
    document->setSelectedElements({1});
    settle();
    EXPECT_EQ(controls.strokeWidth->value(), 3.0) << "selecting another element reloads";
}

// Changes the page through the Document tab with inches as the unit. Typed numbers are in inches
// while the settings hold points, so each check multiplies by 72: a width of 5 becomes 360 and a
// grid of 0.5 becomes 36.
TEST_F(InspectorWindowsTest, DocumentTabChangesTheDrawingAtOnceInItsUnit) {
    setOpenCount(1);
    plMultiPropertyPanel owner(defaults());
    owner.setDocument(&document->myDocument());
    plPropertyPanel& panel = owner.panels()[0]->propertyPanel();
    const plPropertyPanel::Controls& controls = panel.controls();
    plDocumentProperty& settings = document->documentProperty();
    settings.setCurrentUnit(0);
    settings.setDrawGrid(true);
    settings.setDrawMargin(true);
    document->documentWindow().resize(700, 600);
    document->documentWindow().show();
    settle();
    document->view().grab().save(QString::fromStdString(pwtest::outputPath("inspector-page-before.png")));

    controls.unit->setCurrentIndex(2);
    // Setting the index by program does not emit this signal, which stands for the user's choice.
    Q_EMIT controls.unit->activated(2);
    EXPECT_EQ(settings.currentUnit(), 2);
    controls.documentWidth->setText(QStringLiteral("5"));
    controls.documentWidth->commitText();
    EXPECT_FLOAT_EQ(settings.documentWidth(), 360.0f) << "typed in inches";
    controls.margins[0]->setText(QStringLiteral("1"));
    controls.margins[0]->commitText();
    EXPECT_FLOAT_EQ(settings.leftMargin(), 72.0f);
    controls.gridSize->setText(QStringLiteral("0.5"));
    controls.gridSize->commitText();
    EXPECT_FLOAT_EQ(settings.gridSize(), 36.0f);
    // Nothing was typed into the height, so its text shows that changing the unit rewrites the
    // other fields too.
    EXPECT_TRUE(controls.documentHeight->text().endsWith(QStringLiteral("in")))
        << controls.documentHeight->text().toStdString();
    settle();
    document->view().grab().save(QString::fromStdString(pwtest::outputPath("inspector-page-after.png")));

    controls.gridOrigin->click();
    // The button hands the view's input over to the grid-origin tool, so the next click on the
    // canvas goes there.
    EXPECT_EQ(&document->view().inputManager(), document->view().tools().gridOrigin.get());
}

// No numbered window is open, which shows that the image-controls panel works without one.
TEST_F(InspectorWindowsTest, ImageControlSlidersDragAsOneStepAndTheMenuTogglesThePanel) {
    setOpenCount(0);
    plMultiPropertyPanel owner(defaults());
    pw::InspectorWindows::install(&owner);
    addRectangle({10, 10, 50, 50});
    document->setSelectedElements({0});
    owner.setDocument(&document->myDocument());
    startClean();
    plImageControlsPanelController& controls = owner.imageControlsPanel();
    EXPECT_FALSE(controls.panel()->isVisible());
    owner.showImageControl();
    EXPECT_TRUE(controls.panel()->isVisible());
    // Sliders are numbered from 0 in the order of the controller's keys: sepia is 6 and gamma is
    // 1.
    pw::NumberSlider& sepia = controls.slider(6);
    Q_EMIT sepia.sliderPressed();
    // Of the three moves the last one stays, 0.8. A single undo must go back past all of them to
    // 0.
    for (double value : {0.2, 0.5, 0.8})
        Q_EMIT sepia.numberMoved(value);
    Q_EMIT sepia.sliderReleased();
    settle();
    EXPECT_FLOAT_EQ(pw::elementAt(database(), 0)->attribute()->sepia(), 0.8f);
    document->undoManager().undo();
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
    EXPECT_FLOAT_EQ(pw::elementAt(database(), 0)->attribute()->sepia(), 0.0f);

    pw::elementAt(database(), 0)->attribute()->setGamma(2.0f);
    // The gamma was set directly on the style, so the selection is emptied and made again to have
    // the sliders reload.
    document->setSelectedElements({});
    document->setSelectedElements({0});
    settle();
    EXPECT_NEAR(controls.slider(1).numberValue(), 2.0, 0.01) << "the sliders follow the selection";
    owner.showImageControl();
    EXPECT_FALSE(controls.panel()->isVisible());
    // The owner is a local, so the installed pointer is cleared before it goes out of scope.
    pw::InspectorWindows::install(nullptr);
}

TEST_F(InspectorWindowsTest, PicturesOfEachTab) {
    setOpenCount(1);
    plMultiPropertyPanel owner(defaults());
    addRectangle({10, 10, 50, 50});
    pw::elementAt(database(), 0)->attribute()->setFillColor({0.2f, 0.5f, 0.9f, 1});
    pw::elementAt(database(), 0)->attribute()->setFillMode(1);
    document->setSelectedElements({0});
    owner.setDocument(&document->myDocument());
    plPropertyPanelController& window = *owner.panels()[0];
    // Indexed by tab number, so it needs a name for each of the TabCount tabs.
    const char* names[] = {"graphic", "layers", "filter", "document"};
    for (int tab = 0; tab < plPropertyPanelController::TabCount; ++tab) {
        SCOPED_TRACE(names[tab]);
        window.propertyPanel().setCurrentView(tab);
        settle();
        const QImage shot = window.panel()->grab().toImage();
        EXPECT_GT(shot.height(), 100);
        shot.save(QString::fromStdString(
            pwtest::outputPath(std::string("inspector-tab-") + names[tab] + ".png")));
    }
}

// Chooses a good file first and a bad one after it, so there is a known fill to compare with once
// the second is refused.
TEST_F(InspectorWindowsTest, AFillImageThatDoesNotLoadKeepsTheFillAndSaysWhy) {
    plMultiPropertyPanel owner(defaults());
    addRectangle({10, 10, 50, 50});
    document->setSelectedElements({0});
    owner.setDocument(&document->myDocument());
    startClean();
    plPropertyPanel& panel = owner.panels()[0]->propertyPanel();
    QStringList alerts;
    // The handler is shared by all panels and refers to a local list, so it is removed again at
    // the end of the test.
    plPropertyPanel::setAlert([&](const QString&, const QString& message) { alerts << message; });
    const QString good = QString::fromStdString(pwtest::outputPath("inspector-fill.png"));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(good));
    panel.choseFillImage(good);
    settle();
    const std::shared_ptr<KVImage> chosen = pw::elementAt(database(), 0)->attribute()->fillImage();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(document->undoManager().undoActionName(), "Attribute Change");

    const QString bad = QString::fromStdString(pwtest::outputPath("inspector-not-an-image.png"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be opened, so the failure comes from its contents and not from a
    // missing path.
    file.write("not an image");
    file.close();
    panel.choseFillImage(bad);
    settle();
    // The very same image object must still be there, not merely an equal one.
    EXPECT_EQ(pw::elementAt(database(), 0)->attribute()->fillImage(), chosen) << "the fill stays";
    // The count covers both choices, so it also shows that the good file raised no alert.
    EXPECT_EQ(alerts.size(), 1);
    plPropertyPanel::setAlert({});
}

// Moves the window and changes its tab, then has the document show its windows. The inspector has
// to be installed, since that is how the document finds it.
TEST_F(InspectorWindowsTest, ADocumentShowingItsWindowsPutsTheInspectorsBackInTheirSavedPlaces) {
    setOpenCount(1);
    plMultiPropertyPanel owner(defaults());
    pw::InspectorWindows::install(&owner);
    plPropertyPanelController& window = *owner.panels()[0];
    window.panel()->move(500, 400);
    // The stored place is changed after the move, so the window stands at one place while the
    // defaults name another, and the test can tell which one wins.
    defaults().setFloat(300.0f, "PrefPanelPositionX0");
    defaults().setFloat(40.0f, "PrefPanelPositionY0");
    defaults().setInteger(3, "PrefPanelView0");
    window.propertyPanel().setCurrentView(1);
    document->platformDocument().showWindows();
    EXPECT_EQ(window.panel()->pos(), QPoint(300, 40));
    EXPECT_EQ(window.propertyPanel().currentView(), 3);
    pw::InspectorWindows::install(nullptr);
}
