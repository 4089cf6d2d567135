// SVG icons of Debian's icon themes (packages adwaita-icon-theme, breeze-icon-theme,
// tango-icon-theme and hicolor-icon-theme, read where they are installed, none copied here)
// imported as the program imports them and drawn beside librsvg's own rendering (rsvg-convert
// at 72 dpi): opacity, masks and sizes come in as librsvg shows them, each icon on a page of
// its own size, and nothing comes in empty without a word.
#include "canvas/DrawingExporter.h"
#include "import/conversion/PdfElementConversion.h"
#include "import/pdf/KVPDFParser.h"
#include "import/svg/KVSvgToPdf.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfDocument.h"
#include "tests/support/BuildSlowdown.h"
#include "tests/support/TestSupport.h"
#include "text/TextServicesInstallation.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

// Icons taken from each theme, spread evenly over its sorted files. A sanitizer build, where
// each icon's import program starts and works many times slower, takes every twentieth of them:
// the same icons as far as they go, each still checked against librsvg's drawing.
constexpr int IconsPerTheme = pwtest::BuildSlowdown > 1 ? 5 : 100;
// An icon matches when fewer of its pixels than this differ by more than 10 % in a channel.
constexpr double MatchingFraction = 0.01;

QStringList sampledIcons(const QString& theme) {
    QStringList files;
    QDirIterator found(theme, {QStringLiteral("*.svg")}, QDir::Files | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    if (files.size() <= IconsPerTheme)
        return files;
    QStringList sample;
    for (int i = 0; i < IconsPerTheme; ++i)
        sample << files[int(qint64(i) * files.size() / IconsPerTheme)];
    return sample;
}

QImage onWhite(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QImage librsvgDrawing(const QString& svg, const QString& png) {
    pwtest::programOutput("rsvg-convert", {"-d", "72", "-p", "72", svg, "-o", png});
    const QImage drawn(png);
    return drawn.isNull() ? QImage() : onWhite(drawn);
}

// The elements on a page of the reference's size, exported as a document exports its page and
// drawn by the PDF view library.
QImage importedDrawing(const plDatabaseGroup::Members& elements, QSize size) {
    plDatabase database;
    for (const auto& element : elements)
        database.appendDbElement(element);
    plDocumentProperty settings;
    settings.setPrintPaperSize(pf::Size(float(size.width()), float(size.height())));
    const QByteArray exported = pw::DrawingExporter(database, settings).pagePdfData();
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(exported).valueOr(nullptr);
    if (!document)
        return {};
    pf::BitmapSurface surface(size.width(), size.height());
    surface.context().setFillColor(pf::Color::white());
    surface.context().fillRect(pf::Rect(0, 0, float(size.width()), float(size.height())));
    document->drawPage(0, surface.context());
    return surface.image().qImage().convertToFormat(QImage::Format_RGB32);
}

double differingFraction(const QImage& a, const QImage& b) {
    constexpr int Tolerance = 26; // 10 % of 255
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > Tolerance ||
                         std::abs(qGreen(p) - qGreen(q)) > Tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > Tolerance;
        }
    return double(differing) / (double(a.width()) * a.height());
}

bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

struct Tally {
    int compared = 0;
    int matching = 0;
    int silentlyEmpty = 0;
    int gradients = 0;
    int gradientsMatching = 0;
    std::vector<std::string> worst;
};

} // namespace

TEST(IconThemeSweep, IconsLookAsLibrsvgDrawsThem) {
    QStringList icons;
    for (const char* theme : {"Adwaita", "breeze", "Tango", "hicolor"})
        icons << sampledIcons(QStringLiteral("/usr/share/icons/") + QLatin1String(theme));
    if (icons.size() < IconsPerTheme / 2 ||
        QStandardPaths::findExecutable("rsvg-convert").isEmpty())
        GTEST_SKIP() << "the icon themes or rsvg-convert are not installed";
    pw::installTextServices();
    QTemporaryDir folder;
    Tally tally;
    for (const QString& icon : icons) {
        const QImage reference = librsvgDrawing(icon, folder.filePath("reference.png"));
        if (reference.isNull() || reference.width() > 1400 || reference.height() > 1400)
            continue;
        QFile file(icon);
        const bool hasGradient =
            file.open(QIODevice::ReadOnly) && file.readAll().contains("Gradient");
        QString problem;
        const std::optional<QByteArray> pdf =
            KVSvgToPdf::convertSVGFiletoPDF(icon, KVSvgToPdf::DefaultMaxWindowSize, &problem);
        plDatabaseGroup::Members elements;
        QStringList errors;
        if (pdf) {
            KVPDFParser parser(*pdf);
            parser.setSizeHintsFromPDFData(0);
            // The page is the icon's own size, margins and all, as librsvg sizes it.
            const pf::Size page = parser.sizeHints();
            EXPECT_TRUE(std::abs(page.width - reference.width()) < 1.0f &&
                        std::abs(page.height - reference.height()) < 1.0f)
                << icon.toStdString() << ": " << page.width << " x " << page.height;
            if (parser.parsePage(0))
                elements = pw::PdfElementConversion(parser.sizeHints(), nullptr)
                               .elements(parser.parsedPDF());
            errors = parser.errors();
        }
        const QImage imported = importedDrawing(elements, reference.size());
        const double fraction =
            imported.isNull() ? 1.0 : differingFraction(reference, imported);
        ++tally.compared;
        tally.gradients += hasGradient;
        if (fraction < MatchingFraction) {
            ++tally.matching;
            tally.gradientsMatching += hasGradient;
        } else {
            tally.worst.push_back(std::to_string(int(fraction * 100)) + " % " +
                                  icon.toStdString());
            if (tally.worst.size() <= 12)
                imported.save(QString::fromStdString(pwtest::outputPath(
                    "sweep-" + QFileInfo(icon).completeBaseName().toStdString() + ".png")));
        }
        if (elements.empty() && errors.isEmpty() && !isBlank(reference))
            ++tally.silentlyEmpty;
    }
    std::string worst;
    for (size_t i = 0; i < tally.worst.size() && i < 30; ++i)
        worst += "\n  " + tally.worst[i];
    const std::string figures =
        std::to_string(tally.matching) + " of " + std::to_string(tally.compared) +
        " icons within 1 % (" + std::to_string(tally.gradientsMatching) + " of " +
        std::to_string(tally.gradients) + " with gradients), " +
        std::to_string(tally.silentlyEmpty) + " silently empty";
    std::cout << "icon sweep: " << figures << worst << "\n";
    // The icons without gradients match; with them, gradients come in whole (as the model's
    // or as pictures of themselves, a fading one in its outline), and 97 in a hundred icons of
    // all match. What is left differs by a few per cent: text a fraction of a pixel off, a dash
    // pattern (strokes come in solid), a translucent group laid down element by element, a
    // hooked curve that cairo strokes thinner than its outline, the edge of a picture fill.
    const int plain = tally.compared - tally.gradients;
    EXPECT_GE(tally.matching - tally.gradientsMatching, plain * 95 / 100) << figures << worst;
    EXPECT_GE(tally.matching, tally.compared * 97 / 100) << figures << worst;
    EXPECT_EQ(tally.silentlyEmpty, 0) << figures;
}
