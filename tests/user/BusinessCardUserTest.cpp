// A business card made for print, start to finish through the window: a card with a punched
// hole, a name and a title in two installed families that the font panel lists with their
// foundry, a Multiply group of two colour bars; exported to PDF for the printer, to PNG for the
// proof and to a CMYK TIFF. The PDF keeps both families as text and draws as the PNG does, a
// Multiply mask group and a Multiply group with a gradient member included.
#include "tests/user/InspectorUser.h"

#include "model/color/KVColorProfile.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"
#include "platform/services/FontAndColorPanels.h"
#include "tests/support/TestSupport.h"
#include "model/database/DrawingAccess.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <tiffio.h>

#include <memory>

namespace {

using pwuser::chooseMenuItem;
using pwuser::pickInFontPanel;

// The first family the font panel lists as `family` with a foundry in brackets.
QString familyWithFoundry(const QString& family) {
    for (const QString& listed : QFontDatabase::families())
        if (listed.startsWith(family + QLatin1String(" [")))
            return listed;
    return {};
}

QString outputOf(const QString& program, const QStringList& arguments) {
    return QString::fromUtf8(pwtest::programOutput(program, arguments).value_or(QByteArray()));
}

// The share of pixels whose colour differs by more than a faint edge does.
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += pwtest::channelDifference(a.pixel(x, y), b.pixel(x, y)) > 48;
    return double(differing) / (double(a.width()) * a.height());
}

