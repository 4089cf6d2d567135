// The filter browser sheet and its tree of the catalogue.
#include "inspector/filters/plFilterBrowser.h"

#include "document/panels/FilterChainDocument.h"
#include "model/images/FilterCatalogue.h"

#include "platform/filters/FilterRegistry.h"
#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Shows the filter catalogue as a tree in a sheet and adds the chosen filter to the document's
// chain. The catalogue becomes tree nodes, then model items that carry the filter name beside the
// visible label. Moving to a row stores its name as the selected filter, which the Add button uses
// later. The sheet is built at the first showing and only hidden on closing, so its tree and
// current row are kept for the next time.
constexpr int FilterNameRole = Qt::UserRole + 1;

QStandardItem* itemFor(const plFilterObjectForTree& node) {
    auto* item = new QStandardItem(node.description());
    item->setEditable(false);
    item->setData(node.filterName(), FilterNameRole);
    // Each parent item owns the rows appended to it, and the model owns the top ones, so nothing
    // here is deleted by hand.
    for (const auto& child : node.children())
        item->appendRow(itemFor(*child));
    return item;
}

} // namespace

plFilterBrowser::plFilterBrowser(pw::FilterChainDocument& document, QObject* parent)
    : QObject(parent), _document(document) {}

plFilterBrowser::~plFilterBrowser() {
    // The sheet is created without a parent and gets one only when shown on a window, so it is
    // deleted here.
    delete _filterBrowserWindow.data();
}

plFilterObjectForTree::Children plFilterBrowser::browserContents() {
    plFilterObjectForTree::Children all;
    plFilterObjectForTree::Children groups;
    for (const QString& category : filterCategories()) {
        plFilterObjectForTree::Children leaves;
        for (const QString& name : extFilterNamesInCategory(category))
            leaves.push_back(plFilterObjectForTree::filterObjectWithFilterName(
                name, extLocalizedNameForFilterName(name)));
        // The same nodes go into both lists: categories of 3 and 2 filters give "All" 5 leaves,
        // followed by the two groups. A filter listed in two categories appears twice under "All".
        all.insert(all.end(), leaves.begin(), leaves.end());
        groups.push_back(plFilterObjectForTree::filterObjectWithChildren(
            leaves, pf::FilterRegistry::localizedNameForCategory(category)));
    }
    groups.insert(groups.begin(),
                  plFilterObjectForTree::filterObjectWithChildren(all, pf::localizedString("All")));
    return groups;
}

void plFilterBrowser::buildSheet() {
    auto* sheet = new QDialog;
    sheet->setWindowTitle(pf::localizedString("Filters"));
    _filterArrayController = new QStandardItemModel(sheet);
    for (const auto& group : browserContents())
        _filterArrayController->appendRow(itemFor(*group));
    _treeView = new QTreeView(sheet);
    _treeView->setModel(_filterArrayController);
    _treeView->setHeaderHidden(true);
    _treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must follow setModel, which gives the view a new selection model.
    connect(_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &plFilterBrowser::selectionChanged);

    auto* buttons = new QDialogButtonBox(sheet);
    QPushButton* add = buttons->addButton(pf::localizedString("Add"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(pf::localizedString("Cancel"), QDialogButtonBox::RejectRole);
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this,
            [this] { pf::guardQtEntry(pf::localizedString("Add Filter"), nullptr, [this] { addFilter(); }); });
    connect(cancel, &QPushButton::clicked, this, &plFilterBrowser::closeFilterBrowser);
    // Escape and the window's close button end the sheet like Cancel.
    connect(sheet, &QDialog::rejected, this, &plFilterBrowser::closeFilterBrowser);

    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(_treeView);
    layout->addWidget(buttons);
    sheet->resize(300, 400);
    _filterBrowserWindow = sheet;
}

QDialog* plFilterBrowser::sheet() const {
    return _filterBrowserWindow;
}

void plFilterBrowser::showFilterBrowser(QWidget* window) {
    if (!_filterBrowserWindow)
        buildSheet();
    QDialog* sheet = _filterBrowserWindow;
    // Changing the parent resets the window flags and hides the widget, so the flags are passed
    // along and the step is skipped when the window is the same.
    if (window && sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->show();
}

void plFilterBrowser::closeFilterBrowser() {
    if (_filterBrowserWindow)
        _filterBrowserWindow->hide();
}

void plFilterBrowser::addFilter() {
    // Without a filter name the sheet stays open, since the Add button closes it only through this
    // method.
    if (_selectedFilter.isEmpty())
        return;
    closeFilterBrowser();
    _document.addFilter(_selectedFilter);
}

void plFilterBrowser::selectionChanged() {
    const QModelIndex current = _treeView->selectionModel()->currentIndex();
    // No current row gives an empty name, which addFilter ignores.
    setSelectedFilter(current.isValid() ? current.data(FilterNameRole).toString() : QString());
}
