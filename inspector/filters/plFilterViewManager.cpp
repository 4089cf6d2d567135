// The filter panel manager: document, chain and the rebuild of the list.
#include "inspector/filters/plFilterViewManager.h"

#include "document/panels/FilterChainDocument.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/document/Document.h"
#include "platform/document/FrontDocumentTracker.h"

// Keeps one filter view per chain entry. A change arrives through setDocument or the observer
// call, both pass the chain to setFilterGenerator, and that rebuilds at once or leaves the work
// until the list reports that mouse tracking ended. Views are retired before they are deleted, and
// _uiArray and _dictionaryArray are filled side by side in chain order.
plFilterViewManager::plFilterViewManager(KVViewListView* view, QObject* parent)
    : QObject(parent), _view(view) {
    if (_view) {
        _view->setHeaderStyle(1);
        connect(_view, &KVViewListView::mouseTrackingEnded, this, [this] {
            if (_rebuildPending)
                rebuild();
        });
    }
}

plFilterViewManager::~plFilterViewManager() {
    // A document given without a lifetime object is taken to be alive; one given with it is called
    // only while the QPointer is still set.
    if (_document && (!_documentHasLifetime || _documentLifetime))
        _document->removeFilterGeneratorObserver(this);
    for (KvCIFilterUI* ui : _uiArray) {
        ui->retire();
        delete ui;
    }
}

void plFilterViewManager::setDocument(pw::FilterChainDocument* document, QObject* lifetime) {
    if (_document && (!_documentHasLifetime || _documentLifetime))
        _document->removeFilterGeneratorObserver(this);
    // The views edit the document they were built for: none of them may reach the next one.
    for (KvCIFilterUI* ui : _uiArray)
        ui->retire();
    _document = document;
    _documentLifetime = lifetime;
    _documentHasLifetime = lifetime != nullptr;
    if (_view)
        _view->setDragDelegate(document);
    if (_document)
        _document->addFilterGeneratorObserver(this);
    // This may put the rebuild off while the mouse is held, so views of the previous document can
    // stay visible for a while; retiring them above covers that time.
    setFilterGenerator(_document ? _document->filterGenerator() : nullptr);
}

void plFilterViewManager::followFrontDocument(pf::FrontDocumentTracker& tracker) {
    const auto follow = [this](pf::Document* front) {
        // The front document also serves as the lifetime object, so its destruction clears the
        // guard pointer.
        setDocument(pw::filterChainOf(front), front);
    };
    connect(&tracker, &pf::FrontDocumentTracker::frontDocumentChanged, this, follow);
    // The signal tells only of later changes, so the current front document is taken here once.
    follow(tracker.frontDocument());
}

void plFilterViewManager::setInteraction(KvCIFilterUI::Interaction interaction) {
    _interaction = std::move(interaction);
    for (KvCIFilterUI* ui : _uiArray)
        ui->setInteraction(*_interaction);
}

void plFilterViewManager::observeValueForKeyPath(QStringView keyPath, pw::Observable&,
                                                 const pw::Change&, void*) {
    if (keyPath == u"filterGenerator" && _document)
        setFilterGenerator(_document->filterGenerator());
}

void plFilterViewManager::setFilterGenerator(std::shared_ptr<kvFilterGenerator> chain) {
    _filterGenerator = std::move(chain);
    if (_view && _view->isTrackingMouse()) {
        // Just the newest chain is stored, so several changes during one drag end in a single
        // rebuild.
        _rebuildPending = true;
        return;
    }
    rebuild();
}

void plFilterViewManager::retireViews() {
    for (KvCIFilterUI* ui : _uiArray) {
        ui->retire();
        ui->deleteLater();
    }
    _uiArray.clear();
    _dictionaryArray.clear();
}

void plFilterViewManager::rebuild() {
    _rebuildPending = false;
    retireViews();
    if (_filterGenerator) {
        const auto& entries = _filterGenerator->filterChain();
        for (unsigned index = 0; index < entries.size(); ++index) {
            auto* ui = new KvCIFilterUI(entries[index]);
            // The index is fixed when the view is made; a moved or removed entry shifts the
            // others, and rebuilding all views renumbers them.
            ui->setDocument(_document, index);
            if (_interaction)
                ui->setInteraction(*_interaction);
            _uiArray.push_back(ui);
            _dictionaryArray.push_back({ui->createUserInterfaceViewWithWidth(ViewWidth),
                                        entries[index]->localizedFilterName(), true, true});
        }
    }
    if (_view)
        _view->setCollapsableSubviews(_dictionaryArray);
}
