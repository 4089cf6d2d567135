// The zoom button: its menu of seven scales, the ticked level, and zooming a view.
#include "canvas/plZoomButton.h"
#include "canvas/ZoomTarget.h"

#include "tests/support/TestSupport.h"

#include <QMenu>
#include <QTest>

namespace {

// A view that takes every scale and reports it back, as the canvas does.
class FakeView : public pw::ZoomTarget {
public:
    explicit FakeView(plZoomButton& button) : _button(button) {}
    // The answer comes back into the button while its own zoom call is still running; that is how
    // its text and level get updated. For 1.375 the string is "137.5%".
    void zoom(float scale) override {
        scales.push_back(scale);
        _button.setScaleString(QString::number(scale * 100.0f) + "%");
    }
    std::vector<float> scales;

private:
    plZoomButton& _button;
};

class ZoomButton : public ::testing::Test {
protected:
    ZoomButton() {
        window.resize(300, 200);
        button->setGeometry(20, 150, 60, 22);
        // The view is declared after the button because it needs a reference to it. In the
        // constructor's body both exist, so they can be joined here.
        button->setView(&view);
        window.show();
    }

    // Presses the button and answers the menu it opened.
    QMenu& openMenu() {
        // A press without a release is enough to open the menu.
        QTest::mousePress(button, Qt::LeftButton);
        QMenu* menu = button->zoomMenu();
        // ASSERT macros need a function returning void, so a missing menu is reported by throwing.
        if (!menu)
            throw std::runtime_error("no menu");
        return *menu;
    }
    static QStringList checkedTitles(const QMenu& menu) {
        QStringList titles;
        for (const QAction* item : menu.actions())
            if (item->isChecked())
                titles << item->text();
        return titles;
    }
    void closeMenu() {
        button->zoomMenu()->close();
        // Deferred deletions otherwise wait for an event loop. Carrying them out here lets
        // zoomMenu() answer null straight after closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window;
    // The window is the parent and deletes the button.
    plZoomButton* button = new plZoomButton(&window);
    FakeView view{*button};
};

} // namespace

TEST_F(ZoomButton, OffersSevenScalesTaggedByLevelWithOneHundredTicked) {
    EXPECT_EQ(button->text(), "100%");
    EXPECT_EQ(button->currentZoomLevel(), 3);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QMenu& menu = openMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(button->isDown());
    // The menu opens over the button, top left corner on top left corner.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 0)));
    QStringList titles;
    QList<int> tags;
    for (const QAction* item : menu.actions()) {
        titles << item->text();
        tags << item->data().toInt();
    }
    EXPECT_EQ(titles, QStringList({"25%", "50%", "75%", "100%", "200%", "300%", "400%"}));
    // A tag is a level, not a position: 4 and 5 are left out, so 200% is the fifth entry but has
    // tag 6.
    EXPECT_EQ(tags, QList<int>({0, 1, 2, 3, 6, 7, 8}));
    EXPECT_EQ(checkedTitles(menu), QStringList{"100%"});
    closeMenu();
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(button->zoomMenu(), nullptr);
}

TEST_F(ZoomButton, ChoosingTwoHundredZoomsToTwoAndStaysTicked) {
    QMenu& menu = openMenu();
    // Entry 4, counted from zero, is 200%.
    menu.actions().at(4)->trigger();
    closeMenu();
    EXPECT_EQ(view.scales, std::vector<float>{2.0f});
    EXPECT_EQ(button->currentZoomLevel(), 6);
    EXPECT_EQ(button->text(), "200%");
    // The menu is opened a second time to show that the tick outlives the one the choice was made
    // in.
    EXPECT_EQ(checkedTitles(openMenu()), QStringList{"200%"});
    closeMenu();
}

TEST_F(ZoomButton, ZoomingByOtherMeansShowsTheScaleAndUnticksAll) {
    // 137.5% matches none of the seven scales, so no level is current and nothing is ticked.
    view.zoom(1.375f);
    EXPECT_EQ(button->text(), "137.5%");
    EXPECT_EQ(button->currentZoomLevel(), plZoomButton::NoLevel);
    EXPECT_TRUE(checkedTitles(openMenu()).isEmpty());
    closeMenu();
}
