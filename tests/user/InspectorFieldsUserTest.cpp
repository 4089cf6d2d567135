// The inspector's place, size and turn fields for the selected element, its colour settings up
// to a CMYK export and back, and numbers typed with either decimal separator.
#include "tests/user/InspectorUser.h"
#include "tests/user/JourneyActions.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/support/TestSupport.h"

#include "document/commands/GuideSheet.h"
#include "inspector/controls/Stepper.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/color/KVColorProfile.h"
#include "model/units/LengthUnit.h"
#include "platform/services/UndoManager.h"
#include "document/MyDocument.h"
#include "model/database/DrawingAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include <cmath>

namespace {

using InspectorFieldsUserTest = InspectorUser;

// An inch is 72 points and 2.54 cm, so a centimetre is about 28.35 points. The tests type
// centimetres but check bounds in points: 5 cm must come out near 141.73.
constexpr double PointsPerCentimetre = 72.0 / 2.54;

// Returns a copy, so a rectangle or point taken from it keeps its numbers when the element moves
// later.
pf::Rect boundsOf(const plDatabaseElement& element) {
    return element.bounds();
}

// The text of the message shown in the field's window right under the field; empty when none
// shows there.
QString shownRefusal(const QWidget& field) {
    // A strip as large as the field, directly beneath it, in the window's coordinates: a field of
    // 80 by 20 at (10, 40) gives 80 by 20 at (10, 60).
    const QRect under(field.mapTo(field.window(), QPoint(0, field.height())),
                      QSize(field.width(), field.height()));
    // findChildren also reaches nested labels, but only direct children of the window count,
    // because their geometry() is in the same coordinates as the strip. The visibleRegion test
    // drops labels that are shown but wholly clipped or covered.
    for (const QLabel* label : field.window()->findChildren<QLabel*>())
        if (label->isVisible() && !label->visibleRegion().isEmpty() &&
            label->geometry().intersects(under) && !label->text().isEmpty() &&
            label->parentWidget() == field.window())
            return label->text();
    return {};
}

// Sets the unit in one tab, then changes a 100 by 50 point rectangle field by field in the other.
// Each step starts from the size and place the one before left, so the order of the steps matters
// to the expected numbers.
TEST_F(InspectorFieldsUserTest, TheSelectedRectangleIsPlacedSizedAndTurnedFromTheGraphicTab) {
    drawRectangle({100, 100}, {200, 150});
    ASSERT_EQ(selectedCount(), 1u);
    // The index is kept rather than the element, so each later check looks the element up again
    // and sees what an edit, undo or redo has left in the database.
    const int rectangle = pw::selectedIndexes(database()).front();
    inspector().setCurrentView(plPropertyPanel::DocumentTab);
    pick(*controls().unit, pw::LengthUnit::Centimetres);
    ASSERT_EQ(documentProperty().currentUnit(), pw::LengthUnit::Centimetres);
    inspector().setCurrentView(plPropertyPanel::GraphicTab);
    const plPropertyPanel::Controls& c = controls();
    ASSERT_TRUE(c.elementX->isEnabled());
    // 100 / 28.35 is 3.527, shown with two decimals as 3.53; the height of 50 points gives 1.76 in
    // the same way.
    EXPECT_EQ(c.elementX->text(), QStringLiteral("3.53cm")) << "100 pt in the drawing's unit";
    EXPECT_EQ(c.elementWidth->text(), QStringLiteral("3.53cm"));
    EXPECT_EQ(c.elementHeight->text(), QStringLiteral("1.76cm"));

    pf::UndoManager& undo = undoManager();
    auto element = [&] { return boundsOf(*pw::elementAt(database(), rectangle)); };
    // A number without a unit is read in the drawing's unit, so 5 means 5 cm, or 141.73 points,
    // and not 5 points.
    typeInto(*c.elementX, QStringLiteral("5"));
    EXPECT_TRUE(pwtest::near(element().origin.x, 5 * PointsPerCentimetre, 0.01));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Transform"));
    // A single undo must bring back 100, which shows that the typed value made one undo step and
    // not several.
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(pwtest::near(element().origin.x, 100, 0.01)) << "one step";
    settle();
    EXPECT_EQ(c.elementX->text(), QStringLiteral("3.53cm")) << "the field follows the undo";
    ASSERT_TRUE(undo.redo());

    // A unit that is typed wins over the drawing's centimetres: this is 72 points, not 72 cm.
    typeInto(*c.elementY, QStringLiteral("72pt"));
    EXPECT_TRUE(pwtest::near(element().origin.y, 72, 0.01));
    // The second stepper belongs to the Y field. One click adds 0.1 in the drawing's unit, about
    // 2.83 points, so 72 becomes 74.83.
    QTest::mouseClick(c.elementSteppers[1]->upButton(), Qt::LeftButton);
    EXPECT_TRUE(pwtest::near(element().origin.y, 72 + 0.1 * PointsPerCentimetre, 0.01))
        << "a step of a millimetre";

    QTest::mouseClick(c.constrainProportions, Qt::LeftButton);
    ASSERT_TRUE(frontDocument().currentElementConstrainProportions());
    // With the proportions held at 2 to 1, doubling the width from 100 to 200 must double the
    // height from 50 to 100.
    typeInto(*c.elementWidth, QStringLiteral("200pt"));
    EXPECT_TRUE(pwtest::near(element().size.width, 200, 0.01));
    EXPECT_TRUE(pwtest::near(element().size.height, 100, 0.01)) << "in proportion";
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Transform"));
    typeInto(*c.elementHeight, QStringLiteral("0.1pt"));
    EXPECT_TRUE(pwtest::near(element().size.height, 1, 0.01)) << "validated up to 1";

    // The proportions are still held, so the tiny height typed before shrank the width too. Typing
    // the width again restores 200 by 100, the size the turn below is reckoned from.
    typeInto(*c.elementWidth, QStringLiteral("200pt"));
    // Taken before the turn, because turning changes the origin and size of the bounds and leaves
    // only their centre in place.
    const pf::Point centre(pf::midX(element()), pf::midY(element()));
    typeInto(*c.elementAngle, QStringLiteral("30"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rotate"));
    // The upright box around a turned rectangle is w cos a + h sin a wide: 200 by 100 at 30
    // degrees gives 173.2 + 50, about 223.2 points.
    const double turned = 200 * std::cos(M_PI / 6) + 100 * std::sin(M_PI / 6);
    EXPECT_TRUE(pwtest::near(element().size.width, turned, 0.05));
    EXPECT_TRUE(pwtest::near(pf::midX(element()), centre.x, 0.05)) << "about its centre";
    EXPECT_EQ(c.elementAngle->text(), QStringLiteral("0°")) << "each turn is relative";
    // The field is back at 0 after each turn, so turns add up: 30, then -1 from the stepper, then
    // -29 make 0, and the box is 200 wide again. A field holding the absolute angle would end at
    // -29 instead.
    QTest::mouseClick(c.elementSteppers[4]->downButton(), Qt::LeftButton);
    typeInto(*c.elementAngle, QStringLiteral("-29"));
    EXPECT_TRUE(pwtest::near(element().size.width, 200, 0.05)) << "turned back by 1 and 29";
    typeInto(*c.elementAngle, QStringLiteral("30"));
    inspectorWindow().grab().save(
        QString::fromStdString(pwtest::outputPath("inspector-graphic-rotated.png")));

    // Two selected: the fields show nothing to edit.
    drawRectangle({300, 300}, {340, 340});
    // Drawing the second rectangle does not give a selection of two by itself, so both are
    // selected here.
    type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(selectedCount(), 2u);
    // The controls are of different classes; the casts give the braced list the single element
    // type that the loop needs.
    for (QWidget* field : {static_cast<QWidget*>(c.elementX), static_cast<QWidget*>(c.elementWidth),
                           static_cast<QWidget*>(c.elementAngle),
                           static_cast<QWidget*>(c.constrainProportions)})
        EXPECT_FALSE(field->isEnabled());
    // The text is zero in the drawing's unit, not the place of either rectangle.
    EXPECT_EQ(c.elementX->text(), QStringLiteral("0cm"));
}

// The X and Y fields follow a drag of the selected rectangle move by move, and go back with
// its undo.
TEST_F(InspectorFieldsUserTest, ThePlaceFieldsFollowADragMoveByMoveAndItsUndo) {
    drawRectangle({100, 100}, {200, 150});
    ASSERT_EQ(selectedCount(), 1u);
    const int rectangle = pw::selectedIndexes(database()).front();
    showInspector();
    const plPropertyPanel::Controls& c = controls();
    auto place = [&] { return boundsOf(*pw::elementAt(database(), rectangle)).origin; };
    // The fields show the rectangle's place as it stands, in their own formatter's text.
    auto expectPlaceShown = [&](const std::string& when) {
        // Both the value and the text are checked, since a field could hold the new number and
        // still display the old one. The text is compared with what the field's own formatter
        // makes of the place, so the check does not depend on the unit.
        const pf::Point at = place();
        EXPECT_TRUE(pwtest::near(c.elementX->value(), at.x, 0.01)) << when;
        EXPECT_TRUE(pwtest::near(c.elementY->value(), at.y, 0.01)) << when;
        EXPECT_EQ(c.elementX->text(), c.elementX->formatter().stringForObjectValue(at.x)) << when;
        EXPECT_EQ(c.elementY->text(), c.elementY->formatter().stringForObjectValue(at.y)) << when;
    };
    expectPlaceShown("drawn");
    // Kept as text, so that after the undo the fields must read exactly as they did before the
    // drag.
    const QString drawnX = c.elementX->text();
    const QString drawnY = c.elementY->text();
    const QString width = c.elementWidth->text();

    // The middle of the rectangle, away from its edges and corners, so that the press takes hold
    // of the rectangle itself.
    const QPointF grab = viewPoint({150, 125});
    mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // Six moves of (9, 5) view pixels end at (54, 30), where the button is released, so the drop
    // itself adds no movement. Checking after each move catches a field that is refreshed only at
    // the release.
    for (int move = 1; move <= 6; ++move) {
        mouse(QEvent::MouseMove, grab + QPointF(9 * move, 5 * move), Qt::LeftButton);
        expectPlaceShown("move " + std::to_string(move));
    }
    mouse(QEvent::MouseButtonRelease, grab + QPointF(54, 30), Qt::NoButton);
    expectPlaceShown("dropped");
    // Only lower limits, because the drag is measured in view pixels and the place in points. At
    // one pixel a point the rectangle would land near (154, 130).
    ASSERT_GT(place().x, 120.0f) << "the drag carried the rectangle";
    ASSERT_GT(place().y, 110.0f);
    EXPECT_EQ(c.elementWidth->text(), width) << "a move keeps the size";
    const QString droppedX = c.elementX->text();
    const QString droppedY = c.elementY->text();
    inspectorWindow().grab().save(
        QString::fromStdString(pwtest::outputPath("inspector-after-drag.png")));

    // One undo must take back all six moves together, and one redo must bring back the dropped
    // place.
    choose("undo:");
    EXPECT_TRUE(pwtest::near(place().x, 100, 0.01)) << "one step";
    EXPECT_EQ(c.elementX->text(), drawnX) << "the fields go back with the undo";
    EXPECT_EQ(c.elementY->text(), drawnY);
    choose("redo:");
    EXPECT_EQ(c.elementX->text(), droppedX);
    EXPECT_EQ(c.elementY->text(), droppedY);
    expectPlaceShown("redone");
}

// tiffinfo's report of the file.
QString tiffinfo(const QString& file) {
    // When the program fails, the expectation records it and the report is empty, so the caller's
    // checks for contents fail as well instead of reading a missing value.
    const std::optional<QByteArray> report = pwtest::programOutput("tiffinfo", {file});
    EXPECT_TRUE(report) << "tiffinfo";
    return QString::fromUtf8(report.value_or(QByteArray()));
}

// File › Export… with `type` chosen, the whole drawing at 72 dpi, the name typed; false when
// nothing was written.
bool exportWholeDrawing(MyDocument& document, const QString& type, const QString& file) {
    // The handler is set up before the menu item opens the sheet. A failed ASSERT in it leaves
    // only the handler: the function goes on, finds no file within its wait and returns false.
    pwuser::whenShown<QFileDialog>(
        [type, file](QFileDialog& sheet) {
            QWidget* options = sheet.findChild<QWidget*>(QStringLiteral("ImageExportView"));
            ASSERT_NE(options, nullptr);
            pwuser::chooseExportType(*options, type);
            pwuser::chooseWholeDrawing(*options);
            // Selecting all lets the typed 72 replace the old figure, and Tab leaves the box so
            // that it takes the figure. At 72 dpi a pixel is a point, which lets callers look up
            // colours by drawing coordinates.
            auto* resolution = options->findChild<QDoubleSpinBox*>();
            resolution->setFocus();
            resolution->selectAll();
            QTest::keyClicks(resolution, QStringLiteral("72"));
            QTest::keyClick(resolution, Qt::Key_Tab);
            // Return in the name field accepts the sheet, so this must come after the other
            // choices.
            pwuser::pressReturn(pwuser::typeIntoNameField(sheet, file));
        },
        QStringLiteral("ExportSheet"));
    pwuser::chooseMenuItem(document.documentWindow(), "exportImage:");
    return pwtest::waitFor([&] { return QFile::exists(file); }, 20000);
}

// Follows the colour space from the Document tab's menus through the settings to the written file,
// whose tags tiffinfo reports.
TEST_F(InspectorFieldsUserTest, TheDocumentTabsColourSpaceMakesTheTiffExportCmyk) {
    drawRectangle({100, 100}, {300, 200});
    inspector().setCurrentView(plPropertyPanel::DocumentTab);
    const plPropertyPanel::Controls& c = controls();
    const plDocumentProperty& settings = documentProperty();
    pick(*c.colorSpace, plDocumentProperty::ColorSpaceCMYK);
    ASSERT_EQ(settings.colorSpace(), plDocumentProperty::ColorSpaceCMYK);
    // Asked for after the switch to CMYK, because the list depends on the colour space chosen; the
    // menu must offer one entry for each profile.
    const QStringList profiles = settings.availableColorSpaces();
    ASSERT_FALSE(profiles.isEmpty()) << "the system's CMYK profiles";
    ASSERT_EQ(c.colorProfile->count(), profiles.size());
    // The last entry differs from the first whenever there are two or more profiles, so a choice
    // that was ignored would show.
    pick(*c.colorProfile, int(profiles.size()) - 1);
    // indexOf gives the first profile of that name. With the names A, B, B the entry picked is 2
    // but the setting is expected to be 1.
    EXPECT_EQ(settings.colorProfile(), profiles.indexOf(profiles.back()));
    EXPECT_EQ(settings.currentColorProfile()->name(), profiles.back());
    EXPECT_EQ(c.colorProfile->currentText(), profiles.back());
    inspectorWindow().grab().save(
        QString::fromStdString(pwtest::outputPath("inspector-document-colors.png")));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Separated.tiff"));
    // Only the type and the name are set here; the sheet's extent and resolution stay as it opened
    // with them.
    pwuser::whenShown<QFileDialog>(
        [file](QFileDialog& sheet) {
            QWidget* options = sheet.findChild<QWidget*>(QStringLiteral("ImageExportView"));
            ASSERT_NE(options, nullptr);
            pwuser::chooseExportType(*options, QStringLiteral("public.tiff"));
            pwuser::pressReturn(pwuser::typeIntoNameField(sheet, file));
        },
        QStringLiteral("ExportSheet"));
    pwuser::chooseMenuItem(documentWindow(), "exportImage:");
    ASSERT_TRUE(pwtest::waitFor([&] { return QFile::exists(file); }, 20000));
    const QString report = tiffinfo(file);
    // "Separated" says that the samples are amounts of ink, InkSet 1 that the inks are CMYK, and
    // the last check that the profile is embedded with them.
    EXPECT_TRUE(report.contains(QStringLiteral("Photometric Interpretation: separated")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("InkSet: 1"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("ICC Profile: <present>"))) << report.toStdString();

    // Going back to RGB must fill the profile menu anew from the list for RGB.
    pick(*c.colorSpace, plDocumentProperty::ColorSpaceRGB);
    EXPECT_EQ(c.colorProfile->count(), settings.availableColorSpaces().size());
}

// Taken to CMYK in the Document tab, a drawing exports its colours as the CMYK profile can print
// them; back to RGB, as chosen again, not as the CMYK profile proofed them.
TEST_F(InspectorFieldsUserTest, TheDocumentTabsColourSpaceIsFollowedAtOnceByTheExports) {
    drawRectangle({100, 100}, {300, 200});
    showInspector();
    // Full red is more saturated than CMYK inks can usually print, so proofing through a CMYK
    // profile visibly changes it.
    chooseFillColor(QColor(255, 0, 0));
    QTemporaryDir folder;
    // The page exported as `type` through the sheet and drawn by poppler where it is a PDF: the
    // colour at the rectangle.
    const auto exportedColour = [&](const QString& type, const QString& name) {
        const QString file = folder.filePath(name);
        // EXPECT and not ASSERT, because the lambda returns a value and ASSERT can only leave a
        // function returning void.
        EXPECT_TRUE(exportWholeDrawing(frontDocument(), type, file)) << name.toStdString();
        QString png = file;
        if (type == QLatin1String("com.adobe.pdf")) {
            // At 72 dpi poppler draws one pixel a point. With -singlefile it adds only ".png" to
            // the given name and no page number, so cmyk.pdf becomes cmyk.pdf.poppler.png.
            EXPECT_TRUE(pwtest::programOutput(
                "pdftoppm", {"-r", "72", "-png", "-singlefile", file, file + ".poppler"}));
            png = file + ".poppler.png";
        }
        EXPECT_FALSE(QImage(png).isNull()) << name.toStdString();
        // Painting on white gives transparent pixels a definite colour. The temporary painter ends
        // with its statement, before the image is read.
        QImage paper(QImage(png).size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, QImage(png));
        // The centre of the rectangle, well clear of its outline, as a "#rrggbb" name.
        return paper.pixelColor(200, 150).name();
    };
    inspector().setCurrentView(plPropertyPanel::DocumentTab);
    pick(*controls().colorSpace, plDocumentProperty::ColorSpaceCMYK);
    ASSERT_EQ(documentProperty().colorSpace(),
              plDocumentProperty::ColorSpaceCMYK);
    // Only a difference from pure red is asked, since the exact colour depends on the profile in
    // use.
    EXPECT_NE(exportedColour("com.adobe.pdf", "cmyk.pdf"), QStringLiteral("#ff0000"))
        << "red as the CMYK profile can print it";
    // The fill is not chosen again after this, so the exact red below can only come from a stored
    // colour that the stay in CMYK left unchanged.
    pick(*controls().colorSpace, plDocumentProperty::ColorSpaceRGB);
    ASSERT_EQ(documentProperty().colorSpace(), plDocumentProperty::ColorSpaceRGB);

    EXPECT_EQ(exportedColour("com.adobe.pdf", "rgb.pdf"), QStringLiteral("#ff0000"))
        << "red in the PDF as the CMYK profile proofed it";
    EXPECT_EQ(exportedColour("public.png", "rgb.png"), QStringLiteral("#ff0000"))
        << "red in the PNG as the CMYK profile proofed it";
}

struct TypedCase {
    const char* locale;
    const char* typed;
    std::optional<float> width; // none: refused, the width stays
};

// A lone separator with three digits after it is refused where the locale groups thousands with
// it: "1,250" in en_US could mean 1250 or 1.25. In de_DE the comma is the decimal sign, so the
// same text is 1.25. Where both separators occur, as in "1,234.5", their order settles the
// meaning.
TEST_F(InspectorFieldsUserTest, EitherDecimalSeparatorIsTakenWhereItIsUnambiguous) {
    drawRectangle({100, 100}, {200, 200});
    const int rectangle = pw::selectedIndexes(database()).front();
    inspector().setCurrentView(plPropertyPanel::GraphicTab);
    // With points as the unit, a bare number is the stroke width itself and needs no conversion.
    pick(*controls().unit, pw::LengthUnit::Points);
    plNumberTextField& strokeWidth = *controls().strokeWidth;
    auto width = [&] {
        return pw::styleStroke(*pw::elementAt(database(), rectangle)->attribute()).width;
    };
    const TypedCase cases[] = {
        {"de_DE", "0,5", 0.5f},   {"de_DE", "0.3", 0.3f},     {"de_DE", "2.25pt", 2.25f},
        {"de_DE", "1.250", {}},   {"de_DE", "1,250", 1.25f}, {"en_US", "0,5", 0.5f},
        {"en_US", "1,250", {}},   {"en_US", "1.5", 1.5f},     {"en_US", "1,234.5", 1234.5f},
        {"de_DE", "1.234,5", 1234.5f},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Each round starts from 4, which has no separator to misread and which no case expects,
        // so a refused entry can be told from an accepted one.
        typeInto(strokeWidth, QStringLiteral("4"));
        strokeWidth.formatter().setLocale(QLocale(QString::fromLatin1(c.locale)));
        QString refusal;
        // The slot writes to a string local to this round, so it is disconnected below before that
        // string goes out of scope.
        const QMetaObject::Connection told = QObject::connect(
            &strokeWidth, &pw::FormattedTextField::textRefused,
            [&refusal](const QString& reason) { refusal = reason; });
        typeInto(strokeWidth, QString::fromLatin1(c.typed));
        QObject::disconnect(told);
        strokeWidth.formatter().setLocale(QLocale::c());
        if (c.width) {
            // Values such as 0.3 have no exact float, so a rounding difference is allowed here; 4
            // is exact, so the refused cases compare directly.
            EXPECT_FLOAT_EQ(width(), *c.width);
            EXPECT_TRUE(refusal.isEmpty());
        } else {
            EXPECT_EQ(width(), 4.0f) << "the old value stays";
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.typed))) << refusal.toStdString();
            // The reason told by the signal and the one shown under the field must be the same
            // text.
            EXPECT_EQ(shownRefusal(strokeWidth), refusal);
        }
    }
}

// Typed as a user types, a refused number keeps its reason in sight under the field after
// Return has given the keys back to the drawing, until the field is typed into again.
TEST_F(InspectorFieldsUserTest, TheReasonARefusedNumberIsRefusedStaysInSight) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    pick(*controls().unit, pw::LengthUnit::Points);
    plNumberTextField& strokeWidth = *controls().strokeWidth;
    typeStrokeWidth(QStringLiteral("4"));
    ASSERT_EQ(selectedStrokeWidth(), 4.0f);
    // Set after the 4 is typed and kept for the refused number, because "1,250" is ambiguous only
    // where the comma groups thousands.
    strokeWidth.formatter().setLocale(QLocale(QStringLiteral("en_US")));
    typeStrokeWidth(QStringLiteral("1,250"));
    EXPECT_EQ(selectedStrokeWidth(), 4.0f) << "the old value stays";
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] { return window().isActiveWindow(); }))
        << "Return did not give the keys back to the drawing";
    // Once the window manager is done with the windows, and a moment longer.
    ASSERT_TRUE(pwtest::WindowManagerWait::settled());
    // Gives a message that is hidden late, by a timer or a delayed focus change, time to vanish
    // and fail the check.
    QTest::qWait(300);
    const QString reason = shownRefusal(strokeWidth);
    EXPECT_TRUE(reason.contains(QStringLiteral("1,250"))) << reason.toStdString();
    EXPECT_TRUE(inspectorWindow().isVisible());

    // An accepted number must take the message away. The locale is put back only afterwards, which
    // makes no difference to a 3.
    typeStrokeWidth(QStringLiteral("3"));
    strokeWidth.formatter().setLocale(QLocale::c());
    EXPECT_EQ(selectedStrokeWidth(), 3.0f);
    EXPECT_TRUE(shownRefusal(strokeWidth).isEmpty()) << "the message outlives its number";
}

