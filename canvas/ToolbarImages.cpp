// The toolbar's images: simple line drawings on a transparent ground.
#include "canvas/ToolbarImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace pw {

namespace {

// Paints the toolbar's images with QPainter when they are asked for. toolbarImage looks a name up
// in a table of painting functions, and paint runs the one found on a clear 28 x 28 image with pen
// and brush already set. Two names skip the table because their images have other sizes. The table
// is kept between calls but the images are not, so each call paints afresh. Coordinates are pixels
// with y down.
constexpr int ToolSize = 28;
constexpr int ArrowSize = 36;
const QColor Ink(50, 50, 50);
const QColor Fill(120, 160, 220);
const QColor SecondFill(230, 150, 90);

using Painting = std::function<void(QPainter&)>;

// Sets the state the table's entries start from: antialiasing, a round-ended Ink pen 1.6 wide and
// the Fill brush. An entry changes only what differs, and its changes end with this painter, so
// none carries over to the next image.
QImage paint(int size, const Painting& painting) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this they would show around the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Fill);
    painting(painter);
    return image;
}

// Returns the corners clockwise on screen, starting at the top. An innerRadius above 0 doubles the
// points and puts the odd ones on the inner circle, which makes a star: 5 corners give 5 points 72
// degrees apart, or 10 points 36 degrees apart with an inner radius.
QPolygonF regularPolygon(QPointF centre, double radius, int corners, double innerRadius = 0) {
    QPolygonF polygon;
    const int points = innerRadius > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double r = innerRadius > 0 && i % 2 ? innerRadius : radius;
        // Since y grows downwards, -pi/2 points straight up: with centre (14, 15) and radius 11
        // the first corner is (14, 4).
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / points;
        polygon << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return polygon;
}

// drawText takes its colour from the pen, so letters come out in Ink whatever the brush.
void letter(QPainter& painter, const QString& text, int pixelSize, QRectF box) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

// fillBoth says whether the overlap is filled. With it, a chosen circle is filled whole; without
// it, the overlap is cut out of each chosen circle. So true, false, false leaves the first circle
// less the second, and true, true, false leaves both without their overlap.
void twoCircles(QPainter& painter, bool fillFirst, bool fillSecond, bool fillBoth) {
    const QRectF a(3, 6, 15, 15), b(10, 6, 15, 15);
    QPainterPath first, second;
    first.addEllipse(a);
    second.addEllipse(b);
    const QPainterPath both = first.intersected(second);
    if (fillFirst)
        painter.fillPath(fillBoth ? first : first.subtracted(second), Fill);
    if (fillSecond)
        painter.fillPath(fillBoth ? second : second.subtracted(first), Fill);
    // With neither circle chosen, the overlap alone is filled; a circle filled whole would have
    // covered it already.
    if (fillBoth && !(fillFirst || fillSecond))
        painter.fillPath(both, Fill);
    // The outlines come last so that the fills do not cover them, and without a brush so that they
    // do not fill the circles again.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(a);
    painter.drawEllipse(b);
}

// The second square covers the first from (10, 10) to (18, 18), which makes it the upper one. The
// flag only decides which of the two gets the Fill colour.
void stack(QPainter& painter, bool topHighlighted) {
    painter.setBrush(topHighlighted ? Qt::white : Fill);
    painter.drawRect(QRectF(10, 10, 14, 14));
    painter.setBrush(topHighlighted ? Fill : Qt::white);
    painter.drawRect(QRectF(4, 4, 14, 14));
}

