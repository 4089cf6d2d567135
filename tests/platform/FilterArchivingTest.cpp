// Filters in keyed archives: values round-trip, unknown names stay inert, damage fails cleanly.
#include "FilterTestImages.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/filters/InertFilter.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

// Archives the filter and reads it straight back. A failed reading gives null, with the message in
// error if the caller passed one.
std::shared_ptr<Filter> roundTrip(const std::shared_ptr<Filter>& filter, QString* error = nullptr) {
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(filter);
    return pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Filter>(data), error);
}

std::shared_ptr<Filter> named(const char* name) {
    std::shared_ptr<Filter> filter = FilterRegistry::filterWithName(name);
    // Gives the inputs their defaults, so the tests compare a fully set filter and not just the
    // value they change.
    filter->setDefaults();
    return filter;
}

} // namespace

TEST(FilterArchiving, EveryKindOfValueRoundTrips) {
    const Image gradient = pwtest::variedBitmap(5, 1);
    struct Case {
        const char* filter;
        const char* key;
        FilterValue value;
    };
    // The numbers are exact in binary, such as 1.75 and 0.125, so they can be compared without a
    // tolerance even where they are stored as floats.
    const Case cases[] = {
        {"CIColorControls", "inputContrast", 1.75},
        {"CICrop", "inputRectangle", FilterVector{-1.5, 2, 30, 40.25}},
        {"CIColorMonochrome", "inputColor", Color(0.25f, 0.5f, 0.75f, 0.125f)},
        {"CIAffineTransform", "inputTransform", AffineTransform(1, 2, 3, 4, 5.5, -6)},
        {"CIColorCube", "inputCubeData", QByteArray(32 * 4, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::shared_ptr<Filter> filter = named(c.filter);
        filter->setValue(c.key, c.value);
        // Set on purpose: finding it empty after the round trip shows that the archive leaves it
        // out, not that it was never there.
        filter->setValue("inputImage", FilterImage::fromImage(gradient));
        const std::shared_ptr<Filter> back = roundTrip(filter);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name(), filter->name());
        // Goes through all the filter's keys, so an input left at its default must survive as well
        // as the one set above.
        for (const QString& key : filter->inputKeys()) {
            if (key == "inputImage")
                EXPECT_TRUE(isEmptyValue(back->value(key))); // set by the chain on each run
            else
                EXPECT_TRUE(sameFilterValue(back->value(key), filter->value(key)))
                    << key.toStdString();
        }
    }
    // Images come back with their pixels and their place.
    std::shared_ptr<Filter> map = named("CIColorMap");
    // Moved off the origin so that a lost position shows: the 5 by 1 image shifted by -3, 7 must
    // come back with the extent -3, 7, 5, 1.
    map->setValue("inputGradientImage", FilterImage::fromImage(gradient).transformed(
                                            AffineTransform::translation(-3, 7)));
    const std::shared_ptr<Filter> back = roundTrip(map);
    ASSERT_TRUE(back);
    // Kept in a variable because get_if() returns a pointer into it, which is used until the end
    // of the test.
    const FilterValue stored = back->value("inputGradientImage");
    const auto* image = std::get_if<FilterImage>(&stored);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), (FilterRect{-3, 7, 5, 1}));
    const std::optional<Image> pixels = FilterContext::createImage(*image, image->extent());
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(pwtest::samePixels(*pixels, gradient));
}

TEST(FilterArchiving, UnknownNameStaysInertAndWritesBackWhatItRead) {
    // A number, a text and a nested dictionary, so the inert filter has to carry different kinds
    // of archive value. inputImage is listed among the keys below but has no stored value.
    std::map<QString, ArchiveValue> stored;
    stored.emplace("inputAmount", ArchiveValue(0.75));
    stored.emplace("inputMode", ArchiveValue(QStringLiteral("swirl")));
    stored.emplace("inputNested", ArchiveValue(ArchiveValue::Dictionary{{"a", ArchiveValue(1.0)}}));
    auto original = std::make_shared<InertFilter>(
        "FilterFromANewerVersion",
        QStringList{"inputImage", "inputAmount", "inputMode", "inputNested"}, stored);
    const std::shared_ptr<Filter> back = roundTrip(original);
    // The cast succeeds only if the unarchiver chose an inert filter for the unknown name.
    ASSERT_TRUE(dynamic_cast<InertFilter*>(back.get()));
    EXPECT_EQ(back->name(), "FilterFromANewerVersion");
    EXPECT_EQ(back->inputKeys(), original->inputKeys());
    EXPECT_EQ(std::get<double>(back->value("inputAmount")), 0.75);
    // Comparing whole archives also covers inputNested, which is not read back by itself here.
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(back),
              KeyedArchiver::archivedDataWithRootObject(original));

    // It passes its image through untouched, and copies keep everything.
    const FilterImage image = FilterImage::fromImage(pwtest::variedBitmap(3, 3));
    back->setValue("inputImage", image);
    EXPECT_TRUE(back->outputImage().isSameAs(image));
    // The copy is made after inputImage was set, and the shared_ptr takes ownership of it.
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(std::shared_ptr<Filter>(back->copy())),
              KeyedArchiver::archivedDataWithRootObject(back));
}

TEST(FilterArchiving, DamagedValuesFailWithAMessage) {
    struct Case {
        const char* name;
        const char* key;
        ArchiveValue value;
    };
    // Two values have the wrong type or length, and two fail deeper in: a dictionary without its
    // entries, and one with a well-formed extent whose png bytes cannot be decoded.
    const Case cases[] = {
        {"text for a number", "inputSaturation", ArchiveValue(QStringLiteral("high"))},
        {"short colour", "inputColor", ArchiveValue(ArchiveValue::Array{ArchiveValue(1.0)})},
        {"image without pixels", "inputGradientImage", ArchiveValue(ArchiveValue::Dictionary{})},
        {"image with bad pixels", "inputGradientImage",
         ArchiveValue(ArchiveValue::Dictionary{
             {"extent", ArchiveValue(ArchiveValue::Array{ArchiveValue(0.0), ArchiveValue(0.0),
                                                         ArchiveValue(1.0), ArchiveValue(1.0)})},
             {"png", ArchiveValue(QByteArray("not a png"))}})},
    };
    // Matched to the cases by position, so a new case needs its owner at the same place. Each
    // owner is a filter that has the case's key, and the two image cases share CIColorMap.
    const char* owners[] = {"CIColorControls", "CIColorMonochrome", "CIColorMap", "CIColorMap"};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An inert filter under a known name writes whatever it was given.
        auto forged = std::make_shared<InertFilter>(
            owners[index++], QStringList{c.key}, std::map<QString, ArchiveValue>{{c.key, c.value}});
        // The archive carries a known filter name, so reading it builds the real filter, and that
        // is where the bad value is found.
        QString error;
        EXPECT_FALSE(roundTrip(forged, &error));
        // The message has to name the damaged input, not just report a failure.
        EXPECT_TRUE(error.contains(c.key)) << error.toStdString();
    }
}
