// plFilterBrowser: a sheet listing the filter catalogue as a tree, from which the user adds a
// filter to the document's chain.
#pragma once

#include "inspector/filters/plFilterObjectForTree.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QDialog;
class QStandardItemModel;
class QTreeView;

namespace pw {
class FilterChainDocument;
}

// The tree: "All" first, holding every offered filter of every category in category order, then
// one group per category of the catalogue (an empty category stays, with no filters). Only a
// filter (a leaf) counts as selected.
class plFilterBrowser : public QObject {
    Q_OBJECT

public:
    // Adds to `document` (not owned; it holds the browser).
    explicit plFilterBrowser(pw::FilterChainDocument& document, QObject* parent = nullptr);
    ~plFilterBrowser() override;

    // Shows the browser as a sheet on `window` (window-modal), built on first use.
    void showFilterBrowser(QWidget* window);
    // Ends the sheet.
    void closeFilterBrowser();
    // With a filter selected: ends the sheet and adds that filter to the document. With none,
    // nothing happens and the sheet stays.
    void addFilter();

    const QString& selectedFilter() const { return _selectedFilter; }
    void setSelectedFilter(const QString& name) { _selectedFilter = name; }

    static plFilterObjectForTree::Children browserContents();

    // The sheet and its tree; nullptr before the first show.
    QDialog* sheet() const;
    QTreeView* treeView() const { return _treeView; }

private:
    void buildSheet();
    void selectionChanged();

    pw::FilterChainDocument& _document;
    QPointer<QDialog> _filterBrowserWindow;
    QTreeView* _treeView = nullptr;
    QStandardItemModel* _filterArrayController = nullptr;
    QString _selectedFilter;
};
