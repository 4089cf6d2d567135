// A page size set in the inspector's Document tab stays with the drawing through save and
// reopen, and the rulers count in the unit the drawing keeps.
#include "tests/user/WindowUser.h"

#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"
#include "model/settings/plDocumentProperty.h"
#include "model/units/LengthUnit.h"

#include <QComboBox>
#include <QTemporaryDir>

namespace {

using PageSettingsTest = WindowUser;

constexpr float PointsPerCentimetre = 72.0f / 2.54f;

// Types `text` over what the field holds and presses Enter.
void typeInto(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(PageSettingsTest, AWidthTypedInTheInspectorComesBackWithItsUnit) {
    QTemporaryDir folder;
    openSecondWindow();
    choose("showHideInspector:");
    plMultiPropertyPanel& inspectors = plMultiPropertyPanel::shapedMultiPropertyPanel();
    ASSERT_FALSE(inspectors.panels().empty());
    plPropertyPanel& inspector = inspectors.panels().front()->propertyPanel();
    const plPropertyPanel::Controls& controls = inspector.controls();

    // Units: the last entry, centimetres, picked with the keyboard.
    controls.unit->setFocus();
    QTest::keyClick(controls.unit, Qt::Key_End);
    settle();
    ASSERT_EQ(documentProperty().currentUnit(), pw::LengthUnit::Centimetres);
    typeInto(*controls.documentWidth, QStringLiteral("15"));
    ASSERT_NEAR(documentProperty().documentWidth(), 15 * PointsPerCentimetre,
                0.01);

    saveCloseAndReopen(folder.filePath(QStringLiteral("Page.plotdoc")));
    const plDocumentProperty& settings = documentProperty();
    EXPECT_NEAR(settings.documentWidth(), 15 * PointsPerCentimetre, 0.01);
    EXPECT_EQ(settings.currentUnit(), pw::LengthUnit::Centimetres);
    ASSERT_TRUE(pwtest::waitFor([&] { return inspectors.document() == &frontDocument(); }));
    EXPECT_TRUE(controls.documentWidth->text().startsWith(QStringLiteral("15")))
        << controls.documentWidth->text().toStdString();
    for (kvRuler* ruler : {front().horizontalRulerView(), front().verticalRulerView()}) {
        EXPECT_EQ(ruler->currentUnit(), pw::LengthUnit::Centimetres);
    }
}

} // namespace
