// Element styles: keys and defaults, the archive of all keys, decoding of partial and damaged
// archives, drawing state (stroke, dash, fill, shadow, blend mode), the image-control chain,
// fill text, copies and the image-cache flag.
#include "model/style/plAttribute.h"

#include "model/images/KvFilter.h"
#include "model/images/KVImage.h"
#include "model/style/dashPatternTable.h"
#include "model/images/kvFilterGenerator.h"
#include "model/core/Observer.h"
#include "model/database/plLayer.h"
#include "model/services/TextServices.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/RecordingSurface.h"
#include "tests/model/FakeTextOnPath.h"
#include "tests/model/ForgedArchive.h"
#include "tests/support/ResultValue.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pwtest::FakeTextOnPath;

// Gives null both when the style has no text on path and when it holds another kind, so callers
// assert on it before use.
const FakeTextOnPath* fake(const plAttribute& style) {
    return dynamic_cast<const FakeTextOnPath*>(style.textOnPath().get());
}

// Encodes a 2 x 3 picture as PNG in memory, which gives the image real data to compare. Each call
// makes a separate object, and a failed decode gives nullptr.
std::shared_ptr<KVImage> smallImage() {
    QImage image(2, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KVImage::imageWithData(png).valueOr(nullptr);
}

// Like a plain read, but a failure becomes nullptr with its reason in error, so one check covers
// both outcomes.
std::shared_ptr<plAttribute> readStyle(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<plAttribute>(data),
                                error);
}

QByteArray archived(const plAttribute& style) {
    return style.packed();
}

// Every value of the 40 keys but the two objects, compared key by key.
void expectSameValues(const plAttribute& actual, const plAttribute& expected) {
    for (const QString& key : expected.keyPaths()) {
        // An image and a text on path are compared by content in the tests that set them, since a
        // copy or a read style holds objects of its own.
        if (key == "fillImage" || key == "textOnPath")
            continue;
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(actual.valueForKey(key), expected.valueForKey(key))
            << actual.valueForKey(key).description().toStdString() << " vs "
            << expected.valueForKey(key).description().toStdString();
    }
}

// Also checks the phase, so each test that looks at a dash confirms that it starts at 0.
std::vector<double> contextDash(const pf::GraphicsContext& context) {
    EXPECT_EQ(context.lineDashPhase(), 0.0);
    return context.lineDash();
}

class plAttributeTest : public ::testing::Test {
protected:
    // Archives name the class KVTextOnPath. Registering the fake under that name makes the decoder
    // build a FakeTextOnPath, and this has to happen before the first test reads a style.
    static void SetUpTestSuite() {
        pf::CodingRegistry::registerClass<FakeTextOnPath>(KVTextOnPath::ClassName);
    }
};

} // namespace