// A star's panel opens beside the drawing's window where the screen has room there, not over
// the drawing under the star.
TEST_F(InspectorFieldsUserTest, TheStarsPanelOpensBesideTheDrawingsWindow) {
    choose("selectToolStar:");
    drag(viewPoint({100, 100}), viewPoint({200, 200}));
    ASSERT_EQ(selectedCount(), 1u);
    settle();
    QWidget* panel = nullptr;
    // The panel is a top-level window of its own, so it is looked for by title among the
    // application's windows and not among the drawing window's children.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == QStringLiteral("Star Property"))
            panel = top;
    ASSERT_NE(panel, nullptr) << "the star's panel is not shown";
    // The frame's geometry includes the title bar and borders, and the available geometry leaves
    // out panels and docks, so the room is reckoned from what the screen really offers.
    const QRect drawing = window().frameGeometry();
    const QRect screen = window().screen()->availableGeometry();
    const int width = panel->frameGeometry().width();
    // Skipped only when both sides are too narrow. A panel 300 wide needs 308 pixels on one side,
    // and 319 free on the right is enough even with none on the left.
    if (screen.right() - drawing.right() < width + 8 && drawing.left() - screen.left() < width + 8)
        GTEST_SKIP() << "this screen has no room beside the window";
    EXPECT_FALSE(panel->frameGeometry().intersects(drawing))
        << "the panel covers the drawing's window";
    EXPECT_TRUE(screen.contains(panel->frameGeometry()));
}

