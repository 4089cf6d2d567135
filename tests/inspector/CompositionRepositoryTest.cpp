// The composition presets: what loads, what a composition does to a picture, and what it leaves.
#include "inspector/media/CompositionRepository.h"

#include "platform/filters/FilterContext.h"
#include "platform/graphics/Image.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Runs filter chains described in JSON on a small generated picture. A repository is either the
// shared one or built from text in the test; loading drops the entries that cannot work, and
// applyComposition then looks one up by identifier and returns the filtered image. Failures are
// quiet at both stages, a missing entry or the input image handed back, so the tests look at
// counts and at the image returned instead of waiting for an error.
pf::FilterImage testPicture() {
    // Red reaches 31 * 8 = 248 and green 23 * 10 = 230, so neither needs wrapping; blue would
    // reach 713 and is wrapped. The uneven content gives a filter something to change, and opaque
    // pixels are the same premultiplied or not.
    QImage pixels(32, 24, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 8, y * 10, (x * y) % 256));
    return pf::FilterImage::fromImage(pf::Image(pixels));
}

QImage rendered(const pf::FilterImage& image, const pf::FilterRect& region) {
    // The result may be absent; it becomes a null QImage, which callers must rule out before
    // comparing.
    const std::optional<pf::Image> pixels = pf::FilterContext::createImage(image, region);
    return pixels ? pixels->qImage() : QImage();
}

TEST(CompositionRepositoryTest, EveryShippedPresetLoadsAndChangesAPictureWithinItsExtent) {
    const pw::CompositionRepository& repository = pw::CompositionRepository::shared();
    // Loading skips a broken preset without an error, so the count is what reveals one.
    ASSERT_EQ(repository.compositions().size(), 6u) << "a preset names a filter we lack";
    const pf::FilterImage input = testPicture();
    const QImage before = rendered(input, input.extent());
    for (const pw::Composition& composition : repository.compositions()) {
        SCOPED_TRACE(composition.identifier.toStdString());
        EXPECT_FALSE(composition.name.isEmpty());
        const pf::FilterImage output = repository.applyComposition(composition.identifier, input);
        EXPECT_EQ(output.extent().width, input.extent().width);
        EXPECT_EQ(output.extent().height, input.extent().height);
        // Rendered over the input's extent, so both pictures have the same size and a difference
        // can only come from the pixels.
        const QImage after = rendered(output, input.extent());
        ASSERT_FALSE(after.isNull());
        EXPECT_NE(after, before);
    }
}

TEST(CompositionRepositoryTest, PresetsThatCannotRunAreSkippedAndTheOthersKept) {
    // Four of the five entries have one defect each. The unknown filter follows a valid one, to
    // show that a single bad link drops the whole chain instead of shortening it.
    const pw::CompositionRepository repository = pw::CompositionRepository::fromJson(R"({
        "compositions": [
            {"identifier": "good", "name": "Good",
             "filters": [{"name": "CISepiaTone", "inputs": {"inputIntensity": 0.5}}]},
            {"identifier": "unknown-filter", "name": "Unknown",
             "filters": [{"name": "CISepiaTone"}, {"name": "NoSuchFilter"}]},
            {"identifier": "unknown-input", "name": "Bad input",
             "filters": [{"name": "CISepiaTone", "inputs": {"inputNothing": 1}}]},
            {"identifier": "", "name": "Nameless", "filters": [{"name": "CISepiaTone"}]},
            {"identifier": "empty", "name": "No filters", "filters": []}
        ]})");
    ASSERT_EQ(repository.compositions().size(), 1u);
    EXPECT_EQ(repository.compositions().front().identifier, "good");
    // Text that does not parse gives an empty repository, not an exception.
    EXPECT_TRUE(pw::CompositionRepository::fromJson("{ not json").compositions().empty());
}

TEST(CompositionRepositoryTest, WhatACompositionCannotRenderComesBackUnchanged) {
    const pw::CompositionRepository repository = pw::CompositionRepository::fromJson(R"({
        "compositions": [
            {"identifier": "sepia", "name": "Sepia", "filters": [{"name": "CISepiaTone"}]},
            {"identifier": "no-gradient", "name": "Map without gradient",
             "filters": [{"name": "CIColorMap"}]}
        ]})");
    // Both load: a filter whose required input is not given is accepted here and fails only when
    // it is applied.
    ASSERT_EQ(repository.compositions().size(), 2u);
    const struct {
        const char* name;
        const char* identifier;
        pf::FilterImage image;
    } cases[] = {
        {"unknown identifier", "no-longer-installed", testPicture()},
        {"empty identifier", "", testPicture()},
        {"empty image", "sepia", pf::FilterImage()},
        {"endless image", "sepia", pf::FilterImage::constant({0.5f, 0.5f, 0.5f, 1.0f})},
        {"chain missing an input", "no-gradient", testPicture()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The image is asked for sameness because the empty and the endless one have no finite
        // pixels to compare.
        EXPECT_TRUE(repository.applyComposition(QString::fromLatin1(test.identifier), test.image)
                        .isSameAs(test.image));
    }
}

} // namespace
