// The inspector's Filter tab: the selection's filter chain as a list of collapsible sections.
#include "inspector/plPropertyPanel.h"

#include "inspector/KVViewListView.h"
#include "inspector/plFilterViewManager.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int FilterPageHeight = 300;
}

QWidget* plPropertyPanel::buildFilterTab() {
    auto* page = new QWidget;
    page->resize(int(plFilterViewManager::ViewWidth), FilterPageHeight);
    auto* scroller = new QScrollArea(page);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list sizes itself to its sections; the scroller shows as much of it as fits.
    scroller->setWidgetResizable(false);
    _filterList = new KVViewListView;
    scroller->setWidget(_filterList);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    _filterViewManager = new plFilterViewManager(_filterList, this);
    return page;
}

void plPropertyPanel::setFilterTabDocument(MyDocument* document) {
    // The document is the lifetime too: one deleted without closing is not called again.
    _filterViewManager->setDocument(document, document);
}
