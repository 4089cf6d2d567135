// The archive a package stores, byte for byte: a drawing with every element kind and style
// feature gives exactly the bytes kept under tests/data, so a faster encoder writes what
// earlier versions wrote and read.
#include "document/files/DrawingPackage.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseText.h"
#include "model/images/KVImage.h"
#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/settings/kvGuide.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/style/StyleAccess.h"

#include "platform/document/Document.h"

#include <QFile>

namespace {

// A file that cannot be opened gives an empty array, not an error, so the callers check for a
// missing image or empty kept bytes themselves.
QByteArray fileContents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ArchiveBytesTest : public DocumentCommandsFixture {
protected:
    // Every style feature the archive has a key for, away from its default.
    std::shared_ptr<plAttribute> richStyle(int variant) {
        // The variant spreads the choices over the elements. Variant 3 gives stroke width 3.75,
        // the first dash pattern again (3 % 3 is 0), a gradient fill and start arrow 4; variant 4
        // goes back to a plain colour and start arrow 1. Changing any value here changes the
        // archive, and the kept bytes no longer match.
        auto style = pw::newStyle();
        pw::setStyleLayer(*style, _secondLayer);
        pw::setStyleStrokeWidth(*style, 0.75f + float(variant));
        pw::setStyleOpacity(*style, 0.6f);
        pw::setStyleLineCap(*style, 1);
        pw::setStyleLineJoin(*style, 2);
        pw::setStyleDashStyle(*style, pw::StyleCode::DashFirstPattern + variant % 3);
        pw::setStyleFillMode(*style,
                             variant % 2 ? pw::StyleCode::FillGradient : pw::StyleCode::FillColor);
        pw::setStyleBlendMode(*style, 3);
        pw::setStyleHasShadow(*style, true);
        pw::setStyleShadowBlur(*style, 4.5f);
        pw::setStyleShadowColor(*style, {0.1f, 0.2f, 0.3f, 0.8f});
        pw::setStyleFillColor(*style, {0.2f, 0.4f, 0.6f, 1.0f});
        // One third has no exact binary form, so a change in how floats are written or rounded
        // would show up here.
        pw::setStyleStrokeColor(*style, {1.0f / 3.0f, 0.0f, 0.7f, 0.9f});
        pw::setStyleGradientColor1(*style, {1, 1, 0, 1});
        pw::setStyleGradientColor2(*style, {0, 1, 1, 0.5f});
        pw::setStyleGradientType(*style, 1);
        pw::setStyleGradientStartPoint(*style, {0.1f, 0.2f});
        pw::setStyleGradientEndPoint(*style, {0.9f, 0.7f});
        pw::setStyleStartArrow(*style, int8_t(1 + variant % 4));
        pw::setStyleEndArrow(*style, 4);
        pw::setStyleStartArrowSize(*style, 1.5f);
        // The flag is on for variant 2 alone, but the text is set for all, so the archive also
        // meets a text whose flag is off.
        pw::setStyleHasFillText(*style, variant == 2);
        // The umlaut here and the tick mark below are outside ASCII, so the encoding of strings is
        // tested too.
        pw::setStyleFillText(*style, pf::AttributedString("Fill ümlaut"));
        pw::setStyleComposition(*style, QStringLiteral("Composition ✓"));
        pw::setStyleExposure(*style, 0.25f);
        return style;
    }

    std::shared_ptr<kvFilterGenerator> chain() {
        // Made anew on each call, so no two elements share a filter.
        std::shared_ptr<KvFilter> sepia = KvFilter::filterWithName("CISepiaTone");
        sepia->setDefaults();
        auto chain = kvFilterGenerator::filterGenerator();
        chain->addObject(sepia);
        return chain;
    }

    std::shared_ptr<plDatabaseElement> shape(int kind, pf::Rect rect, int variant) {
        return plDatabaseShape::shapeCreate(kind, rect, richStyle(variant),
                                            document->sharedElementExtra());
    }

    void fillDrawing() {
        // Must come before any style is made, since richStyle puts its elements on this layer.
        _secondLayer = addLayer();
        plDocumentProperty& settings = document->documentProperty();
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(500.5f);
        settings.setDocumentHeight(700);
        settings.setGridSize(12.5f);
        settings.mutableGuideDatabase().append(kvGuide::guideFromPoint({40, 100}, 30));

        KVBezierPath curve;
        curve.moveToPoint({10, 200});
        curve.curveToPoint({90, 200}, {30, 150}, {70, 250});
        curve.lineToPoint({90, 260});
        curve.closePath();
        const auto image =
            KVImage::imageWithData(fileContents(pwtest::dataPath("archives/pixels.png")))
                .valueOr(nullptr);
        ASSERT_TRUE(image);
        // The two squares overlap between 320 and 340 across and 30 and 50 down, so the compound
        // and the mask have an area in common. The second takes the next variant, so the members
        // differ in style.
        const auto two = [&](int variant) {
            return plDatabaseGroup::Members{shape(1, {300, 10, 40, 40}, variant),
                                            shape(2, {320, 30, 40, 40}, variant + 1)};
        };
        // The order of this list is part of the expected bytes. It holds five plain shapes, then
        // the path, the image, the text, the group, the compound and the mask, at places 0 to 10.
        std::vector<std::shared_ptr<plDatabaseElement>> elements;
        for (int kind = 1; kind <= 5; ++kind)
            elements.push_back(shape(kind, {10.0f * kind, 10, 40.25f, 20}, kind));
        elements.push_back(plDatabaseShape::shapeCreateWithKVBezierPath(curve, richStyle(0)));
        elements.push_back(
            plDatabaseShape::shapeCreateWithImage(image, {10, 80}, {32, 16}, richStyle(1)));
        elements.push_back(plDatabaseText::createWithText(
            pf::AttributedString("Plotwright — text"), {60, 80, 120, 30}, richStyle(2)));
        elements.push_back(plDatabaseGroup::groupCreateFromElements(two(0)));
        elements.push_back(plDatabaseGroup::compoundCreateFromElements(two(1)));
        elements.push_back(plDatabaseGroup::maskCreateFromElements(two(2)));
        for (size_t i = 0; i < elements.size(); ++i) {
            // Places 0, 3, 6 and 9 get a filter: two plain shapes, the image and the compound.
            if (i % 3 == 0)
                elements[i]->setFilterGenerator(chain());
            // The angles run from 0 for the first element to 75 for the last, so both an unrotated
            // element and fractions such as 7.5 are archived.
            elements[i]->rotateAngle(7.5 * double(i));
            pw::appendElement(database(), elements[i]);
        }
        settle();
    }

    uint32_t _secondLayer = 0;
};

} // namespace

