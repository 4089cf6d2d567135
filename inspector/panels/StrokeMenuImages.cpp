// Dash and arrow-head menu pictures: strokes drawn into small bitmaps.
#include "inspector/panels/StrokeMenuImages.h"

#include "geometry/KVBezierPath.h"
#include "geometry/kvArrowGenerator.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/LineStyles.h"
#include "platform/graphics/PlatformPath.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace pw {

namespace {

// Draws the pictures for the dash, arrow-head, cap and join menus off screen and puts them on
// combo box items. Each picture is a KVBezierPath stroked into a fresh BitmapSurface and returned
// through imageOf; the popup functions turn these images into icons by item index. Cap and join
// pictures share lineStyleImage. For arrows, kvArrowGenerator supplies the line and the heads as
// separate paths, so each can have its own antialiasing.
constexpr float ArrowMenuHeadSize = 0.8f;

QImage imageOf(pf::BitmapSurface& surface) {
    // copy() gives the image its own pixels, because each caller's surface is a local that is gone
    // once the picture is returned.
    return surface.image().qImage().copy();
}

void strokeArrowHead(pf::GraphicsContext& context, const std::optional<KVBezierPath>& head) {
    if (!head)
        return;
    context.setShouldAntialias(true);
    context.setLineWidth(1.0);
    const pf::PlatformPath outline = head->nsbezierPath();
    // Only closed outlines are filled. Filling an open one would close it implicitly and make a
    // solid shape of a head meant as bare lines.
    if (head->isClosed())
        context.fill(outline);
    context.strokePath(outline);
}

QIcon iconOf(const QImage& image) {
    return QIcon(QPixmap::fromImage(image));
}

constexpr pf::Color WideStrokeGrey{0.55f, 0.55f, 0.55f, 1.0f};

// `path` stroked wide in grey with the given cap and join, then thin in black.
QImage lineStyleImage(const KVBezierPath& path, pf::LineCap cap, pf::LineJoin join) {
    pf::BitmapSurface surface(LineStyleMenuImageWidth, LineStyleMenuImageHeight);
    pf::GraphicsContext& context = surface.context();
    const pf::PlatformPath outline = path.nsbezierPath();
    context.setStrokeColor(WideStrokeGrey);
    context.setLineWidth(8.0);
    context.setLineCap(cap);
    context.setLineJoin(join);
    context.strokePath(outline);
    // The black line goes on second; drawn first, it would be hidden under the grey stroke.
    context.setStrokeColor(pf::Color::black());
    context.setLineWidth(1.0);
    // The black line always ends flush with the path, whatever cap the grey one has. At width 8 a
    // round or square grey cap reaches 4 beyond the end, so a line ending at x 18 shows grey up to
    // 22.
    context.setLineCap(pf::LineCap::Butt);
    context.strokePath(outline);
    return imageOf(surface);
}

// Passes each item's index to `image` as the cap or join code, so the items must already be there
// in code order. An empty popup gets only the icon size.
void setItemImages(QComboBox& popup, QImage (*image)(int)) {
    popup.setIconSize(QSize(LineStyleMenuImageWidth, LineStyleMenuImageHeight));
    for (int item = 0; item < popup.count(); ++item)
        popup.setItemIcon(item, iconOf(image(item)));
}

} // namespace

QImage dashMenuImage(const DashPattern* pattern) {
    pf::BitmapSurface surface(DashMenuImageWidth, DashMenuImageHeight);
    pf::GraphicsContext& context = surface.context();
    context.setShouldAntialias(false);
    context.setStrokeColor(pf::Color::black());
    context.setLineWidth(0.0);
    if (pattern && isUsableDashPattern(*pattern)) {
        const std::vector<double> lengths(pattern->begin(), pattern->end());
        context.setLineDash(0.0, lengths);
    }
    KVBezierPath line;
    line.moveToPoint(pf::Point(0, 3));
    line.lineToPoint(pf::Point(DashMenuImageWidth, 3));
    context.strokePath(line.nsbezierPath());
    return imageOf(surface);
}

QImage arrowMenuImage(int startStyle, int endStyle) {
    KVBezierPath line;
    line.moveToPoint(pf::Point(2, 8));
    line.lineToPoint(pf::Point(36, 8));
    kvArrowGenerator arrows = kvArrowGenerator::arrowGeneratorWithPath(line);
    arrows.setArrowStyleStart(startStyle, endStyle);
    arrows.setStrokeWidth(1.0f);
    arrows.setStartSize(ArrowMenuHeadSize, ArrowMenuHeadSize);
    // The path is computed once styles, stroke width and head sizes are set, and before the line
    // and head paths are read below.
    arrows.computePath();

    pf::BitmapSurface surface(ArrowMenuImageWidth, ArrowMenuImageHeight);
    pf::GraphicsContext& context = surface.context();
    context.setStrokeColor(pf::Color::black());
    context.setFillColor(pf::Color::black());
    // The line is stroked before the heads, so that they lie on top where they meet it.
    if (const std::optional<KVBezierPath>& stroke = arrows.strokePath()) {
        context.setShouldAntialias(false);
        context.setLineWidth(1.0);
        context.strokePath(stroke->nsbezierPath());
    }
    strokeArrowHead(context, arrows.startArrowPath());
    strokeArrowHead(context, arrows.endArrowPath());
    return imageOf(surface);
}

QImage lineCapMenuImage(int cap) {
    KVBezierPath line;
    line.moveToPoint(pf::Point(4, 8));
    line.lineToPoint(pf::Point(18, 8));
    return lineStyleImage(line, pf::lineCapFromCode(cap), pf::LineJoin::Miter);
}

QImage lineJoinMenuImage(int join) {
    KVBezierPath corner;
    corner.moveToPoint(pf::Point(3, 9));
    corner.lineToPoint(pf::Point(17, 9));
    // This leg runs on to y -6, outside the picture, so its butt end is cut off and the bend at
    // (17, 9) is what shows the join.
    corner.lineToPoint(pf::Point(17, -6));
    return lineStyleImage(corner, pf::LineCap::Butt, pf::lineJoinFromCode(join));
}

void setLineCapImages(QComboBox& popup) {
    setItemImages(popup, lineCapMenuImage);
}

void setLineJoinImages(QComboBox& popup) {
    setItemImages(popup, lineJoinMenuImage);
}

void fillDashStylePopup(QComboBox& popup, const std::vector<DashPattern>& table) {
    popup.setIconSize(QSize(DashMenuImageWidth, DashMenuImageHeight));
    // The loop starts at -1 to stand for the solid line, which has no table entry. Items lie two
    // places further on: -1 goes to item 1 and pattern 0 to item 2, while item 0 keeps its picture
    // and title.
    for (int i = -1; i < int(table.size()); ++i) {
        const int item = i + 2;
        if (popup.count() <= item)
            popup.addItem(QString());
        popup.setItemIcon(item, iconOf(dashMenuImage(i < 0 ? nullptr : &table[std::size_t(i)])));
        popup.setItemText(item, QString());
    }
    popup.update();
}

void fillArrowPopup(QComboBox& popup, bool atStart) {
    // Starting from an empty list makes item index and style number agree on repeated calls too.
    // It also loses the current choice, so a caller has to select the style again afterwards.
    popup.clear();
    popup.setIconSize(QSize(ArrowMenuImageWidth, ArrowMenuImageHeight));
    for (int style = 0; style < ArrowMenuStyleCount; ++style)
        popup.addItem(iconOf(atStart ? arrowMenuImage(style, 0) : arrowMenuImage(0, style)),
                      QString());
}

} // namespace pw
