// The inspector's Filter tab on a real document: the selected element's chain, its edits as
// undo steps of the document, and the canvas following them.
#include "document/panels/FilterChainDocument.h"
#include "inspector/controls/ColorWell.h"
#include "inspector/controls/ImageWell.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/Stepper.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/filters/KVViewListView.h"
#include "inspector/filters/KvViewHeader.h"
#include "inspector/filters/plFilterViewManager.h"
#include "inspector/panels/plPropertyPanel.h"

#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include "model/settings/plDocumentProperty.h"
#include "platform/services/UndoManager.h"
#include "tests/document/RealCanvasFixture.h"
#include "tests/model/UnitTestScopes.h"
#include "tests/support/SliderHandle.h"
#include "model/database/DrawingAccess.h"
#include "model/settings/plDocumentProperty.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QUrl>

#include <algorithm>

namespace {

using pwtest::handleCentre;

// Drives the filter tab with real widgets on a real document and canvas. An edit goes from a
// control to the selected element's filter chain, is registered as an undo step, and comes back as
// a rebuilt tab and a redrawn canvas. That return trip is not immediate, so the tests settle after
// each edit before they look, and fetch controls anew because a rebuild replaces them. Results are
// read in three places: the section titles, the element's own chain, and pixels grabbed from the
// canvas.
QString writePng(const std::string& name, QColor color) {
    const QString path = QString::fromStdString(pwtest::outputPath(name));
    // The 40 x 40 size is what the image input's extent is compared with later.
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.save(path, "PNG");
    return path;
}

// Each test starts with one selected red square, the filter tab open on it and an empty undo
// stack. The helpers look up sections, controls and chain entries at the moment of the call and
// keep nothing across a rebuild.
class DocumentFilterPanel : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        inspector.resize(236, 400);
        panel = std::make_unique<plPropertyPanel>(inspector);
        panel->setDocument(&document->myDocument());
        panel->setCurrentView(plPropertyPanel::FilterTab);
        // Stands in for the file dialog and the message box, which would wait for a user. The path
        // is read when the panel asks, so a test sets chosenFile before it clicks.
        panel->filterViewManager().setInteraction(
            {[this](QWidget*) { return chosenFile; },
             [this](QWidget*, const QString& message, const QString&) { errors << message; }});
        inspector.show();
        // A red square, selected.
        auto style = document->defaultAttribute();
        pw::setStyleFillMode(*style, pw::StyleCode::FillColor);
        pw::setStyleFillColor(*style, pf::Color(1, 0, 0, 1));
        document->appendElement(plDatabaseShape::shapeCreate(
            1, pf::Rect(100, 100, 100, 100), style, std::make_shared<plElementExtra>()));
        settle();
        // Cleared after settling, so adding the square is no undo step: undoing everything in a
        // test leads back to the square without filters, not to an empty page.
        document->undoManager().removeAllActions();
    }
    void TearDown() override {
        // The panel goes first, as it was given a pointer to the document's contents.
        panel.reset();
        document.reset();
    }

    KVViewListView& list() { return panel->filterList(); }
    // Checks on the way that each section is open and can be closed, so a comparison of titles
    // covers that too.
    QStringList titles() {
        QStringList shown;
        for (const auto& section : list().collapsableSubviews()) {
            EXPECT_TRUE(section.open);
            EXPECT_TRUE(section.header->closeButton()->isVisible());
            shown << section.title;
        }
        return shown;
    }
    QWidget& view(int section) { return *list().collapsableSubviews().at(section).view; }
    // Takes the topmost control of its type, since findChildren follows the object tree and not
    // the layout. The section must contain at least one: the result is dereferenced without a
    // check.
    template <class Control> Control& control(int section) {
        auto controls = view(section).findChildren<Control*>();
        return **std::min_element(controls.begin(), controls.end(),
                                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    }
    QPushButton& button(int section, const QString& title) {
        for (QPushButton* button : view(section).findChildren<QPushButton*>())
            if (button->text() == title)
                return *button;
        // A reference has to be returned, so a missing button ends the test here.
        throw std::runtime_error("no such button");
    }
    // Reads the model and not the panel, so a test can tell a stored edit from one that only the
    // widgets show.
    const kvFilterGenerator& elementChain() {
        return *pw::elementAt(database(), 0)->filterGenerator();
    }
    pf::FilterValue input(unsigned entry, const QString& key) {
        return elementChain().filterChain().at(entry)->filter()->value(key);
    }
    double radius() { return std::get<double>(input(0, "inputRadius")); }
    // A click's release, the document's update and the retired views' deletion.
    void settleAll() {
        settle();
        // Qt holds deferred deletions back when events are merely processed outside an event loop,
        // so they are sent explicitly. Without this, views already replaced would still exist; the
        // second settle handles what their removal causes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
    // The canvas 3 points inside the square's left edge, halfway down: pure red while the edge
    // is sharp, paler when it is blurred (the picture stays within the element's bounds).
    QRgb insideLeftEdge() {
        const QImage shot = canvas().grab().toImage();
        // The grabbed image is in device pixels, so the point is scaled; on a display with ratio 2
        // it would otherwise land halfway to the origin.
        const QPointF at = viewPoint(pf::Point(103, 150)) * shot.devicePixelRatio();
        return shot.pixel(at.toPoint());
    }
    bool blurred() {
        const QRgb pixel = insideLeftEdge();
        // Guards the sample itself: red stays high in the square, sharp or blurred, so a low value
        // means the point is not on it. Green is near 0 for pure red and rises as the edge fades
        // into the white page.
        EXPECT_GT(qRed(pixel), 200);
        return qGreen(pixel) > 30;
    }
    void undo() {
        ASSERT_TRUE(document->undoManager().undo());
        settleAll();
    }
    void redo() {
        ASSERT_TRUE(document->undoManager().redo());
        settleAll();
    }
    void type(pw::FormattedTextField& field, const QString& text) {
        // Selecting first makes the typed text replace the old value; Return commits it.
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
        settleAll();
    }

    // Fixes the decimal point for typed values such as "0.05". Declared before the widgets, so it
    // is in force when they are built.
    pwtest::LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QWidget inspector;
    std::unique_ptr<plPropertyPanel> panel;
    QString chosenFile;
    QStringList errors;
};

} // namespace

