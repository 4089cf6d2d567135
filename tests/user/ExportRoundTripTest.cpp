// Our own PDF read back: a drawing holding every kind of element and style is exported through
// File › Export, then opened through File › Open and pasted as PDF data through Edit › Paste; each
// result, drawn at 72 dpi, shows every element as the original does, within anti-aliasing.
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include "canvas/DrawingExporter.h"
#include "geometry/KVBezierPath.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseText.h"
#include "model/images/KVImage.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/plAttribute.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

using pwuser::chooseMenuItem;
using pwuser::pressReturn;
using pwuser::typeIntoNameField;
using pwuser::whenShown;

// Cells of the page, one case each; the margin leaves room for strokes, arrow heads and shadows.
constexpr float CellWidth = 100, CellHeight = 90, CellMargin = 15;
// With 42 cases, six to a row, the page has seven rows and ends at 606 x 636 with the offset of 6.
constexpr int Columns = 6;

// The row comes from an integer division, which has to happen before the conversion to float.
// Index 7 is column 1 of row 1, so its cell starts at (106, 96).
pf::Rect cell(int index) {
    return {6.0f + float(index % Columns) * CellWidth, 6.0f + float(index / Columns) * CellHeight,
            CellWidth, CellHeight};
}
// The box a case draws in: 70 x 60 after the margin is taken off each side of the cell.
pf::Rect inner(int index) {
    return pf::insetRect(cell(index), CellMargin, CellMargin);
}

// A picture with a colour ramp and a ramp of transparency, as a PNG.
QByteArray translucentPng() {
    QImage image(64, 40, QImage::Format_ARGB32);
    // The factors keep each channel within 0 to 255 over 64 x 40 pixels: red ends at 252, green at
    // 21 and alpha at 60, so the picture is never fully transparent.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, 255 - y * 6, 128, 255 - y * 5));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

pf::AttributedString words(const QString& text, double size) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    attributes.color = pf::Color(0.1f, 0.1f, 0.5f, 1);
    return pf::AttributedString(text, attributes);
}

// Pixels of `a` that no mix of the 3 x 3 neighbourhood of the same place in `b` explains: a
// channel outside that neighbourhood's range widened by `tolerance`. An edge that moved by
// less than a pixel, or is covered a little more or less, mixes the same colours, so it lies
// within the range; a shape missing, another colour or another mix of transparency does not.
QImage unexplainedPixels(const QImage& a, const QImage& b, QRect area, int tolerance) {
    QImage marks(a.size(), QImage::Format_ARGB32);
    marks.fill(Qt::transparent);
    // Clipping to both images keeps the centre pixel readable in each. Pixels outside the smaller
    // image are not looked at, so a difference in size has to be caught by the caller.
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            // The range starts inverted, so the first neighbour read sets both ends. The centre
            // pixel is inside `b`, so at least one neighbour is read.
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // At the image border the neighbourhood is smaller than 3 x 3.
                    if (!b.rect().contains(x + dx, y + dy))
                        continue;
                    const QRgb q = b.pixel(x + dx, y + dy);
                    const int channels[3] = {qRed(q), qGreen(q), qBlue(q)};
                    for (int c = 0; c < 3; ++c) {
                        // Each channel has its own range, so the test is on three separate
                        // intervals and not on whole colours.
                        low[c] = std::min(low[c], channels[c]);
                        high[c] = std::max(high[c], channels[c]);
                    }
                }
            const int own[3] = {qRed(p), qGreen(p), qBlue(p)};
            // One channel outside its range is enough to mark the pixel. With a neighbourhood red
            // of 100 to 140 and a tolerance of 26, a red of 74 to 166 passes and 73 is marked.
            for (int c = 0; c < 3; ++c)
                if (own[c] < low[c] - tolerance || own[c] > high[c] + tolerance)
                    marks.setPixel(x, y, qRgb(255, 0, 0));
        }
    return marks;
}

// Counts by alpha: the marks start out transparent, and a marked pixel is written with `qRgb`,
// which is opaque.
int markedPixels(const QImage& marks) {
    int count = 0;
    for (int y = 0; y < marks.height(); ++y)
        for (int x = 0; x < marks.width(); ++x)
            count += qAlpha(marks.pixel(x, y)) != 0;
    return count;
}

