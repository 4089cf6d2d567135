// The selection tool's cursors: made once, hot spots, and drawn where their handles appear.
#include "tools/SelectionCursors.h"

#include "tests/support/TestSupport.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

using pw::SelectionCursor;

// The ink's centre of gravity, relative to the image's centre (y down).
QPointF inkCentre(const QImage& image) {
    double x = 0, y = 0, weight = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const QColor pixel = image.pixelColor(column, row);
            // Dark, opaque pixels weigh most: opaque black counts 1, half-transparent black about
            // 0.5, white or fully transparent pixels 0.
            const double ink = pixel.alphaF() * (1.0 - pixel.valueF());
            x += ink * column;
            y += ink * row;
            weight += ink;
        }
    // Pixel indices in a 16-pixel image run from 0 to 15, so the centre is 7.5. An image without
    // ink gives (0, 0) instead of dividing by zero, and then fails the direction test below.
    return weight > 0 ? QPointF(x / weight - 7.5, y / weight - 7.5) : QPointF();
}

} // namespace

TEST(SelectionCursors, EachIsMadeOnceWithItsHotSpot) {
    // One row of 64-pixel cells, each showing a 16-pixel cursor enlarged four times, with room for
    // 15.
    QImage sheet(16 * 15 * 4, 16 * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 200, 220));
    QPainter painter(&sheet);
    for (int i = 0; i <= int(SelectionCursor::NodeRemove); ++i) {
        SCOPED_TRACE(i);
        const QCursor& cursor = pw::selectionCursor(SelectionCursor(i));
        // Comparing addresses, not contents, proves that the second call returns the same stored
        // cursor.
        EXPECT_EQ(&cursor, &pw::selectionCursor(SelectionCursor(i)));
        ASSERT_FALSE(cursor.pixmap().isNull());
        const QPoint hot = i >= int(SelectionCursor::NodeMove) ? QPoint(2, 1) : QPoint(8, 8);
        EXPECT_EQ(cursor.hotSpot(), hot);
        painter.drawPixmap(QRect(i * 64, 0, 64, 64), cursor.pixmap());
    }
    painter.end();
    sheet.save(QString::fromStdString(pwtest::outputPath("selection-cursors.png")));
}

TEST(SelectionCursors, RotateCursorsCurlRoundTheirHandlesOnScreen) {
    // Handle 0 (x, y) is the top-left corner on the y-down screen, and so on.
    const struct {
        SelectionCursor cursor;
        // The direction in which the ink must lean, with y down: RotateSW has (-1, -1), which is
        // up and left on the screen.
        int dx, dy;
    } cases[] = {{SelectionCursor::RotateSW, -1, -1}, {SelectionCursor::RotateNW, -1, 1},
                 {SelectionCursor::RotateNE, 1, 1},   {SelectionCursor::RotateSE, 1, -1},
                 {SelectionCursor::RotateW, -1, 0},   {SelectionCursor::RotateN, 0, 1},
                 {SelectionCursor::RotateE, 1, 0},    {SelectionCursor::RotateS, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cursor));
        const QPointF centre = inkCentre(pw::selectionCursor(c.cursor).pixmap().toImage());
        // Projects the ink's centre onto that direction: a centre of (-1, -1) gives 2 for
        // RotateSW, but -2 for RotateNE. A zero component leaves that axis out.
        EXPECT_GT(centre.x() * c.dx + centre.y() * c.dy, 0.5);
    }
}
