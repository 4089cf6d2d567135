// Element archives and copies: round trips of every kind, outlines recomputed on reading,
// defaults for missing values, damaged values refused, and copies that share nothing.
#include "tests/model/ElementFixtures.h"
#include "tests/model/ForgedArchive.h"

#include "model/core/ArchivedTransform.h"
#include "model/images/KvFilter.h"
#include "model/elements/RegularOutline.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plDatabaseText.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include "platform/archives/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using pwtest::FakeTextOnPath;
using pwtest::forgedArchive;
using pwtest::readBack;

namespace {

// Packs elements into archives, reads them back and compares the bytes or single values.
// everyKind() supplies the round trip and copy tests, where equal archives stand for equal
// elements. The tests of missing and damaged values instead use forgedArchive(), which writes a
// chosen class name with just the keys a test puts in. The suite registers the element classes
// once before its first test, because the styles from everyKind() hold a FakeTextOnPath that has
// to be readable.
class ElementArchivingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }
};

std::shared_ptr<KvFilter> sepia() {
    std::shared_ptr<KvFilter> filter = KvFilter::filterWithName("CISepiaTone");
    filter->setDefaults();
    return filter;
}

// One element of every kind, each with a style, extra, chain and contents transformation that
// differ from a new element's, and a rotated element transformation.
std::vector<std::shared_ptr<plDatabaseElement>> everyKind() {
    // The round trip test looks for some of these values again: layer 3, 7 polygon sides and one
    // filter in the chain. The defaults are layer 0, 5 sides and an empty chain, so a value lost
    // on the way cannot pass for one that was read.
    auto style = std::make_shared<plAttribute>();
    style->setLayer(3);
    style->setStrokeWidth(2.5f);
    style->setFillColor(pf::Color(0.2f, 0.4f, 0.6f, 1.0f));
    style->setEndArrow(4);
    style->setTextOnPath(std::make_shared<FakeTextOnPath>("along"));
    auto extra = std::make_shared<plElementExtra>();
    extra->setRoundRectRadius(7);
    extra->setPolygonSides(7);
    extra->setStarSides(6);
    extra->setStarInnerRadius(0.55f);
    auto chain = kvFilterGenerator::filterGenerator();
    chain->addObject(sepia());

    std::vector<std::shared_ptr<plDatabaseElement>> elements;
    // Five shapes by type number, then a free path, a text and a plain element make eight
    // elements.
    for (int type = 1; type <= 5; ++type)
        elements.push_back(plDatabaseShape::shapeCreate(type, {10, 20, 90, 60}, style, extra));
    KVBezierPath curve;
    curve.moveToPoint({0, 0});
    curve.curveToPoint({80, 10}, {20, 60}, {60, -30});
    elements.push_back(plDatabaseShape::shapeCreateWithKVBezierPath(curve, style));
    elements.push_back(
        plDatabaseText::createWithText(pf::AttributedString("Text"), {5, 6, 70, 30}, style));
    elements.push_back(std::make_shared<plDatabaseElement>());
    // Not every maker above takes all the parts: the path shape and the text get only a style, the
    // plain element nothing. Setting them here gives all eight the same content.
    for (const auto& element : elements) {
        element->setAttribute(style);
        element->setElementExtra(extra);
        element->setFilterGenerator(chain);
        // The 0.5 entry skews and the last two shift, so the matrix is more than a scaling and a
        // mixed-up entry has a chance to show.
        element->setContentsTransformation(pf::AffineTransform(2, 0, 0.5, 2, 3, 4));
        element->rotateAngle(25);
    }
    return elements;
}

} // namespace

TEST_F(ElementArchivingTest, EveryKindWritesReadsAndWritesTheSameBytes) {
    for (const auto& element : everyKind()) {
        SCOPED_TRACE(element->className());
        const QByteArray written = element->packed();
        QString error;
        // Read as the base class, so the concrete class has to come from the archive; the
        // className comparison below checks that it did.
        const auto read = readBack(written, &error);
        ASSERT_NE(read, nullptr) << error.toStdString();
        EXPECT_STREQ(read->className(), element->className());
        EXPECT_EQ(read->packed(), written);
        // Equal bytes alone would miss a value that is never written, since both archives would
        // lack it. These checks compare the values themselves.
        EXPECT_EQ(read->transformation(), element->transformation());
        EXPECT_EQ(read->attribute()->layer(), 3u);
        EXPECT_EQ(read->elementExtra()->polygonSides(), 7.0f);
        EXPECT_EQ(read->filterGenerator()->filterChain().size(), 1u);
    }
}

