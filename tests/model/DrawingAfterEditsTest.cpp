// The drawing keeps what it built for each element (its paths in cairo's form) from one redraw
// to the next: after every edit, undo and redo it shows the pixels of the same drawing read
// afresh from its archive, which has built nothing yet.
#include "tests/model/EditLayerFixture.h"

#include "model/core/Value.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"

#include "geometry/KVBezierPath.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Four shapes go into the fixture's database and are drawn once; then six edits run through the
// manager, followed by six undos and six redos. After each step the database is archived, a second
// one is unarchived from those bytes, and the same helper draws both for a pixel comparison. The
// live database is carried through all the steps, so a path kept past its edit shows up as a
// difference. Side is the surface's width and height in pixels; the last shape's box ends at x 155
// and y 135, inside it.
constexpr int Side = 160;

class DrawingAfterEditsTest : public pwtest::EditLayerTest {
protected:
    void SetUp() override {
        EditLayerTest::SetUp();
        // The order matters: the edits address elements by index, and the corner radius goes to
        // index 3, the round rectangle.
        const int kinds[] = {plDatabaseShape::ShapeRectangle, plDatabaseShape::ShapeStar,
                             plDatabaseShape::ShapeOval, plDatabaseShape::ShapeRoundRect};
        for (int i = 0; i < 4; ++i) {
            std::shared_ptr<plDatabaseShape> shape = plDatabaseShape::shapeCreate(
                kinds[i], {float(15 + 30 * i), float(20 + 25 * i), 50, 40}, nullptr,
                std::make_shared<plElementExtra>());
            plAttribute& style = *shape->attribute();
            pw::setStyleFillColor(style, {0.2f * float(i), 0.5f, 0.9f, 1});
            pw::setStyleStrokeColor(style, {0.7f, 0.1f, 0.2f * float(i), 1});
            pw::setStyleStrokeWidth(style, 2.5f);
            shape->setPathAttribute();
            database().appendDbElement(shape);
        }
        // Without this first drawing the first edit would meet elements that have built nothing,
        // and could not show a stale path.
        drawn(database()); // every element builds its paths
    }

    // The translation and the negative y scale put document y 0 at the top edge. The pixels are
    // copied because the surface ends with this call.
    static QImage drawn(plDatabase& drawing) {
        pf::BitmapSurface surface(Side, Side);
        pf::GraphicsContext& context = surface.context();
        context.translateCTM(0, Side);
        context.scaleCTM(1, -1);
        drawing.drawRectIsPrinting(context, {0, 0, Side, Side}, false, {});
        context.unwind();
        return surface.image().qImage().copy();
    }

    void expectSameAsReadAfresh(const char* step) {
        SCOPED_TRACE(step);
        // The pointer shares ownership with an empty one, so it refers to the database without
        // ever deleting it.
        const QByteArray archive = pf::KeyedArchiver::archivedDataWithRootObject(
            std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &database()));
        const auto fresh =
            pf::KeyedUnarchiver::unarchiveObjectOfClass<plDatabase>(archive).valueOr(nullptr);
        // A failed assertion leaves only this helper; the test's loop goes on to the next step.
        ASSERT_TRUE(fresh);
        EXPECT_EQ(drawn(database()), drawn(*fresh));
    }
};

TEST_F(DrawingAfterEditsTest, showsWhatTheSameDrawingReadAfreshShows) {
    using Edit = std::function<void(plDatabaseManager&)>;
    const std::pair<const char*, Edit> edits[] = {
        {"moved", [](plDatabaseManager& m) {
             m.transformElement(0, pf::AffineTransform::translation(7.5, 3.25));
         }},
        {"turned", [](plDatabaseManager& m) {
             m.transformElement(1, pf::AffineTransform::rotationByDegrees(20));
         }},
        {"wider stroke",
         [](plDatabaseManager& m) { m.setAttributeValue(pw::Value(6.0f), QStringLiteral("strokeWidth"), 1); }},
        {"new outline", [](plDatabaseManager& m) {
             m.setElementPath(2, KVBezierPath::bezierPathWithOvalInRect({0, 0, 30, 60}));
         }},
        {"new bounds", [](plDatabaseManager& m) { m.setElementBound(1, {40, 30, 70, 35}); }},
        {"rounder corners", [](plDatabaseManager& m) {
             auto extra = std::make_shared<plElementExtra>();
             extra->setRoundRectRadius(12);
             m.changeElementExtra(3, extra);
         }},
    };
    for (const auto& [name, edit] : edits) {
        edit(*manager);
        // Closes the undo step, so that each edit is one step and the loops below can count undos
        // by the number of edits.
        pwtest::endEvent();
        // The result is dropped: this drawing lets the elements rebuild after the edit, so the
        // compared one draws from what they kept.
        drawn(database());
        expectSameAsReadAfresh(name);
    }
    // Undoing runs backwards, from the rounder corners to the move, and the redo loop then repeats
    // the edits in their first order.
    for (size_t undone = 0; undone < std::size(edits); ++undone) {
        undo().undo();
        drawn(database());
        expectSameAsReadAfresh("undone");
    }
    for (size_t redone = 0; redone < std::size(edits); ++redone) {
        undo().redo();
        drawn(database());
        expectSameAsReadAfresh("redone");
    }
}

} // namespace
