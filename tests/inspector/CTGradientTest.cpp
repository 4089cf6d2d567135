// Gradients: the evaluator, presets, derived gradients, the axis and both fills in pixels, and
// the archive with hostile stop counts.
#include "inspector/controls/CTGradient.h"
#include "inspector/InspectorArchiveClasses.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "tests/model/ForgedArchive.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using pf::Color;

namespace {

// Checks a gradient value in three ways: by asking it for colours and stops, by drawing it into
// small bitmaps, and by sending it through a keyed archive. The pixel tests take colorAtPosition
// as their reference, so they mean something only while the evaluator test holds. The helpers
// build gradients with translucency, a hard edge and outlying stops, and turn a colour into the
// premultiplied bytes a surface holds. The archive helpers encode a gradient, decode it, or forge
// an archive whose count and stops need not agree.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The tolerance is far below one step of an 8-bit channel (about 0.004), so it lets float rounding
// pass but no visible difference.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.red, expected.red, 1e-6);
    EXPECT_NEAR(actual.green, expected.green, 1e-6);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-6);
}

std::vector<float> positions(const CTGradient& gradient) {
    std::vector<float> result;
    // The walk ends at the null that elementAtIndex returns past the last stop; colorStopAtIndex
    // throws there instead and could not end the loop.
    for (unsigned i = 0; const CTGradientElement* e = gradient.elementAtIndex(i); ++i)
        result.push_back(e->position);
    return result;
}

// Red to a translucent blue at the middle, a hard edge to translucent green, then white.
CTGradient translucentWithHardEdge() {
    // Each call returns a new gradient, so the stops are chained. The order of the two at 0.5
    // matters: blue, added first, ends the lower half and green starts the upper one; swapped,
    // both halves would change.
    return CTGradient()
        .addColorStop({1, 0, 0, 1}, 0.0f)
        .addColorStop({0, 0, 1, 0.2f}, 0.5f)
        .addColorStop({0, 1, 0, 0.6f}, 0.5f)
        .addColorStop({1, 1, 1, 1}, 1.0f);
}

// Stops beyond both ends: the fill shows only their part inside 0..1.
CTGradient reachingBeyondTheEnds() {
    // At position 0 the colour is already 0.8 of the way from -1 to 0.25 (1 / 1.25), which gives
    // (0.8, 0.4, 0) with alpha 0.6. Treating the first stop as if it lay at 0 would give opaque
    // black.
    return CTGradient()
        .addColorStop({0, 0, 0, 1}, -1.0f)
        .addColorStop({1, 0.5f, 0, 0.5f}, 0.25f)
        .addColorStop({0, 0, 1, 1}, 2.0f);
}

pwtest::Rgba premultipliedRgba(const Color& c) {
    // Stops hold straight colour and surfaces premultiplied colour, so alpha is multiplied in
    // before rounding: blue 1 at alpha 0.2 becomes 51.
    auto channel = [&](float v) { return int(std::lround(v * c.alpha * 255.0f)); };
    return {channel(c.red), channel(c.green), channel(c.blue), int(std::lround(c.alpha * 255.0f))};
}

// Registers the classes on each call, so a test that decodes does not depend on another having run
// first. A refused archive comes back as null, with the reason in `error`.
std::shared_ptr<CTGradient> decoded(const QByteArray& data, QString* error = nullptr) {
    pw::inspector::registerArchiveClasses();
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<CTGradient>(data),
                                error);
}

QByteArray encoded(const CTGradient& gradient) {
    return pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<CTGradient>(gradient));
}

// An archive of `stops` stops of five floats each under "$0", "$1", ..., then `count`.
QByteArray forgedStops(int stops, int32_t count, float value = 0.5f) {
    // The count is written independently of the stops, which lets a test claim more or fewer than
    // are there. The keys run on from stop to stop: the second stop takes "$5" to "$9", and the
    // last of each five is its position.
    return pwtest::forgedArchive("CTGradient", [=](pf::KeyedArchiver& coder) {
        for (int n = 0; n < stops * 5; ++n)
            coder.encodeFloat(value, "$" + std::to_string(n));
        coder.encodeInt32(count, "CTGradientElementCount");
    });
}

} // namespace