TEST_F(ElementArchivingTest, ParametricOutlinesAreComputedOnReading) {
    // The outline is replaced by a 3 x 3 rectangle after the computed one was saved. Reading must
    // bring back the computed 80 x 40 polygon, whatever path the element held when it was packed.
    plDatabaseShapePolygon polygon({0, 0, 80, 40}, nullptr, nullptr);
    const KVBezierPath computed = polygon.bezierPath();
    polygon.setShapePath(KVBezierPath::bezierPathWithRect({0, 0, 3, 3}));
    const auto read = readBack<plDatabaseShape>(polygon.packed());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bezierPath(), computed);

    plDatabaseShape plain;
    plain.setShapePath(KVBezierPath::bezierPathWithRect({0, 0, 3, 3}));
    EXPECT_EQ(readBack<plDatabaseShape>(plain.packed())->bezierPath(), plain.bezierPath())
        << "a plain shape keeps its stored path";
}

TEST_F(ElementArchivingTest, MissingValuesReadAsDefaults) {
    // Only the path is written; style, extra, chain, both transformations and the size are absent
    // from the archive.
    const auto shape = readBack<plDatabaseShape>(forgedArchive("plDatabaseShape", [](auto& c) {
        c.encodeObject(
            std::make_shared<KVBezierPath>(KVBezierPath::bezierPathWithRect({0, 0, 4, 5})),
            "ShapePath");
    }));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->attribute(), nullptr);
    EXPECT_EQ(shape->attribute()->layer(), 0u);
    ASSERT_NE(shape->elementExtra(), nullptr);
    EXPECT_EQ(shape->elementExtra()->polygonSides(), 5.0f);
    ASSERT_NE(shape->filterGenerator(), nullptr);
    EXPECT_TRUE(shape->filterGenerator()->isEmpty());
    EXPECT_EQ(shape->transformation(), pf::AffineTransform());
    EXPECT_EQ(shape->contentsTransformation(), pf::AffineTransform());
    // The size does not follow from the path: the outline is 4 x 5, yet without a stored size it
    // reads as zero.
    EXPECT_EQ(shape->size(), pf::ZeroSize);
    // A zero size at the origin, widened by 0.5 on each side, gives the rectangle from -0.5 with
    // width and height 1.
    EXPECT_EQ(shape->boundsWithExtra(), pf::Rect(-0.5f, -0.5f, 1, 1)) << "usable at once";

    const auto text = readBack<plDatabaseText>(forgedArchive("plDatabaseText", [](auto&) {}));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_EQ(text->textSize(), pf::ZeroSize);

    // With only a size stored, the outline must come from the default extra, which has to give the
    // same result as regularOutline with 10 and 0.3.
    const auto star = readBack<plDatabaseShape>(forgedArchive(
        "plDatabaseShapeStar", [](auto& c) { c.encodeSize(pf::Size(30, 30), "ShapeSize"); }));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->bezierPath(), pw::regularOutline(10, 0.3f, {30, 30}));
}