TEST_F(plAttributeTest, KeysAndNewStyle) {
    // Compared as a list, so the order counts as well as the names. Adding, removing or moving a
    // key in the class means changing this list too.
    const QStringList keys = {"layer",
                              "strokeWidth",
                              "opacity",
                              "lineCapStyle",
                              "lineJoinStyle",
                              "lineDashStyle",
                              "fillMode",
                              "blendMode",
                              "hasShadow",
                              "shadowAngle",
                              "shadowOffset",
                              "shadowBlur",
                              "shadowOpacity",
                              "shadowColor",
                              "fillColor",
                              "strokeColor",
                              "fillImage",
                              "tintedImageColor",
                              "imageFillStyle",
                              "fillText",
                              "hasFillText",
                              "gradientColor1",
                              "gradientColor2",
                              "gradientType",
                              "gradientStartPoint",
                              "gradientEndPoint",
                              "filterStyle",
                              "startArrow",
                              "endArrow",
                              "startArrowSize",
                              "endArrowSize",
                              "textOnPath",
                              "sepia",
                              "exposure",
                              "gamma",
                              "saturation",
                              "contrast",
                              "brightness",
                              "sharpness",
                              "composition"};
    plAttribute style;
    EXPECT_EQ(style.keyPaths(), keys);

    // Holds 38 of the 40 keys. The fill image and the text on path are absent in a new style and
    // are checked as null pointers after the loop.
    const std::pair<const char*, pw::Value> defaults[] = {
        {"layer", 0u},
        {"strokeWidth", 1.0f},
        {"opacity", 1.0f},
        {"lineCapStyle", 0},
        {"lineJoinStyle", 0},
        {"lineDashStyle", 1},
        {"fillMode", 1},
        {"blendMode", 0},
        {"hasShadow", false},
        {"shadowAngle", 315.0f},
        {"shadowOffset", 15.0f},
        {"shadowBlur", 15.0f},
        {"shadowOpacity", 0.5f},
        {"shadowColor", pf::Color::black()},
        {"fillColor", pf::Color::white()},
        {"strokeColor", pf::Color::black()},
        {"tintedImageColor", pf::Color(1, 0, 0, 0.5f)},
        {"imageFillStyle", 0},
        {"fillText", pf::AttributedString()},
        {"hasFillText", false},
        {"gradientColor1", pf::Color::black()},
        {"gradientColor2", pf::Color::white()},
        {"gradientType", 0},
        {"gradientStartPoint", pf::Point(0.5f, 0.0f)},
        {"gradientEndPoint", pf::Point(0.5f, 1.0f)},
        {"filterStyle", 1},
        {"startArrow", 0},
        {"endArrow", 0},
        {"startArrowSize", 1.0f},
        {"endArrowSize", 1.0f},
        {"sepia", 0.0f},
        {"exposure", 0.0f},
        {"gamma", 1.0f},
        {"saturation", 1.0f},
        {"contrast", 1.0f},
        {"brightness", 0.0f},
        {"sharpness", 0.0f},
        {"composition", QString()},
    };
    for (const auto& [key, value] : defaults) {
        SCOPED_TRACE(key);
        EXPECT_EQ(style.valueForKey(QString::fromLatin1(key)), value);
    }
    EXPECT_EQ(style.fillImage(), nullptr);
    EXPECT_EQ(style.textOnPath(), nullptr);
    EXPECT_FALSE(style.validImageCache());
    // A new style's fill colour is already tied to the generic RGB profile; the shadow test builds
    // its expected colour on the same profile.
    EXPECT_EQ(style.KVFillColor().softproofProfile(), KVColorProfile::profileGenericRGB());
}

TEST_F(plAttributeTest, AllKeysRoundTripThroughAnArchive) {
    // A font family and size other than the default text's, so lost attributes would show in the
    // comparison and not just lost characters.
    pf::TextAttributes serif;
    serif.fontFamily = "DejaVu Serif";
    serif.fontSize = 30;
    // The values differ from the defaults, so a key that was not archived cannot pass unnoticed.
    // Some also test the range: the layer 4000000000 does not fit a signed 32-bit integer, and
    // start arrow -3 needs a signed type. Text fill has to be on, or the fill text would not be
    // written.
    const std::pair<const char*, pw::Value> values[] = {
        {"layer", 4000000000u},
        {"strokeWidth", 2.5f},
        {"opacity", 0.75f},
        {"lineCapStyle", 1},
        {"lineJoinStyle", 2},
        {"lineDashStyle", 3},
        {"fillMode", 4},
        {"blendMode", 11},
        {"hasShadow", true},
        {"shadowAngle", 45.0f},
        {"shadowOffset", 3.0f},
        {"shadowBlur", 7.5f},
        {"shadowOpacity", 0.25f},
        {"shadowColor", pf::Color(0.25f, 0.5f, 0.75f, 1.0f)},
        {"fillColor", pf::Color(0.5f, 0.25f, 0.0f, 0.5f)},
        {"strokeColor", pf::Color(0.0f, 0.0f, 1.0f, 1.0f)},
        {"fillImage", smallImage()},
        {"tintedImageColor", pf::Color(0.0f, 1.0f, 0.0f, 0.25f)},
        {"imageFillStyle", 4},
        {"fillText", pf::AttributedString("Fill me", serif)},
        {"hasFillText", true},
        {"gradientColor1", pf::Color(1.0f, 1.0f, 0.0f, 1.0f)},
        {"gradientColor2", pf::Color(0.0f, 1.0f, 1.0f, 0.5f)},
        {"gradientType", 2},
        {"gradientStartPoint", pf::Point(0.125f, -0.5f)},
        {"gradientEndPoint", pf::Point(1.5f, 0.875f)},
        {"filterStyle", 3},
        {"startArrow", -3},
        {"endArrow", 45},
        {"startArrowSize", 0.5f},
        {"endArrowSize", 2.0f},
        {"textOnPath", std::shared_ptr<KVTextOnPath>(std::make_shared<FakeTextOnPath>("along"))},
        {"sepia", 0.8f},
        {"exposure", -1.5f},
        {"gamma", 2.2f},
        {"saturation", 0.1f},
        {"contrast", 1.25f},
        {"brightness", -0.2f},
        {"sharpness", 0.4f},
        {"composition", QString("Comic")},
    };
    plAttribute style;
    QStringList covered;
    for (const auto& [key, value] : values) {
        style.setValueForKey(QString::fromLatin1(key), value);
        covered << QString::fromLatin1(key);
    }
    // Guards the table above: a key added to the class but not given a value here fails at once,
    // before the archive is tried.
    ASSERT_EQ(QSet<QString>(covered.begin(), covered.end()),
              QSet<QString>(style.keyPaths().begin(), style.keyPaths().end()));
    for (const auto& [key, value] : values) {
        if (QString::fromLatin1(key) == "fillImage" || QString::fromLatin1(key) == "textOnPath")
            continue;
        SCOPED_TRACE(key);
        // Confirms that each setter stored what it was given. Otherwise the comparison after
        // reading could agree on a value that was never set.
        ASSERT_EQ(style.valueForKey(QString::fromLatin1(key)), value); // none is a default
    }

    QString error;
    const auto read = readStyle(archived(style), &error);
    ASSERT_NE(read, nullptr) << error.toStdString();
    expectSameValues(*read, style);
    ASSERT_NE(read->fillImage(), nullptr);
    // The read style holds a new image object, so the encoded bytes are compared and not the
    // pointers.
    EXPECT_EQ(read->fillImage()->imageData(), style.fillImage()->imageData());
    ASSERT_NE(fake(*read), nullptr);
    EXPECT_EQ(fake(*read)->text, "along");
    EXPECT_FALSE(read->validImageCache());
}

