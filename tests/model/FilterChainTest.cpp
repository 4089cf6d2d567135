// Filter entries and chains: editing, copies, archives, running at a resolution, observation.
#include "tests/model/ForgedArchive.h"
#include "tests/platform/FilterTestImages.h"

#include "model/images/kvFilterGenerator.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/InertFilter.h"
#include "platform/graphics/ColorEncoding.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

namespace {

// The name must be a registered one: filterWithName answers null for others, and the next line
// would then dereference it. The defaults matter to the tests below, which count on values such as
// a blur radius of 10.
std::shared_ptr<KvFilter> entry(const char* name) {
    std::shared_ptr<KvFilter> filter = KvFilter::filterWithName(name);
    filter->setDefaults();
    return filter;
}

// A chain of entries named by their filters, e.g. {"CISepiaTone", "CIGaussianBlur"}.
std::shared_ptr<kvFilterGenerator> chainOf(std::initializer_list<const char*> names) {
    // Each name gets an entry of its own, so the same name given twice makes two independent
    // entries, in the order of the list.
    auto chain = kvFilterGenerator::filterGenerator();
    for (const char* name : names)
        chain->addObject(entry(name));
    return chain;
}

// Reduces a chain to its order, which is what the editing tests compare.
QStringList namesOf(const kvFilterGenerator& chain) {
    QStringList names;
    for (const auto& e : chain.filterChain())
        names.append(e->filterName());
    return names;
}

// Packs the chain and decodes the bytes into a new one. The answer is null when decoding fails,
// and the reason then goes to `error` if the caller passed one.
std::shared_ptr<kvFilterGenerator> roundTrip(const kvFilterGenerator& chain,
                                             QString* error = nullptr) {
    return pwtest::objectOrNull(
        pf::KeyedUnarchiver::unarchiveObjectOfClass<kvFilterGenerator>(chain.packed()), error);
}

// Keeps just the key paths, in order of arrival, so that a test can compare the whole sequence and
// notice an extra notification as well as a missing one. It is registered by address and has to be
// removed before it goes out of scope.
struct Recorder : pw::Observer {
    QStringList keys;
    void observeValueForKeyPath(QStringView keyPath, pw::Observable&, const pw::Change&,
                                void*) override {
        keys.append(keyPath.toString());
    }
};

} // namespace

TEST(FilterChain, MovingEntries) {
    const char* P = "CISepiaTone";
    const char* Q = "CIGaussianBlur";
    const char* R = "CIExposureAdjust";
    struct Case {
        // Both positions refer to the chain as it stands before the move. Moving 0 before 2 in P,
        // Q, R puts P in front of R and gives Q, P, R, although P then sits at index 1.
        unsigned source, before;
        QStringList expected;
    };
    const Case cases[] = {
        {2, 0, {R, P, Q}},  {0, 2, {Q, P, R}}, {1, 0, {Q, P, R}},
        {0, 1, {P, Q, R}}, // before itself, seen from the entry after it: no change
        {1, 1, {P, Q, R}}, // onto itself: nothing
        {0, 3, {Q, R, P}}, // past the end: appended, never dropped
        {0, 99, {Q, R, P}}, {5, 0, {P, Q, R}}, // no such entry: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " before " << c.before);
        // moveFilterFrom edits in place, so each case starts from a chain of its own.
        auto chain = chainOf({P, Q, R});
        chain->moveFilterFrom(c.source, c.before);
        EXPECT_EQ(namesOf(*chain), c.expected);
    }
    auto chain = chainOf({P, Q, R});
    // Index 7 is past the end of three entries and is ignored. Index 1 then takes out Q, which
    // shows that the first call shifted nothing.
    chain->removeFilter(7);
    chain->removeFilter(1);
    EXPECT_EQ(namesOf(*chain), (QStringList{P, R}));
}