// Enters guides one after another with the drawing in centimetres. A bare "3" means 3 cm, about
// 85.04 points, "1,5" takes the comma as the decimal sign, and "36pt" keeps its own unit.
TEST_F(InspectorFieldsUserTest, TheGuideSheetCountsInTheDrawingsUnit) {
    inspector().setCurrentView(plPropertyPanel::DocumentTab);
    pick(*controls().unit, pw::LengthUnit::Centimetres);
    const struct {
        const char* typed;
        double points;
    } cases[] = {{"2cm", 2 * PointsPerCentimetre}, {"3", 3 * PointsPerCentimetre},
                 {"1,5", 1.5 * PointsPerCentimetre}, {"36pt", 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        frontDocument().newGuide(false);
        auto* sheet = window().findChild<GuideSheet*>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(pwtest::waitFor([&] { return sheet->isVisible(); }));
        // The field to type into is recognised by being enabled; if several were, the last one
        // found would be used.
        QLineEdit* y = nullptr;
        for (QLineEdit* field : sheet->findChildren<QLineEdit*>())
            if (field->isEnabled())
                y = field;
        ASSERT_NE(y, nullptr);
        EXPECT_TRUE(y->text().endsWith(QStringLiteral("cm"))) << y->text().toStdString();
        typeInto(*y, QString::fromLatin1(c.typed));
        // The sheet closes once it has taken the number; if it stays open, its own message
        // explains the failure.
        ASSERT_TRUE(pwtest::waitFor([&] { return !sheet->isVisible(); }))
            << sheet->message().toStdString();
        const auto& guides = documentProperty().guideDatabase();
        ASSERT_FALSE(guides.empty());
        // Nothing here removes the guides of earlier rounds, so the one just made is looked for at
        // the end of the list.
        EXPECT_TRUE(pwtest::near(guides.back()->line().origin().y(), c.points, 0.01));
    }
}

} // namespace
