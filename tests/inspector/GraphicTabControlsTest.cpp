// Every control of the inspector's Graphic tab on a selected rectangle: the canvas changes, the
// edit is one undo step, and selecting another element reloads the control.
#include "canvas/CanvasDocument.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/Stepper.h"
#include "inspector/controls/kvImageView.h"
#include "inspector/controls/kvSegmentedControlUnified.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

#include "canvas/plView.h"
#include "document/window/plDocumentWindow.h"

#include "model/images/KVImage.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/AttributedString.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using Controls = plPropertyPanel::Controls;

// Images of unequal size count as wholly different and give the area of a, which also keeps
// pixel() from reading outside b. Otherwise a pixel counts as soon as its value differs at all,
// however slightly.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is sent
// by hand. The index is set first so that a handler reading the popup finds the new choice.
void choose(QComboBox* popup, int index) {
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
}

// Setting the text does not finish an entry; commitText does, so the text goes through the field's
// own reading of numbers and units.
void typeInto(pw::FormattedTextField* field, const QString& text) {
    field->setText(text);
    field->commitText();
}

// Plays a whole drag through the slider's signals: press, a move halfway, a move to the target,
// release. From 1 to 0.3 the moves carry 0.65 and 0.3. With two moves the one-step checks mean
// something, since a single move could make only a single edit even without grouping.
void drag(pw::NumberSlider* slider, double to) {
    Q_EMIT slider->sliderPressed();
    Q_EMIT slider->numberMoved((slider->numberValue() + to) / 2);
    Q_EMIT slider->numberMoved(to);
    Q_EMIT slider->sliderReleased();
}

// Pixels with an even x + y are dark green and the others magenta. The 8 x 8 size matters: the
// reload test recognises the image in the well by it.
std::shared_ptr<KVImage> checkerImage() {
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? QColor(Qt::magenta) : QColor(Qt::darkGreen));
    return KVImage::imageWithNSImage(pf::Image(image));
}

// What each value control of the inspector's window shows, one line a control in the order the
// panel made them: to compare the panel as its reloads left it with the panel reloaded whole.
std::string shownValues(const QWidget& window) {
    QStringList shown;
    // The enabled state is part of the line, so a control with the right value but wrongly greyed
    // out still shows up as a difference. The three-argument arg() fills all places at once, so a
    // percent sign in a field's text cannot be taken for a placeholder.
    const auto state = [&](const QWidget* control, const QString& value) {
        shown << QStringLiteral("%1 %2 %3")
                     .arg(QString::fromLatin1(control->metaObject()->className()), value,
                          control->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
    };
    // The search goes through the whole widget tree in a stable order, so two results can be
    // compared line by line as long as no control is created or restacked between them. The casts
    // are tried in turn: a widget gives at most one line, and kinds not listed give none.
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (const auto* field = qobject_cast<const QLineEdit*>(control))
            state(field, field->text());
        else if (const auto* popup = qobject_cast<const QComboBox*>(control))
            state(popup, QString::number(popup->currentIndex()));
        else if (const auto* box = qobject_cast<const QCheckBox*>(control))
            state(box, box->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear"));
        else if (const auto* slider = qobject_cast<const pw::NumberSlider*>(control))
            state(slider, QString::number(slider->value()));
        else if (const auto* stepper = qobject_cast<const pw::Stepper*>(control))
            state(stepper, QStringLiteral("%1 by %2").arg(stepper->value()).arg(stepper->increment()));
        else if (const auto* well = qobject_cast<const pw::ColorWell*>(control))
            state(well, QStringLiteral("%1 %2 %3 %4")
                            .arg(well->color().red)
                            .arg(well->color().green)
                            .arg(well->color().blue)
                            .arg(well->color().alpha));
        else if (const auto* image = qobject_cast<const kvImageView*>(control))
            state(image, image->kvImage()->hasRaster()
                             ? QStringLiteral("%1 wide").arg(image->kvImage()->originalSize().width)
                             : QStringLiteral("empty"));
    }
    return shown.join('\n').toStdString();
}

} // namespace