QImage overWhite(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

class BusinessCardUserTest : public InspectorUser {
protected:
    void drawWith(const char* tool, pf::Point from, pf::Point to) {
        choose(tool);
        drag(viewPoint(from), viewPoint(to));
    }

    void selectOnly(std::initializer_list<pf::Point> points) {
        choose("selectTool:");
        bool first = true;
        for (pf::Point at : points) {
            click(viewPoint(at), first ? Qt::NoModifier : Qt::ShiftModifier);
            first = false;
        }
        ASSERT_EQ(selectedCount(), points.size());
    }

    // A line typed with the text tool at `at`, then set in `family` and `face` from the font
    // panel with the line selected.
    void typeLine(pf::Point at, const QString& words, const QString& family, const QString& face) {
        choose("selectToolText:");
        click(viewPoint(at));
        type(words);
        click(viewPoint({520, 420})); // away from the card: the editing ends
        selectOnly({{at.x + 6, at.y + 6}});
        choose("orderFrontFontPanel:");
        QFontDialog* panel = pf::sharedFontPanel();
        ASSERT_NE(panel, nullptr);
        pickInFontPanel(*panel, family);
        pickInFontPanel(*panel, face);
        panel->hide();
        settle();
    }

    // File › Export… with `type` chosen and the name typed; the sheet starts on the whole drawing
    // whatever is selected.
    QString exportThroughSheet(const char* type, const QString& name) {
        const QString file = _folder.filePath(name);
        const bool written = pwuser::exportThroughSheet(
            documentWindow(), type, file, [](QWidget& options) {
                for (QRadioButton* row : options.findChildren<QRadioButton*>())
                    if (row->text() == QLatin1String("Whole drawing")) {
                        EXPECT_TRUE(row->isChecked()) << "the sheet chose the selection by itself";
                    }
            });
        EXPECT_TRUE(written) << name.toStdString();
        return written ? file : QString();
    }

    // The PDF drawn by poppler at the size of the PNG export (the sheet's resolution), on white.
    QImage popplerAtSizeOf(const QString& pdf, const QImage& exported) {
        const QString drawn = _folder.filePath(QStringLiteral("poppler"));
        EXPECT_TRUE(pwtest::programOutput(
            QStringLiteral("pdftocairo"),
            {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to-x"),
             QString::number(exported.width()), QStringLiteral("-scale-to-y"),
             QString::number(exported.height()), pdf, drawn}));
        const QImage poppler(drawn + QLatin1String(".png"));
        return poppler.isNull() ? poppler : overWhite(poppler);
    }

    QTemporaryDir _folder;
};

TEST_F(BusinessCardUserTest, ACardWithAHoleTwoFamiliesAndAMultiplyGroupLeavesAsItLooks) {
    const QString serif = familyWithFoundry(QStringLiteral("Nimbus Roman"));
    const QString sans = familyWithFoundry(QStringLiteral("Nimbus Sans"));
    if (serif.isEmpty() || sans.isEmpty())
        GTEST_SKIP() << "the URW families are not installed with their foundry names";
    choose("zoomActualSize:");
    documentProperty().setSmartSnap(false);
    documentProperty().setSnapToGrid(false);
    showInspector();

    // The card, filled, with a hole punched in its corner.
    drawRectangle({100, 100}, {352, 244});
    chooseFillColor(QColor(250, 236, 200));
    drawWith("selectToolCircle:", {310, 116}, {334, 140});
    selectOnly({{120, 230}, {322, 117}});
    choose("subtract:"); // Arrange › Booleans › Subtract
    ASSERT_EQ(elementCount(), 1);

    // Two bars, grouped, the group set to Multiply in the inspector.
    drawRectangle({110, 200}, {250, 214});
    chooseFillColor(QColor(0, 200, 255));
    drawRectangle({190, 206}, {340, 220});
    chooseFillColor(QColor(255, 0, 200));
    selectOnly({{120, 207}, {330, 213}});
    choose("group:");
    ASSERT_EQ(selectedCount(), 1u);
    showInspector();
    pick(*controls().blendMode, 1);
    const int group = pw::selectedIndexes(database()).front();
    ASSERT_EQ(pw::styleBlendMode(*pw::elementAt(database(), group)->attribute()), 1) << "Multiply";

    typeLine({116, 120}, QStringLiteral("Ada Lovelace"), serif, QStringLiteral("Bold"));
    typeLine({116, 168}, QStringLiteral("Analyst"), sans, QStringLiteral("Regular"));
    selectOnly({{120, 207}}); // the group stays selected through the exports
    screenshot("user-business-card.png");

    // The printer's PDF: both families as embedded text, drawn as the PNG export draws.
    const QString pdf = exportThroughSheet("com.adobe.pdf", QStringLiteral("card.pdf"));
    const QString png = exportThroughSheet("public.png", QStringLiteral("card.png"));
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_FALSE(png.isEmpty());
    const QString text = outputOf(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Ada Lovelace"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Analyst"))) << text.toStdString();
    const QString fonts = outputOf(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QLatin1String("NimbusRoman-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QLatin1String("NimbusSans-Regular"))) << fonts.toStdString();

    const QImage exported = overWhite(QImage(png));
    const QImage poppler = popplerAtSizeOf(pdf, exported);
    ASSERT_FALSE(poppler.isNull());
    poppler.save(QString::fromStdString(pwtest::outputPath("business-card-poppler.png")));
    exported.save(QString::fromStdString(pwtest::outputPath("business-card-png.png")));
    EXPECT_LT(differingShare(poppler, exported), 0.005);
    // Where the bars cross, cyan times magenta is a dark blue (a plain group shows the magenta
    // bar); the hole shows the page.
    const double scale =
        exported.width() / double(documentProperty().documentSize().width);
    const auto at = [&](double x, double y) {
        return poppler.pixelColor(int(x * scale), int(y * scale));
    };
    EXPECT_LT(at(220, 210).red(), 60);
    EXPECT_LT(at(220, 210).green(), 60);
    EXPECT_GT(at(220, 210).blue(), 120);
    EXPECT_EQ(at(322, 128), QColor(Qt::white));
    EXPECT_NE(at(300, 128), QColor(Qt::white));

    // The CMYK TIFF: four inks and the chosen profile's name.
    documentProperty().setColorSpace(plDocumentProperty::ColorSpaceCMYK);
    const QString tiffFile = exportThroughSheet("public.tiff", QStringLiteral("card.tiff"));
    ASSERT_FALSE(tiffFile.isEmpty());
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(QFile::encodeName(tiffFile), "r"),
                                                     &TIFFClose);
    ASSERT_TRUE(tiff);
    uint16_t photometric = 0;
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(photometric, PHOTOMETRIC_SEPARATED);
    uint32_t profileSize = 0;
    void* profile = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile));
    // The profile is described by the name the document's pop-up offered it under.
    const QByteArray embedded(static_cast<const char*>(profile), qsizetype(profileSize));
    const QString chosen = documentProperty().currentColorProfile()->name();
    EXPECT_TRUE(embedded.contains(chosen.toLatin1())) << chosen.toStdString();
    EXPECT_TRUE(window().isVisible()) << "the program goes on after the exports";
}