// The original beside the result with the unexplained pixels over it, for a person to look at.
void keepComparison(const QImage& original, const QImage& result, const QImage& marks,
                    const std::string& name) {
    // The sheet is not filled first. The two drawings cover it completely because the caller has
    // already checked that they have the same size.
    QImage sheet(original.width() * 2, original.height(), QImage::Format_RGB32);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, original);
    painter.drawImage(original.width(), 0, result);
    painter.setOpacity(0.8);
    painter.drawImage(original.width(), 0, marks);
    painter.end();
    sheet.save(QString::fromStdString(pwtest::outputPath(name)));
}

// The helpers work on whichever drawing is at the front. `openFile` and `pasteIntoNewDrawing` each
// bring a new one there, and `page` and `importedMembers` then read that one, so a drawing has to
// be captured with `page` before the next is opened.
class ExportRoundTrip : public WindowUser {
protected:
    struct Case {
        const char* name;
        // Receives the index of the case and places its elements by `inner`. The comparison later
        // looks at the cell with the same index, so whatever a case draws should stay within that
        // cell.
        std::function<void(int cellIndex)> add;
        // Why the element cannot come back the same; empty when it must.
        const char* unlike = "";
    };

    // Each call returns a new style that the caller may go on changing without touching another
    // case. A stroke width of 0 also turns the line off, through `DashNone`.
    std::shared_ptr<plAttribute> styled(pf::Color fill, float strokeWidth = 2) {
        // A style of its own: the document's default follows the last element selected.
        auto style = std::make_shared<plAttribute>();
        style->setFillMode(plAttribute::FillColor);
        style->setFillColor(fill);
        style->setLineDashStyle(strokeWidth > 0 ? plAttribute::DashSolid : plAttribute::DashNone);
        style->setStrokeWidth(strokeWidth);
        style->setStrokeColor(pf::Color(0.15f, 0.15f, 0.15f, 1));
        return style;
    }
    void add(const std::shared_ptr<plDatabaseElement>& element) { front().appendElement(element); }
    // The cases pass 1 for a rectangle, 2 for an oval, 3 for a rounded rectangle, 4 for a polygon
    // and 5 for a star.
    void addShape(int type, pf::Rect box, const std::shared_ptr<plAttribute>& style) {
        add(plDatabaseShape::shapeCreate(type, box, style, front().sharedElementExtra()));
    }
    // Unlike `addShape`, this does not put the shape into the drawing. It is for members handed to
    // a group, which is then added as one element.
    std::shared_ptr<plDatabaseShape> shape(int type, pf::Rect box, pf::Color fill) {
        return plDatabaseShape::shapeCreate(type, box, styled(fill), front().sharedElementExtra());
    }