TEST_F(plAttributeTest, MissingKeysKeepTheValuesOfANewStyle) {
    const plAttribute fresh;
    // An archive with the right class name and no keys at all is accepted, and the result must
    // equal a new style.
    const auto empty = readStyle(pwtest::forgedArchive("plAttribute", [](auto&) {}));
    ASSERT_NE(empty, nullptr);
    expectSameValues(*empty, fresh); // gamma 1 and opacity 1, not 0; the default colours
    EXPECT_EQ(empty->fillImage(), nullptr);
    EXPECT_EQ(empty->textOnPath(), nullptr);

    // A partial archive: what is there is read, the rest keeps its default.
    const auto partial = readStyle(pwtest::forgedArchive("plAttribute", [](auto& c) {
        c.encodeFloat(0.5f, "Opacity");
        c.encodeObject(std::make_shared<KVColor>(pf::Color(0, 0, 1), nullptr), "FillColor");
        c.encodeObject(nullptr, "StrokeColor");
        c.encodeObject(nullptr, "Composition");
    }));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->opacity(), 0.5f);
    EXPECT_EQ(partial->fillColor(), pf::Color(0, 0, 1));
    EXPECT_EQ(partial->strokeColor(), pf::Color::black());
    EXPECT_EQ(partial->gamma(), 1.0f);
    EXPECT_EQ(partial->tintedImageColor(), pf::Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(partial->composition().isEmpty());
}

TEST_F(plAttributeTest, FillTextIsArchivedOnlyWhileTextFillIsOn) {
    plAttribute style;
    // Setting the text does not turn text fill on, so the style is archived with the switch off
    // and the text is left out.
    style.setFillText(pf::AttributedString("kept in memory only"));
    const auto off = readStyle(archived(style));
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->fillText().isEmpty());
    EXPECT_FALSE(off->hasFillText());

    // Text fill on without text: the default text.
    const auto onWithoutText = readStyle(
        pwtest::forgedArchive("plAttribute", [](auto& c) { c.encodeBool(true, "HasFillText"); }));
    ASSERT_NE(onWithoutText, nullptr);
    EXPECT_TRUE(onWithoutText->hasFillText());
    EXPECT_EQ(onWithoutText->fillText(), pw::TextServices::defaultText());
}

