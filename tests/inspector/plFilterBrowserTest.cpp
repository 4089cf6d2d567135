// The filter browser: its tree of the catalogue, and adding from the sheet.
#include "inspector/filters/plFilterBrowser.h"

#include "tests/inspector/FakeFilterDocument.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QTreeView>

// Checks the catalogue tree behind the browser and the way a selection in its sheet turns into an
// added filter. The tree has groups at the top, which carry no filter name, and filters as leaves;
// the sheet's view shows the same order, so group positions here serve as row numbers there.
// Adding acts on the current selection and closes the sheet only when that is a filter.
TEST(plFilterBrowser, TreeListsAllThenEveryCategory) {
    const plFilterObjectForTree::Children tree = plFilterBrowser::browserContents();
    QStringList groups;
    for (const auto& group : tree) {
        EXPECT_TRUE(group->filterName().isEmpty());
        groups << group->description();
    }
    EXPECT_EQ(groups,
              (QStringList{"All", "Distortion", "Geometry Adjustment", "Composite Operation",
                           "Halftone", "Color Adjustment", "Color Effect", "Transition",
                           "Tile Effect", "Generator", "Gradient", "Stylize", "Sharpen", "Blur"}));
    // "All" holds the categories' filters in category order; each own filter once, after
    // the registry's geometry filters.
    QStringList all, inCategories;
    for (const auto& leaf : tree[0]->children())
        all << leaf->filterName();
    // Starts at 1 to leave out "All". Comparing the two lists whole covers order, omissions and
    // duplicates at once.
    for (size_t index = 1; index < tree.size(); ++index)
        for (const auto& leaf : tree[index]->children()) {
            inCategories << leaf->filterName();
            EXPECT_TRUE(leaf->children().empty());
        }
    EXPECT_EQ(all, inCategories);
    EXPECT_EQ(all.count("KvAffineRotationFilter"), 1);
    const auto& geometry = tree[2]->children();
    // Guards the subtraction below: with fewer than three entries the unsigned index would wrap
    // around.
    ASSERT_GE(geometry.size(), 3u);
    QStringList lastThree;
    for (size_t index = geometry.size() - 3; index < geometry.size(); ++index)
        lastThree << geometry[index]->description();
    EXPECT_EQ(lastThree, (QStringList{"Scale", "Rotation", "Translation"}));
    EXPECT_EQ(tree[1]->children().size(), 0u); // an empty category stays
    EXPECT_EQ(tree[13]->children().at(0)->description(), "Gaussian Blur");
    EXPECT_EQ(tree[0]->keyPaths(), (QStringList{"description", "filterName", "children"}));
}

TEST(plFilterBrowser, AddNeedsAFilterSelected) {
    pwtest::FakeFilterDocument document;
    QWidget window;
    window.show();
    plFilterBrowser browser(document);
    browser.showFilterBrowser(&window);
    QDialog* sheet = browser.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);

    // Nothing is selected yet, so the sheet must stay open and the document must get no call.
    browser.addFilter();
    EXPECT_TRUE(sheet->isVisible());
    QTreeView& tree = *browser.treeView();
    // Row 13 is "Blur", counting "All" as row 0.
    const QModelIndex blur = tree.model()->index(13, 0);
    tree.setCurrentIndex(blur); // a category: no filter
    EXPECT_TRUE(browser.selectedFilter().isEmpty());
    browser.addFilter();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(document.calls.isEmpty());

    // The first leaf under "Blur" is Gaussian Blur, the entry the tree test finds at the same
    // place.
    tree.setCurrentIndex(tree.model()->index(0, 0, blur));
    EXPECT_EQ(browser.selectedFilter(), "CIGaussianBlur");
    browser.addFilter();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(document.calls, QStringList{"add CIGaussianBlur"});
    EXPECT_EQ(document.elementFilterNames(), QStringList{"CIGaussianBlur"});

    // Shown again: the same sheet; Cancel ends it without adding.
    browser.showFilterBrowser(&window);
    // The sheet is hidden on closing, not destroyed, so the pointer taken earlier is still good
    // for this comparison.
    EXPECT_EQ(browser.sheet(), sheet);
    browser.closeFilterBrowser();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(document.calls.size(), 1);
}
