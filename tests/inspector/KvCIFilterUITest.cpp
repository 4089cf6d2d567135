// Filter views built from the registry's filters: rows by attribute, their placement, and the
// edits they make (sliders, fields, steppers, vectors, colours, images, defaults, the switch).
#include "inspector/filters/KvCIFilterUI.h"
#include "inspector/controls/ColorWell.h"
#include "inspector/controls/ControlFont.h"
#include "inspector/controls/ImageWell.h"
#include "inspector/filters/KvUiImage.h"
#include "inspector/filters/KvUiVector.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/Stepper.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/controls/plScalarTextField.h"
#include "model/images/KvFilter.h"
#include "model/units/LengthUnit.h"

#include "platform/filters/BuiltinFilters.h"
#include "platform/filters/FilterContext.h"

#include "tests/model/UnitTestScopes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Sets the defaults at once, so the tests start from known input values. A test that needs another
// value writes it afterwards, before it builds the view.
std::shared_ptr<KvFilter> entryNamed(const QString& name) {
    auto entry = KvFilter::filterWithName(name);
    entry->setDefaults();
    return entry;
}

// The label height depends on the installed font, so the expected positions are written in terms
// of it instead of as fixed numbers.
int labelHeight() {
    return pw::textHeightForFont(pw::systemFontForControlSize(pw::MiniControlSize));
}

// A filter view of one entry, edited without a document.
struct View {
    // Declared ahead of ui, because members are initialised in this order and ui is built from
    // entry after the argument has been moved into it.
    std::shared_ptr<KvFilter> entry;
    KvCIFilterUI ui;
    QWidget* view;
    QStringList errors;
    QString chosenFile;

    // Takes the entry as it is, without setting defaults, so a test can prepare its values or
    // switch it off first. The callbacks hold this, so a View must stay where it was built. They
    // read chosenFile when called, which lets a test name the file after the view exists.
    explicit View(std::shared_ptr<KvFilter> e) : entry(std::move(e)), ui(entry) {
        ui.setInteraction({[this](QWidget*) { return chosenFile; },
                           [this](QWidget*, const QString& message, const QString& reason) {
                               errors << message + " | " + reason;
                           }});
        view = ui.createUserInterfaceViewWithWidth(236);
    }
    explicit View(const QString& name) : View(entryNamed(name)) {}

    // The view's controls of a class, top to bottom, then left to right.
    template <class Control> std::vector<Control*> all() const {
        // Only direct children count, so the inner parts of a composite control are left out.
        // Subclasses match as well: asking for FormattedTextField also finds the scalar, angle and
        // number fields.
        auto found = view->findChildren<Control*>(Qt::FindDirectChildrenOnly);
        std::vector<Control*> sorted(found.begin(), found.end());
        // findChildren returns children in child order, which need not be the order on screen.
        // Sorting by y and then x makes an index mean a place: in a rectangle view, 0 and 1 are
        // the upper row and 2 and 3 the lower.
        std::sort(sorted.begin(), sorted.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return sorted;
    }
    QStringList labels() const {
        QStringList texts;
        for (QLabel* label : all<QLabel>())
            texts << label->text();
        return texts;
    }
    QPushButton* button(const QString& title) const {
        for (QPushButton* button : all<QPushButton>())
            if (button->text() == title)
                return button;
        // A null result means that no direct child button has this title, so a test that isn't
        // sure of the button must check before using it.
        return nullptr;
    }
    // Takes the topmost check box as the switch; at() throws when the view has none.
    QCheckBox* enableSwitch() const { return all<QCheckBox>().at(0); }
    // Reads the filter itself and not a control, so a check on it proves that the edit was written
    // through. std::get on the result throws if the input holds another type.
    pf::FilterValue input(const QString& key) const { return entry->filter()->value(key); }
};

// Selecting first makes the typed text replace the old content, unit or degree sign included.
// Return then commits the edit.
void type(pw::FormattedTextField& field, const QString& text) {
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

pf::Image solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return pf::Image(image);
}

// Returns the path whether or not saving worked; a failed save would show up later, when the image
// is chosen or dropped.
QString writePng(const std::string& name, int width, int height) {
    const QString path = QString::fromStdString(pwtest::outputPath(name));
    solid(width, height, Qt::red).qImage().save(path, "PNG");
    return path;
}

} // namespace