const QHash<QString, Painting>& paintings() {
    // Built at the first call and shared by later ones. The painters capture nothing, so one entry
    // can be run any number of times. Keys include the extension and must match exactly.
    static const QHash<QString, Painting> table{
        {"SelectCursor.tif",
         [](QPainter& p) {
             p.setBrush(Qt::black);
             p.drawPolygon(QPolygonF{{8, 3}, {8, 23}, {13, 18}, {17, 26}, {20, 24}, {16, 17},
                                     {22, 17}});
         }},
        {"TextTool.tif", [](QPainter& p) { letter(p, QStringLiteral("T"), 24, {0, 0, 28, 28}); }},
        {"editPath.tif",
         [](QPainter& p) {
             QPainterPath path({4, 22});
             path.cubicTo(8, 2, 18, 28, 24, 6);
             p.setBrush(Qt::NoBrush);
             p.drawPath(path);
             p.setBrush(Qt::white);
             // The first two squares sit on the curve's ends, the third close to its middle, which
             // is at (13.25, 14.75).
             for (QPointF node : {QPointF(4, 22), QPointF(24, 6), QPointF(14, 15)})
                 p.drawRect(QRectF(node - QPointF(2.5, 2.5), QSizeF(5, 5)));
         }},
        {"Zoom.tif",
         [](QPainter& p) {
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(4, 4, 14, 14));
             p.setPen(QPen(Ink, 3.5, Qt::SolidLine, Qt::RoundCap));
             // The handle starts at the lens's edge: centre 11 plus 7 x 0.707 is about 15.95 on
             // both axes.
             p.drawLine(QPointF(16, 16), QPointF(24, 24));
         }},
        {"Group.png",
         [](QPainter& p) {
             p.drawRect(QRectF(4, 4, 10, 10));
             p.drawEllipse(QRectF(13, 13, 11, 11));
             // The dashed frame goes round shapes already drawn, so it must not be filled.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(Ink, 1, Qt::DashLine));
             p.drawRect(QRectF(2, 2, 24, 24));
         }},
        {"Ungroup.png",
         [](QPainter& p) {
             p.drawRect(QRectF(3, 3, 10, 10));
             p.drawEllipse(QRectF(15, 15, 10, 10));
         }},
        {"Front.png", [](QPainter& p) { stack(p, true); }},
        {"Back.png", [](QPainter& p) { stack(p, false); }},
        {"Forwards.png",
         [](QPainter& p) {
             stack(p, true);
             // The two strokes cross at (22, 5) as a plus sign; "Backwards.png" draws just the
             // level one, a minus.
             p.drawLine(QPointF(22, 2), QPointF(22, 8));
             p.drawLine(QPointF(19, 5), QPointF(25, 5));
         }},
        {"Backwards.png",
         [](QPainter& p) {
             stack(p, false);
             p.drawLine(QPointF(19, 5), QPointF(25, 5));
         }},
        {"ImageControls.tif",
         [](QPainter& p) {
             for (int i = 0; i < 3; ++i) {
                 // The lines lie at y 6, 14 and 22, with their knobs at x 8, 14 and 20.
                 const double y = 6 + i * 8;
                 p.drawLine(QPointF(3, y), QPointF(25, y));
                 p.drawEllipse(QPointF(8 + i * 6, y), 3, 3);
             }
         }},
        {"iSight.tiff",
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(3, 8, 16, 13), 2, 2);
             p.drawPolygon(QPolygonF{{19, 12}, {25, 8}, {25, 21}, {19, 17}});
         }},
        {"effects.tif",
         [](QPainter& p) {
             p.setBrush(SecondFill);
             // Four corners with an inner radius give eight points, a four-pointed star.
             p.drawPolygon(regularPolygon({14, 14}, 12, 4, 4));
         }},
        {"iMediaBrowser.tiff",
         [](QPainter& p) {
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3, 5, 22, 18));
             p.setBrush(Fill);
             p.drawPolygon(QPolygonF{{5, 21}, {12, 12}, {17, 18}, {20, 15}, {23, 21}});
         }},
        {"flickr.png",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(9, 14), 5.5, 5.5);
             p.setBrush(QColor(230, 60, 140));
             p.drawEllipse(QPointF(19, 14), 5.5, 5.5);
         }},
        {"inspector.png",
         [](QPainter& p) {
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(3, 3, 22, 22));
             letter(p, QStringLiteral("i"), 16, {3, 3, 22, 22});
         }},
        {"Fonts.tiff", [](QPainter& p) { letter(p, QStringLiteral("A"), 22, {0, 0, 28, 28}); }},
        {"FontBigger.tiff",
         [](QPainter& p) { letter(p, QStringLiteral("A+"), 16, {0, 0, 28, 28}); }},
        {"FontSmaller.tiff",
         [](QPainter& p) { letter(p, QStringLiteral("a-"), 14, {0, 0, 28, 28}); }},
        {"Colors.tiff",
         [](QPainter& p) {
             const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue,
                                       Qt::magenta};
             p.setPen(Qt::NoPen);
             for (int i = 0; i < 6; ++i) {
                 p.setBrush(colours[i]);
                 // drawPie takes sixteenths of a degree: each sector spans 60 x 16 = 960, and six
                 // of them make the full 5760.
                 p.drawPie(QRectF(3, 3, 22, 22), i * 60 * 16, 60 * 16);
             }
         }},
        {"boolean_unite.tif", [](QPainter& p) { twoCircles(p, true, true, true); }},
        {"boolean_subtract.tif", [](QPainter& p) { twoCircles(p, true, false, false); }},
        {"boolean_intersect.tif", [](QPainter& p) { twoCircles(p, false, false, true); }},
        {"boolean_xor.tif", [](QPainter& p) { twoCircles(p, true, true, false); }},
        {"ShapeRectangle.tif", [](QPainter& p) { p.drawRect(QRectF(4, 6, 20, 16)); }},
        {"ShapeOval.tif", [](QPainter& p) { p.drawEllipse(QRectF(3, 6, 22, 16)); }},
        {"ShapeRoundedRectangle.tif",
         [](QPainter& p) { p.drawRoundedRect(QRectF(4, 6, 20, 16), 5, 5); }},
        {"ShapePolygon.tif",
         [](QPainter& p) { p.drawPolygon(regularPolygon({14, 15}, 11, 5)); }},
        {"ShapeStar.tif", [](QPainter& p) { p.drawPolygon(regularPolygon({14, 15}, 12, 5, 5)); }},
        {"SketchCompose.tif",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF{{3, 22}, {9, 6}, {16, 18}, {25, 5}});
         }},
        {"SketchDraw.tif",
         [](QPainter& p) {
             QPainterPath path({3, 20});
             path.cubicTo(8, 0, 16, 30, 25, 7);
             p.setBrush(Qt::NoBrush);
             p.drawPath(path);
         }},
    };
    return table;
}

// Draws a small triangle pointing down, 5 wide and 3 high, and leaves the rest clear. It has its
// own painter setup because the image is larger than a tool's and the mark has no outline.
QImage delayArrow() {
    QImage image(ArrowSize, ArrowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawPolygon(QPolygonF{{30, 31}, {35, 31}, {32.5, 34}});
    return image;
}

// The inspector's strip: a light vertical gradient with a dark line at its foot.
QImage stripBackground() {
    // No clearing is needed here, as the opaque gradient covers every pixel. The foot line then
    // takes row 24, the last of the 25.
    QImage image(8, 25, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 25);
    gradient.setColorAt(0, QColor(238, 238, 238));
    gradient.setColorAt(1, QColor(200, 200, 200));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, 24, 8, 1), QColor(150, 150, 150));
    return image;
}

} // namespace

QImage toolbarImage(const QString& fileName) {
    if (fileName == QLatin1String("ButtonDelayArrow.tif"))
        return delayArrow();
    if (fileName == QLatin1String("background.tif"))
        return stripBackground();
    const auto found = paintings().find(fileName);
    // An unknown name gives a null image, which callers can tell by isNull.
    if (found == paintings().end())
        return {};
    return paint(ToolSize, *found);
}

} // namespace pw
