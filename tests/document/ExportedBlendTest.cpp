// Blend modes come out of a PDF export as they come out of the bitmap export: every mode on
// shapes, on a group and on a mask group, with colour, gradient and picture fills, over a photo.
// The PDF is drawn by poppler and compared with the PNG cell by cell.
#include "tests/document/OutputFixture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include "canvas/DrawingExporter.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/images/KVImage.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"
#include "platform/services/AtomicFile.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

// Lays out a table of cells over a photo, one column per blend mode and one row per pairing of
// holder and fill, on a page of 16 x 48 by 9 x 48, or 768 by 432 points. SetUp builds the drawing;
// each test then exports a bitmap as the reference, has poppler draw a PDF of the same drawing,
// and compares the two pictures. At one pixel per point, the geometry that places a cell also
// finds its pixels.
constexpr int Modes = 16;
constexpr float Cell = 48;
constexpr int Dots = 3;

// Indexed by the mode number given to the style, so the order must follow those numbers. The names
// appear only in failure messages.
const char* const ModeNames[Modes] = {
    "normal", "multiply",   "screen",     "overlay",    "darken",     "lighten",
    "dodge",  "burn",       "soft light", "hard light", "difference", "exclusion",
    "hue",    "saturation", "color",      "luminosity"};

// Says where the blend mode is set: on each dot, or once on the group or mask group that holds
// them.
enum class Holder { Shapes, Group, MaskGroup };
enum class Fill { Colour, Gradient, Picture };

struct Row {
    const char* name;
    Holder holder;
    Fill fill;
};

// A row's place here is its place on the page. A row added at the end makes the page taller
// through RowCount, with nothing else to change.
const Row Rows[] = {
    {"shapes, colour", Holder::Shapes, Fill::Colour},
    {"shapes, gradient", Holder::Shapes, Fill::Gradient},
    {"shapes, picture", Holder::Shapes, Fill::Picture},
    {"group, colour", Holder::Group, Fill::Colour},
    {"group, gradient", Holder::Group, Fill::Gradient},
    {"group, picture", Holder::Group, Fill::Picture},
    {"mask group, colour", Holder::MaskGroup, Fill::Colour},
    {"mask group, gradient", Holder::MaskGroup, Fill::Gradient},
    {"mask group, picture", Holder::MaskGroup, Fill::Picture},
};
constexpr int RowCount = int(std::size(Rows));

// A smooth picture as a PNG.
QByteArray png(int width, int height, const std::function<QColor(double, double)>& colour) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colour(double(x) / width, double(y) / height));
    return pwtest::pngBytes(image);
}

// The hue runs round the colour circle three times across the width while the brightness falls
// from 0.95 to about 0.45, so the cells meet many different backdrops. Halfway across, 0.5 x 3
// wraps to a hue of 0.5.
QByteArray photo() {
    return png(320, 180, [](double u, double v) {
        return QColor::fromHsvF(float(std::fmod(u * 3, 1.0)), 0.7f, float(0.95 - 0.5 * v));
    });
}

QByteArray swatch() {
    return png(32, 32, [](double u, double v) {
        return QColor::fromRgbF(float(0.2 + 0.7 * u), float(0.9 - 0.6 * v), 0.3f);
    });
}

// Row 3, mode 2 starts at x 96, y 144. The edges are whole numbers, so turning them into pixel
// rectangles later loses nothing.
pf::Rect cell(int row, int mode) {
    return {float(mode) * Cell, float(row) * Cell, Cell, Cell};
}

