/*
 * Fills a drawing database with a repeatable mix of styled shapes and sizes a page to hold them.
 * Every random value comes from one sequence with a fixed seed, so a count gives the same drawing
 * each run; an added or removed draw changes all that follow.
 */
#include "bench/GeneratedDrawing.h"

#include "bench/SeededSequence.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/dashPatternTable.h"
#include "model/style/StyleAccess.h"

namespace pwbench {

void appendGeneratedShapes(plDatabase& database, int count) {
    // Dash styles count from DashFirstPattern into this table.
    fillDashPatternTableFromResource();
    const auto extra = std::make_shared<plElementExtra>();
    SeededSequence random(7);
    for (int i = 0; i < count; ++i) {
        // The largest side is 4 + 36 = 40, the margin kept off the position's range, so an
        // unturned box stays on the page.
        const pf::Rect box(random.next(DrawingWidth - 40), random.next(DrawingHeight - 40),
                           4 + random.next(36), 4 + random.next(36));
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, extra));
        plAttribute& style = *shape->attribute();
        pw::setStyleFillColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeWidth(style, 0.5f + random.next(2));
        if (i % 10 == 1)
            pw::setStyleFillMode(style, pw::StyleCode::FillGradient);
        // Here i ends in 2, so i % 4 is 2 or 0: shapes 2 and 12 take the third and first patterns.
        if (i % 10 == 2)
            pw::setStyleDashStyle(style, pw::StyleCode::DashFirstPattern + i % 4);
        if (i % 10 == 4)
            pw::setStyleOpacity(style, 0.5f);
        if (i % 10 == 5)
            shape->rotateAngle(random.next(90));
        shape->setPathAttribute();
        database.appendDbElement(shape);
    }
}

void setGeneratedPage(plDocumentProperty& settings) {
    settings.setCustomDocumentSize(true);
    settings.setDocumentWidth(DrawingWidth);
    settings.setDocumentHeight(DrawingHeight);
}

// Carries no page size; that is set separately through setGeneratedPage.
std::shared_ptr<plDatabase> generatedDrawing(int count) {
    auto database = std::make_shared<plDatabase>();
    appendGeneratedShapes(*database, count);
    return database;
}

} // namespace pwbench