// A mask group of three dots and a group of a gradient bar with a colour bar drawn after it, each
// set to Multiply over a pale backdrop: the PDF draws every member multiplied, as the PNG does.
TEST_F(BusinessCardUserTest, EveryMemberOfAMultiplyMaskGroupAndGroupBlendsInThePdf) {
    choose("zoomActualSize:");
    documentProperty().setSmartSnap(false);
    documentProperty().setSnapToGrid(false);
    showInspector();
    const QColor cyan(0, 200, 255);

    // Three overlapping dots under a mask that shows their lower halves.
    for (const float x : {120.0f, 150.0f, 180.0f}) {
        drawWith("selectToolCircle:", {x, 120}, {x + 40, 180});
        chooseFillColor(cyan);
    }
    drawWith("selectToolRect:", {110, 150}, {240, 200});
    selectOnly({{130, 140}, {170, 135}, {210, 140}, {230, 190}});
    choose("maskGroup:"); // Arrange › Mask Group
    ASSERT_EQ(selectedCount(), 1u);
    pick(*controls().blendMode, 1);

    // A gradient bar, a colour bar drawn after it, grouped.
    drawWith("selectToolRect:", {260, 120}, {340, 200});
    pick(*controls().fillMode, pw::StyleCode::FillGradient);
    drawWith("selectToolRect:", {300, 140}, {380, 220});
    pick(*controls().fillMode, pw::StyleCode::FillColor);
    chooseFillColor(cyan);
    selectOnly({{270, 130}, {370, 210}});
    choose("group:");
    ASSERT_EQ(selectedCount(), 1u);
    pick(*controls().blendMode, 1);
    for (const int element : liveElements())
        ASSERT_EQ(pw::styleBlendMode(*pw::elementAt(database(), element)->attribute()), 1);

    // The backdrop, drawn last and sent behind both.
    drawWith("selectToolRect:", {100, 100}, {400, 240});
    pick(*controls().fillMode, pw::StyleCode::FillColor);
    chooseFillColor(QColor(255, 230, 120));
    choose("sendToBack:");
    choose("deselectAll:");
    screenshot("user-multiply-groups.png");

    const QString pdf = exportThroughSheet("com.adobe.pdf", QStringLiteral("multiply.pdf"));
    const QString png = exportThroughSheet("public.png", QStringLiteral("multiply.png"));
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_FALSE(png.isEmpty());
    const QImage exported = overWhite(QImage(png));
    const QImage poppler = popplerAtSizeOf(pdf, exported);
    ASSERT_FALSE(poppler.isNull());
    poppler.save(QString::fromStdString(pwtest::outputPath("multiply-groups-poppler.png")));
    exported.save(QString::fromStdString(pwtest::outputPath("multiply-groups-png.png")));
    const double scale =
        exported.width() / double(documentProperty().documentSize().width);
    const QRect backdrop(QPoint(int(100 * scale), int(100 * scale)),
                         QPoint(int(400 * scale), int(240 * scale)));
    EXPECT_LT(differingShare(poppler.copy(backdrop), exported.copy(backdrop)), 0.005);
    // The third dot within the mask and the colour bar beside the gradient: cyan times the
    // backdrop's yellow is a green (plain, they show cyan).
    for (const QPointF at : {QPointF(205, 170), QPointF(370, 215)}) {
        const QColor shown = poppler.pixelColor((at * scale).toPoint());
        EXPECT_LT(shown.blue(), 160) << at.x() << ", " << at.y() << " drawn plain";
    }
}

} // namespace
