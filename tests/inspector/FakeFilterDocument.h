// A document for the filter panel tests: one selected element's chain, edited as the drawing's
// document edits it (copy, change, give the element, undoably), with a queued update that
// replaces the shown chain.
#pragma once

#include "document/panels/FilterChainDocument.h"
#include "model/images/KvFilter.h"
#include "model/core/Observable.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/document/Document.h"
#include "platform/filters/FilterContext.h"
#include "platform/graphics/Image.h"

#include <QCoreApplication>
#include <QStringList>

namespace pwtest {

class FakeFilterDocument : public pf::Document,
                           public pw::FilterChainDocument,
                           public pw::Observable {
public:
    // Filters of those names (with their defaults) on the selected element.
    explicit FakeFilterDocument(const QStringList& names = {}) {
        undo.setGroupsByEvent(false);
        auto chain = kvFilterGenerator::filterGenerator();
        for (const QString& name : names) {
            auto entry = KvFilter::filterWithName(name);
            entry->setDefaults();
            chain->addObject(entry);
        }
        _element = std::shared_ptr<kvFilterGenerator>(chain->copy());
        _shown = std::shared_ptr<kvFilterGenerator>(chain->copy());
    }

    pf::UndoManager& undo{undoManager()};
    QStringList calls; // "close 1", "move 0 2", "add CIGaussianBlur"
    int updates = 0;   // shown chains replaced

    // The selected element's own chain.
    const kvFilterGenerator& elementChain() const { return *_element; }
    QStringList elementFilterNames() const {
        QStringList names;
        for (const auto& entry : _element->filterChain())
            names << entry->filterName();
        return names;
    }
    pf::FilterValue elementInput(unsigned index, const QString& key) const {
        return _element->filterChain().at(index)->filter()->value(key);
    }
    // The element's picture (`image` through its chain), read back as pixels.
    pf::Image render(const pf::Image& image) const {
        auto chain = std::shared_ptr<kvFilterGenerator>(_element->copy());
        chain->setInputImage(pf::FilterImage::fromImage(image));
        const pf::FilterImage out = chain->outputImageAtDpi(72);
        return pf::FilterContext::createImage(
                   out, {0, 0, double(image.pixelsWide()), double(image.pixelsHigh())})
            .value_or(pf::Image());
    }
    // Runs the queued update now, as the event loop would.
    void flushUpdate() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

    std::shared_ptr<kvFilterGenerator> filterGenerator() const override { return _shown; }
    void addFilterGeneratorObserver(pw::Observer* observer) override {
        addObserver(observer, QStringLiteral("filterGenerator"), pw::ObservingOptionNew, nullptr);
    }
    void removeFilterGeneratorObserver(pw::Observer* observer) override {
        removeObserver(observer, u"filterGenerator");
    }

    void addFilter(const QString& name) override {
        calls << "add " + name;
        auto entry = KvFilter::filterWithName(name);
        if (!entry)
            return;
        entry->setDefaults();
        edited([&](kvFilterGenerator& chain) { chain.addObject(entry); });
    }
    void kvListViewCloseView(unsigned index) override {
        calls << QStringLiteral("close %1").arg(index);
        edited([&](kvFilterGenerator& chain) { chain.removeFilter(index); });
    }
    void kvListViewDragMove(unsigned from, unsigned before) override {
        calls << QStringLiteral("move %1 %2").arg(from).arg(before);
        edited([&](kvFilterGenerator& chain) { chain.moveFilterFrom(from, before); });
    }
    void changeFilter(unsigned index, const std::function<void(KvFilter&)>& edit) override {
        if (index >= _shown->filterChain().size())
            return;
        edited([&](kvFilterGenerator& chain) { edit(*chain.filterChain()[index]); });
    }
    void beginFilterGesture() override {
        undo.beginUndoGrouping();
        undo.setActionName("Filter Change");
    }
    void endFilterGesture() override { undo.endUndoGrouping(); }

private:
    // The chain is a value: a changed copy goes to the element as one undo step (or as part of
    // the open gesture), and the shown chain follows in the queued update.
    template <class Change> void edited(Change&& change) {
        auto chain = std::shared_ptr<kvFilterGenerator>(_shown->copy());
        change(*chain);
        const bool ownStep = undo.groupingLevel() == 0;
        if (ownStep)
            undo.beginUndoGrouping();
        undo.setActionName("Filter Change");
        giveElement(chain);
        if (ownStep)
            undo.endUndoGrouping();
    }
    void giveElement(const std::shared_ptr<kvFilterGenerator>& chain) {
        auto old = _element;
        undo.registerUndoWithTarget(this, [this, old] { giveElement(old); });
        _element = std::shared_ptr<kvFilterGenerator>(chain->copy());
        QMetaObject::invokeMethod(
            this, [this] { updateEverything(); }, Qt::QueuedConnection);
    }
    void updateEverything() {
        ++updates;
        willChangeValueForKey(u"filterGenerator");
        _shown = std::shared_ptr<kvFilterGenerator>(_element->copy());
        didChangeValueForKey(u"filterGenerator");
    }

    std::shared_ptr<kvFilterGenerator> _element;
    std::shared_ptr<kvFilterGenerator> _shown;
};

} // namespace pwtest