class ExportedBlendTest : public pwtest::OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        plDocumentProperty& settings = document->documentProperty();
        settings.setDocumentWidth(Modes * Cell);
        settings.setDocumentHeight(RowCount * Cell);
        plDatabase& database = document->database();
        // Goes from the last to the first, because each deletion closes the gap: going up, the
        // element that moves into the freed index would be skipped.
        for (int i = int(database.count()) - 1; i >= 0; --i)
            database.deleteElementAndCompact(i);
        // Made before the cells, whose picture fills take it from here.
        _picture = KVImage::imageWithData(swatch()).valueOr(nullptr);
        const pf::Size page = settings.documentSize();
        // Appended first, so it takes index 0 and lies under everything added afterwards.
        database.appendDbElement(plDatabaseShape::shapeCreateWithImage(
            KVImage::imageWithData(photo()).valueOr(nullptr), pf::ZeroPoint, page, plain()));
        for (int row = 0; row < RowCount; ++row)
            for (int mode = 0; mode < Modes; ++mode)
                addCell(Rows[row], mode, cell(row, mode));
        settle();
    }

    static std::shared_ptr<plAttribute> plain() {
        auto style = pw::newStyle();
        pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
        return style;
    }

    // Starts from a new style at each call, so every dot has its own and a mode set on one leaves
    // the others as they are.
    std::shared_ptr<plAttribute> filled(Fill fill) const {
        std::shared_ptr<plAttribute> style = plain();
        switch (fill) {
        case Fill::Colour:
            pw::setStyleFillMode(*style, pw::StyleCode::FillColor);
            pw::setStyleFillColor(*style, {1, 0.5f, 0.1f, 1});
            break;
        case Fill::Gradient:
            pw::setStyleFillMode(*style, pw::StyleCode::FillGradient);
            pw::setStyleGradientType(*style, 0);
            pw::setStyleGradientColor1(*style, {1, 0.5f, 0.1f, 1});
            pw::setStyleGradientColor2(*style, {0.1f, 0.6f, 0.8f, 1});
            break;
        case Fill::Picture:
            pw::setStyleFillImage(*style, _picture);
            pw::setStyleFillMode(*style, pw::StyleCode::FillImage);
            pw::setStyleImageFillStyle(*style, 1);
            break;
        }
        return style;
    }

    // Three dots side by side (the first two overlapping), blended one by one or as a group.
    void addCell(const Row& row, int mode, pf::Rect box) {
        plDatabaseGroup::Members dots;
        for (int i = 0; i < Dots; ++i) {
            // The dots start 4, 17 and 30 points into the cell and are 16 wide, so neighbours
            // share 3 points and the last ends at 46 of 48. The overlap matters: blended one by
            // one, a dot also blends with the one before it; in a group the mode applies to the
            // group as a whole.
            const pf::Rect dot(box.origin.x + 4 + float(i) * 13, box.origin.y + 8, 16, 32);
            std::shared_ptr<plDatabaseShape> oval = plDatabaseShape::shapeCreate(
                plDatabaseShape::ShapeOval, dot, filled(row.fill), nullptr);
            oval->setPathAttribute();
            dots.push_back(std::move(oval));
        }
        plDatabase& database = document->database();
        if (row.holder == Holder::Shapes) {
            for (auto& dot : dots) {
                pw::setStyleBlendMode(*dot->attribute(), mode);
                database.appendDbElement(dot);
            }
            return;
        }
        std::shared_ptr<plDatabaseGroup> group;
        if (row.holder == Holder::Group) {
            group = plDatabaseGroup::groupCreateFromElements(dots);
        } else {
            // The inset leaves a 44 by 40 rectangle, from 2 to 46 across and 4 to 44 down. The
            // dots, at 4 to 46 and 8 to 40, lie within it, so the mask group shows them uncut.
            std::shared_ptr<plDatabaseShape> mask = plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                                     pf::insetRect(box, 2, 4), plain(), nullptr);
            mask->setPathAttribute();
            // The mask goes last in the list, after the dots it is to mask.
            dots.push_back(mask);
            group = plDatabaseGroup::maskCreateFromElements(dots);
        }
        // Set on the holder alone; the dots inside keep the mode of a new style.
        pw::setStyleBlendMode(*group->attribute(), mode);
        database.appendDbElement(group);
    }

    // Draws at 72 dpi, so the picture has as many pixels as the page has points. Every call writes
    // the same file name, so the picture is loaded before returning.
    QImage popplerPage(const QString& pdf) {
        const QString stem = path(QStringLiteral("poppler"));
        EXPECT_TRUE(
            pwtest::programOutput("pdftocairo", {"-png", "-r", "72", "-singlefile", pdf, stem}));
        return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
    }

    std::shared_ptr<KVImage> _picture;
};

