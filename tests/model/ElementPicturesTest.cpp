// A picture of every element kind turned by a rotation, written to the test output for a person
// to look at: the shapes' outlines stroked through their transformations and the text element
// drawn as the database will draw it.
#include "tests/model/ElementFixtures.h"
#include "tests/support/TestSupport.h"

#include "model/elements/plDatabaseText.h"
#include "model/elements/plElementExtra.h"

#include <gtest/gtest.h>

using pwtest::DocumentCanvas;

TEST(ElementPictures, EveryKindAtARotation) {
    pwtest::registerElementClasses();
    auto extra = std::make_shared<plElementExtra>();
    extra->setRoundRectRadius(18);
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 18.0;

    std::vector<std::shared_ptr<plDatabaseElement>> elements;
    for (int type = 1; type <= 5; ++type) {
        const pf::Rect box(20.0f + float((type - 1) % 3) * 160.0f,
                           20.0f + float((type - 1) / 3) * 140.0f, 120, 90);
        elements.push_back(plDatabaseShape::shapeCreate(type, box, nullptr, extra));
    }
    elements.push_back(plDatabaseText::createWithText(
        pf::AttributedString(QStringLiteral("Text box\nsecond line"), attributes),
        {340, 160, 120, 90}, nullptr));

    DocumentCanvas canvas(500, 300);
    pf::GraphicsContext& context = canvas.context();
    for (const auto& element : elements) {
        element->rotateAngle(20);
        context.saveGState();
        context.concatCTM(element->transformation());
        if (auto* shape = dynamic_cast<plDatabaseShape*>(element.get())) {
            context.setLineWidth(2.0);
            context.setStrokeColor(pf::Color(0.1f, 0.2f, 0.7f, 1.0f));
            shape->bezierPath().stroke(context);
        } else {
            element->drawRect(element->bounds(), context, true, nullptr, 72.0f);
        }
        context.restoreGState();
    }
    ASSERT_TRUE(canvas.surface().image().qImage().save(
        QString::fromStdString(pwtest::outputPath("element-kinds.png"))));

    for (const auto& element : elements) {
        SCOPED_TRACE(element->className());
        EXPECT_GT(canvas.inkedPixels(element->bounds()), 200);
        // The box's centre: ink only for the text (its second line), not inside a shape's outline.
        const pf::Rect b = element->bounds();
        if (dynamic_cast<plDatabaseShape*>(element.get())) {
            EXPECT_EQ(canvas.pixel(int(pf::midX(b)), int(pf::midY(b))), 0xffffffffu);
        }
    }
}