TEST(FilterChain, CopiesShareNothingSetFilterChainSharesEntries) {
    auto chain = chainOf({"CIColorControls", "CIGaussianBlur"});
    // Set only to show that the copy below starts without an input image.
    chain->setInputImage(pf::FilterImage::fromImage(pwtest::variedBitmap(2, 2)));
    const std::unique_ptr<kvFilterGenerator> copy = chain->copy();
    ASSERT_EQ(copy->filterChain().size(), 2u);
    EXPECT_TRUE(copy->inputImage().isEmpty());
    for (size_t i = 0; i < 2; ++i) {
        // Entry and filter are compared separately: a new entry around the old filter would pass
        // the first check and still share every value.
        EXPECT_NE(copy->filterChain()[i], chain->filterChain()[i]);
        EXPECT_NE(copy->filterChain()[i]->filter(), chain->filterChain()[i]->filter());
    }
    // Changing the original after the copy was made shows the separation in values too: the copy
    // still holds the default contrast of 1.
    chain->filterChain()[0]->filter()->setValue("inputContrast", 2.0);
    EXPECT_EQ(std::get<double>(copy->filterChain()[0]->filter()->value("inputContrast")), 1.0);
    // The comparison is with a newly made chain, because the original now has a contrast of 2 and
    // its description may no longer match.
    EXPECT_EQ(copy->description(), chainOf({"CIColorControls", "CIGaussianBlur"})->description());

    kvFilterGenerator sharing;
    // Unlike copy(), this takes over the entries themselves, so a change made to one through
    // either chain is seen in both.
    sharing.setFilterChain(chain->filterChain());
    EXPECT_EQ(sharing.filterChain()[1], chain->filterChain()[1]);

    // An entry's setter stores a copy of the filter it is given.
    KvFilter holder;
    // Pointer inequality is the whole proof: later changes to the chain's filter cannot reach the
    // holder's.
    holder.setFilter(chain->filterChain()[1]->filter());
    EXPECT_NE(holder.filter(), chain->filterChain()[1]->filter());
}

// The three entries bring different kinds of value through the archive: a colour, a number and an
// image, with one entry switched off.
TEST(FilterChain, ArchivesRoundTripWithValuesAndSwitches) {
    auto chain = chainOf({"CIColorMonochrome", "KvAffineRotationFilter", "CIColorMap"});
    chain->filterChain()[0]->filter()->setValue("inputColor", pf::Color(0.2f, 0.4f, 0.6f, 1));
    chain->filterChain()[1]->filter()->setValue("inputAngle", 0.5);
    chain->filterChain()[1]->setEnable(false);
    const auto back = roundTrip(*chain);
    ASSERT_TRUE(back);
    // A description spells out the filter name, the switch and input values, so one comparison
    // covers most of the chain. The switches and the image are also checked directly below.
    EXPECT_EQ(back->description(), chain->description());
    EXPECT_FALSE(back->filterChain()[1]->enable());
    EXPECT_TRUE(back->filterChain()[2]->enable());
    // The 1 x 1 placeholder of the gradient input came back too.
    const pf::FilterValue gradient = back->filterChain()[2]->filter()->value("inputGradientImage");
    // The kind is asserted first, since std::get throws when the variant holds something else.
    ASSERT_TRUE(std::holds_alternative<pf::FilterImage>(gradient));
    EXPECT_EQ(std::get<pf::FilterImage>(gradient).extent(), (pf::FilterRect{0, 0, 1, 1}));
}

TEST(FilterChain, UnknownFilterNamesKeepAnInertEntry) {
    // Only the level has a stored value. The image input is named in the list below but has
    // nothing stored for it.
    std::map<QString, pf::ArchiveValue> stored{{"inputLevel", pf::ArchiveValue(3.0)}};
    auto chain = chainOf({"CISepiaTone"});
    auto unknown = std::make_shared<KvFilter>();
    // setFilter keeps a copy, so the inert filter's name, keys and stored values have to survive
    // copying before they reach the archive.
    unknown->setFilter(std::make_shared<pf::InertFilter>(
        "FilterOfAnotherVersion", QStringList{"inputImage", "inputLevel"}, stored));
    chain->addObject(unknown);
    const auto back = roundTrip(*chain);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->filterChain().size(), 2u);
    EXPECT_EQ(back->filterChain()[1]->filterName(), "FilterOfAnotherVersion");
    EXPECT_EQ(std::get<double>(back->filterChain()[1]->filter()->value("inputLevel")), 3.0);
    // Packing the decoded chain again gives the same bytes, so opening and saving a document with
    // an unknown filter loses none of that filter's data.
    EXPECT_EQ(back->packed(), chain->packed());
    // The chain still runs; the inert entry passes the image through.
    back->filterChain()[0]->setEnable(false);
    const pf::FilterImage input = pf::FilterImage::fromImage(pwtest::variedBitmap(3, 3));
    back->setInputImage(input);
    // Sepia is off, the inert entry does nothing and 72 dpi needs no scaling, so the very input
    // image has to come out.
    EXPECT_TRUE(back->outputImageAtDpi(72).isSameAs(input));
}