// Puts an inspector with one window next to a shown document window. The inspector is built after
// the base fixture has made the document and destroyed before the base fixture tears it down,
// since it works on that document through a pointer.
class GraphicTabControlsTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        // The panel owner opens as many windows as this count says when it is built, so the count
        // has to be set first. controls() relies on there being at least one.
        pf::UserDefaults::standardUserDefaults().setInteger(1, "PrefPanelNumberOpen");
        owner = std::make_unique<plMultiPropertyPanel>(pf::UserDefaults::standardUserDefaults());
        document->documentWindow().resize(700, 600);
        document->documentWindow().show();
        // A fatal failure here skips the test body, but TearDown still runs; the owner already
        // exists by then.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
        owner->setDocument(&document->myDocument());
    }
    void TearDown() override {
        owner.reset();
        DocumentCommandsFixture::TearDown();
    }

    const Controls& controls() const { return owner->panels()[0]->propertyPanel().controls(); }
    // The reference is to the attribute the element holds now. After setAttribute puts in another
    // one it has to be fetched again.
    plAttribute& styleOf(int index) { return *pw::elementAt(database(), index)->attribute(); }
    // Selects `index` afresh, so the inspector reloads from its style.
    void reselect(int index) {
        // Emptying the selection first makes the next line a real change even when the index was
        // already selected, which matters after its style was set directly.
        document->setSelectedElements({});
        document->setSelectedElements({index});
        settle();
    }
    // Settles once so that pending changes are in before the view is marked for drawing, and again
    // so that the drawing is done before the grab.
    QImage canvas() {
        settle();
        document->view().setNeedsDisplay(true);
        settle();
        return document->view().grab().toImage();
    }

    std::unique_ptr<plMultiPropertyPanel> owner;
};

