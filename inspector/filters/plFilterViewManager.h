// plFilterViewManager: keeps the inspector's filter list in step with the front document's
// filter chain, one section per chain entry.
#pragma once

#include "inspector/filters/KVViewListView.h"
#include "inspector/filters/KvCIFilterUI.h"
#include "model/core/Observer.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class kvFilterGenerator;

namespace pf {
class FrontDocumentTracker;
}
namespace pw {
class FilterChainDocument;
}

// Every replacement of the document's chain (an entry added, removed, moved or edited) rebuilds
// the whole list: each entry a section titled with the filter's name, open, with a close button,
// at the index of the entry. The document is the list's drag delegate, so that closing and
// reordering reach it. A rebuild asked for while a control of the list holds the mouse waits for
// the release (the control is not replaced under the pointer); old views go by deleteLater.
class plFilterViewManager : public QObject, public pw::Observer {
    Q_OBJECT

public:
    static constexpr float ViewWidth = 236.0f;

    // Manages `view` (not owned); its headers take the selected style.
    explicit plFilterViewManager(KVViewListView* view, QObject* parent = nullptr);
    ~plFilterViewManager() override;

    // The document whose chain the list shows; nullptr for none (the list is empty). Not owned:
    // the manager must be given another document (or none) before this one goes. When
    // `lifetime` is given and is gone by then, the manager lets the document go without calling
    // it.
    void setDocument(pw::FilterChainDocument* document, QObject* lifetime = nullptr);
    pw::FilterChainDocument* document() const { return _document; }
    // Shows the front document of `tracker` from now on: a document that is a
    // pw::FilterChainDocument shows its chain, any other document (or none) an empty list.
    void followFrontDocument(pf::FrontDocumentTracker& tracker);

    // Shows `chain` (nullptr for none).
    void setFilterGenerator(std::shared_ptr<kvFilterGenerator> chain);
    const std::shared_ptr<kvFilterGenerator>& filterGenerator() const { return _filterGenerator; }
    // The views of the sections, in chain order.
    const std::vector<KvCIFilterUI*>& uiArray() const { return _uiArray; }
    bool isRebuildPending() const { return _rebuildPending; }
    // How the views ask for image files and tell errors.
    void setInteraction(KvCIFilterUI::Interaction interaction);

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

private:
    void rebuild();
    void retireViews();

    QPointer<KVViewListView> _view;
    std::shared_ptr<kvFilterGenerator> _filterGenerator;
    std::vector<KvCIFilterUI*> _uiArray; // owned; deleted later, so a view may be the caller
    std::vector<KVViewListView::Entry> _dictionaryArray;
    pw::FilterChainDocument* _document = nullptr;
    QPointer<QObject> _documentLifetime;
    bool _documentHasLifetime = false;
    bool _rebuildPending = false;
    std::optional<KvCIFilterUI::Interaction> _interaction;
};