TEST(CTGradient, Evaluator) {
    // With no stops there is nothing to interpolate, and the answer is clear rather than an error.
    expectColor(CTGradient().colorAtPosition(0.5f), Color::clear());

    const CTGradient aqua = CTGradient::aquaSelectedGradient();
    // Alpha falls to 0 here to show that straight colours are interpolated: at 0.25 red is 0.2 +
    // 0.25 * 0.4 = 0.3. Weighting by alpha would give 0.2 instead.
    const CTGradient twoStops =
        CTGradient::gradientWithBeginningColor({0.2f, 0.4f, 0.6f, 1.0f}, {0.6f, 0.0f, 1.0f, 0.0f});
    struct Case {
        const char* what;
        // A reference, so the gradients above must stay alive as long as the table.
        const CTGradient& gradient;
        float position;
        Color expected;
    } cases[] = {
        {"below the first stop", twoStops, -0.5f, {0.2f, 0.4f, 0.6f, 1.0f}},
        {"above the last stop", twoStops, 1.5f, {0.6f, 0.0f, 1.0f, 0.0f}},
        {"between, alpha too", twoStops, 0.25f, {0.3f, 0.3f, 0.7f, 0.75f}},
        {"not a number", twoStops, NaN, {0.2f, 0.4f, 0.6f, 1.0f}},
        {"hard edge at 0.5: the first stop there", aqua, 0.5f, {0.42f, 0.68f, 0.90f, 1.0f}},
        {"just below the edge", aqua, 0.4999f, {0.42f, 0.68f, 0.90f, 1.0f}},
        {"just above the edge", aqua, 0.5001f, {0.64f, 0.80f, 0.94f, 1.0f}},
        {"after the edge", aqua, 0.75f, {0.60f, 0.75f, 0.92f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color color = c.gradient.colorAtPosition(c.position);
        // Wider than expectColor's tolerance because the positions beside the edge are not quite
        // on it: at 0.4999 red is still about 0.00003 away from the stop's 0.42.
        EXPECT_NEAR(color.red, c.expected.red, 1e-3);
        EXPECT_NEAR(color.green, c.expected.green, 1e-3);
        EXPECT_NEAR(color.blue, c.expected.blue, 1e-3);
        EXPECT_NEAR(color.alpha, c.expected.alpha, 1e-3);
    }
}

TEST(CTGradient, Presets) {
    struct Case {
        const char* name;
        CTGradient gradient;
        std::vector<float> positions;
        std::vector<float> reds;
    } cases[] = {
        {"aquaSelected",
         CTGradient::aquaSelectedGradient(),
         {0, 0.5f, 0.5f, 1},
         {0.58f, 0.42f, 0.64f, 0.56f}},
        {"aquaNormal",
         CTGradient::aquaNormalGradient(),
         {0, 0.5f, 0.5f, 1},
         {0.95f, 0.83f, 0.95f, 0.92f}},
        {"aquaPressed",
         CTGradient::aquaPressedGradient(),
         {0, 0.5f, 0.5f, 1},
         {0.80f, 0.64f, 0.80f, 0.77f}},
        {"unifiedSelected", CTGradient::unifiedSelectedGradient(), {0, 1}, {0.85f, 0.95f}},
        {"unifiedNormal", CTGradient::unifiedNormalGradient(), {0, 1}, {0.75f, 0.90f}},
        {"unifiedPressed", CTGradient::unifiedPressedGradient(), {0, 1}, {0.60f, 0.75f}},
        {"unifiedDark", CTGradient::unifiedDarkGradient(), {0, 1}, {0.68f, 0.83f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(positions(c.gradient), c.positions);
        for (unsigned i = 0; i < c.reds.size(); ++i) {
            // Compared exactly: a preset's stops are stored values, not interpolated ones, so
            // there is no rounding to allow for.
            EXPECT_EQ(c.gradient.colorStopAtIndex(i).red, c.reds[i]);
            EXPECT_EQ(c.gradient.colorStopAtIndex(i).alpha, 1.0f);
        }
    }
    // The table lists red alone, so the other channels are checked on two sample stops: one of a
    // coloured preset and one of a grey one.
    expectColor(CTGradient::aquaSelectedGradient().colorStopAtIndex(2),
                {0.64f, 0.80f, 0.94f, 1.0f});
    expectColor(CTGradient::unifiedDarkGradient().colorStopAtIndex(1), Color::gray(0.83f));
}

TEST(CTGradient, DerivedGradientsLeaveTheReceiverAsItWas) {
    const CTGradient original = CTGradient::aquaSelectedGradient();
    // A copy taken before any derivation; the comparison at the end would show a call that wrote
    // to the receiver.
    const CTGradient before = original;

    // The new stop is lower than the rest and must come first, although it was added last: stops
    // are kept in order of position, not of insertion.
    const CTGradient lowest = original.addColorStop({1, 0, 0, 1}, -0.25f);
    EXPECT_EQ(positions(lowest), (std::vector<float>{-0.25f, 0, 0.5f, 0.5f, 1}));
    // A stop at a shared position goes after the ones there.
    const CTGradient third = original.addColorStop({0, 0, 0, 1}, 0.5f);
    // The stops are now 0, 0.5, 0.5, 0.5 and 1, so the last of the three shared ones has index 3.
    expectColor(third.colorStopAtIndex(3), Color::black());

    const CTGradient faded = original.gradientWithAlphaComponent(0.25f);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(faded.colorStopAtIndex(i).alpha, 0.25f);

    // Removal by position takes one stop, not all that share it. The first goes, so the remaining
    // stop at 0.5 is the one that coloured the upper side of the edge.
    const CTGradient withoutFirstAtHalf = original.removeColorStopAtPosition(0.5f);
    EXPECT_EQ(positions(withoutFirstAtHalf), (std::vector<float>{0, 0.5f, 1}));
    expectColor(withoutFirstAtHalf.colorStopAtIndex(1), {0.64f, 0.80f, 0.94f, 1.0f});
    EXPECT_EQ(positions(original.removeColorStopAtIndex(3)), (std::vector<float>{0, 0.5f, 0.5f}));

    EXPECT_EQ(original, before);
}

TEST(CTGradient, BadStopsAndIndexesAreErrors) {
    const CTGradient gradient = CTGradient::unifiedNormalGradient();
    struct Case {
        const char* what;
        // The void signature drops the returned gradient or colour, so calls with different
        // results fit in one table.
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"no stop at a position", [&] { gradient.removeColorStopAtPosition(0.5f); },
         "-[CTGradient removeColorStopAtPosition:]: no such colorStop at position (0.500000)"},
        {"remove beyond the stops", [&] { gradient.removeColorStopAtIndex(2); },
         "-[CTGradient removeColorStopAtIndex:]: index (2) beyond bounds"},
        {"colour beyond the stops", [&] { gradient.colorStopAtIndex(7); },
         "-[CTGradient colorStopAtIndex:]: index (7) beyond bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand instead of with EXPECT_THROW because the message is checked too,
        // including how the position or index is formatted.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // A position that is not a number cannot be ordered among the others, so it is refused on the
    // way in, with a different exception from the lookups above.
    EXPECT_THROW(gradient.addColorStop(Color::black(), NaN), std::invalid_argument);
    EXPECT_EQ(gradient.elementCount(), 2u);
}

TEST(CTGradient, AxisReachesTheCorners) {
    // The centre is (60, 45). At 45 degrees the half-length is (50 + 25) / sqrt 2, about 53.03,
    // and each of its components is 37.5, which gives 60 - 37.5 = 22.5 and 45 - 37.5 = 7.5 for the
    // start.
    const pf::Rect rect(10, 20, 100, 50);
    struct Case {
        float angle;
        pf::PointD start, end;
    } cases[] = {
        {0, {10, 45}, {110, 45}},
        {90, {60, 20}, {60, 70}},
        {-90, {60, 70}, {60, 20}},
        // Oblique: the corners project onto the axis's ends, (10, 20) and (110, 70) at 45.
        {45, {22.5, 7.5}, {97.5, 82.5}},
        {135, {97.5, 7.5}, {22.5, 82.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const auto [start, end] = CTGradient::axisOfRect(rect, c.angle);
        EXPECT_NEAR_TOL(start.x, c.start.x, 1e-4);
        EXPECT_NEAR_TOL(start.y, c.start.y, 1e-4);
        EXPECT_NEAR_TOL(end.x, c.end.x, 1e-4);
        EXPECT_NEAR_TOL(end.y, c.end.y, 1e-4);
    }
}

TEST(CTGradient, FillsMatchTheEvaluator) {
    constexpr int W = 100, H = 40;
    const CTGradient gradients[] = {translucentWithHardEdge(), reachingBeyondTheEnds(),
                                    CTGradient::aquaPressedGradient()};
    for (const CTGradient& gradient : gradients) {
        SCOPED_TRACE(gradient.elementCount());
        pf::BitmapSurface axial(W, H);
        gradient.fillRect(axial.context(), pf::Rect(0, 0, W, H), 0.0f);
        // The hard edge lies at x = 50, so 48 and 52 sample both sides of it without relying on
        // how the edge pixel itself is drawn.
        for (int x : {0, 10, 25, 40, 48, 52, 60, 75, 90, 99}) {
            // A pixel shows the colour at its centre, hence the half: column 48 stands for 0.485.
            const float t = (x + 0.5f) / W;
            SCOPED_TRACE(x);
            const pwtest::Rgba expected = premultipliedRgba(gradient.colorAtPosition(t));
            const pwtest::Rgba actual = pwtest::premultiplied(axial.pixelAt(x, 20));
            // Two levels of slack per channel leave room for rounding in the fill and in the
            // premultiplication.
            EXPECT_TRUE(pwtest::near(actual, expected, 2)) << actual << " vs " << expected;
        }

        // Radial, about the centre out to half the longer side, extended beyond: a wide and a
        // tall rectangle.
        for (auto [w, h] : {std::pair{W, H}, {H, W}}) {
            pf::BitmapSurface radial(w, h);
            gradient.radialFillRect(radial.context(), pf::Rect(0, 0, float(w), float(h)));
            // For 100 x 40 the radius is 50. The corner pixel's centre lies about 53.2 from the
            // middle, so t is about 1.06 there and the extended part is sampled.
            const float radius = std::max(w, h) / 2.0f;
            for (auto [x, y] : {std::pair{w / 2, h / 2},
                                {w / 2 + w / 4, h / 2},
                                {w / 2, h / 2 + h / 4},
                                {w - 5, h / 2},
                                {w / 2, h - 5},
                                {0, 0},
                                {w - 1, h - 1}}) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + " of " +
                             std::to_string(w) + "x" + std::to_string(h));
                const float t = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) / radius;
                // The clamp matters for the gradient whose last stop is at 2: the fill extends the
                // colour at 1, while the evaluator would go on towards that stop.
                const pwtest::Rgba expected =
                    premultipliedRgba(gradient.colorAtPosition(std::min(t, 1.0f)));
                const pwtest::Rgba actual = pwtest::premultiplied(radial.pixelAt(x, y));
                EXPECT_TRUE(pwtest::near(actual, expected, 2)) << actual << " vs " << expected;
            }
        }
    }

    SCOPED_TRACE("an empty gradient fills nothing");
    // Zero is a fully transparent pixel, so any fallback colour with some opacity would show.
    pf::BitmapSurface empty(8, 8);
    CTGradient().fillRect(empty.context(), pf::Rect(0, 0, 8, 8), 30.0f);
    CTGradient().radialFillRect(empty.context(), pf::Rect(0, 0, 8, 8));
    EXPECT_EQ(empty.pixelAt(4, 4), 0u);
}

TEST(CTGradient, ArchiveRoundTrip) {
    const CTGradient gradients[] = {CTGradient(), CTGradient::aquaSelectedGradient(),
                                    translucentWithHardEdge(), reachingBeyondTheEnds()};
    for (const CTGradient& gradient : gradients) {
        SCOPED_TRACE(gradient.elementCount());
        const QByteArray data = encoded(gradient);
        QString error;
        const auto read = decoded(data, &error);
        ASSERT_NE(read, nullptr) << error.toStdString();
        EXPECT_EQ(*read, gradient);
        // Encoding the decoded gradient again must give the same bytes, so nothing is lost or
        // reordered that the equality above might overlook.
        EXPECT_EQ(encoded(*read), data);
    }
    // The stops are stored under keys, which a sequential archive does not have, so encoding there
    // is refused.
    EXPECT_THROW(pf::SequentialArchiver::archivedDataWithRootObject(
                     std::make_shared<CTGradient>(CTGradient::aquaNormalGradient())),
                 std::logic_error);
}

TEST(CTGradient, HostileArchivesAreRefused) {
    // Each archive is wrong in one respect. The one with too many stops really holds them all, so
    // the limit has to refuse it and not a missing value.
    struct Case {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"negative count", forgedStops(2, -1)},
        {"one above the stops present", forgedStops(2, 3)},
        {"huge count", forgedStops(1, std::numeric_limits<int32_t>::max())},
        {"more stops than allowed",
         forgedStops(CTGradient::MaxArchivedStops + 1, CTGradient::MaxArchivedStops + 1)},
        {"a value not finite", forgedStops(2, 2, std::numeric_limits<float>::infinity())},
        {"a value not a number", forgedStops(1, 1, NaN)},
        {"a stop value missing behind other keys",
         pwtest::forgedArchive("CTGradient",
                               [](pf::KeyedArchiver& coder) {
                                   // Four floats leave the only stop without "$4", its position.
                                   for (int n = 0; n < 4; ++n)
                                       coder.encodeFloat(0.5f, "$" + std::to_string(n));
                                   // Six unrelated keys bring the total to 11, so checking that
                                   // the archive has enough keys for the count would not notice
                                   // the gap; each value has to be looked up.
                                   for (const char* key : {"a", "b", "c", "d", "e", "f"})
                                       coder.encodeFloat(0.5f, key);
                                   coder.encodeInt32(1, "CTGradientElementCount");
                               })},
        {"a count that is no integer",
         pwtest::forgedArchive("CTGradient",
                               [](pf::KeyedArchiver& coder) {
                                   // The key is present but holds text, so testing for the key
                                   // alone would not be enough.
                                   coder.encodeString("many", "CTGradientElementCount");
                               })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check below.
        QString error;
        EXPECT_EQ(decoded(c.data, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }

    // A count of zero is valid and gives an empty gradient, not a refusal.
    const auto noCount = decoded(forgedStops(0, 0));
    ASSERT_NE(noCount, nullptr);
    EXPECT_EQ(noCount->elementCount(), 0u);
    const auto unsorted = decoded(pwtest::forgedArchive("CTGradient", [](pf::KeyedArchiver& c) {
        // Red at 0.75 is stored before blue at 0.25. Decoding must put the stops in order, as
        // addColorStop does for stops added one by one.
        const float values[] = {1, 0, 0, 1, 0.75f, 0, 0, 1, 1, 0.25f};
        for (int n = 0; n < 10; ++n)
            c.encodeFloat(values[n], "$" + std::to_string(n));
        c.encodeInt32(2, "CTGradientElementCount");
    }));
    ASSERT_NE(unsorted, nullptr);
    EXPECT_EQ(positions(*unsorted), (std::vector<float>{0.25f, 0.75f}));
}