// Each row starts from a fresh style, applies its setUp, selects the rectangle and works one
// control. The test then checks the style, the canvas and the undo stack. After one undo the
// archived document must equal the one taken before the act, byte for byte, with nothing left to
// undo.
TEST_F(GraphicTabControlsTest, EachControlChangesTheSelectedRectangleAsOneStep) {
    struct Row {
        const char* name;
        // Left empty by rows that need no preparation; the loop tests it before the call.
        std::function<void(plAttribute&)> setUp; // without an undo step
        std::function<void(const Controls&)> act;
        std::function<bool(const plAttribute&)> done;
        // A shape's fill text is drawn left-aligned whatever its alignment, so that row checks
        // the style alone.
        bool shows = true;
    };
    // Red to blue, so that swapping is seen as blue in first place and the picked yellow differs
    // from both.
    const auto gradient = [](plAttribute& s) {
        s.setFillMode(plAttribute::FillGradient);
        s.setGradientColor1({1, 0, 0, 1});
        s.setGradientColor2({0, 0, 1, 1});
    };
    // The shadow's own controls can only change the canvas while the shadow is drawn.
    const auto shadow = [](plAttribute& s) { s.setHasShadow(true); };
    // A row's setUp turns on whatever its control needs to have a visible effect. Line caps are an
    // example: a closed outline has no ends, so the cap row dashes the line first.
    const Row rows[] = {
        {"dash", {}, [](auto& c) { choose(c.dashStyle, 3); }, [](auto& s) { return s.lineDashStyle() == 3; }},
        {"cap", [](plAttribute& s) { s.setLineDashStyle(3); },
         [](auto& c) { choose(c.lineCap, 1); }, [](auto& s) { return s.lineCapStyle() == 1; }},
        {"join", {}, [](auto& c) { choose(c.lineJoin, 2); }, [](auto& s) { return s.lineJoinStyle() == 2; }},
        {"start arrow", {}, [](auto& c) { choose(c.startArrow, 5); }, [](auto& s) { return s.startArrow() == 5; }},
        {"end arrow", {}, [](auto& c) { choose(c.endArrow, 12); }, [](auto& s) { return s.endArrow() == 12; }},
        {"fill mode", {}, [](auto& c) { choose(c.fillMode, plAttribute::FillNone); },
         [](auto& s) { return s.fillMode() == plAttribute::FillNone; }},
        {"gradient colour", gradient, [](auto& c) { c.gradientColor1->pickColor({1, 1, 0, 1}); },
         [](auto& s) { return s.gradientColor1() == pf::Color(1, 1, 0, 1); }},
        {"gradient type", gradient, [](auto& c) { choose(c.gradientType, 1); },
         [](auto& s) { return s.gradientType() == 1; }},
        {"swap colours", gradient, [](auto& c) { c.swapGradientColors->click(); },
         [](auto& s) { return s.gradientColor1() == pf::Color(0, 0, 1, 1); }},
        {"fill image", [](plAttribute& s) { s.setFillMode(plAttribute::FillImage); },
         [](auto& c) {
             // The image goes in through the well's binding, so no file dialog or drag is needed.
             c.fillImageWell->binding().set(checkerImage());
         },
         [](auto& s) { return s.fillImage() != nullptr; }},
        {"opacity", {}, [](auto& c) { drag(c.opacity, 0.3); },
         [](auto& s) { return std::fabs(s.opacity() - 0.3f) < 1e-6f; }},
        {"shadow", {}, [](auto& c) { c.hasShadow->click(); }, [](auto& s) { return s.hasShadow(); }},
        {"shadow colour", shadow, [](auto& c) { c.shadowColor->pickColor({1, 0, 0, 1}); },
         [](auto& s) { return s.shadowColor() == pf::Color(1, 0, 0, 1); }},
        {"shadow angle", shadow, [](auto& c) { typeInto(c.shadowAngle, "90"); },
         [](auto& s) { return s.shadowAngle() == 90.0f; }},
        {"shadow offset", shadow, [](auto& c) { typeInto(c.shadowOffset, "30 pt"); },
         [](auto& s) { return s.shadowOffset() == 30.0f; }},
        {"shadow blur", shadow, [](auto& c) { typeInto(c.shadowBlur, "1 pt"); },
         [](auto& s) { return s.shadowBlur() == 1.0f; }},
        {"shadow opacity", shadow, [](auto& c) { drag(c.shadowOpacity, 1.0); },
         [](auto& s) { return s.shadowOpacity() == 1.0f; }},
        {"blend mode", {}, [](auto& c) { choose(c.blendMode, 10); }, [](auto& s) { return s.blendMode() == 10; }},
        {"text alignment",
         [](plAttribute& s) {
             // The whole string gets one set of attributes, so reading the alignment at index 0
             // later speaks for all of it.
             pf::TextAttributes attributes;
             attributes.fontFamily = QStringLiteral("DejaVu Sans");
             attributes.fontSize = 24;
             s.setFillText(pf::AttributedString(QStringLiteral("Ag"), attributes));
             s.setHasFillText(true);
         },
         [](auto& c) { c.textAlignment->segment(2)->click(); },
         [](auto& s) {
             return s.fillText().attributesAtIndex(0).alignment == pf::TextAlignment::Right;
         },
         false},
    };
    // Four columns of 240 x 170 cells, with the number of lines rounded up: 19 rows give (19 + 3)
    // / 4 = 5 lines, so the sheet is 960 x 850.
    QImage sheet(4 * 240, ((std::size(rows) + 3) / 4) * 170, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    int cell = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One rectangle serves all rows: the undo stack is cleared before each act, so undoing the
        // act does not take the rectangle away too.
        if (pw::elementCount(database()) == 0)
            addRectangle({100, 100, 200, 120});
        // A new default attribute drops what earlier rows set, so a row does not depend on the
        // ones before it. The reference must be taken after this line.
        pw::elementAt(database(), 0)->setAttribute(std::make_shared<plAttribute>());
        plAttribute& style = styleOf(0);
        style.setFillColor({0.2f, 0.4f, 0.9f, 1});
        // The stroke is wide so that a change of dash, cap or join covers enough pixels to pass
        // the threshold below.
        style.setStrokeWidth(14);
        style.setStrokeColor({0, 0, 0, 1});
        if (row.setUp)
            row.setUp(style);
        reselect(0);
        // Clears the steps left by the preparation, so that the stack afterwards holds what the
        // act registered and nothing else. The picture and the archive that follow must be taken
        // before the act.
        document->undoManager().removeAllActions();
        const QImage before = canvas();
        const QByteArray archived = document->archivedContents();
        row.act(controls());
        settle();
        // The style is fetched anew in case the edit gave the element another attribute. A failure
        // ends the whole test, so the later rows do not run and the sheet is not saved.
        ASSERT_TRUE(row.done(styleOf(0)));
        const QImage after = canvas();
        if (row.shows) {
            // A margin of 50 pixels keeps a few stray ones from passing as the change.
            EXPECT_GT(differingPixels(before, after), 50) << "the canvas shows the change";
        }
        sheetPainter.drawImage(QRect((cell % 4) * 240, (cell / 4) * 170, 236, 150), after);
        sheetPainter.drawText((cell % 4) * 240 + 4, (cell / 4) * 170 + 164, row.name);
        ++cell;
        document->undoManager().undo();
        settle();
        // If a slider's two moves had each registered a step, one would still be on the stack
        // here.
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        EXPECT_EQ(document->archivedContents(), archived);
    }
    // Painting has to end before the sheet is saved.
    sheetPainter.end();
    sheet.save(QString::fromStdString(pwtest::outputPath("graphic-tab-controls.png")));
}

