// Pictures of the filter panel and the filter browser, for a person to look at.
#include "inspector/filters/KvUiImage.h"
#include "inspector/filters/KvViewHeader.h"
#include "inspector/filters/plFilterBrowser.h"
#include "inspector/filters/plFilterViewManager.h"
#include "model/units/LengthUnit.h"

#include "tests/inspector/FakeFilterDocument.h"
#include "tests/model/UnitTestScopes.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QTreeView>

// Both tests put real filter widgets over a fake document, bring them into a chosen state, grab
// them as an image and save it to the test output path. Checks on layout and selection go with the
// pictures, so a run can fail without anyone looking. The list is filled by a manager attached to
// the document, while the browser opens as a sheet on a plain window.
TEST(FilterPanelPictures, ListOfThreeSectionsOneClosed) {
    pwtest::DefaultUnitScope unit(pw::LengthUnit::Points);
    pwtest::FakeFilterDocument document({"CIColorMonochrome", "CICrop", "CISourceOverCompositing"});
    // A picture for the image well: a blue disc on orange, wider than high.
    QImage picture(90, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(240, 140, 40));
    // The painter is a temporary, so it has finished with the picture by the end of this
    // statement, before the picture is copied.
    QPainter(&picture).fillRect(QRect(30, 15, 30, 30), QColor(40, 90, 200));
    document.changeFilter(2, [&](KvFilter& entry) {
        KvUiImage item;
        item.setFilter(entry.filter(), "inputBackgroundImage");
        item.setData(pf::Image(picture));
    });
    document.flushUpdate();
    QScrollArea panel;
    auto* list = new KVViewListView;
    list->resize(236, 10);
    panel.setWidget(list);
    plFilterViewManager manager(list);
    manager.setDocument(&document);
    // Closes the second of the three sections, so the picture has open and closed ones together.
    QTest::mouseClick(list->collapsableSubviews()[1].header->disclosureButton(), Qt::LeftButton);
    panel.resize(list->width() + 4, list->height() + 4);
    panel.show();

    const QImage shown = list->grab().toImage();
    ASSERT_TRUE(shown.save(QString::fromStdString(pwtest::outputPath("filter-list.png"))));
    EXPECT_EQ(shown.size(), list->size());
    // The closed section's header sits right under the first one's view.
    const auto& sections = list->collapsableSubviews();
    EXPECT_FALSE(sections[1].view->isVisible());
    // A closed section takes up its header's 17 pixels and nothing more.
    EXPECT_EQ(sections[2].header->y(), sections[1].header->y() + 17);
    manager.setDocument(nullptr);
}

TEST(FilterPanelPictures, Browser) {
    pwtest::FakeFilterDocument document;
    QWidget window;
    window.resize(500, 500);
    window.show();
    plFilterBrowser browser(document);
    browser.showFilterBrowser(&window);
    QTreeView& tree = *browser.treeView();
    tree.expand(tree.model()->index(2, 0));
    // The second child of the expanded third row becomes current, and the browser must report that
    // row's filter.
    tree.setCurrentIndex(tree.model()->index(1, 0, tree.model()->index(2, 0)));
    const QImage picture = browser.sheet()->grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("filter-browser.png"))));
    EXPECT_EQ(browser.selectedFilter(), tree.currentIndex().data(Qt::UserRole + 1).toString());
}
