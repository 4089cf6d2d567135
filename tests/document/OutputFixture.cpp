// The output tests' document, made here so that the tests see the styles and the database only
// where they use them.
#include "tests/document/OutputFixture.h"

#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"

#include "model/database/DrawingAccess.h"
#include "model/elements/plElementExtra.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"

#include "platform/services/UndoManager.h"

namespace pwtest {

// Builds the state an output test starts from. SetUp readies the user defaults and the shared
// preferences, makes a document with its windows, fixes the page size and adds three shapes
// through add, which styles a shape, sets its path and appends it to the database. The order of
// the three add calls must match the index constants RedSquare, BlueOval and GreenRectangle.
void OutputTest::SetUp() {
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(folder.isValid());
    pf::UserDefaults& standard = pf::UserDefaults::standardUserDefaults();
    plApplicationController::initialize(standard);
    standard.removeObjectForKey("KeepToolActive");
    pw::preferenceCache().keepToolActive = false;
    // Lies in the temporary folder, hence the check above that the folder is valid.
    defaults = std::make_unique<pf::UserDefaults>(path("defaults.ini"));
    options = std::make_unique<ImageExportView>(*defaults);
    document = std::make_unique<TestDocument>();
    document->makeWindowControllers();
    plDocumentProperty& settings = document->documentProperty();
    settings.setCustomDocumentSize(true);
    settings.setDocumentWidth(200);
    settings.setDocumentHeight(100);
    add(plDatabaseShape::ShapeRectangle, {10, 10, 40, 40}, {1, 0, 0, 1});
    auto oval = add(plDatabaseShape::ShapeOval, {100, 20, 60, 50}, {0, 0, 1, 1});
    pw::setStyleDashStyle(*oval->attribute(), pw::StyleCode::DashSolid);
    pw::setStyleStrokeWidth(*oval->attribute(), 4);
    pw::setStyleStrokeColor(*oval->attribute(), {0, 0, 0.3f, 1});
    // add has already set the path for a style without a stroke, so it is set again for the stroke
    // given here.
    oval->setPathAttribute();
    add(plDatabaseShape::ShapeRectangle, {60, 60, 30, 30}, {0, 0.7f, 0, 1});
    settle();
    // Comes after settle, so that steps registered by pending events go as well.
    document->undoManager().removeAllActions();
}

std::shared_ptr<plDatabaseShape> OutputTest::add(int type, pf::Rect rect, pf::Color fill) {
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, fill);
    pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
    std::shared_ptr<plDatabaseShape> shape =
        plDatabaseShape::shapeCreate(type, rect, style, std::make_shared<plElementExtra>());
    shape->setPathAttribute();
    pw::appendElement(document->database(), shape);
    return shape;
}

} // namespace pwtest
