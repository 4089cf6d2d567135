// The Filters menu and the filter browser of a document window: the catalogue's categories and
// filters, enabled by the selection, adding to the selected element's chain.
#include "inspector/filters/FilterBrowserSheets.h"
#include "inspector/filters/plFilterBrowser.h"

#include "document/window/plDocumentWindow.h"
#include "model/images/FilterCatalogue.h"
#include "model/images/kvFilterGenerator.h"
#include "platform/commands/Mnemonics.h"
#include "model/images/KvFilter.h"
#include "platform/commands/CommandRouter.h"
#include "platform/filters/FilterRegistry.h"

#include "tests/document/DocumentCommandsFixture.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Opens a document window with the filter browser installed and checks its Filters menu and
// browser from the outside. The helpers find menu items, ask the document whether a command is
// enabled and read the filter chain back from the database. The browser test walks one path:
// select an element, open the sheet, add a filter, undo, then open the sheet again.
class DocumentFiltersMenu : public DocumentCommandsFixture {
public:
    // The document is created after the application controller and released before it in TearDown,
    // so it doesn't outlive the controller.
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        application =
            std::make_unique<plApplicationController>(pf::UserDefaults::standardUserDefaults());
        newDocument();
        pw::FilterBrowserSheets::install();
    }
    // Passing null uninstalls the browser, whichever state the test left it in, so nothing
    // installed here carries over into the next test.
    void TearDown() override {
        pw::FilterBrowsing::install(nullptr);
        document.reset();
        application.reset();
        DocumentCommandsFixture::TearDown();
    }

    // Titles are compared without their mnemonic marks. A missing menu throws, so the test fails
    // with a message instead of following a null pointer.
    QMenu& filtersMenu() {
        for (QAction* menu : document->documentWindow().menuBar()->actions())
            if (pf::withoutMnemonic(menu->text()) == "Filters")
                return *menu->menu();
        throw std::runtime_error("no Filters menu");
    }
    // The item is looked up by object name, which is the command's name, so the lookup doesn't
    // depend on the displayed title.
    QAction& browserItem() {
        return *document->documentWindow().menuBar()->findChild<QAction*>("showFilterBrowser:");
    }
    // Asks the command router afresh on each call instead of reading the action's enabled flag,
    // which could date from an earlier state.
    bool validate(QAction& action, const char* name) {
        pf::UserInterfaceItem entry(&action, pf::UserInterfaceItem::Kind::MenuItem, name);
        return document->commandRouter().validateItem(entry);
    }
    // Reads element 0, so the drawing must hold at least one element. The names are the filters'
    // own, such as "CIGaussianBlur", not the displayed "Gaussian Blur".
    QStringList chain() {
        QStringList names;
        for (const auto& entry : pw::elementAt(database(), 0)->filterGenerator()->filterChain())
            names << entry->filterName();
        return names;
    }

    std::unique_ptr<plApplicationController> application;
};

} // namespace

TEST_F(DocumentFiltersMenu, CategoriesInOrderEmptyOnesDisabled) {
    QStringList titles;
    for (QAction* entry : filtersMenu().actions()) {
        // Only submenus are categories; separators and plain items have no menu.
        if (!entry->menu())
            continue;
        titles << pf::withoutMnemonic(entry->text());
        const bool empty = entry->menu()->actions().isEmpty();
        EXPECT_EQ(entry->isEnabled(), !empty) << entry->text().toStdString();
    }
    QStringList expected;
    for (const QString& category : filterCategories())
        expected << pf::FilterRegistry::localizedNameForCategory(category);
    // Comparing whole lists catches a missing, an extra and a misplaced category alike.
    EXPECT_EQ(titles, expected);
}

TEST_F(DocumentFiltersMenu, BrowserAddsToTheSelectionInOneStep) {
    EXPECT_FALSE(validate(browserItem(), "showFilterBrowser:")) << "nothing selected";
    // The window asks its document first: its NO disables the window's item too.
    pf::UserInterfaceItem windowItem("showFilterBrowser:");
    EXPECT_FALSE(document->documentWindow().validateUserInterfaceItem(windowItem));
    addRectangle({10, 10, 40, 40});
    document->setSelectedElements({0});
    // The check at the end that nothing is left to undo must count only the filter's step, so the
    // rectangle is added and selected before this.
    startClean();
    ASSERT_TRUE(validate(browserItem(), "showFilterBrowser:"));
    EXPECT_TRUE(document->documentWindow().validateUserInterfaceItem(windowItem));
    // The selection stays as it was, so only the missing browser can disable the item now.
    pw::FilterBrowsing::install(nullptr);
    EXPECT_FALSE(validate(browserItem(), "showFilterBrowser:")) << "no browser installed";
    pw::FilterBrowserSheets::install();
    ASSERT_TRUE(validate(browserItem(), "showFilterBrowser:")); // as the menu shows

    browserItem().trigger();
    auto* browser = document->documentWindow().findChild<plFilterBrowser*>();
    ASSERT_NE(browser, nullptr);
    QDialog* sheet = browser->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &document->documentWindow());

    // A category is no filter: adding keeps the sheet and changes nothing.
    QTreeView& tree = *browser->treeView();
    const QModelIndex all = tree.model()->index(0, 0);
    tree.setCurrentIndex(all);
    browser->addFilter();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(chain().isEmpty());

    const auto* model = static_cast<QStandardItemModel*>(tree.model());
    // Filters sit below their categories, hence the recursive search. It can return several items,
    // and the first is enough.
    const QList<QStandardItem*> blur =
        model->findItems("Gaussian Blur", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(blur.isEmpty());
    tree.setCurrentIndex(blur.front()->index());
    browser->addFilter();
    settle();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(chain(), QStringList{"CIGaussianBlur"});
    EXPECT_EQ(document->undoManager().undoActionName(), "Filter Change");
    // A single undo must both empty the chain and leave the stack empty, which shows that adding
    // the filter took one step.
    document->undoManager().undo();
    settle();
    EXPECT_TRUE(chain().isEmpty());
    EXPECT_FALSE(document->undoManager().canUndo());

    // Opened again, the same sheet.
    browserItem().trigger();
    // Closing only hid the sheet: the browser is still the window's single one, and the old sheet
    // pointer shows the reopened sheet.
    EXPECT_EQ(document->documentWindow().findChildren<plFilterBrowser*>().size(), 1);
    EXPECT_TRUE(sheet->isVisible());
}