// From the top: 6 points, the 16 high buttons and 6 more put the first label at 28. Each row is a
// label of height L, a 16 high control and 6 points, so rows repeat every L + 22. The third slider
// is then at 28 + L + 2(L + 22) = 72 + 3L, and 16 + 6 below it gives the height 94 + 3L.
TEST(KvCIFilterUI, ScalarRowsFirstKeyOnTopUnderTheButtons) {
    View v("CIColorControls");
    const int L = labelHeight();
    EXPECT_EQ(v.view->size(), QSize(236, 94 + 3 * L));
    EXPECT_EQ(v.labels(), (QStringList{"Saturation:", "Brightness:", "Contrast:"}));
    EXPECT_EQ(v.button("default")->geometry(), QRect(150, 6, 70, 16));
    EXPECT_EQ(v.enableSwitch()->geometry(), QRect(8, 6, 70, 16));
    EXPECT_TRUE(v.enableSwitch()->isChecked());

    const auto sliders = v.all<pw::NumberSlider>();
    const auto fields = v.all<plScalarTextField>();
    const auto steppers = v.all<pw::Stepper>();
    ASSERT_EQ(sliders.size(), 3u);
    ASSERT_EQ(fields.size(), 3u);
    ASSERT_EQ(steppers.size(), 3u);
    EXPECT_EQ(v.all<QLabel>()[0]->geometry(), QRect(4, 28, 236, L));
    EXPECT_EQ(sliders[0]->geometry(), QRect(8, 28 + L, 140, 16));
    EXPECT_EQ(fields[0]->geometry(), QRect(150, 28 + L, 55, 16));
    // Across the row there are 2 points between controls: the slider ends at 8 + 140 = 148 and the
    // field starts at 150; the field ends at 205 and the stepper starts at 207.
    EXPECT_EQ(steppers[0]->geometry(), QRect(207, 28 + L, 15, 16));
    EXPECT_EQ(sliders[2]->y(), 72 + 3 * L);
    // Saturation 1 in 0..2, brightness 0 in -1..1, contrast 1 in 0.25..4.
    EXPECT_EQ(sliders[0]->value(), 500);
    EXPECT_EQ(sliders[1]->value(), 500);
    // A slider runs from 0 to 1000 over the input's range, so contrast gives (1 - 0.25) / (4 -
    // 0.25) = 0.2, or 200.
    EXPECT_EQ(sliders[2]->value(), 200);
    EXPECT_EQ(fields[0]->text(), "1.00");
    EXPECT_EQ(steppers[2]->minimum(), 0.25);
    EXPECT_EQ(steppers[2]->increment(), 1.0);
}

TEST(KvCIFilterUI, SliderFieldAndStepperWriteTheInputAndShowEachOther) {
    View v("CIColorControls");
    pw::NumberSlider& slider = *v.all<pw::NumberSlider>()[0];
    plScalarTextField& field = *v.all<plScalarTextField>()[0];
    pw::Stepper& stepper = *v.all<pw::Stepper>()[0];

    // A quarter of the way through 0..2 is 0.5. The field and the stepper must follow although
    // neither was touched.
    slider.setValue(250); // as a user's move
    EXPECT_EQ(std::get<double>(v.input("inputSaturation")), 0.5);
    EXPECT_EQ(field.text(), "0.50");
    EXPECT_EQ(stepper.value(), 0.5);

    // The field keeps what is typed, finer than the slider's steps.
    type(field, "1.2345");
    EXPECT_EQ(std::get<double>(v.input("inputSaturation")), 1.2345);
    // 1.2345 is 617.25 slider steps, shown as 617. Moving the slider to match must not write its
    // own coarser value back, which would turn the input into 1.234.
    EXPECT_EQ(slider.value(), 617);
    // The step is 1, so 1.2345 would become 2.2345; it is held at the maximum of 2.
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    EXPECT_EQ(std::get<double>(v.input("inputSaturation")), 2.0); // stops at the top
    EXPECT_EQ(field.text(), "2.00");
    EXPECT_EQ(slider.value(), 1000);
}

