// Arrange › Booleans on shapes drawn over another one.
#include "tests/user/WindowUser.h"

#include <QMimeData>

namespace {

using BooleansUserTest = WindowUser;

} // namespace

namespace {

// Drops a colour on the canvas at `at`, as one dragged from a colour panel: it fills the element
// there.
void dropColour(QWidget& window, QWidget& canvas, QPointF at, const QColor& colour) {
    QMimeData data;
    data.setColorData(colour);
    const QPointF inWindow = canvas.mapTo(&window, at);
    QDragEnterEvent enter(inWindow.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(inWindow.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &move);
    QDropEvent drop(inWindow, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    QApplication::processEvents();
}

bool near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) < 12 &&
           std::abs(qGreen(pixel) - colour.green()) < 12 &&
           std::abs(qBlue(pixel) - colour.blue()) < 12;
}

} // namespace

TEST_F(BooleansUserTest, XorOfTwoOverlappingShapesShowsWhatLiesBeneathTheOverlap) {
    const QColor beneath(40, 90, 220), top(230, 60, 50);
    const QRectF under(100, 100, 420, 320), first(160, 160, 160, 140), second(250, 230, 160, 140);
    // Points inside the first shape alone, the overlap and the second alone, for both kinds.
    const QPointF firstAlone(200, 210), overlap(285, 265), secondAlone(370, 330);
    for (const char* tool : {"selectToolRect:", "selectToolCircle:"}) {
        SCOPED_TRACE(tool);
        choose("selectToolRect:");
        drag(under.topLeft(), under.bottomRight());
        dropColour(window(), canvas(), under.topLeft() + QPointF(10, 10), beneath);
        for (const QRectF& shape : {first, second}) {
            choose(tool);
            drag(shape.topLeft(), shape.bottomRight());
            dropColour(window(), canvas(), shape.center(), top);
        }
        ASSERT_EQ(liveElements().size(), 3u);
        choose("selectTool:");
        click(firstAlone);
        click(secondAlone, Qt::ShiftModifier);
        ASSERT_EQ(database().selectedElements().size(), 2u);
        choose("xor:"); // Arrange › Booleans › Xor
        ASSERT_EQ(liveElements().size(), 2u);
        choose("deselectAll:");
        const QImage shot = canvas().grab().toImage();
        screenshot(std::string("user-xor-") + tool + ".png");
        EXPECT_TRUE(near(shot.pixel(overlap.toPoint()), beneath))
            << "the overlap shows the shape beneath";
        EXPECT_TRUE(near(shot.pixel(firstAlone.toPoint()), top));
        EXPECT_TRUE(near(shot.pixel(secondAlone.toPoint()), top));
        choose("selectAll:");
        choose("delete:");
    }
}