// The first rectangle keeps its default style and the second gets a style of its own, set
// directly. Selecting the second must load its values into the controls, and going back to the
// first must clear them again, including the shadow box and the image well.
TEST_F(GraphicTabControlsTest, SelectingAnotherElementReloadsEveryControl) {
    document->documentProperty().setCurrentUnit(3); // millimetres
    addRectangle({10, 10, 50, 50});
    addRectangle({100, 10, 50, 50});
    plAttribute& style = styleOf(1);
    // Two millimetres in points: 72 / 25.4 is the number of points in a millimetre, so the width
    // is about 5.67. The field's value stays in points while its text shows 2 and mm.
    style.setStrokeWidth(72.0f / 25.4f * 2.0f);
    style.setLineDashStyle(4);
    style.setLineCapStyle(2);
    style.setLineJoinStyle(1);
    style.setStartArrow(3);
    style.setEndArrow(44);
    style.setFillMode(plAttribute::FillTintedImage);
    style.setFillColor({0, 1, 0, 1});
    style.setGradientColor1({1, 0, 1, 1});
    style.setGradientColor2({0, 1, 1, 1});
    style.setGradientType(2);
    style.setFillImage(checkerImage());
    style.setOpacity(0.25f);
    style.setHasShadow(true);
    style.setShadowColor({0, 0, 1, 1});
    style.setShadowAngle(45);
    style.setShadowOffset(7);
    style.setShadowBlur(3);
    style.setShadowOpacity(0.75f);
    style.setBlendMode(2);
    // Showing the first element beforehand means the second one's values have to replace others
    // already loaded.
    reselect(0);
    reselect(1);
    const Controls& c = controls();
    EXPECT_NEAR(c.strokeWidth->value(), style.strokeWidth(), 1e-4);
    EXPECT_TRUE(c.strokeWidth->text().contains(QStringLiteral("2"))) << c.strokeWidth->text().toStdString();
    EXPECT_TRUE(c.strokeWidth->text().endsWith(QStringLiteral("mm"))) << c.strokeWidth->text().toStdString();
    // A popup's index is the style's own number, with no table between them, so the same numbers
    // are expected as were set above.
    const std::pair<QComboBox*, int> popups[] = {
        {c.dashStyle, 4}, {c.lineCap, 2}, {c.lineJoin, 1}, {c.startArrow, 3}, {c.endArrow, 44},
        {c.fillMode, plAttribute::FillTintedImage}, {c.gradientType, 2}, {c.blendMode, 2}};
    for (const auto& [popup, index] : popups)
        EXPECT_EQ(popup->currentIndex(), index);
    EXPECT_EQ(c.fillColor->color(), pf::Color(0, 1, 0, 1));
    EXPECT_EQ(c.gradientColor1->color(), pf::Color(1, 0, 1, 1));
    EXPECT_EQ(c.gradientColor2->color(), pf::Color(0, 1, 1, 1));
    EXPECT_EQ(c.fillImageWell->kvImage()->originalSize(), pf::Size(8, 8));
    EXPECT_NEAR(c.opacity->numberValue(), 0.25, 0.01);
    EXPECT_TRUE(c.hasShadow->isChecked());
    EXPECT_EQ(c.shadowColor->color(), pf::Color(0, 0, 1, 1));
    EXPECT_EQ(c.shadowAngle->value(), 45.0);
    EXPECT_NEAR(c.shadowOffset->value(), 7.0, 1e-4);
    EXPECT_NEAR(c.shadowBlur->value(), 3.0, 1e-4);
    EXPECT_NEAR(c.shadowOpacity->numberValue(), 0.75, 0.01);

    reselect(0);
    EXPECT_EQ(c.endArrow->currentIndex(), 0);
    EXPECT_FALSE(c.hasShadow->isChecked());
    EXPECT_FALSE(c.fillImageWell->kvImage()->hasRaster()) << "no fill image: an empty well";
}