TEST(KvCIFilterUI, AngleShownInDegreesKeptInRadians) {
    auto entry = entryNamed("KvAffineRotationFilter");
    // Set before the view is built, so the controls have to pick the value up from the filter and
    // not from the defaults.
    entry->filter()->setValue("inputAngle", pi / 2);
    View v(entry);
    ASSERT_EQ(v.all<plAngleTextField>().size(), 1u);
    plAngleTextField& field = *v.all<plAngleTextField>()[0];
    EXPECT_EQ(field.text(), QString::fromUtf8("90°"));
    // The position fits a range of -pi to pi: (pi/2 + pi) / 2pi = 0.75.
    EXPECT_EQ(v.all<pw::NumberSlider>()[0]->value(), 750);
    pw::Stepper& stepper = *v.all<pw::Stepper>()[0];
    // The stepper works in radians like the input, and its step is one degree. Only the field
    // converts.
    EXPECT_DOUBLE_EQ(stepper.increment(), pi / 180);
    EXPECT_DOUBLE_EQ(stepper.maximum(), pi);

    type(field, "45");
    // Typed degrees go through a conversion to radians, so the comparison allows a small
    // difference instead of asking for equality.
    EXPECT_NEAR(std::get<double>(v.input("inputAngle")), pi / 4, 1e-6);
    QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
    EXPECT_NEAR(std::get<double>(v.input("inputAngle")), pi / 4 - pi / 180, 1e-6);
    EXPECT_EQ(field.text(), QString::fromUtf8("44°"));
}

TEST(KvCIFilterUI, DistanceFieldShowsTheLengthUnit) {
    // Pins the unit before the view is built, so the field's text doesn't depend on whatever
    // default unit is in force.
    pwtest::DefaultUnitScope unit(pw::LengthUnit::Points);
    View v("CIGaussianBlur");
    ASSERT_EQ(v.all<plNumberTextField>().size(), 1u);
    EXPECT_EQ(v.all<plNumberTextField>()[0]->text(), "10.00pt");
    // A radius of 10 at position 100 of 1000 fits a range from 0 to 100.
    EXPECT_EQ(v.all<pw::NumberSlider>()[0]->value(), 100);
}

TEST(KvCIFilterUI, RectangleRowsSizeBelowPositionAbove) {
    pwtest::DefaultUnitScope unit(pw::LengthUnit::Points);
    auto entry = entryNamed("CICrop");
    entry->filter()->setValue("inputRectangle", pf::FilterVector{10, 20, 300, 400});
    View v(entry);
    EXPECT_EQ(v.labels(), (QStringList{"Rectangle Position:", "Rectangle Size:"}));
    const auto fields = v.all<plNumberTextField>();
    const auto steppers = v.all<pw::Stepper>();
    ASSERT_EQ(fields.size(), 4u);
    QStringList shown;
    // Joins each text with its x, so one comparison checks the values, their order and the two
    // columns.
    for (plNumberTextField* field : fields)
        shown << QStringLiteral("%1@%2").arg(field->text()).arg(field->x());
    EXPECT_EQ(shown, (QStringList{"10.00pt@8", "20.00pt@88", "300.00pt@8", "400.00pt@88"}));
    // As in a scalar row, a stepper follows its 55 wide field after 2 points: 8 + 55 + 2 = 65 and
    // 88 + 55 + 2 = 145.
    EXPECT_EQ(steppers[0]->x(), 65);
    EXPECT_EQ(steppers[1]->x(), 145);
    EXPECT_EQ(steppers[3]->minimum(), -2000);
    const int L = labelHeight();
    // Upper row, its label, 8 points, lower row, its label, from the top down.
    EXPECT_EQ(fields[2]->y() - fields[0]->y(), 16 + L + 8);

    // One component edited, the whole vector written.
    type(*fields[3], "50");
    EXPECT_EQ(std::get<pf::FilterVector>(v.input("inputRectangle")),
              (pf::FilterVector{10, 20, 300, 50}));
    // The step is one point, and the 50 typed just before has to survive it: each control writes
    // its own component into the vector's current value.
    QTest::mouseClick(steppers[0]->upButton(), Qt::LeftButton);
    EXPECT_EQ(std::get<pf::FilterVector>(v.input("inputRectangle")),
              (pf::FilterVector{11, 20, 300, 50}));
    EXPECT_EQ(fields[0]->text(), "11.00pt");
}

TEST(KvCIFilterUI, VectorItemWritesTheWholeVector) {
    auto entry = entryNamed("CICrop");
    // A reference into the entry, which therefore has to outlive it.
    const std::shared_ptr<pf::Filter>& filter = entry->filter();
    struct Case {
        const char* name;
        pf::FilterValue start;
        int component;
        pf::FilterVector written;
    } cases[] = {
        {"beyond four kept", pf::FilterVector{1, 2, 3, 4, 5, 6}, 2, {1, 2, 30, 4, 5, 6}},
        {"a position raised to three", pf::FilterVector{150, 150}, 2, {150, 150, 30}},
        {"no vector", pf::FilterValue{}, 1, {0, 30}},
    };
    // A component past the end lengthens the vector just far enough to hold it. Two numbers become
    // three when component 2 is set, not four, and an input with no vector becomes {0, 30} when
    // component 1 is set, with the gap filled by zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter->setValue("inputRectangle", c.start);
        KvUiVector item;
        item.setFilter(filter, "inputRectangle");
        item.setValue(c.component, 30);
        EXPECT_EQ(std::get<pf::FilterVector>(filter->value("inputRectangle")), c.written);
    }
    // W stands for index 2 and Z for index 3, so the letters don't follow the order x, y, z, w. An
    // unknown letter gives -1, which callers must check before using it as an index.
    EXPECT_EQ(KvUiVector::componentIndex(u"W"), 2);
    EXPECT_EQ(KvUiVector::componentIndex(u"Z"), 3);
    EXPECT_EQ(KvUiVector::componentIndex(u"Q"), -1);
}

