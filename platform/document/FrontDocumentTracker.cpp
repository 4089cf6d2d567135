// The front document: followed through window activation and document closing.
#include "platform/document/FrontDocumentTracker.h"

#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>

namespace pf {

// Keeps documents in the order of their last activation and signals when the first open one
// changes. A focus change leads to windowActivated(), which moves the document to the head of
// _recent. That, like a document closing or being destroyed, leads to announce(), which drops dead
// documents and then emits if the front one differs from the last announced. The controller is
// held by reference and has to outlive window activations.
FrontDocumentTracker::FrontDocumentTracker(DocumentController& controller, QObject* parent)
    : QObject(parent), _controller(controller) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this] { windowActivated(QApplication::activeWindow()); });
    // A signal sent from here reaches nobody yet, so a new observer has to start from
    // frontDocument().
    windowActivated(QApplication::activeWindow());
}

Document* FrontDocumentTracker::frontDocument() const {
    for (const QPointer<Document>& document : _recent)
        if (document && !document->isClosed())
            return document;
    return nullptr;
}

void FrontDocumentTracker::windowActivated(QWidget* window) {
    if (!window)
        return;
    Document* activated = nullptr;
    for (const std::unique_ptr<Document>& document : _controller.documents())
        if (document->window() && document->window()->window() == window->window() &&
            !document->isClosed())
            activated = document.get();
    if (!activated)
        return;
    const auto known = std::find(_recent.begin(), _recent.end(), activated);
    // Connected on entering the list, so later activations add no second connection. With [A, B,
    // C], activating C gives [C, A, B]; closing C then makes A the front one.
    if (known == _recent.end()) {
        connect(activated, &Document::closed, this, &FrontDocumentTracker::announce);
        // A document that goes without closing is forgotten all the same.
        connect(activated, &QObject::destroyed, this, &FrontDocumentTracker::announce);
    } else {
        _recent.erase(known);
    }
    _recent.insert(_recent.begin(), activated);
    announce();
}

void FrontDocumentTracker::announce() {
    _recent.erase(std::remove_if(_recent.begin(), _recent.end(),
                                 [](const QPointer<Document>& document) {
                                     return !document || document->isClosed();
                                 }),
                  _recent.end());
    Document* const front = frontDocument();
    // The pointer clears itself when its document is deleted, so null alone could mean "none
    // announced" or "announced and gone". In the second case observers are told even if the new
    // front is nullptr too.
    const bool announcedGone = _announcedSome && !_announced;
    if (front == _announced.data() && !announcedGone)
        return;
    _announced = front;
    _announcedSome = front != nullptr;
    Q_EMIT frontDocumentChanged(front);
}

} // namespace pf
