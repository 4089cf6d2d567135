// A plain shape's record (its path, transform, colours and pen, drawn without the shape, in a
// run of such drawings straight into the device) draws what the shape's own drawing draws,
// turned, mirrored or zoomed.
#include "tests/model/DrawingFixtures.h"
#include "tests/support/TestSupport.h"

#include "model/elements/plDatabaseShape.h"
#include "model/style/StyleAccess.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int Side = 240;

// Every kind of shape with each join, thin to thick pens, some turned, some not filled.
std::shared_ptr<plDatabaseShape> plainShape(int i) {
    std::shared_ptr<plDatabaseShape> shape(plDatabaseShape::shapeCreate(
        1 + i % 5, pf::Rect(20 + (i * 7) % 30, 15 + (i * 11) % 35, 25 + i % 40, 20 + (i * 3) % 45),
        nullptr, nullptr));
    plAttribute& style = *shape->attribute();
    pw::setStyleFillColor(style, {0.2f, 0.6f, 0.9f, 1});
    pw::setStyleStrokeColor(style, {0.7f, 0.1f, 0.3f, 1});
    pw::setStyleStrokeWidth(style, 0.5f + float(i % 4) * 2.5f);
    pw::setStyleLineJoin(style, i % 3);
    if (i % 4 == 1)
        pw::setStyleFillMode(style, pw::StyleCode::FillNone);
    if (i % 6 == 2)
        pw::setStyleOpacity(style, 0.5f);
    if (i % 3 == 1)
        shape->rotateAngle(float(10 + (i * 17) % 80));
    shape->setPathAttribute();
    return shape;
}

QImage picture(const pf::AffineTransform& view,
               const std::function<void(pf::GraphicsContext&)>& draw) {
    pf::BitmapSurface surface(Side, Side);
    pf::GraphicsContext& context = surface.context();
    context.concatCTM(view);
    draw(context);
    return surface.image().qImage().copy();
}

// cairo draws a round join as a fan of its pen's facets, within a tenth of a pixel of the arc.
// The record's path is mapped into the device beforehand and stroked there with a pen zoomed
// alike, whose facets start from the device's axis rather than the shape's: along a round join
// a pixel's coverage may differ by that tenth. Any other difference is one of rounding.
constexpr int RoundJoinFacets = 26;
constexpr int Rounding = 1;

} // namespace

TEST(PlainDrawing, AShapesRecordDrawsWhatTheShapeDraws) {
    pwtest::setUpDrawing();
    const struct {
        const char* view;
        pf::AffineTransform transform;
    } views[] = {
        {"moved", pf::AffineTransform::translation(7.5, -3.25)},
        {"zoomed", pf::AffineTransform::scaling(2.5, 2.5)},
        {"mirrored and moved", pf::AffineTransform(1.25, 0, 0, -1.25, 10, 230)},
        {"turned", pf::AffineTransform(0.92106, 0.38942, -0.38942, 0.92106, 60, -20)},
    };
    for (const auto& view : views) {
        for (int i = 0; i < 60; ++i) {
            SCOPED_TRACE(std::string(view.view) + ", shape " + std::to_string(i));
            const std::shared_ptr<plDatabaseShape> shape = plainShape(i);
            const std::optional<pf::PlainPathDrawing> plain = shape->plainDrawing();
            ASSERT_TRUE(plain);
            const QImage own = picture(view.transform, [&](pf::GraphicsContext& context) {
                context.saveGState();
                context.concatCTM(shape->transformation());
                shape->drawRect(shape->bounds(), context, true, nullptr, 72.0f);
                context.restoreGState();
            });
            const QImage recorded = picture(view.transform, [&](pf::GraphicsContext& context) {
                const pf::GraphicsContext::PlainPathRun run(context);
                context.drawPlainPath(*plain);
            });
            const bool roundJoin = plain->stroke && plain->stroke->join == pf::LineJoin::Round;
            EXPECT_LE(pwtest::largestDifference(own, recorded),
                      roundJoin ? RoundJoinFacets : Rounding);
        }
    }
}
