// The grid as a user meets it: snapping to it switched from the View menu, kept with the
// drawing and undone like an edit; its finer lines drawn on a large page.
#include "tests/user/WindowUser.h"

#include "model/settings/plDocumentProperty.h"
#include "model/database/DrawingAccess.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace {

using GridTest = WindowUser;

// Whether `value` lies on a line of a grid of `step` through `origin`.
bool onGrid(float value, float origin, float step) {
    const double steps = (double(value) - double(origin)) / double(step);
    return std::abs(steps - std::round(steps)) < 1e-3;
}

TEST_F(GridTest, SnapToGridIsAViewMenuSwitchKeptWithTheDrawingAndUndoable) {
    QTemporaryDir folder;
    openSecondWindow();
    QAction* item = menuItem("snapToGrid:");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menuOf(item), menuOf(menuItem("showGrid:")));
    choose("showGrid:");
    choose("snapToGrid:");
    Q_EMIT menuOf(item)->aboutToShow();
    EXPECT_TRUE(item->isChecked());
    ASSERT_TRUE(documentProperty().snapToGrid());

    drawRectangle({103, 98}, {171, 207});
    ASSERT_EQ(elementCount(), 1);
    const plDocumentProperty& settings = documentProperty();
    const float step = settings.gridSize() / std::trunc(settings.steps());
    const float originX = settings.gridOrigin().x * settings.documentWidth();
    const float originY = settings.gridOrigin().y * settings.documentHeight();
    const pf::Rect drawn = pw::elementAt(database(), 0)->bounds();
    EXPECT_TRUE(onGrid(drawn.origin.x, originX, step)) << drawn.origin.x;
    EXPECT_TRUE(onGrid(drawn.origin.y, originY, step)) << drawn.origin.y;
    EXPECT_TRUE(onGrid(pf::maxX(drawn), originX, step)) << pf::maxX(drawn);
    EXPECT_TRUE(onGrid(pf::maxY(drawn), originY, step)) << pf::maxY(drawn);
    canvas().grab().save(QString::fromStdString(pwtest::outputPath("snap-to-grid.png")));

    saveCloseAndReopen(folder.filePath(QStringLiteral("Snapping.plotdoc")));
    EXPECT_TRUE(documentProperty().snapToGrid());
    item = menuItem("snapToGrid:");
    Q_EMIT menuOf(item)->aboutToShow();
    EXPECT_TRUE(item->isChecked());

    choose("snapToGrid:");
    EXPECT_FALSE(documentProperty().snapToGrid());
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Snap to Grid"));
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(documentProperty().snapToGrid());
    type(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(documentProperty().snapToGrid());
}

// Columns of one row of the canvas darker than the page's white, between two x.
int darkColumns(const QImage& image, int y, int fromX, int toX) {
    int count = 0;
    for (int x = fromX; x < toX; ++x)
        if (qGray(image.pixel(x, y)) < 250)
            ++count;
    return count;
}

// A page of 200 inches with a grid of 25 points in ten steps: the whole page would hold more
// lines than the grid draws, the visible part a few hundred.
TEST_F(GridTest, TheSubGridOfALargePageShowsWhenZoomedIn) {
    plDocumentProperty& settings = documentProperty();
    settings.setCustomDocumentSize(true);
    settings.setDocumentWidth(14400);
    settings.setDocumentHeight(14400);
    settings.setSteps(10);
    choose("showGrid:");
    choose("zoomActualSize:");
    type(Qt::Key_Equal, Qt::ControlModifier);
    type(Qt::Key_Equal, Qt::ControlModifier);
    type(Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_GE(canvas().viewport().scale(), 1.375f);
    QTest::qWait(100);
    const QImage shown = canvas().grab().toImage();
    shown.save(QString::fromStdString(pwtest::outputPath("large-page-sub-grid.png")));
    // Sub-grid lines 2.5 points apart are 3.4 pixels apart or more: a row of 200 pixels
    // crosses dozens of them, the main grid's alone a handful.
    const int y = shown.height() / 2;
    EXPECT_GT(darkColumns(shown, y, shown.width() / 2 - 100, shown.width() / 2 + 100), 40);
}

} // namespace