    // The front drawing's page as the program draws it at 72 dpi over white.
    QImage page(const std::string& keptAs) {
        pw::DrawingExporter exporter(database(), documentProperty(),
                                     [](const QString&, const QString&) {});
        pw::ExportOptions options;
        // At 72 dpi one unit of the drawing is one pixel, which lets the test use the cell
        // rectangles directly as pixel areas.
        options.resolution = 72;
        options.transparentImage = false;
        const QString file = _folder.filePath(QString::fromStdString(keptAs));
        exporter.exportImage(file, QStringLiteral("public.png"), options, false);
        QImage image(file);
        // Keeps a copy in the test output, because the temporary folder is deleted together with
        // the fixture.
        image.save(QString::fromStdString(pwtest::outputPath(keptAs)));
        // Brings every page to the same opaque format before pixels are compared.
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // File › Export… with PDF chosen and the name typed, as the user does.
    void exportPdf(const QString& file) {
        // The handler is registered before the menu item is chosen, so that it is already waiting
        // when the sheet appears.
        whenShown<QFileDialog>(
            [file](QFileDialog& sheet) {
                QWidget* options = sheet.findChild<QWidget*>(QStringLiteral("ImageExportView"));
                // A failure here leaves only the handler, not the test. The wait for the file
                // below then fails as well.
                ASSERT_NE(options, nullptr);
                pwuser::chooseExportType(*options, QStringLiteral("com.adobe.pdf"));
                pressReturn(typeIntoNameField(sheet, file));
            },
            QStringLiteral("ExportSheet"));
        chooseMenuItem(documentWindow(), "exportImage:");
        ASSERT_TRUE(pwtest::waitFor([&] { return QFile::exists(file); }, 20000));
    }

    // File › Open… with the name typed: a new drawing of the file's elements comes to the front.
    void openFile(const QString& file) {
        // Remembered so that the check below can tell that the file opened as exactly one
        // additional drawing and did not replace the present one.
        const size_t before = documents().documents().size();
        whenShown<QFileDialog>([file](QFileDialog& dialog) {
            typeIntoNameField(dialog, file);
            pwuser::clickAcceptButton(dialog);
        });
        chooseMenuItem(documentWindow(), "openDocument:");
        ASSERT_EQ(documents().documents().size(), before + 1);
        showFront();
    }

    // File › New, then the PDF on the clipboard as another program puts it and Edit › Paste.
    void pasteIntoNewDrawing(const QByteArray& pdf) {
        // Pasting into an empty drawing leaves the import as its only element, which
        // `importedMembers` relies on.
        chooseMenuItem(documentWindow(), "newDocument:");
        showFront();
        // The clipboard takes ownership of the data in `setMimeData`, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/pdf"), pdf);
        QGuiApplication::clipboard()->setMimeData(data);
        settle();
        chooseMenuItem(documentWindow(), "paste:");
        settle();
    }

    // The members of the front drawing's one group: the import of a page.
    size_t importedMembers() {
        // Returns 0 when the drawing holds no element or several, and also when its single element
        // is not a group, such as one picture of the whole page. The caller's check for more
        // members than cases fails in all these situations.
        if (pw::elementCount(database()) != 1)
            return 0;
        const auto group =
            std::dynamic_pointer_cast<const plDatabaseGroup>(pw::elementAt(database(), 0));
        return group ? group->elementsInGroup().size() : 0;
    }

    QTemporaryDir _folder;
};

TEST_F(ExportRoundTrip, EveryKindOfElementComesBackFromItsPdfThroughOpenAndPaste) {
    const QByteArray png = translucentPng();
    // A picture that cannot be decoded becomes null and stops the test at the next line, before
    // the image cases use it.
    const std::shared_ptr<KVImage> picture = KVImage::imageWithData(png).valueOr(nullptr);
    ASSERT_TRUE(picture);
    const pf::Color orange(0.95f, 0.55f, 0.1f, 1), teal(0.1f, 0.6f, 0.6f, 1);

    // The functions capture the local colours and the picture by reference. They run further down
    // in this same test, while those are still alive.
    std::vector<Case> cases = {
        {"rectangle", [&](int i) { addShape(1, inner(i), styled(orange)); }},
        {"oval", [&](int i) { addShape(2, inner(i), styled(teal)); }},
        {"rounded rectangle", [&](int i) { addShape(3, inner(i), styled(orange)); }},
        {"polygon", [&](int i) { addShape(4, inner(i), styled(teal)); }},
        {"star", [&](int i) { addShape(5, inner(i), styled(orange)); }},
        {"bezier path",
         [&](int i) {
             const pf::Rect r = inner(i);
             KVBezierPath curve;
             curve.moveToPoint({pf::minX(r), pf::maxY(r)});
             // The first control point lies 20 above the box, but the curve itself stays inside
             // it: measured from the top of the box, its highest point is at about 24 of 60.
             curve.curveToPoint({pf::maxX(r), pf::maxY(r)}, {pf::minX(r) + 10, pf::minY(r) - 20},
                                {pf::maxX(r) - 10, pf::minY(r) + 60});
             curve.lineToPoint({pf::midX(r), pf::midY(r)});
             curve.closePath();
             add(plDatabaseShape::shapeCreateWithKVBezierPath(curve, styled(teal)));
         }},
        {"line with arrows",
         [&](int i) {
             const pf::Rect r = inner(i);
             KVBezierPath line;
             // Both ends stay 5 inside the box, leaving more room for the arrow heads.
             line.moveToPoint({pf::minX(r) + 5, pf::maxY(r) - 5});
             line.lineToPoint({pf::maxX(r) - 5, pf::minY(r) + 5});
             std::shared_ptr<plAttribute> style = styled(orange, 3);
             style->setFillMode(plAttribute::FillNone);
             // The start and end use different arrow numbers, so the two ends are not
             // interchangeable.
             style->setStartArrow(3);
             style->setEndArrow(1);
             add(plDatabaseShape::shapeCreateWithKVBezierPath(line, style));
         }},
        {"dashes",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(pf::Color(1, 1, 0.8f, 1), 3);
             style->setLineDashStyle(plAttribute::DashFirstPattern + 1);
             style->setLineCapStyle(1);
             addShape(1, inner(i), style);
         }},
        {"text box",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(pf::Color(0.9f, 0.95f, 1, 1), 0);
             add(plDatabaseText::createWithText(words(QStringLiteral("Plot Agy"), 18), inner(i),
                                                style));
         }},
        {"turned text box",
         [&](int i) {
             // The box is cut down to 70 x 30. Its diagonal is about 76, so turned about its
             // middle it fits in a cell 90 high at whatever angle.
             std::unique_ptr<plDatabaseText> text = plDatabaseText::createWithText(
                 words(QStringLiteral("Turned"), 16), pf::insetRect(inner(i), 0, 15),
                 styled(pf::Color(1, 1, 1, 0), 0));
             // The text is turned while this function still owns it. Moving it into `add` then
             // hands it over as a shared pointer.
             text->rotateAngle(30);
             add(std::move(text));
         }},
        {"text in a shape",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(pf::Color(0.85f, 1, 0.85f, 1), 1);
             style->setFillText(words(QStringLiteral("Inside words"), 12));
             style->setHasFillText(true);
             addShape(1, inner(i), style);
         }},
        {"text on a path",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(pf::Color(1, 0.9f, 0.9f, 1), 1);
             // The oval is made smaller than usual to leave room for the words along its outline.
             addShape(2, pf::insetRect(inner(i), 8, 8), style);
             // The menu command works on the selection, so the oval just added has to be selected
             // first. It is the last element because `add` appends.
             front().setSelectedElements({pw::elementCount(database()) - 1});
             choose("addTextOnPath:");
         }},
        {"group",
         [&](int i) {
             const pf::Rect r = inner(i);
             // The members overlap by 15 x 20, and together they fill the 70 x 60 box exactly.
             add(plDatabaseGroup::groupCreateFromElements(
                 {shape(1, {r.origin.x, r.origin.y, 40, 40}, orange),
                  shape(2, {r.origin.x + 25, r.origin.y + 20, 45, 40}, teal)}));
         }},
        {"compound path",
         [&](int i) {
             const pf::Rect r = inner(i);
             add(plDatabaseGroup::compoundCreateFromElements(
                 {shape(1, r, orange), shape(2, pf::insetRect(r, 15, 12), teal)}));
         }},
        {"mask group",
         [&](int i) {
             const pf::Rect r = inner(i);
             // The negative inset enlarges the star's box to 90 x 80, beyond the 70 x 60 rectangle
             // but still within the cell, so masking has something to cut off.
             add(plDatabaseGroup::maskCreateFromElements(
                 {shape(1, r, orange), shape(5, pf::insetRect(r, -10, -10), teal)}));
         }},
        {"image",
         [&](int i) {
             const pf::Rect r = inner(i);
             add(plDatabaseShape::shapeCreateWithImage(picture, r.origin, r.size,
                                                       styled(orange, 0)));
         }},
        {"image with image controls",
         [&](int i) {
             const pf::Rect r = inner(i);
             std::unique_ptr<plDatabaseShape> image =
                 plDatabaseShape::shapeCreateWithImage(picture, r.origin, r.size, styled(teal, 0));
             image->attribute()->setSepia(1);
             image->attribute()->setContrast(1.5f);
             add(std::move(image));
         }},
        {"turned image",
         [&](int i) {
             // Reduced to 60 x 50, with a diagonal of about 78, so that the turned image keeps
             // within its cell.
             const pf::Rect r = pf::insetRect(inner(i), 5, 5);
             std::unique_ptr<plDatabaseShape> image =
                 plDatabaseShape::shapeCreateWithImage(picture, r.origin, r.size, styled(teal, 0));
             image->rotateAngle(-25);
             add(std::move(image));
         }},
        {"mirrored image",
         [&](int i) {
             const pf::Rect r = inner(i);
             std::unique_ptr<plDatabaseShape> image =
                 plDatabaseShape::shapeCreateWithImage(picture, r.origin, r.size, styled(teal, 0));
             // The red ramp of the picture runs from left to right, so a result that lost the
             // mirroring would differ near both sides.
             image->flipHorizontally();
             add(std::move(image));
         }},
        {"image fill",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(orange, 2);
             style->setFillImage(picture);
             style->setFillMode(plAttribute::FillImage);
             style->setImageFillStyle(1);
             addShape(2, inner(i), style);
         }},
        {"tinted image fill",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(orange, 0);
             style->setFillImage(picture);
             style->setFillMode(plAttribute::FillTintedImage);
             style->setTintedImageColor(pf::Color(0, 0, 1, 0.5f));
             addShape(1, inner(i), style);
         }},
        {"linear gradient",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(orange, 1);
             style->setFillMode(plAttribute::FillGradient);
             style->setGradientType(0);
             style->setGradientColor1(orange);
             style->setGradientColor2(teal);
             addShape(1, inner(i), style);
         }},
        {"radial gradient",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(orange, 1);
             style->setFillMode(plAttribute::FillGradient);
             style->setGradientType(1);
             style->setGradientColor1(orange);
             style->setGradientColor2(teal);
             addShape(2, inner(i), style);
         }},
        {"turned linear gradient",
         [&](int i) {
             // The gradient type is not set here, so the case relies on the one a new
             // `plAttribute` starts with.
             std::shared_ptr<plAttribute> style = styled(orange, 1);
             style->setFillMode(plAttribute::FillGradient);
             style->setGradientColor1(orange);
             style->setGradientColor2(teal);
             std::unique_ptr<plDatabaseShape> shape = plDatabaseShape::shapeCreate(
                 1, pf::insetRect(inner(i), 8, 4), style, front().sharedElementExtra());
             shape->rotateAngle(35);
             add(std::move(shape));
         }},
        {"opacity",
         [&](int i) {
             const pf::Rect r = inner(i);
             // The bar is added before the half-transparent oval and lies beneath it, so the
             // opacity shows against teal as well as against white.
             addShape(1, {r.origin.x, pf::midY(r) - 8, r.size.width, 16}, styled(teal, 0));
             std::shared_ptr<plAttribute> style = styled(orange);
             style->setOpacity(0.5f);
             addShape(2, r, style);
         }},
        {"shadow",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(orange, 1);
             style->setHasShadow(true);
             style->setShadowOffset(6);
             style->setShadowBlur(4);
             // The shape is inset by another 4, which leaves 19 between it and the edge of the
             // cell for the shadow.
             addShape(1, pf::insetRect(inner(i), 4, 4), style);
         }},
        {"shadow of a translucent star",
         [&](int i) {
             std::shared_ptr<plAttribute> style = styled(teal, 1);
             style->setOpacity(0.6f);
             style->setHasShadow(true);
             style->setShadowOffset(5);
             style->setShadowBlur(3);
             // A dark red shadow is easy to tell from the teal star that it shows through.
             style->setShadowColor(pf::Color(0.6f, 0, 0, 1));
             addShape(5, pf::insetRect(inner(i), 4, 4), style);
         }},
    };
    // Each blend mode over a teal bar and the white page.
    static const char* const blendNames[] = {
        "normal", "multiply",   "screen",     "overlay",    "darken",     "lighten",
        "dodge",  "burn",       "soft light", "hard light", "difference", "exclusion",
        "hue",    "saturation", "color",      "luminosity"};
    // The import knows the separable modes only: the others come back as normal blending.
    constexpr int FirstNonSeparable = 12;
    // Mode 0 is normal blending, which the other cases already draw with. These 15 cases follow
    // the 27 above and take cells 27 to 41.
    for (int mode = 1; mode < 16; ++mode)
        cases.push_back(
            {blendNames[mode],
             [&, mode](int i) {
                 // `mode` is captured by value because the function runs only after this loop has
                 // ended; by reference it would outlive the variable.
                 const pf::Rect r = inner(i);
                 addShape(1, {r.origin.x, r.origin.y, 30, r.size.height}, styled(teal, 0));
                 std::shared_ptr<plAttribute> style = styled(orange, 0);
                 style->setBlendMode(mode);
                 addShape(2, r, style);
             },
             mode >= FirstNonSeparable ? "hue, saturation, colour and luminosity "
                                         "read as normal"
                                       : ""});

    // Runs once the list is complete, so the position in the list is also the cell number that the
    // comparison uses.
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].add(int(i));
    // The text on a path case leaves its element selected.
    front().setSelectedElements({});
    settle();
    // Has to be drawn now, while the original is still the front drawing.
    const QImage original = page("roundtrip-original.png");
    const QString exported = _folder.filePath(QStringLiteral("every-kind.pdf"));
    exportPdf(exported);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read here for the paste further down, so both roads start from the same
    // export.
    const QByteArray pdf = file.readAll();
    QFile::copy(exported, QString::fromStdString(pwtest::outputPath("roundtrip-every-kind.pdf")));

    openFile(exported);
    // More members than cases are expected because some cases add several elements: the opacity
    // case and each of the 15 blend cases add two.
    EXPECT_GT(importedMembers(), cases.size()) << "elements, not a picture of the page";
    const QImage opened = page("roundtrip-opened.png");
    pasteIntoNewDrawing(pdf);
    // Shows that the paste went through the vector import and was recorded as its own undo step.
    EXPECT_EQ(undoManager().undoActionName(), "Vector Graphics Import");
    EXPECT_GT(importedMembers(), cases.size());
    const QImage pasted = page("roundtrip-pasted.png");

    // 10 % of a channel beyond the neighbourhood's range: colours pass through PDF as numbers
    // of a few decimals and gradients through 8-bit steps.
    constexpr int Tolerance = 26;
    for (const auto& [road, result] :
         {std::pair{std::string("open"), opened}, {std::string("paste"), pasted}}) {
        // Has to come before the comparison, which would silently skip pixels outside the smaller
        // image.
        ASSERT_EQ(result.size(), original.size()) << road;
        QImage all(original.size(), QImage::Format_ARGB32);
        all.fill(Qt::transparent);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(road + ": " + cases[i].name);
            const pf::Rect box = cell(int(i));
            // The conversion to int loses nothing, as the cells lie on whole units: index 7 gives
            // the pixels from (106, 96), 100 wide and 90 high.
            const QRect area(int(box.origin.x), int(box.origin.y), int(box.size.width),
                             int(box.size.height));
            // Compared both ways, because one direction can miss a change. A thin line that
            // vanished is marked in the original, but the white left in its place is explained by
            // the white beside the line.
            const QImage lost = unexplainedPixels(original, result, area, Tolerance);
            const QImage added = unexplainedPixels(result, original, area, Tolerance);
            const int differing = std::max(markedPixels(lost), markedPixels(added));
            // Each temporary painter ends with its statement, so the next one can begin on the
            // same image.
            QPainter(&all).drawImage(0, 0, lost);
            QPainter(&all).drawImage(0, 0, added);
            // A case with a reason must really differ. When the import learns such a mode this
            // check fails, which tells the maintainer to remove the reason and demand equality.
            if (*cases[i].unlike)
                EXPECT_GT(differing, 0) << "comes back the same now: " << cases[i].unlike;
            else
                EXPECT_EQ(differing, 0)
                    << "see " << pwtest::outputPath("roundtrip-" + road + ".png");
        }
        // Reached even when cells differ, since the checks in the loop do not stop the test.
        keepComparison(original, result, all, "roundtrip-" + road + ".png");
    }
}

} // namespace
