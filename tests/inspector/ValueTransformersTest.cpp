// The angle transformers, registered by name for the bindings.
#include "inspector/controls/kvAngleTransformer.h"
#include "inspector/controls/kvKnobAngleTransformer.h"

#include "tests/support/TestSupport.h"

#include <numbers>
#include <stdexcept>

using pw::Value;
using pw::ValueTransformer;

namespace {

// Fetches the two angle transformers by name, as a binding would, and sends values through them
// both ways. Registration comes before the lookup and is repeated on each call, so no test depends
// on another having run. One transformer turns model degrees into knob degrees, the other radians
// into degrees, and both pass an absent value through.
std::shared_ptr<const ValueTransformer> registered(const char* name) {
    kvAngleTransformer::registerAngleTransformer();
    kvKnobAngleTransformer::registerKnobAngleTransformer();
    return ValueTransformer::valueTransformerForName(name);
}

} // namespace

TEST(ValueTransformers, RoundTrips) {
    const auto knob = registered("KnobAngleTransformer");
    const auto angle = registered("AngleTransformer");
    ASSERT_TRUE(knob && angle);
    EXPECT_TRUE(knob->allowsReverseTransformation());
    EXPECT_TRUE(angle->allowsReverseTransformation());
    EXPECT_EQ(ValueTransformer::valueTransformerForName("NoSuchTransformer"), nullptr);

    // The pairs fit 450 - model, less 360 when that is above 360: 180 gives 270, and 359.5 gives
    // 90.5. All of them are exact in a float, so plain equality works.
    struct Case {
        float model;
        float knob;
    } knobCases[] = {{90, 360}, {180, 270}, {270, 180}, {91, 359}, {359.5f, 90.5f}};
    for (const Case& c : knobCases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(knob->transformedValue(c.model).value<float>(), c.knob);
        EXPECT_EQ(knob->reverseTransformedValue(c.knob).value<float>(), c.model);
    }
    // The knob's 90 is the model's 0, which comes back as 360.
    EXPECT_EQ(knob->transformedValue(0).value<float>(), 90.0f);
    EXPECT_EQ(knob->reverseTransformedValue(90).value<float>(), 360.0f);

    const Value degrees = angle->transformedValue(std::numbers::pi);
    // A double goes in, but the result must hold a float; otherwise getIf() gives null and the
    // next line would dereference it.
    ASSERT_NE(degrees.getIf<float>(), nullptr);
    EXPECT_FLOAT_EQ(*degrees.getIf<float>(), 180.0f);
    EXPECT_FLOAT_EQ(angle->reverseTransformedValue(90).value<float>(), float(std::numbers::pi / 2));
    // Text is accepted too, with the leading space and the trailing unit ignored.
    EXPECT_FLOAT_EQ(angle->transformedValue(QStringLiteral(" 3.14159265 rad")).value<float>(),
                    180.0f);
}

TEST(ValueTransformers, NoneAndValuesWithoutAFloatValue) {
    for (const char* name : {"AngleTransformer", "KnobAngleTransformer"}) {
        SCOPED_TRACE(name);
        const auto transformer = registered(name);
        EXPECT_TRUE(transformer->transformedValue(Value()).isNone());
        EXPECT_TRUE(transformer->reverseTransformedValue(Value()).isNone());
        try {
            // Must throw, as a point cannot be read as a float; reaching the next line is the
            // failure.
            transformer->transformedValue(pf::Point(1, 2));
            ADD_FAILURE() << "a point has no float value";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Value (pf::Point) does not respond to -floatValue.");
        }
    }
}