TEST_F(ArchiveBytesTest, EveryKindIsArchivedToTheKeptBytes) {
    fillDrawing();
    const QByteArray archive = document->archivedContents();
    const QByteArray kept = fileContents(pwtest::dataPath("archives/every-kind.archive"));
    // Done before the checks, because the ASSERT below ends the test when the kept file is
    // missing; the new archive is then still there to look at.
    if (archive != kept) {
        QFile written(QString::fromStdString(pwtest::outputPath("every-kind.archive")));
        if (written.open(QIODevice::WriteOnly))
            written.write(archive);
    }
    ASSERT_FALSE(kept.isEmpty());
    // The sizes are compared separately because a failure prints two readable numbers. The bytes
    // go through EXPECT_TRUE, which does not print both archives.
    EXPECT_EQ(archive.size(), kept.size());
    EXPECT_TRUE(archive == kept) << "the archive written is in the test output folder";

    // And the kept bytes read back into a drawing that writes them again.
    newDocument();
    QString error;
    // The package is built in memory with the archive as its one entry, so reading needs no folder
    // on disk.
    pf::FileWrapper package = pf::FileWrapper::directory();
    package.addRegularFile(QString::fromLatin1(pw::DrawingPackage::ArchiveEntry), kept);
    ASSERT_TRUE(document->platformDocument().readFromFileWrapper(
        package, QString::fromLatin1(pw::DrawingPackage::TypeName), &error))
        << error.toStdString();
    // Compared with the kept bytes rather than with the archive written above, so this half shows
    // by itself that reading loses nothing the archive stores.
    EXPECT_TRUE(document->archivedContents() == kept);
}
