// The family button alone: its face and the entries it shows.
#include "canvas/KVToolbarButton.h"
#include "canvas/ToolbarImages.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(KVToolbarButton, FaceCentresTheEntryImageOnePixelAboveTheMiddle) {
    const QImage arrow = pw::toolbarImage("ButtonDelayArrow.tif");
    ASSERT_EQ(arrow.size(), QSize(36, 36));
    QAction plain("Plain");
    EXPECT_EQ(KVToolbarButton::composedFace(&plain), arrow);
    EXPECT_EQ(KVToolbarButton::composedFace(nullptr), arrow);

    // A 20 x 10 red entry: x = 8, y upwards = 1 + 13 = 14, so rows 12 to 21 from the top.
    QAction red("Red");
    red.setIcon(QIcon(QPixmap::fromImage(filled({20, 10}, Qt::red))));
    const QImage face = KVToolbarButton::composedFace(&red);
    ASSERT_EQ(face.size(), arrow.size());
    const struct {
        int x, y;
        bool red;
    } probes[] = {{8, 12, true}, {27, 21, true}, {7, 12, false}, {28, 16, false},
                  {8, 11, false}, {8, 22, false}, {17, 16, true}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(face.pixelColor(p.x, p.y) == QColor(Qt::red), p.red);
    }
}

TEST(KVToolbarButton, ShowsEntryZeroThenTheEntryChosen) {
    KVToolbarButton button(QRect(0, 0, 40, 40));
    EXPECT_EQ(button.shownItem(), nullptr);
    button.selectItemAtIndex(0); // no menu: nothing
    EXPECT_EQ(button.shownItem(), nullptr);

    auto* menu = new QMenu;
    QAction* first = menu->addAction("First");
    first->setObjectName("first:");
    QAction* second = menu->addAction("Second");
    button.setMenu(menu);
    EXPECT_EQ(button.shownItem(), first);
    EXPECT_EQ(button.action(), "first:");
    EXPECT_TRUE(button.text().isEmpty());

    for (int index : {-1, 2, 99}) {
        button.selectItemAtIndex(index);
        EXPECT_EQ(button.shownItem(), first) << index;
    }
    button.selectItemAtIndex(1);
    EXPECT_EQ(button.shownItem(), second);
    // Another menu's entry changes nothing, even when triggered.
    QMenu other;
    QAction* foreign = other.addAction("Foreign");
    foreign->trigger();
    EXPECT_EQ(button.shownItem(), second);
    // An entry triggered some other way (its shortcut) is shown.
    first->trigger();
    EXPECT_EQ(button.shownItem(), first);
}