TEST(FilterChain, DamagedArchivesFailWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(pf::KeyedArchiver&)> write;
    };
    // The damage moves inward from case to case: the chain itself is of the wrong kind, then an
    // entry's filter is, then the filter has the right class but no content.
    const Case cases[] = {
        {"chain of text", [](pf::KeyedArchiver& c) { c.encodeString("x", "FilterChain"); }},
        {"entry of a colour",
         [](pf::KeyedArchiver& c) {
             // The forged object is archived under KvFilter's name, so decoding gets as far as the
             // entry and meets text under the key where a filter belongs.
             c.encodeArray(
                 std::vector<std::shared_ptr<pf::Coding>>{std::make_shared<pwtest::Forged>(
                     "KvFilter",
                     [](pf::KeyedArchiver& e) { e.encodeString("CIColorControls", "Filter"); })},
                 "FilterChain");
         }},
        {"filter without a name",
         [](pf::KeyedArchiver& c) {
             c.encodeArray(
                 std::vector<std::shared_ptr<pf::Coding>>{std::make_shared<pwtest::Forged>(
                     "KvFilter",
                     [](pf::KeyedArchiver& e) {
                         // The inner object writes nothing at all, so its class name is right
                         // while the filter name that should identify it is absent.
                         e.encodeObject(std::make_shared<pwtest::Forged>("CIFilter",
                                                                         [](pf::KeyedArchiver&) {}),
                                        "Filter");
                     })},
                 "FilterChain");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a message left by an earlier case cannot satisfy a later
        // one.
        QString error;
        EXPECT_FALSE(
            pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<kvFilterGenerator>(
                                     pwtest::forgedArchive("kvFilterGenerator", c.write)),
                                 &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(FilterChain, RunningAtAResolution) {
    const pf::Image bitmap = pwtest::variedBitmap(16, 12);
    const pf::FilterImage input = pf::FilterImage::fromImage(bitmap);

    // Empty at 72 dpi: the very input; at 144 dpi: down and up again, same extent.
    auto empty = kvFilterGenerator::filterGenerator();
    empty->setInputImage(input);
    EXPECT_TRUE(empty->outputImageAtDpi(72).isSameAs(input));
    // Only the extent is compared here: the picture has been scaled twice, so its pixels need not
    // be those of the input.
    EXPECT_EQ(empty->outputImageAtDpi(144).extent(), input.extent());

    // A disabled entry changes nothing.
    auto disabled = chainOf({"CIColorControls"});
    // Saturation 0 would turn the picture gray if the entry ran, so an unchanged result proves
    // that it was skipped.
    disabled->filterChain()[0]->filter()->setValue("inputSaturation", 0.0);
    disabled->filterChain()[0]->setEnable(false);
    disabled->setInputImage(input);
    EXPECT_TRUE(disabled->outputImageAtDpi(72).isSameAs(input));

    // Radii are in points: at 144 dpi a blur reaches twice as many pixels as at 72 dpi.
    auto blur = chainOf({"CIGaussianBlur"});
    blur->filterChain()[0]->filter()->setValue("inputRadius", 3.0);
    blur->setInputImage(input);
    const pf::FilterRect at72 = blur->outputImageAtDpi(72).extent();
    const pf::FilterRect at144 = blur->outputImageAtDpi(144).extent();
    // The blur spreads past the left edge, so its extent starts at a negative x. Were that -9 at
    // 72 dpi, about -18 would be expected at 144.
    EXPECT_LT(at72.x, -5.0);
    EXPECT_NEAR(at144.x, 2 * at72.x, 1.0);
    // Subtracting the input's 16 pixels leaves the growth on both sides together, which doubles
    // with the resolution. The tolerance is twice that of one side.
    EXPECT_NEAR(at144.width - 16, 2 * (at72.width - 16), 2.0);

    // A generator is painted over the image, not in place of it.
    auto generator = chainOf({"CICheckerboardGenerator"});
    // With one colour clear and the other half covered, the picture beneath can show through, and
    // a missing or a replaced background can be told apart.
    generator->filterChain()[0]->filter()->setValue("inputColor0", pf::Color::clear());
    generator->filterChain()[0]->filter()->setValue("inputColor1", pf::Color(1, 1, 1, 0.5f));
    generator->setInputImage(input);
    const pf::FilterImage painted = generator->outputImageAtDpi(72);
    // The checkerboard has no edges, so the result has none either. The extent alone would not
    // show that the input is still there, hence the pixels below.
    EXPECT_TRUE(painted.extent().isInfinite());
    const pf::FilterRaster pixels = painted.render({0, 0, 16, 12});
    const pf::FilterRaster original = input.render({0, 0, 16, 12});
    EXPECT_EQ(pf::toArgb32(pixels.at(5, 5)), pf::toArgb32(original.at(5, 5))); // clear square
    // Row 85 lies outside the 12 rows of the input, so nothing is underneath and the generator's
    // own alpha of 0.5 is left.
    EXPECT_EQ(painted.render({5, 85, 1, 1}).at(5, 85).a, 0.5f);                // the next square

    // A failure answers the unfiltered input.
    auto failing = chainOf({"CIGammaAdjust"});
    // Text where a number is needed makes the filter fail when it is run, not when the value is
    // set.
    failing->filterChain()[0]->filter()->setValue("inputPower", QStringLiteral("steep"));
    failing->setInputImage(input);
    EXPECT_TRUE(failing->outputImageAtDpi(72).isSameAs(input));
    // A resolution of 0 gives no usable scale and is answered like a failure. The empty chain from
    // the start of the test still holds its input.
    EXPECT_TRUE(empty->outputImageAtDpi(0).isSameAs(input));
}

TEST(FilterChain, ObserversHearTheSwitchAndTheInputsButNotTheImage) {
    auto chain = chainOf({"CIGaussianBlur"});
    Recorder recorder;
    // The observer is attached to the chain alone, yet the changes below are made on an entry and
    // on its filter, so the chain has to pass them on.
    chain->addAttributeObserver(&recorder, pw::ObservingOptionNew, nullptr);
    const auto& e = chain->filterChain()[0];
    e->setEnable(false);
    e->filter()->setValue("inputRadius", 4.0);
    chain->setInputImage(pf::FilterImage::fromImage(pwtest::variedBitmap(2, 2)));
    chain->outputImageAtDpi(72); // sets "inputImage" on the filter
    chain->removeAttributeObserver(&recorder);
    // Made after the observer was removed: a second "enable" in the list would mean that the
    // removal did not reach the entry.
    e->setEnable(true);
    EXPECT_EQ(recorder.keys, (QStringList{"enable", "inputRadius"}));
}

TEST(FilterChain, EntriesNamesDefaultsAndDescriptions) {
    // An unknown name gives no entry at all here. Inert entries come from archives, not from this
    // call.
    EXPECT_FALSE(KvFilter::filterWithName("NoSuchFilter"));
    EXPECT_EQ(entry("KvAffineScaleFilter")->localizedFilterName(), "Scale");
    EXPECT_EQ(entry("KvAffineRotationFilter")->localizedFilterName(), "Rotation");
    EXPECT_EQ(entry("CIGaussianBlur")->localizedFilterName(), "Gaussian Blur");
    EXPECT_TRUE(entry("CIGaussianBlur")->supportKey("inputRadius"));
    // The switch is printed as 1, the empty image input is left out, and the text ends in a space.
    EXPECT_EQ(entry("CIGaussianBlur")->description().toStdString(),
              "CIGaussianBlur => Enable 1 inputRadius=10 ");
    // Each entry stands between "( " and " ) ". The two spaces before the closing bracket are the
    // entry's own last space and the chain's.
    EXPECT_EQ(chainOf({"CIGaussianBlur", "CIGaussianBlur"})->description().toStdString(),
              "( CIGaussianBlur => Enable 1 inputRadius=10  ) "
              "( CIGaussianBlur => Enable 1 inputRadius=10  ) ");
    // Image inputs other than the chain's own get a 1 x 1 transparent placeholder.
    const auto over = entry("CISourceOverCompositing");
    const pf::FilterValue background = over->filter()->value("inputBackgroundImage");
    ASSERT_TRUE(std::holds_alternative<pf::FilterImage>(background));
    EXPECT_EQ(std::get<pf::FilterImage>(background).extent(), (pf::FilterRect{0, 0, 1, 1}));
    // The chain supplies this input when it runs, so it stays empty instead of getting a
    // placeholder.
    EXPECT_TRUE(pf::isEmptyValue(over->filter()->value("inputImage")));
}
