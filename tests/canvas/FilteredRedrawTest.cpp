// A drawing of overlapping shapes with blurred fills, shadows or both, redrawn only where it
// changed after each edit a user makes (a drag, a filter's radius or its switch, a fill colour,
// what the filter covers, the opacity, a shadow's blur, offset and colour): the cached picture,
// with the filtered results and blurred shadows its shapes kept, is what a fresh drawing gives.
#include "canvas/CachedLayer.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/kvFilterGenerator.h"
#include "tests/support/FilterChains.h"
#include "model/style/StyleAccess.h"

#include "platform/graphics/GraphicsContext.h"

#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr QSize Size(320, 240);
// cairo antialiases the edges of a shape crossing the clip of a part redrawn a little
// differently from those of one drawn whole, and a shadow's blur crosses that clip: up to this
// much apart on those edges. A result kept when it should have been made again (an old radius,
// colour or coverage) differs by far more.
constexpr int EdgeTolerance = 16;

std::shared_ptr<plDatabaseShape> effectShape(int i) {
    const pf::Rect box(float(20 + (i * 37) % 220), float(15 + (i * 53) % 150), 50, 45);
    std::shared_ptr<plDatabaseShape> shape(
        plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, nullptr));
    plAttribute& style = *shape->attribute();
    pw::setStyleFillColor(style, {float(i % 3) / 2, float(i % 5) / 4, float(i % 7) / 6, 1});
    pw::setStyleStrokeWidth(style, 2);
    if (i % 3 == 0) {
        pw::setStyleHasShadow(style, true);
        pw::setStyleShadowBlur(style, 6);
        pw::setStyleShadowOffset(style, 4);
    }
    // Every other shadowed shape has its fill blurred too.
    if (i % 3 != 0 || i % 6 == 0)
        shape->setFilterGenerator(pwtest::blurChain(3.0));
    shape->setPathAttribute();
    return shape;
}

// The shapes and the database drawing them; each drawing keeps what its shapes kept.
struct Drawing {
    Drawing() {
        for (int i = 0; i < 14; ++i) {
            shapes.push_back(effectShape(i));
            database.appendDbElement(shapes.back());
        }
    }
    plDatabase database;
    std::vector<std::shared_ptr<plDatabaseShape>> shapes;
};

struct Edit {
    const char* name;
    int element;
    std::function<void(plDatabaseShape&)> apply;
};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> made = {
        {"dragged", 1,
         [](plDatabaseShape& s) {
             s.concatenateTransformation(pf::AffineTransform::translation(7, 5));
         }},
        {"radius changed in place", 2,
         [](plDatabaseShape& s) {
             s.filterGenerator()->filterChain().front()->filter()->setValue(
                 QStringLiteral("inputRadius"), 6.0);
         }},
        {"filter turned off", 4,
         [](plDatabaseShape& s) { s.filterGenerator()->filterChain().front()->setEnable(false); }},
        {"fill colour", 5,
         [](plDatabaseShape& s) {
             pw::setStyleFillColor(*s.attribute(), {0.9f, 0.1f, 0.1f, 1});
         }},
        {"stroke filtered too", 7,
         [](plDatabaseShape& s) { pw::setStyleFilterStyle(*s.attribute(), 3); }},
        {"opacity", 8, [](plDatabaseShape& s) { pw::setStyleOpacity(*s.attribute(), 0.4f); }},
        {"a shadowed neighbour dragged", 9,
         [](plDatabaseShape& s) {
             s.concatenateTransformation(pf::AffineTransform::translation(-6, 3));
         }},
        {"shadowed and dragged by half a pixel", 0,
         [](plDatabaseShape& s) {
             s.concatenateTransformation(pf::AffineTransform::translation(0.4, 0.4));
         }},
        {"radius of a shadowed shape's filter", 6,
         [](plDatabaseShape& s) {
             s.filterGenerator()->filterChain().front()->filter()->setValue(
                 QStringLiteral("inputRadius"), 7.0);
         }},
        {"opacity of a shadowed shape's filtered fill", 6,
         [](plDatabaseShape& s) { pw::setStyleOpacity(*s.attribute(), 0.3f); }},
        {"shadow blur", 3, [](plDatabaseShape& s) { pw::setStyleShadowBlur(*s.attribute(), 12); }},
        {"shadow offset", 6,
         [](plDatabaseShape& s) { pw::setStyleShadowOffset(*s.attribute(), 9); }},
        {"shadow colour", 12,
         [](plDatabaseShape& s) {
             pw::setStyleShadowColor(*s.attribute(), {0.8f, 0.1f, 0.1f, 1});
         }},
        {"shadowed fill colour", 9,
         [](plDatabaseShape& s) {
             pw::setStyleFillColor(*s.attribute(), {0.1f, 0.9f, 0.1f, 1});
         }},
        {"shadowed fill see-through", 12,
         [](plDatabaseShape& s) {
             pw::setStyleFillColor(*s.attribute(), {0.1f, 0.9f, 0.1f, 0.2f});
         }},
        {"a shadowed shape's filter turned off", 0,
         [](plDatabaseShape& s) { s.filterGenerator()->filterChain().front()->setEnable(false); }},
    };
    return made;
}

void applyEdit(Drawing& drawing, const Edit& edit) {
    edit.apply(*drawing.shapes[size_t(edit.element)]);
    drawing.shapes[size_t(edit.element)]->setPathAttribute();
}

const pf::AffineTransform Viewport = pf::AffineTransform::scaling(1.25, 1.25);

QRect viewBox(const plDatabaseShape& shape) {
    const pf::Rect r = Viewport.transformRect(shape.inkBounds());
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height)
        .toAlignedRect()
        .adjusted(-4, -4, 4, 4);
}

QImage render(pw::CachedLayer& layer, plDatabase& database) {
    const pf::Image& image =
        layer.update(Size, 1.0, [&](pf::GraphicsContext& context, const pf::Rect& rect) {
            context.saveGState();
            context.setFillColor(pf::Color::white());
            context.fillRect(rect);
            context.concatCTM(Viewport);
            database.drawRectIsPrinting(context, rect, false, Viewport);
            context.restoreGState();
        });
    return image.qImage().copy();
}

// After each edit the cached picture is redrawn where the edited shape was and is; it is
// compared with a drawing made afresh, every shape new, with the edits so far.
TEST(FilteredRedrawTest, APartRedrawnAfterAnEditShowsWhatAFullRedrawWould) {
    Drawing edited;
    pw::CachedLayer cached;
    ASSERT_TRUE(render(cached, edited.database)
                    .save(QString::fromStdString(pwtest::outputPath("filtered.png"))));
    for (size_t k = 0; k < edits().size(); ++k) {
        const Edit& edit = edits()[k];
        SCOPED_TRACE(edit.name);
        plDatabaseShape& shape = *edited.shapes[size_t(edit.element)];
        const QRect before = viewBox(shape);
        applyEdit(edited, edit);
        cached.invalidate(before.united(viewBox(shape)));
        const QImage partial = render(cached, edited.database);
        Drawing fresh;
        for (size_t j = 0; j <= k; ++j)
            applyEdit(fresh, edits()[j]);
        pw::CachedLayer whole;
        EXPECT_LE(pwtest::largestDifference(partial, render(whole, fresh.database)),
                  EdgeTolerance);
    }
}

} // namespace