TEST_F(DocumentFilterPanel, AddRemoveAndReorderRebuildTheTabAndUndo) {
    EXPECT_TRUE(titles().isEmpty());
    const QByteArray plain = archive();
    for (const char* name : {"CIColorControls", "CIGaussianBlur", "CISepiaTone"})
        document->filterChain().addFilter(name);
    settleAll();
    const QStringList three{"Color Controls", "Gaussian Blur", "Sepia Tone"};
    EXPECT_EQ(titles(), three);
    EXPECT_EQ(list().dragDelegate(),
              static_cast<pw::ViewListDragDelegate*>(&document->filterChain()));
    // Whole archives are compared after undo and redo, which would also show a change outside the
    // chain that the titles cannot reveal.
    const QByteArray added = archive();

    QTest::mouseClick(list().collapsableSubviews()[1].header->closeButton(), Qt::LeftButton);
    settleAll();
    EXPECT_EQ(titles(), (QStringList{"Color Controls", "Sepia Tone"}));
    EXPECT_EQ(elementChain().filterChain().size(), 2u);
    EXPECT_EQ(document->undoManager().undoActionName(), "Filter Change");
    undo();
    EXPECT_EQ(titles(), three);
    EXPECT_EQ(archive(), added);
    redo();
    EXPECT_EQ(titles(), (QStringList{"Color Controls", "Sepia Tone"}));
    undo();

    // Sepia tone dropped on the colour controls' header goes before them.
    const auto data = std::make_unique<QMimeData>();
    // The data is empty: its type marks the drag as a header's, and the dragged header is passed
    // separately.
    data->setData(KvViewHeader::PasteboardType, QByteArray());
    // Used only until the drop has settled, as the rebuild replaces the headers.
    auto& sections = list().collapsableSubviews();
    EXPECT_TRUE(sections[0].header->performDragOperation(sections[2].header, data.get()));
    settleAll();
    const QStringList moved{"Sepia Tone", "Color Controls", "Gaussian Blur"};
    EXPECT_EQ(titles(), moved);
    EXPECT_EQ(elementChain().filterChain()[0]->filterName(), "CISepiaTone");
    undo();
    EXPECT_EQ(titles(), three);
    EXPECT_EQ(archive(), added);
    redo();
    EXPECT_EQ(titles(), moved);

    // Going back through every step must restore the archive taken before the first filter, so no
    // edit may leave anything behind.
    while (document->undoManager().canUndo())
        undo();
    EXPECT_EQ(archive(), plain);
    EXPECT_TRUE(titles().isEmpty());

    // Nothing selected: nothing shown, and the panel's edits are refused.
    document->filterChain().addFilter("CIGaussianBlur");
    settleAll();
    document->setSelectedElements({});
    settleAll();
    EXPECT_TRUE(titles().isEmpty());
    // Adding and closing act on the selected element. With none selected both must do nothing, so
    // the unselected square still has its one blur afterwards.
    document->filterChain().addFilter("CISepiaTone");
    document->filterChain().kvListViewCloseView(0u);
    settleAll();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(elementChain().filterChain().size(), 1u);
    // No document: an empty tab.
    document->setSelectedElements({0});
    settleAll();
    EXPECT_EQ(titles(), QStringList{"Gaussian Blur"});
    panel->setDocument(nullptr);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(DocumentFilterPanel, BlurRadiusSliderFromZeroToTenBlursTheShapeInOneStep) {
    document->filterChain().addFilter("CIGaussianBlur");
    settleAll();
    EXPECT_TRUE(blurred()) << "the default radius is 10";
    // Starting from 0 gives the drag a sharp edge to blur and the slider its lowest position.
    type(control<plNumberTextField>(0), "0");
    EXPECT_EQ(radius(), 0.0);
    EXPECT_FALSE(blurred());
    // Drops the steps for adding the filter and typing, so whatever can be undone later belongs to
    // the drag.
    document->undoManager().removeAllActions();

    // A QPointer turns null when its widget is deleted, which shows whether the slider survives
    // the drag and whether it is replaced after it.
    QPointer<pw::NumberSlider> slider = &control<pw::NumberSlider>(0);
    ASSERT_EQ(slider->value(), 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, handleCentre(*slider));
    slider->setSliderPosition(50);
    settle(); // the document's update arrives while the slider is held
    // The first change asks for a rebuild, but that would delete the slider under the mouse, so it
    // has to wait for the release.
    EXPECT_TRUE(panel->filterViewManager().isRebuildPending());
    // Sends pending deletions now, so that a slider already marked for deletion would fail the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(slider);
    slider->setSliderPosition(100);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handleCentre(*slider));
    settleAll();

    EXPECT_FALSE(slider) << "replaced once released";
    EXPECT_EQ(radius(), 10.0);
    EXPECT_EQ(control<plNumberTextField>(0).value(), 10.0);
    EXPECT_TRUE(blurred());
    screenshot("document-filter-blur-10.png");
    undo();
    // The drag passed through 50 on its way to 100; if each change were a step, one undo would
    // stop at the middle value.
    EXPECT_FALSE(document->undoManager().canUndo()) << "the drag was one step";
    EXPECT_EQ(radius(), 0.0);
    EXPECT_EQ(control<pw::NumberSlider>(0).value(), 0);
    EXPECT_FALSE(blurred());
    redo();
    EXPECT_EQ(radius(), 10.0);
    EXPECT_TRUE(blurred());
}