TEST_F(ElementArchivingTest, DamagedValuesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One damaged archive: the name labels a failure, className is the class it claims to hold,
    // and write puts in the bad value.
    struct Case {
        const char* name;
        const char* className;
        std::function<void(pf::KeyedArchiver&)> write;
    };
    // Each case writes a single value and leaves out the rest. Missing values read as defaults, as
    // the test above shows, so a refusal can only come from the value written here.
    const Case cases[] = {
        {"a layer for the style", "plDatabaseShape",
         [](auto& c) { c.encodeObject(std::make_shared<plLayer>(), "attribute"); }},
        {"a style for the extra", "plDatabaseElement",
         [](auto& c) { c.encodeObject(std::make_shared<plAttribute>(), "elementExtra"); }},
        {"a style for the chain", "plDatabaseText",
         [](auto& c) { c.encodeObject(std::make_shared<plAttribute>(), "filterGenerator"); }},
        {"a number for the transformation", "plDatabaseShape",
         [](auto& c) { c.encodeDouble(1.0, "transformation"); }},
        {"a NaN entry", "plDatabaseShape",
         [&](auto& c) {
             // Only the fifth entry is NaN and the others are the identity's, so a check of the
             // first four would let it through.
             ArchivedTransform::encode(c, pf::AffineTransform(1, 0, 0, 1, nan, 0),
                                       "transformation");
         }},
        {"an infinite contents entry", "plDatabaseText",
         [](auto& c) {
             ArchivedTransform::encode(
                 c, pf::AffineTransform(std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0),
                 "contentsTransformation");
         }},
        {"a NaN shape size", "plDatabaseShapePolygon",
         [&](auto& c) { c.encodeSize(pf::Size(float(nan), 4), "ShapeSize"); }},
        {"an infinite text size", "plDatabaseText",
         [](auto& c) {
             // Here the width is valid and the height is not, the reverse of the polygon case
             // above; together they require both parts of a size to be checked.
             c.encodeSize(pf::Size(4, std::numeric_limits<float>::infinity()), "TextSize");
         }},
        {"a style for the path", "plDatabaseShape",
         [](auto& c) { c.encodeObject(std::make_shared<plAttribute>(), "ShapePath"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // A refusal has two sides: no object comes back, and the reason is reported in the error
        // text.
        EXPECT_EQ(readBack(forgedArchive(c.className, c.write), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    // All zeros with an offset of (5, 5) sends every point to (5, 5) and has no inverse. Picking
    // at exactly that point must still answer false.
    const auto singular = readBack(forgedArchive("plDatabaseShape", [](auto& c) {
        ArchivedTransform::encode(c, pf::AffineTransform(0, 0, 0, 0, 5, 5), "transformation");
    }));
    ASSERT_NE(singular, nullptr) << "a singular transformation is a value, not damage";
    EXPECT_FALSE(singular->pick({5, 5}, 5));
}

// Change everything about a copy, the owned objects in place included: the original's archive
// stays as it was.
TEST_F(ElementArchivingTest, CopiesShareNothing) {
    for (const auto& original : everyKind()) {
        SCOPED_TRACE(original->className());
        const QByteArray before = original->packed();
        std::unique_ptr<kvObject> copied = original->copyObject();
        // The cast to a reference throws if the copy is not an element, instead of leaving a null
        // to be used below.
        auto& copy = dynamic_cast<plDatabaseElement&>(*copied);
        // The copy has to start out equal, or the differences found at the end would say nothing
        // about the changes made here.
        EXPECT_EQ(copy.packed(), before) << "a complete copy";

        // The accessors hand out the copy's own objects, which are changed in place rather than
        // replaced; an object shared with the original would change the original's archive too.
        copy.attribute()->setStrokeWidth(9.0f);
        copy.attribute()->setFillColor(pf::Color::black());
        // One level deeper: a copied style could still point at the same text on path, and only a
        // change inside that object reveals it.
        dynamic_cast<FakeTextOnPath&>(*copy.attribute()->textOnPath()).text = "changed";
        copy.elementExtra()->setPolygonSides(3);
        copy.elementExtra()->setStarSides(9);
        // Adding a filter reveals a shared chain. Disabling the first one reveals a separate chain
        // that still holds the original's filters.
        copy.filterGenerator()->addObject(sepia());
        copy.filterGenerator()->filterChain().front()->setEnable(false);
        copy.concatenateTransformation(pf::AffineTransform::scaling(3, 2));
        copy.setContentsTransformation(pf::AffineTransform::translation(1, 1));
        copy.setAttributeValue(pw::Value(7), u"layer");
        // The cast gives null for the text and the plain element, which skip the changes to path
        // and size.
        if (auto* shape = dynamic_cast<plDatabaseShape*>(&copy)) {
            shape->setBezierPath(KVBezierPath::bezierPathWithRect({1, 2, 3, 4}));
            shape->setSize({40, 40});
            shape->computeElement();
        }
        if (auto* text = dynamic_cast<plDatabaseText*>(&copy)) {
            text->setText(pf::AttributedString("other"));
            text->setTextSize({1, 1});
        }
        // Proves that the changes reached the copy's archive; without it, an unchanged original
        // could just mean that nothing had happened.
        EXPECT_NE(copy.packed(), before);
        EXPECT_EQ(original->packed(), before);
    }
}