// Pixels of the cell where a channel differs by more than `tolerance`.
int differingPixels(const QImage& a, const QImage& b, QRect area, int tolerance) {
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, so `<=` covers just the
    // cell's 48 by 48 pixels.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The test adds 0 or 1, so a pixel counts once however many of its channels differ.
            count += std::abs(qRed(p) - qRed(q)) > tolerance ||
                     std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                     std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return count;
}

// Every cell of the PDF's page as poppler draws it looks as in the bitmap.
void expectCellsAlike(const QImage& bitmap, const QImage& poppler) {
    // Must hold before any pixel is read: a smaller picture, or the null one left by a failed
    // load, would be read outside its bounds.
    ASSERT_EQ(bitmap.size(), poppler.size());
    ASSERT_EQ(bitmap.size(), QSize(int(Modes * Cell), int(RowCount * Cell)));
    // Edges are antialiased alike by both (poppler draws through cairo too): a few pixels of a
    // cell may differ by rounding, a dot drawn plain differs over hundreds.
    constexpr int Tolerance = 20, EdgePixels = 12;
    for (int row = 0; row < RowCount; ++row)
        for (int mode = 0; mode < Modes; ++mode) {
            SCOPED_TRACE(std::string(Rows[row].name) + ", " + ModeNames[mode]);
            const pf::Rect box = cell(row, mode);
            const QRect area(int(box.origin.x), int(box.origin.y), int(Cell), int(Cell));
            // Expected and not asserted, so one run reports every bad cell among the 144.
            EXPECT_LE(differingPixels(bitmap, poppler, area, Tolerance), EdgePixels);
        }
}

TEST_F(ExportedBlendTest, EveryBlendModeInThePdfLooksAsInTheBitmap) {
    const QImage bitmap =
        QImage(exported("public.png", "blend.png")).convertToFormat(QImage::Format_RGB32);
    const QString pdf = exported("com.adobe.pdf", "blend.pdf");
    const QImage poppler = popplerPage(pdf);
    // Saved before the comparison, so both tables are there to look at when it fails.
    bitmap.save(QString::fromStdString(pwtest::outputPath("blend-table-png.png")));
    poppler.save(QString::fromStdString(pwtest::outputPath("blend-table-pdf.png")));
    expectCellsAlike(bitmap, poppler);
}

// The package's preview is recorded and written as PDF later, a large drawing in parts of its
// own: shapes invisible to the eye put every blended cell in a later part than the photo, whose
// colours they must still meet.
TEST_F(ExportedBlendTest, EveryBlendModeInThePreviewOfALargeDrawingLooksAsInTheBitmap) {
    plDatabase& database = document->database();
    // With the photo, this puts 1000 elements before the first blended one.
    constexpr int Unseen = 999;
    for (int i = 0; i < Unseen; ++i) {
        std::shared_ptr<plAttribute> clear = plain();
        pw::setStyleFillColor(*clear, {0, 0, 0, 0});
        // Inserting at index 1 each time keeps the photo at 0 and pushes the cells up, so the
        // unseen shapes end up between the two.
        database.insertElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                                            {2, 2, 4, 4}, clear, nullptr),
                               1);
    }
    settle();
    const QImage bitmap =
        QImage(exported("public.png", "blend.png")).convertToFormat(QImage::Format_RGB32);
    QString error;
    const QByteArray preview =
        pwtest::valueOrNone(document->previewPdf(), &error).value_or(QByteArray());
    ASSERT_FALSE(preview.isEmpty()) << error.toStdString();
    const QString file = path(QStringLiteral("preview.pdf"));
    // The preview comes as bytes, but poppler's program reads a file.
    ASSERT_TRUE(pf::writeFileAtomically(file, preview));
    const QImage poppler = popplerPage(file);
    poppler.save(QString::fromStdString(pwtest::outputPath("blend-table-preview.png")));
    expectCellsAlike(bitmap, poppler);
}

} // namespace
