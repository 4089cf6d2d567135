// The paged inspector: building, switching pages, the window's size and title, and the
// indexes that show nothing.
#include "canvas/KVInspectoToolbar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QIcon swatch(QColor colour) {
    QPixmap pixmap(20, 20);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A window of known geometry with one label per given size as its pages. The toolbar is given the
// window's address, so the window has to be declared first: it is then built before the toolbar
// and destroyed after it.
struct PagedPanel {
    QWidget window;
    KVInspectoToolbar toolbar{&window};
    // Guarded pointers, in page order, which turn null if a page is deleted, so that a test never
    // compares against a dangling address.
    std::vector<QPointer<QWidget>> pages;

    explicit PagedPanel(const std::vector<QSize>& sizes) {
        window.setGeometry(100, 120, 200, 300);
        std::vector<KVInspectoToolbar::PageDescription> descriptions;
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto* page = new QLabel(QStringLiteral("page %1").arg(i));
            page->resize(sizes[i]);
            pages.emplace_back(page);
            descriptions.push_back({page, QStringLiteral("Title %1").arg(i), swatch(Qt::gray),
                                    swatch(Qt::blue), QStringLiteral("Tip %1").arg(i)});
        }
        toolbar.addButtonsAndViews(descriptions);
    }
};

} // namespace

TEST(KVInspectoToolbar, BuildsOneButtonPerPageAndShowsTheFirst) {
    PagedPanel panel({{200, 150}, {240, 300}, {180, 100}});
    EXPECT_EQ(panel.toolbar.buttons()->buttons().size(), 3);
    // Buttons stand side by side, 23 wide and 25 high, so the third starts at 2 * 23 = 46.
    EXPECT_EQ(panel.toolbar.buttons()->button(2)->geometry(), QRect(46, 0, 23, 25));
    EXPECT_EQ(panel.toolbar.buttons()->button(1)->toolTip(), "Tip 1");
    EXPECT_EQ(panel.toolbar.currentView(), 0);
    EXPECT_EQ(panel.toolbar.currentSubView(), panel.pages[0]);
    EXPECT_TRUE(panel.toolbar.buttons()->button(0)->isChecked());
    EXPECT_EQ(panel.window.windowTitle(), "Title 0");
    // The window takes the page's width and its height plus the 25 of the button row: 150 + 25 =
    // 175.
    EXPECT_EQ(panel.window.size(), QSize(200, 175));
    EXPECT_EQ(panel.toolbar.pageArea()->geometry(), QRect(0, 25, 200, 150));
}

TEST(KVInspectoToolbar, SwitchingResizesBelowTheTopEdgeAndRetitles) {
    PagedPanel panel({{200, 150}, {240, 300}, {180, 100}});
    const int top = panel.window.geometry().top();
    // The rows run in sequence on one panel, so each starts from the page the row before left.
    // Indexes -1, 3 and -7 lie outside the three pages and must leave page, size and title as they
    // were; repeating 2 changes nothing either.
    const struct {
        int index;
        int shown;
        QSize window;
        const char* title;
    } cases[] = {
        {1, 1, {240, 325}, "Title 1"}, {2, 2, {180, 125}, "Title 2"},
        {2, 2, {180, 125}, "Title 2"}, {-1, 2, {180, 125}, "Title 2"},
        {3, 2, {180, 125}, "Title 2"}, {-7, 2, {180, 125}, "Title 2"},
        {0, 0, {200, 175}, "Title 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        panel.toolbar.switchToView(c.index);
        EXPECT_EQ(panel.toolbar.currentView(), c.shown);
        EXPECT_EQ(panel.window.size(), c.window);
        // The height changes from row to row, so the top edge holds only if the window grows and
        // shrinks at its bottom.
        EXPECT_EQ(panel.window.geometry().top(), top);
        EXPECT_EQ(panel.window.windowTitle(), c.title);
        EXPECT_EQ(panel.toolbar.currentSubView(), panel.pages[size_t(c.shown)]);
        EXPECT_TRUE(panel.toolbar.buttons()->button(c.shown)->isChecked());
        // The window is not shown in this test, so isVisible() would be false for every page;
        // isVisibleTo() tells whether a page would appear with the window.
        for (size_t page = 0; page < panel.pages.size(); ++page)
            EXPECT_EQ(panel.pages[page]->isVisibleTo(&panel.window), int(page) == c.shown);
    }
}

TEST(KVInspectoToolbar, ThePressedButtonShowsItsPage) {
    PagedPanel panel({{200, 150}, {240, 300}});
    panel.window.show();
    QTest::mouseClick(panel.toolbar.buttons()->button(1), Qt::LeftButton);
    EXPECT_EQ(panel.toolbar.currentView(), 1);
    // A title the toolbar never sets serves as a marker: showing page 1 again would put "Title 1"
    // back.
    panel.window.setWindowTitle("Kept");
    QTest::mouseClick(panel.toolbar.buttons()->button(1), Qt::LeftButton);
    EXPECT_EQ(panel.window.windowTitle(), "Kept") << "the page shown is not shown again";
}

TEST(KVInspectoToolbar, NoPagesShowNothing) {
    PagedPanel panel({});
    EXPECT_TRUE(panel.toolbar.buttons()->buttons().isEmpty());
    EXPECT_EQ(panel.toolbar.currentSubView(), nullptr);
    // An empty list of pages leaves -1 as the current index, while a toolbar that was never given
    // a list, as below, reports 0.
    EXPECT_EQ(panel.toolbar.currentView(), -1);
    panel.toolbar.switchToView(0);
    // With no page to fit, the window keeps the 200 by 300 it was given at the start.
    EXPECT_EQ(panel.window.size(), QSize(200, 300));

    KVInspectoToolbar unbuilt;
    EXPECT_EQ(unbuilt.currentView(), 0);
    unbuilt.switchToView(1);
    EXPECT_EQ(unbuilt.currentView(), 0);
}