TEST(KvCIFilterUI, ColorWellShowsAndPicksTheColor) {
    View v("CIColorMonochrome");
    EXPECT_EQ(v.labels(), (QStringList{"Color:", "Intensity:"}));
    ASSERT_EQ(v.all<pw::ColorWell>().size(), 1u);
    pw::ColorWell& well = *v.all<pw::ColorWell>()[0];
    EXPECT_EQ(well.size(), QSize(55, 24));
    EXPECT_EQ(well.x(), 8);
    EXPECT_EQ(well.color(), pf::Color(0.6f, 0.45f, 0.3f, 1.0f));
    // The half transparent alpha has to reach the filter along with the colour.
    well.pickColor(pf::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(std::get<pf::Color>(v.input("inputColor")), pf::Color(1, 0, 0, 0.5f));
}

TEST(KvCIFilterUI, ImageRowChoosesAndTakesDroppedFiles) {
    View v("CISourceOverCompositing");
    const int L = labelHeight();
    EXPECT_EQ(v.labels(), QStringList{"Background Image:"});
    ASSERT_EQ(v.all<pw::ImageWell>().size(), 1u);
    pw::ImageWell& well = *v.all<pw::ImageWell>()[0];
    // Listed from the bottom up: margin, well, label, gap, buttons, margin. The well's top is
    // therefore 66 above the bottom edge.
    const int height = 6 + 60 + L + 6 + 16 + 6;
    EXPECT_EQ(v.view->height(), height);
    EXPECT_EQ(well.geometry(), QRect(8, height - 66, 60, 60));
    QPushButton* choose = v.button("choose...");
    ASSERT_TRUE(choose);
    // The button starts 8 points right of the well (8 + 60 + 8 = 76) and shares its bottom edge:
    // 40 + 20 = 60.
    EXPECT_EQ(choose->geometry(), QRect(76, height - 66 + 40, 70, 20));
    EXPECT_EQ(well.image().pixelsWide(), 1); // the clear placeholder of the defaults

    v.chosenFile = writePng("filter-input-3x2.png", 3, 2);
    QTest::mouseClick(choose, Qt::LeftButton);
    auto image = std::get<pf::FilterImage>(v.input("inputBackgroundImage"));
    EXPECT_EQ(image.extent(), (pf::FilterRect{0, 0, 3, 2}));
    EXPECT_EQ(well.image().pixelsWide(), 3);

    // A file that is no image: the input stays, and the user hears why.
    v.chosenFile = QString::fromStdString(pwtest::outputPath("not-an-image.png"));
    QFile text(v.chosenFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(v.errors.size(), 1);
    EXPECT_TRUE(v.errors[0].contains("not-an-image.png")) << v.errors[0].toStdString();
    // Checks that the very same image is still there, not merely one of equal size.
    EXPECT_TRUE(std::get<pf::FilterImage>(v.input("inputBackgroundImage")).isSameAs(image));

    // Dropping a PNG on the well does what choosing does.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(writePng("filter-input-4x5.png", 4, 5))});
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    // Qt offers a drop only to a widget that accepted the drag on entering, so acceptance is
    // checked before the drop is sent.
    QCoreApplication::sendEvent(&well, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&well, &drop);
    image = std::get<pf::FilterImage>(v.input("inputBackgroundImage"));
    EXPECT_EQ(image.extent(), (pf::FilterRect{0, 0, 4, 5}));
    EXPECT_EQ(well.image().pixelsHigh(), 5);
    // Still the one error from the text file: the drop succeeded without adding another.
    EXPECT_EQ(v.errors.size(), 1);
}

TEST(KvCIFilterUI, ImageItemGivesFiltersTheImageTopDown) {
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0)); // top row red
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255)); // bottom row blue
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    KvUiImage item;
    // The entry is a temporary that is gone after this line. Copying the shared pointer keeps its
    // filter alive.
    auto filter = entryNamed("CISourceOverCompositing")->filter();
    item.setFilter(filter, "inputBackgroundImage");
    item.setData(pf::Image(picture));
    const auto written = std::get<pf::FilterImage>(filter->value("inputBackgroundImage"));
    const pf::Image seen = *pf::FilterContext::createImage(written, written.extent());
    // The picture's bottom row is blue, so blue at row 0 shows that the image was turned over on
    // its way into the filter.
    EXPECT_EQ(qBlue(seen.qImage().pixel(0, 0)), 255); // the top row the smallest y
    // A second item has never seen the picture, so what it returns must come from the filter,
    // turned back.
    KvUiImage reader;
    reader.setFilter(filter, "inputBackgroundImage");
    EXPECT_EQ(qRed(reader.data().qImage().pixel(0, 0)), 255); // upright again
    EXPECT_EQ(qBlue(reader.data().qImage().pixel(1, 1)), 255);
}