TEST_F(plAttributeTest, DamagedArchivesFailCleanly) {
    struct Case {
        const char* name;
        std::function<void(pf::KeyedArchiver&)> write;
    };
    // Each archive holds one bad key, so the failure has a single cause. The numbers would
    // otherwise slip through by wrapping: -1 read as an unsigned layer is 4294967295, and as a
    // signed byte 300 becomes 44 and -129 becomes 127.
    const Case cases[] = {
        {"stroke width is text", [](auto& c) { c.encodeString("1", "StrokeWidth"); }},
        {"layer is negative", [](auto& c) { c.encodeInt64(-1, "Layer"); }},
        {"fill colour is text", [](auto& c) { c.encodeString("red", "FillColor"); }},
        {"fill colour is a layer",
         [](auto& c) { c.encodeObject(std::make_shared<plLayer>(), "FillColor"); }},
        {"fill image is a colour",
         [](auto& c) { c.encodeObject(std::make_shared<KVColor>(), "FillImage"); }},
        {"fill text is a number", [](auto& c) { c.encodeInt32(3, "FillText"); }},
        {"text on path is a colour",
         [](auto& c) { c.encodeObject(std::make_shared<KVColor>(), "TextOnPath"); }},
        {"start arrow beyond a byte", [](auto& c) { c.encodeInt32(300, "StartArrow"); }},
        {"end arrow below a byte", [](auto& c) { c.encodeInt32(-129, "EndArrow"); }},
        {"gradient point is a number", [](auto& c) { c.encodeInt32(1, "GradientStartPoint"); }},
        {"composition is a number", [](auto& c) { c.encodeInt32(1, "Composition"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // A wrong type or range fails the whole style. Falling back to the default is kept for
        // missing and null keys.
        EXPECT_EQ(readStyle(pwtest::forgedArchive("plAttribute", c.write), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(plAttributeTest, StrokeSetUp) {
    // The scaled pattern below is worked out from these lengths, so a change to the shipped table
    // stops the test here with a clear cause.
    ASSERT_EQ(dashPatternTable()[1], (DashPattern{4, 2}));
    struct Case {
        const char* name;
        int dashStyle;
        float width;
        bool strokes;
        std::vector<double> dash;
    };
    // Style 0 draws nothing, 1 is solid, and from 2 on the table index is the style less 2. Style
    // 3 is thus entry 1, {4, 2}, which a width of 2 scales to {8, 4}. Style 2 + size points one
    // past the end and falls back to solid, as a negative style does. The width 0.01f is
    // 0.0099999998 as a double, so it misses the limit of 0.01.
    const Case cases[] = {
        {"no stroke", 0, 5.0f, false, {}},
        {"too thin", 1, 0.005f, false, {}},
        {"0.01 is stored just under 0.01", 1, 0.01f, false, {}},
        {"not a number", 1, NAN, false, {}},
        {"just thick enough", 1, 0.0101f, true, {}},
        {"pattern 1 scaled by the width", 3, 2.0f, true, {8, 4}},
        {"negative style strokes solid", -1, 2.0f, true, {}},
        {"style beyond the table strokes solid",
         2 + int(dashPatternTable().size()),
         2.0f,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plAttribute style;
        style.setLineDashStyle(c.dashStyle);
        style.setStrokeWidth(c.width);
        style.setLineCapStyle(1);
        style.setLineJoinStyle(2);
        style.setStrokeColor(pf::Color(0, 0, 1));
        pf::RecordingSurface surface(pf::Size(10, 10));
        pf::GraphicsContext& context = surface.context();
        // Leaves recognisable settings in the context: a refused stroke must keep them, and a
        // solid stroke must clear the old dash instead of inheriting it.
        const double previousDash[] = {1.0, 3.0};
        context.setLineDash(0.0, previousDash);
        context.setLineWidth(7.0);

        EXPECT_EQ(style.drawSetStrokeAttribute(context), c.strokes);
        if (!c.strokes) {
            // The caller skips stroking on false, so the context has to be exactly as it was, its
            // default black included.
            EXPECT_EQ(context.lineWidth(), 7.0);
            EXPECT_EQ(contextDash(context), (std::vector<double>{1.0, 3.0}));
            EXPECT_EQ(context.strokeColor(), pf::Color::black());
            continue;
        }
        EXPECT_EQ(context.lineWidth(), double(c.width));
        EXPECT_EQ(contextDash(context), c.dash);
        // Cap style 1 maps to round and join style 2 to bevel; neither is the default 0, so both
        // must have been written to the context.
        EXPECT_EQ(context.lineCap(), pf::LineCap::Round);
        EXPECT_EQ(context.lineJoin(), pf::LineJoin::Bevel);
        EXPECT_EQ(context.strokeColor(), style.CGstrokeColor());
    }
    EXPECT_EQ(dashPatternTable()[1], (DashPattern{4, 2})); // the table itself is not scaled
}

TEST_F(plAttributeTest, FillSetUpOnlyForColourFill) {
    // Mode 1 is the plain colour fill. The others, with 7 standing for a number beyond those in
    // use here, must return false and leave the fill colour alone.
    for (int mode : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(mode);
        plAttribute style;
        style.setFillMode(mode);
        style.setFillColor(pf::Color(0.5f, 0.25f, 1.0f));
        pf::RecordingSurface surface(pf::Size(10, 10));
        // Differs from the style's fill colour, so a context that was changed by mistake cannot
        // look untouched.
        const pf::Color before(0.1f, 0.2f, 0.3f);
        surface.context().setFillColor(before);
        EXPECT_EQ(style.drawSetFillAttribute(surface.context()), mode == 1);
        EXPECT_EQ(surface.context().fillColor(), mode == 1 ? style.CGfillColor() : before);
    }
}

TEST_F(plAttributeTest, ShadowSetUp) {
    struct Case {
        const char* name;
        bool flipped;
        float dpi;
        float width, height, blur;
    };
    // The default shadow is 15 long at 315 degrees: 15 * cos(315) = 10.6066 across and 15 *
    // sin(315) = -10.6066 up. A flipped context changes the sign of the height alone. The offset
    // and the blur grow with dpi / 72, so 144 dpi doubles all three.
    const Case cases[] = {
        {"72 dpi", false, 72.0f, 10.6066f, -10.6066f, 15.0f},
        {"flipped", true, 72.0f, 10.6066f, 10.6066f, 15.0f},
        {"144 dpi", false, 144.0f, 21.2132f, -21.2132f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plAttribute style;
        style.setHasShadow(true);
        style.setShadowColor(pf::Color(0.0f, 0.0f, 1.0f, 1.0f));
        pf::RecordingSurface surface(pf::Size(10, 10));
        const std::optional<pf::Color> color =
            style.CGSetShadow(surface.context(), c.flipped, c.dpi);
        ASSERT_TRUE(color);
        // The expected colour goes through the same profile as the style's own. Its alpha of 1 is
        // then replaced by the default shadow opacity of 0.5.
        const KVColor proofed(pf::Color(0.0f, 0.0f, 1.0f, 1.0f),
                              KVColorProfile::profileGenericRGB());
        EXPECT_EQ(*color, proofed.color().withAlpha(0.5f));
        const auto shadow = surface.context().shadow();
        ASSERT_TRUE(shadow);
        EXPECT_NEAR(shadow->offset.width, c.width, 1e-4);
        EXPECT_NEAR(shadow->offset.height, c.height, 1e-4);
        EXPECT_FLOAT_EQ(float(shadow->blur), c.blur);
        // The colour handed back is the one set in the context, so a caller can reuse it without
        // computing it again.
        EXPECT_EQ(shadow->color, *color);
    }
    plAttribute noShadow;
    pf::RecordingSurface surface(pf::Size(10, 10));
    // With the shadow off there is no colour to return, and the context must not get a shadow with
    // an invisible colour either.
    EXPECT_FALSE(noShadow.CGSetShadow(surface.context(), false, 72.0f));
    EXPECT_FALSE(surface.context().shadow());
}

TEST_F(plAttributeTest, BlendModeOutsideTheTableIsNormal) {
    // Pairs of stored and used mode. The range is 0 to 15, so 15 and 16 stand on either side of
    // the upper limit and -1 lies just below the lower one.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {15, 15}, {16, 0}, {1000, 0}};
    for (const auto& [stored, used] : cases) {
        SCOPED_TRACE(stored);
        plAttribute style;
        style.setBlendMode(stored);
        // The odd number is kept as it was set and replaced just for drawing, so an archive
        // written from this style would not lose it.
        EXPECT_EQ(style.blendMode(), stored);
        EXPECT_EQ(style.CGBlendMode(), used);
    }
}

TEST_F(plAttributeTest, ImageControlChainFromTheSevenControls) {
    plAttribute style;
    // Seven different values away from the defaults, so two controls that were swapped in the
    // chain would be noticed. All are exact in binary, which allows the comparison with doubles by
    // == below.
    style.setExposure(1.0f);
    style.setGamma(2.0f);
    style.setSaturation(0.5f);
    style.setContrast(1.5f);
    style.setBrightness(-0.25f);
    style.setSharpness(0.75f);
    style.setSepia(0.125f);
    const auto chain = style.imageControlFilterChain();
    // Seven controls make five filters, because saturation, contrast and brightness share one. The
    // loop compares by position: the order of the filters is part of the result, since applying
    // them in another order can give another picture.
    const std::pair<const char*, std::vector<std::pair<const char*, double>>> expected[] = {
        {"CIExposureAdjust", {{"inputEV", 1.0}}},
        {"CIGammaAdjust", {{"inputPower", 2.0}}},
        {"CIColorControls",
         {{"inputSaturation", 0.5}, {"inputContrast", 1.5}, {"inputBrightness", -0.25}}},
        {"CISharpenLuminance", {{"inputSharpness", 0.75}}},
        {"CISepiaTone", {{"inputIntensity", 0.125}}},
    };
    // Fatal because the loop below indexes the chain by the length of the expected list.
    ASSERT_EQ(chain->filterChain().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        const KvFilter& entry = *chain->filterChain()[i];
        EXPECT_TRUE(entry.enable());
        EXPECT_EQ(entry.filterName(), expected[i].first);
        // std::get throws when the parameter holds something other than a double, so the type is
        // checked along with the value.
        for (const auto& [key, value] : expected[i].second)
            EXPECT_EQ(std::get<double>(entry.filter()->value(key)), value) << key;
    }

    // The chain runs also at identity values, and then gives the image back.
    const pf::FilterPixel grey{0.2f, 0.2f, 0.2f, 1.0f};
    // The same grey everywhere, so one rendered pixel speaks for the whole image and the
    // sharpening filter finds no edges to change.
    const pf::FilterImage input = pf::FilterImage::constant(grey);
    const pf::PixelRegion one{0, 0, 1, 1};
    // A new style has exposure 0, gamma 1, saturation 1, contrast 1 and the rest at 0, the values
    // at which each filter leaves its input alone.
    plAttribute identity;
    const pf::FilterPixel same = identity.imageControlFilterImage(input).render(one).at(0, 0);
    EXPECT_NEAR(same.r, 0.2f, 1e-5);
    EXPECT_NEAR(same.a, 1.0f, 1e-6);

    identity.setExposure(1.0f); // one stop: twice the linear light
    const pf::FilterPixel brighter = identity.imageControlFilterImage(input).render(one).at(0, 0);
    // One stop multiplies by 2 to the power 1, so 0.2 becomes 0.4. The tolerance allows for float
    // arithmetic through all five filters.
    EXPECT_NEAR(brighter.r, 0.4f, 1e-5);
    EXPECT_NEAR(brighter.g, 0.4f, 1e-5);
}

TEST_F(plAttributeTest, SetDefaultValuesKeepsGradientEffectsArrowsTextOnPathAndComposition) {
    plAttribute style;
    const plAttribute fresh;
    // Moves each key away from its default, choosing by the type of its present value. The named
    // keys come first because an image, a text on path and a text cannot be made by the generic
    // branches. Booleans are flipped, and other numbers get 2 added: opacity goes from 1 to 3.
    for (const QString& key : style.keyPaths()) {
        const pw::Value value = style.valueForKey(key);
        if (key == "fillImage")
            style.setFillImage(smallImage());
        else if (key == "textOnPath")
            style.setTextOnPath(std::make_shared<FakeTextOnPath>("along"));
        else if (key == "fillText")
            style.setFillText(pf::AttributedString("text"));
        else if (key == "composition")
            style.setComposition("Comic");
        else if (value.getIf<pf::Color>())
            style.setValueForKey(key, pf::Color(0.5f, 0.5f, 0.5f, 1.0f));
        else if (value.getIf<pf::Point>())
            style.setValueForKey(key, pf::Point(0.25f, 0.75f));
        else if (value.getIf<bool>())
            style.setValueForKey(key, !value.value<bool>());
        else
            style.setValueForKey(key, value.value<double>() + 2.0);
    }
    // Taken after the changes and before the reset, so the keys that must survive have something
    // to be compared with.
    const std::unique_ptr<plAttribute> before = style.copy();
    style.setDefaultValues();

    // Keys that the reset leaves alone are compared with the earlier copy and the remaining ones
    // with a new style. A key added to the class falls into the second group unless it is listed
    // here.
    const QStringList kept = {"gradientColor1",     "gradientColor2",   "gradientType",
                              "gradientStartPoint", "gradientEndPoint", "filterStyle",
                              "startArrow",         "endArrow",         "startArrowSize",
                              "endArrowSize",       "textOnPath",       "composition"};
    for (const QString& key : style.keyPaths()) {
        SCOPED_TRACE(key.toStdString());
        if (key == "textOnPath") {
            ASSERT_NE(fake(style), nullptr);
            // Compared by its text: the copy owns a separate object, so its value for this key
            // would not be the same pointer.
            EXPECT_EQ(fake(style)->text, "along");
        } else if (key == "fillImage") {
            EXPECT_EQ(style.fillImage(), nullptr);
        } else if (kept.contains(key)) {
            EXPECT_EQ(style.valueForKey(key), before->valueForKey(key));
        } else {
            EXPECT_EQ(style.valueForKey(key), fresh.valueForKey(key));
        }
    }
}

TEST_F(plAttributeTest, TurningTextFillOn) {
    plAttribute style;
    // The style has no text yet, so turning the switch on also fills in the default text.
    style.setHasFillText(true);
    EXPECT_EQ(style.fillText(), pw::TextServices::defaultText());
    EXPECT_EQ(style.fillText().string(), "Lorem ipsum");
    EXPECT_EQ(style.fillText().attributesAtIndex(0).fontSize, 24.0);

    const pf::AttributedString mine("mine");
    style.setFillText(mine);
    // The switch is already on and there is a text, so this must not bring the default back.
    // Turning it off keeps the text as well, ready for the next time.
    style.setHasFillText(true);
    EXPECT_EQ(style.fillText(), mine);
    style.setHasFillText(false);
    EXPECT_EQ(style.fillText(), mine);
    EXPECT_FALSE(style.hasFillText());

    // The text subsystem's own default text replaces the stand-in.
    pw::TextServices::setDefaultTextMaker(
        [] { return pf::AttributedString("from the text system"); });
    // A new style is needed, as the first one already has a text and would not ask for the
    // default.
    plAttribute other;
    other.setHasFillText(true);
    EXPECT_EQ(other.fillText().string(), "from the text system");
    // The maker is shared by the whole program. Left in place, it would change the default text
    // that other tests compare with.
    pw::TextServices::setDefaultTextMaker({});
}

TEST_F(plAttributeTest, GradientWeightValidation) {
    // Pairs of given and validated value. A magnitude below 0.1 becomes 0, so -0.09 does too,
    // while 0.1 itself is kept with either sign. A string is not converted even when it spells a
    // small number, and an empty value stays empty.
    const std::pair<pw::Value, pw::Value> cases[] = {
        {0.05, 0},
        {-0.09f, 0},
        {0.1, 0.1},
        {-0.1f, -0.1f},
        {5, 5},
        {QString("0.05"), QString("0.05")},
        {pw::Value(), pw::Value()},
    };
    for (const auto& [given, validated] : cases) {
        SCOPED_TRACE(given.description().toStdString());
        // Validation corrects the value in place, so it works on a copy. It returns true in all
        // these cases: a small weight is adjusted, not reported as an error.
        pw::Value value = given;
        QString error;
        EXPECT_TRUE(plAttribute::validateGradientWeight(value, &error));
        EXPECT_EQ(value, validated);
        EXPECT_TRUE(error.isEmpty());
    }
}

namespace {

// Notes just the names of changed keys, which is enough to see that a copy announced them.
struct KeyRecorder : pw::Observer {
    void observeValueForKeyPath(QStringView key, pw::Observable&, const pw::Change&,
                                void*) override {
        keys << key.toString();
    }
    QStringList keys;
};

} // namespace

TEST_F(plAttributeTest, CopiesOwnTheirColoursImageAndTextOnPath) {
    plAttribute source;
    source.setFillColor(pf::Color(0.5f, 0, 0));
    source.setFillImage(smallImage());
    source.setTextOnPath(std::make_shared<FakeTextOnPath>("along"));
    source.setComposition("Comic");
    // A separate profile object with the same content as the standard one. The pointer comparison
    // below can then succeed only if this very profile was handed on with the colours.
    const auto proof = std::make_shared<KVColorProfile>(*KVColorProfile::profileGenericRGB());
    source.changeColorprofile(proof);

    plAttribute target;
    // Set beforehand so that the copy can be seen to clear it: a cache drawn for the old values
    // would no longer fit the style.
    target.setValidImageCache(true);
    KeyRecorder recorder;
    // The recorder listens during copyInto alone, so the keys it holds come from the copy and from
    // nothing before or after.
    target.addAttributeObserver(&recorder, 0, nullptr);
    source.copyInto(target);
    target.removeAttributeObserver(&recorder);

    expectSameValues(target, source);
    // Just the fill colour was changed in the source. The other five are equal in both styles and
    // must be announced all the same.
    for (const char* key : {"shadowColor", "fillColor", "strokeColor", "tintedImageColor",
                            "gradientColor1", "gradientColor2"})
        EXPECT_TRUE(recorder.keys.contains(key)) << key;
    EXPECT_FALSE(target.validImageCache());
    for (const KVColor* color :
         {&target.KVFillColor(), &target.kvGradientColor1(), &target.kvGradientColor2()})
        EXPECT_EQ(color->softproofProfile(), proof);

    // Nothing is shared: changing the source leaves the copy as it was.
    source.setFillColor(pf::Color(0, 0.5f, 0));
    EXPECT_EQ(target.fillColor(), pf::Color(0.5f, 0, 0));
    ASSERT_NE(target.fillImage(), nullptr);
    // Two image objects with the same bytes: the picture is duplicated, not merely pointed to.
    EXPECT_NE(target.fillImage(), source.fillImage());
    EXPECT_EQ(target.fillImage()->imageData(), source.fillImage()->imageData());
    EXPECT_NE(target.textOnPath(), source.textOnPath());

    // The same rules hold for a copy made from scratch, here with the source's new green fill.
    const std::unique_ptr<plAttribute> copy = source.copy();
    expectSameValues(*copy, source);
    EXPECT_NE(copy->textOnPath(), source.textOnPath());
}

TEST_F(plAttributeTest, ImageCacheFlag) {
    plAttribute style;
    style.setTextOnPath(std::make_shared<FakeTextOnPath>("along"));
    // Looks the count up again at each call, since the fake belongs to the style and the number
    // changes between checks.
    const auto drops = [&] { return fake(style)->invalidations; };

    style.setValidImageCache(true);
    EXPECT_TRUE(style.validImageCache());
    EXPECT_EQ(drops(), 0);
    // The cached picture was drawn from the old image, so replacing it clears the flag. The fill
    // style below does the same, as it decides how the image is laid out.
    style.setFillImage(smallImage());
    EXPECT_FALSE(style.validImageCache());
    EXPECT_EQ(drops(), 0); // set directly: the text on path keeps its layout

    style.setValidImageCache(true);
    style.setImageFillStyle(2);
    EXPECT_FALSE(style.validImageCache());
    EXPECT_EQ(drops(), 0);

    // The flag is already false at this point, yet the call still reaches the text on path.
    // Skipping it as a repeat would leave the text with an outdated layout.
    style.setValidImageCache(false);
    EXPECT_EQ(drops(), 1);
    // The style has a fill image, but the default fill mode is plain colour. Whether the image is
    // shown depends on the mode, as the switch to a tinted image then confirms.
    EXPECT_TRUE(style.showImage() == false);
    style.setFillMode(plAttribute::FillTintedImage);
    EXPECT_TRUE(style.showImage());
}
