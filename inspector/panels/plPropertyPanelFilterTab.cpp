// The inspector's Filter tab: the selection's filter chain as a list of collapsible sections.
#include "inspector/panels/plPropertyPanel.h"

#include "inspector/filters/KVViewListView.h"
#include "inspector/filters/plFilterViewManager.h"
#include "model/settings/plDocumentProperty.h"

#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int FilterPageHeight = 300;
}

QWidget* plPropertyPanel::buildFilterTab() {
    auto* page = new QWidget;
    // The sections keep their full width beside the scroll bar.
    const int scrollBar = page->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    page->resize(int(plFilterViewManager::ViewWidth) + scrollBar, FilterPageHeight);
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

void plPropertyPanel::setFilterTabDocument(pw::FilterChainDocument* document, QObject* lifetime) {
    _filterViewManager->setDocument(document, lifetime);
}