TEST_F(DocumentFilterPanel, FieldStepperAndColourWellAreOneStepEach) {
    document->filterChain().addFilter("CIGaussianBlur");
    document->filterChain().addFilter("CIColorMonochrome");
    settleAll();
    document->undoManager().removeAllActions();
    const QImage before = screenshot("document-filter-before-edits.png");

    // Each `done` is also checked to be false after undo, so it must tell the edited state from
    // the starting one, where the radius is 10.
    struct Edit {
        const char* name;
        std::function<void()> run;
        std::function<bool()> done;
    } edits[] = {
        // Typed in the document's unit, kept in points.
        {"field", [&] { type(control<plNumberTextField>(0), "0.05"); },
         [&] { return radius() > 0.0 && radius() < 10.0 &&
                      radius() == control<plNumberTextField>(0).value(); }},
        {"stepper",
         [&] {
             QTest::mouseClick(control<pw::Stepper>(0).upButton(), Qt::LeftButton);
             settleAll();
         },
         [&] { return radius() > 10.0; }},
        {"colour well",
         [&] {
             control<pw::ColorWell>(1).pickColor(pf::Color(0, 0, 1, 1));
             settleAll();
         },
         [&] { return std::get<pf::Color>(input(1, "inputColor")) == pf::Color(0, 0, 1, 1); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.run();
        EXPECT_TRUE(edit.done());
        // Compares the whole canvas with the picture taken before the edits; after undo the two
        // must be identical again, which also readies the next case.
        EXPECT_NE(canvas().grab().toImage(), before) << "the canvas follows";
        undo();
        EXPECT_FALSE(edit.done());
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        EXPECT_EQ(canvas().grab().toImage(), before);
    }
}

TEST_F(DocumentFilterPanel, DefaultAndEnableReachTheCanvas) {
    document->filterChain().addFilter("CIGaussianBlur");
    settleAll();
    // A radius of 0 gives the default button something to change.
    type(control<plNumberTextField>(0), "0");
    ASSERT_FALSE(blurred());

    QTest::mouseClick(&button(0, "default"), Qt::LeftButton);
    settleAll();
    EXPECT_EQ(radius(), 10.0);
    EXPECT_TRUE(blurred());
    EXPECT_EQ(control<plNumberTextField>(0).value(), 10.0);

    QTest::mouseClick(view(0).findChild<QCheckBox*>(), Qt::LeftButton);
    settleAll();
    // Disabling keeps the entry in the chain and its radius; only drawing skips it.
    EXPECT_FALSE(elementChain().filterChain()[0]->enable());
    EXPECT_FALSE(blurred()) << "drawn without the filter";
    EXPECT_EQ(radius(), 10.0) << "its settings stay";
    QTest::mouseClick(view(0).findChild<QCheckBox*>(), Qt::LeftButton);
    settleAll();
    EXPECT_TRUE(blurred());
    // Takes back the second click, so the filter is off again; the next undo takes back the first
    // and the blur returns. Each click is a step of its own.
    undo();
    EXPECT_FALSE(blurred());
    undo();
    EXPECT_TRUE(blurred());
}

TEST_F(DocumentFilterPanel, ChosenOrDroppedPngBecomesTheImageInput) {
    // A half-transparent square, so that the background image (at the top-left corner of the
    // element's picture) shows through it.
    pw::setStyleFillColor(*pw::elementAt(database(), 0)->attribute(), pf::Color(1, 0, 0, 0.5f));
    document->filterChain().addFilter("CISourceOverCompositing");
    settleAll();
    const auto corner = [this] {
        // Samples 3 points inside the square's top-left corner, well within the 40-point
        // background image.
        const QImage shot = canvas().grab().toImage();
        return shot.pixel((viewPoint(pf::Point(103, 103)) * shot.devicePixelRatio()).toPoint());
    };
    const QRgb before = corner();
    // Half-transparent red over white leaves green at about 128; over the blue picture it drops to
    // about 0 while blue is about 128, hence the margin of 50 used below.
    EXPECT_GT(qGreen(before), 100) << "red over the white page";

    chosenFile = writePng("document-filter-blue.png", Qt::blue);
    QTest::mouseClick(&button(0, "choose..."), Qt::LeftButton);
    settleAll();
    const auto chosen = std::get<pf::FilterImage>(input(0, "inputBackgroundImage"));
    EXPECT_EQ(chosen.extent(), (pf::FilterRect{0, 0, 40, 40}));
    screenshot("document-filter-blue-background.png");
    EXPECT_GT(qBlue(corner()), qGreen(corner()) + 50) << "red over blue";
    EXPECT_TRUE(errors.isEmpty());

    // The events only point to this data, so it has to outlive both of them.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(writePng("document-filter-green.png", Qt::green))});
    pw::ImageWell& well = control<pw::ImageWell>(0);
    // In Qt a widget gets a drop only after accepting the enter, so the test sends them in that
    // order and stops if the well refuses.
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&well, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&well, &drop);
    settleAll();
    EXPECT_GT(qGreen(corner()), qBlue(corner()) + 50) << "red over green";
    // The drop and the choice are separate steps: the first undo brings back the blue picture, the
    // second the input without one.
    undo();
    EXPECT_GT(qBlue(corner()), qGreen(corner()) + 50);
    undo();
    EXPECT_EQ(corner(), before);
}
