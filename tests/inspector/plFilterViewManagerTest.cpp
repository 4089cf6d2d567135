// The filter panel manager with a document: sections follow the chain through adds, closes,
// moves, edits, undo and redo; a slider drag is one step and survives the document's update.
#include "inspector/filters/plFilterViewManager.h"
#include "inspector/filters/KvCIFilterUI.h"
#include "inspector/filters/KvViewHeader.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/filters/plFilterBrowser.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/controls/plScalarTextField.h"

#include "platform/document/DocumentController.h"
#include "platform/document/FrontDocumentTracker.h"

#include "tests/inspector/FakeFilterDocument.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SliderHandle.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

using pwtest::FakeFilterDocument;

namespace {

// Drives the manager through real widgets and checks both ends: the sections in the list and the
// filter chain in the document. An edit goes from a control or header to the document, and the
// document's update then makes the manager rebuild its sections. Tests trigger that update with
// flushUpdate() or by processing events. Because a rebuild replaces the views, controls are looked
// up again afterwards instead of being kept.
struct Panel {
    KVViewListView list;
    // Declared after `list`, whose address it takes: it is built after the list and destroyed
    // before it.
    plFilterViewManager manager{&list};

    Panel() {
        list.resize(236, 10);
        // A child counts as visible only when its ancestors are shown, and titles() checks the
        // visibility of the close buttons.
        list.show();
    }
    // Also checks the state of each section on the way, so comparing titles verifies that sections
    // are open, closable and as wide as the list.
    QStringList titles() const {
        QStringList shown;
        for (const auto& section : list.collapsableSubviews()) {
            EXPECT_TRUE(section.open);
            EXPECT_TRUE(section.header->closeButton()->isVisible());
            EXPECT_EQ(section.header->gradient(), CTGradient::unifiedSelectedGradient());
            EXPECT_EQ(section.view->width(), 236);
            shown << section.title;
        }
        return shown;
    }
    // The reference is good until the next rebuild; fetch it again after an update.
    KvViewHeader& header(int index) const { return *list.collapsableSubviews().at(index).header; }
    QWidget& view(int index) const { return *list.collapsableSubviews().at(index).view; }
    // The topmost control of a class in a section's view.
    template <class Control> Control& control(int section) const {
        // There must be at least one such control, as the result of the search is dereferenced
        // unchecked. Positions are relative to the parent, so the comparison means "topmost" among
        // siblings.
        auto controls = view(section).findChildren<Control*>();
        return **std::min_element(controls.begin(), controls.end(),
                                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    }
};

// Undo (or redo) one step and let the document's update run.
void undo(FakeFilterDocument& document) {
    // The assertion ends this helper only; the calling test goes on after a failure.
    ASSERT_TRUE(document.undo.undo());
    document.flushUpdate();
}
void redo(FakeFilterDocument& document) {
    ASSERT_TRUE(document.undo.redo());
    document.flushUpdate();
}

using pwtest::handleCentre;

// Registry names in chain order; the panel shows them as "Color Controls", "Gaussian Blur" and
// "Sepia Tone".
const QStringList ThreeFilters{"CIColorControls", "CIGaussianBlur", "CISepiaTone"};

} // namespace

TEST(plFilterViewManager, NoDocumentOrNoChainIsAnEmptyList) {
    Panel panel;
    panel.manager.setDocument(nullptr);
    EXPECT_TRUE(panel.list.collapsableSubviews().empty());
    EXPECT_EQ(panel.list.height(), 0);
    EXPECT_EQ(panel.list.headerStyle(), 1);

    FakeFilterDocument document(ThreeFilters);
    panel.manager.setDocument(&document);
    EXPECT_EQ(panel.titles(), (QStringList{"Color Controls", "Gaussian Blur", "Sepia Tone"}));
    EXPECT_EQ(panel.list.dragDelegate(), &document);
    // Without a chain the list empties even though the document is still set.
    panel.manager.setFilterGenerator(nullptr);
    EXPECT_TRUE(panel.list.collapsableSubviews().empty());
    panel.manager.setDocument(nullptr);
    EXPECT_TRUE(panel.list.collapsableSubviews().empty());
    EXPECT_EQ(panel.list.dragDelegate(), nullptr);
}

TEST(plFilterViewManager, AddCloseAndMoveRebuildEverySectionWithUndo) {
    FakeFilterDocument document(ThreeFilters);
    Panel panel;
    panel.manager.setDocument(&document);
    const QStringList three{"Color Controls", "Gaussian Blur", "Sepia Tone"};

    // A QPointer, so that the test can see when the button is destroyed.
    QPointer<QAbstractButton> closeButton = panel.header(1).closeButton();
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QCoreApplication::processEvents(); // the release, then the update
    EXPECT_EQ(document.calls, QStringList{"close 1"});
    EXPECT_EQ(panel.titles(), (QStringList{"Color Controls", "Sepia Tone"}));
    // Sepia tone moved from index 2 to 1, and its tag has to follow, or its close button would
    // name the wrong filter.
    EXPECT_EQ(panel.header(1).closeButtonTag(), 1);
    // The button that was clicked goes once its click is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closeButton);
    undo(document);
    EXPECT_EQ(panel.titles(), three);
    redo(document);
    EXPECT_EQ(panel.titles(), (QStringList{"Color Controls", "Sepia Tone"}));
    undo(document);

    // Sepia tone dropped on the header of colour controls goes before it.
    const auto data = std::make_unique<QMimeData>();
    data->setData(KvViewHeader::PasteboardType, QByteArray());
    // The source header tells which section moves: index 2 dropped on index 0 turns 0, 1, 2 into
    // 2, 0, 1.
    EXPECT_TRUE(panel.header(0).performDragOperation(&panel.header(2), data.get()));
    document.flushUpdate();
    EXPECT_EQ(panel.titles(), (QStringList{"Sepia Tone", "Color Controls", "Gaussian Blur"}));
    EXPECT_EQ(document.elementFilterNames(),
              (QStringList{"CISepiaTone", "CIColorControls", "CIGaussianBlur"}));
    undo(document);
    EXPECT_EQ(panel.titles(), three);
    redo(document);
    EXPECT_EQ(panel.titles(), (QStringList{"Sepia Tone", "Color Controls", "Gaussian Blur"}));

    // The browser adds to the document it belongs to.
    plFilterBrowser browser(document);
    // Selects by name, so the add works without the sheet ever being shown.
    browser.setSelectedFilter("KvAffineScaleFilter");
    browser.addFilter();
    document.flushUpdate();
    EXPECT_EQ(panel.titles().last(), "Scale");
    EXPECT_EQ(document.undo.undoActionName(), "Filter Change");
    undo(document);
    EXPECT_EQ(panel.titles().size(), 3);
    // A name the registry does not know changes nothing.
    document.addFilter("NoSuchFilter");
    // The undone "Scale" can still be redone. Recording a new step would have cleared the redo
    // stack, so this shows that the unknown name recorded none.
    EXPECT_TRUE(document.undo.canRedo());
    EXPECT_EQ(document.elementFilterNames().size(), 3);
}

TEST(plFilterViewManager, SliderDragAcrossTheUpdateIsOneStep) {
    FakeFilterDocument document({"CIGaussianBlur"});
    Panel panel;
    panel.manager.setDocument(&document);
    // Must survive the updates during the drag and be gone after the release; the QPointer shows
    // both.
    QPointer<pw::NumberSlider> slider = &panel.control<pw::NumberSlider>(0);
    const QPoint start = handleCentre(*slider);

    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QTest::mouseMove(slider, start + QPoint(20, 0));
    const double first = slider->numberValue();
    EXPECT_GT(first, 10.0);
    // The document's update replaces the chain while the slider is held: the list waits.
    document.flushUpdate();
    EXPECT_TRUE(panel.manager.isRebuildPending());
    // Forces any scheduled deletion now: had the update discarded the held slider, the next check
    // would find it null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(slider);
    QTest::mouseMove(slider, start + QPoint(40, 0));
    document.flushUpdate();
    // Goes back from 40 to 30, so the final value is neither the first nor the largest of the
    // drag; still above the one at 20.
    QTest::mouseMove(slider, start + QPoint(30, 0));
    const double last = slider->numberValue();
    EXPECT_GT(last, first);
    // Released where the last move ended, so the release adds no further change of value.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(30, 0));
    document.flushUpdate();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(panel.manager.isRebuildPending());
    EXPECT_FALSE(slider); // replaced once released
    // Exact equality is intended: the document, the new slider and the new number field must all
    // hold the very value the drag ended on.
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputRadius")), last);
    EXPECT_EQ(panel.control<pw::NumberSlider>(0).numberValue(), last);
    EXPECT_EQ(panel.control<plNumberTextField>(0).value(), last);
    undo(document);
    EXPECT_FALSE(document.undo.canUndo()); // the whole drag was one step
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputRadius")), 10.0);
    EXPECT_EQ(panel.control<pw::NumberSlider>(0).numberValue(), 10.0);
}

TEST(plFilterViewManager, FieldStepperDefaultAndSwitchAreStepsTheElementFollows) {
    FakeFilterDocument document({"CIColorControls"});
    Panel panel;
    panel.manager.setDocument(&document);
    const pf::Image grey = [] {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        // The three channels differ on purpose. Removing saturation pulls them together and so
        // changes red; a neutral colour would look the same before and after.
        image.fill(QColor(100, 150, 200));
        return pf::Image(image);
    }();
    // Renders anew on each call, so it reflects the chain the element has at that moment.
    const auto red = [&] { return qRed(document.render(grey).qImage().pixel(1, 1)); };
    const int original = red();

    auto& saturation = panel.control<plScalarTextField>(0);
    // Selects the old text so that the typed 0 replaces it; Return then commits the value.
    saturation.selectAll();
    QTest::keyClicks(&saturation, "0");
    QTest::keyClick(&saturation, Qt::Key_Return);
    document.flushUpdate();
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputSaturation")), 0.0);
    const int greyed = red();
    EXPECT_NE(greyed, original);

    QTest::mouseClick(panel.view(0).findChild<QPushButton*>(), Qt::LeftButton); // "default"
    QCoreApplication::processEvents(); // the release, then the update
    // 1.0 is the neutral saturation, which is why red returns to its original value.
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputSaturation")), 1.0);
    EXPECT_EQ(red(), original);
    undo(document);
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputSaturation")), 0.0);

    // Off: the element is drawn without the filter, which keeps its settings.
    QTest::mouseClick(panel.view(0).findChild<QCheckBox*>(), Qt::LeftButton);
    QCoreApplication::processEvents(); // the release, then the update
    EXPECT_FALSE(document.elementChain().filterChain()[0]->enable());
    EXPECT_EQ(red(), original);
    EXPECT_EQ(std::get<double>(document.elementInput(0, "inputSaturation")), 0.0);
    // Fetched again, since the update replaced the view that `saturation` refers to.
    EXPECT_FALSE(panel.control<plScalarTextField>(0).isEnabled()); // the rebuilt view is off
    QTest::mouseClick(panel.view(0).findChild<QCheckBox*>(), Qt::LeftButton);
    QCoreApplication::processEvents(); // the release, then the update
    EXPECT_EQ(red(), greyed);
    // Takes back the two clicks on the switch, on and then off. The saturation of 0 set earlier is
    // untouched, so the result is enabled and grey.
    undo(document);
    undo(document);
    EXPECT_TRUE(document.elementChain().filterChain()[0]->enable());
    EXPECT_EQ(red(), greyed);
}

TEST(plFilterViewManager, ViewsOfADocumentThatGoesEditNothing) {
    Panel panel;
    auto document = std::make_unique<FakeFilterDocument>(QStringList{"CIColorControls"});
    panel.manager.setDocument(document.get());
    // A plain reference that is used after the section has left the list, so it relies on removed
    // views being deleted later and not on the spot.
    auto& slider = panel.control<pw::NumberSlider>(0);
    QTest::mousePress(&slider, Qt::LeftButton, {}, handleCentre(slider));
    // The press opens an undo group that normally stays open until the release.
    EXPECT_EQ(document->undo.groupingLevel(), 1);
    // The document goes during the drag: its gesture is closed, and the old views are inert.
    panel.manager.setDocument(nullptr);
    // The group has to be closed while the document still exists, because the release below comes
    // after it is destroyed.
    EXPECT_EQ(document->undo.groupingLevel(), 0);
    document.reset();
    QTest::mouseMove(&slider, handleCentre(slider) + QPoint(20, 0));
    QTest::mouseRelease(&slider, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.list.collapsableSubviews().empty());
}

TEST(plFilterViewManager, FollowsTheFrontDocument) {
    pf::DocumentController controller;
    // The controller takes ownership; the returned pointer is for use only while the document is
    // open.
    const auto open = [&](const QStringList& filters) {
        pf::Document* document =
            controller.addDocument(std::make_unique<FakeFilterDocument>(filters));
        document->setWindow(new QWidget);
        return document;
    };
    pf::Document* first = open({"CIGaussianBlur"});
    pf::Document* second = open({"CISepiaTone", "CIColorControls"});
    QWidget inspector(nullptr, Qt::Tool);
    pf::FrontDocumentTracker tracker(controller);
    Panel panel;
    panel.manager.followFrontDocument(tracker);
    // Two documents are open, but none counts as front until one of their windows is activated.
    EXPECT_TRUE(panel.titles().isEmpty());

    tracker.windowActivated(first->window());
    EXPECT_EQ(panel.titles(), QStringList{"Gaussian Blur"});
    tracker.windowActivated(second->window());
    // The inspector's window belongs to no document, so activating it must leave the second
    // document in front.
    tracker.windowActivated(&inspector);
    EXPECT_EQ(panel.titles(), (QStringList{"Sepia Tone", "Color Controls"}));
    // A cross-cast: the delegate is the chain interface of the same object, whose address may
    // differ from the pf::Document pointer.
    EXPECT_EQ(panel.list.dragDelegate(), dynamic_cast<pw::FilterChainDocument*>(second));

    // Closing the front document shows the one before it; the closed one is let go while it
    // is still there.
    second->close();
    EXPECT_EQ(panel.titles(), QStringList{"Gaussian Blur"});
    first->close();
    EXPECT_TRUE(panel.titles().isEmpty());
    EXPECT_EQ(panel.manager.document(), nullptr);
}