// Each change reloads only the controls that show what it changed: after every kind of change
// the panel shows what reloading all of it shows.
TEST_F(GraphicTabControlsTest, EachChangeLeavesThePanelAsAWholeReloadWould) {
    // The second rectangle is given a style unlike the first one's, so that a control missed by a
    // partial reload keeps a value that is visibly stale.
    addRectangle({10, 10, 50, 50});
    addRectangle({100, 20, 60, 40});
    plAttribute& other = styleOf(1);
    other.setStrokeWidth(9);
    other.setFillColor({0, 1, 0, 1});
    other.setLineDashStyle(4);
    other.setHasShadow(true);
    other.setShadowOffset(12);
    other.setFillImage(checkerImage());
    other.setBlendMode(3);
    plPropertyPanel& panel = owner->panels()[0]->propertyPanel();
    const QWidget& window = *owner->panels()[0]->panel()->window();
    // Each call moves the selection by a further step. The three calls of the drag row add up to
    // (10, 4), which takes the first rectangle from x = 10 to x = 20.
    const auto move = [this](float dx, float dy) {
        document->canvasDocument().transformSelection(pf::AffineTransform::translation(dx, dy));
    };
    struct Row {
        const char* change;
        std::function<void()> make;
    };
    // The rows build on one another and must stay in this order: the undo and redo rows act on the
    // edit just before them, and the selection carries over from row to row.
    const Row rows[] = {
        {"the first selected", [&] { reselect(0); }},
        {"a drag's moves", [&] { move(3, 1); move(3, 2); move(4, 1); }},
        {"the drag undone", [&] { document->undoManager().undo(); }},
        {"the drag redone", [&] { document->undoManager().redo(); }},
        {"another selected", [&] { reselect(1); }},
        {"a style edit", [&] { document->inspectorAttribute().setStrokeWidth(2); }},
        {"the style edit undone", [&] { document->undoManager().undo(); }},
        {"two selected", [&] { document->setSelectedElements({0, 1}); }},
        {"one again", [&] { document->setSelectedElements({0}); }},
        {"none selected", [&] { document->setSelectedElements({}); }},
        {"the first again", [&] { document->setSelectedElements({0}); }},
        {"the unit", [&] { document->documentProperty().setCurrentUnit(4); }},
        {"the page", [&] { document->documentProperty().setDocumentWidth(500); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.make();
        settle();
        // The values left by the partial reload must be read before the whole panel is reloaded,
        // or the comparison would be of the full reload with itself. The full reload also gives
        // the next row a correct starting point.
        const std::string shown = shownValues(window);
        panel.reloadControls();
        EXPECT_EQ(shown, shownValues(window));
    }
    // 10 + 3 + 3 + 4 = 20. The value is in points, so the change of unit in a later row does not
    // alter it.
    EXPECT_NEAR(controls().elementX->value(), 20, 1e-4) << "the first rectangle, moved again";
}