TEST(KvCIFilterUI, InputsWithoutAControlGetTheirLabelOrNothing) {
    // Both inputs are named by a label, but no slider or field is offered for them.
    View cube("CIColorCube");
    EXPECT_EQ(cube.labels(), (QStringList{"Cube Dimension:", "Cube Data:"}));
    EXPECT_TRUE(cube.all<pw::NumberSlider>().empty());
    EXPECT_TRUE(cube.all<pw::FormattedTextField>().empty());

    pf::FilterDescription onlyImage{
        "PwTestOnlyImage", "Only Image", {}, {pf::FilterInputs::image()}};
    pf::BuiltinFilter builtin = pf::makeBuiltin(
        onlyImage, [](const pf::ComputedFilter& f) { return f.imageInput("inputImage"); });
    // Must come before the View below, whose constructor looks the filter up by this name.
    pf::FilterRegistry::registerFilterName("PwTestOnlyImage", builtin.constructor,
                                           {"Only Image", {}});
    View buttons("PwTestOnlyImage");
    // The image input gets not even a label, so only the switch and the default button remain,
    // with 6 points above and below them.
    EXPECT_EQ(buttons.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(buttons.view->height(), 6 + 16 + 6);
    EXPECT_EQ(buttons.button("default")->y(), 6);
}

TEST(KvCIFilterUI, SwitchOffDisablesEveryOtherControl) {
    View v("CIColorMonochrome");
    QTest::mouseClick(v.enableSwitch(), Qt::LeftButton);
    EXPECT_FALSE(v.entry->enable());
    EXPECT_FALSE(v.ui.enabled());
    int disabled = 0;
    for (QWidget* control : v.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == v.enableSwitch())
            continue;
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
        ++disabled;
    }
    // The count guards the loop above, which would pass without checking anything if the view had
    // no other children.
    EXPECT_EQ(disabled, 7); // colour well, slider, field, stepper, two labels, "default"
    EXPECT_TRUE(v.enableSwitch()->isEnabled());

    // A view built for an entry that is off starts off too.
    View off(v.entry);
    EXPECT_FALSE(off.enableSwitch()->isChecked());
    EXPECT_FALSE(off.all<pw::ColorWell>()[0]->isEnabled());

    QTest::mouseClick(v.enableSwitch(), Qt::LeftButton);
    EXPECT_TRUE(v.entry->enable());
    EXPECT_TRUE(v.all<pw::ColorWell>()[0]->isEnabled());
}

TEST(KvCIFilterUI, DefaultPutsTheInputsBack) {
    View v("CIColorMonochrome");
    v.all<pw::ColorWell>()[0]->pickColor(pf::Color(0, 1, 0, 1));
    // Position 100 of 1000 in a range of 0 to 1 is 0.1, away from the default of 1, so the reset
    // has something to undo.
    v.all<pw::NumberSlider>()[0]->setValue(100);
    EXPECT_EQ(std::get<double>(v.input("inputIntensity")), 0.1);
    QTest::mouseClick(v.button("default"), Qt::LeftButton);
    EXPECT_EQ(std::get<double>(v.input("inputIntensity")), 1.0);
    EXPECT_EQ(std::get<pf::Color>(v.input("inputColor")), pf::Color(0.6f, 0.45f, 0.3f, 1.0f));
    // The controls must be refreshed along with the inputs; otherwise they would go on showing the
    // values from before the reset.
    EXPECT_EQ(v.all<pw::NumberSlider>()[0]->value(), 1000);
    EXPECT_EQ(v.all<pw::ColorWell>()[0]->color(), pf::Color(0.6f, 0.45f, 0.3f, 1.0f));
}
