// What the filter panels need of a document: its current filter chain and the chain's edits.
#pragma once

#include "document/panels/ViewListDragDelegate.h"

#include <QString>

#include <functional>
#include <memory>

class KvFilter;
class kvFilterGenerator;

namespace pf {
class Document;
}

namespace pw {

class Observer;

// The document applies every edit to the chain it shows and gives the chain to the selected
// elements, each edit one undo step ("Filter Change"), and then replaces the chain it shows by a
// new one, announced as a change of "filterGenerator" to the observers added here. The panels
// never change a chain themselves.
class FilterChainDocument : public ViewListDragDelegate {
public:
    // The chain the inspector shows (the first selected element's), or nullptr for none.
    virtual std::shared_ptr<kvFilterGenerator> filterGenerator() const = 0;
    // Observers hear "filterGenerator" whenever the shown chain is replaced. Not owned; each is
    // removed before it goes.
    virtual void addFilterGeneratorObserver(Observer* observer) = 0;
    virtual void removeFilterGeneratorObserver(Observer* observer) = 0;

    // Appends a new filter of that name, with its defaults; nothing for a name the filter
    // registry does not know.
    virtual void addFilter(const QString& name) = 0;
    // kvListViewCloseView(index) removes the entry at index; kvListViewDragMove(from, before)
    // moves the entry at from just before the entry at before (ViewListDragDelegate).

    // Changes the entry at `index` (its inputs or its enable flag) by `edit`; nothing when there
    // is no such entry.
    virtual void changeFilter(unsigned index, const std::function<void(KvFilter&)>& edit) = 0;
    // The changes between these calls (a slider's drag) are one undo step. Calls nest in pairs.
    virtual void beginFilterGesture() = 0;
    virtual void endFilterGesture() = 0;
};

// The chain `document` shows to the panels: a drawing's, or the document's own when it is a
// FilterChainDocument itself; nullptr for any other document and for none.
FilterChainDocument* filterChainOf(pf::Document* document);

} // namespace pw
