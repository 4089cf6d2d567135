// Which document the inspector and the other shared panels follow: the front document.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

namespace pf {

class Document;
class DocumentController;

// The front document is the document whose window was activated last. Activating a window that
// is no document's (a tool window such as the inspector, a dialog) leaves it as it is. When the
// front document closes, the document whose window was active before it becomes the front one
// (or none), and the change is announced before the document goes, so that observers can still
// let go of it. Main thread only.
class FrontDocumentTracker : public QObject {
    Q_OBJECT

public:
    // Follows window activation from now on; the front document is the active window's document,
    // if any.
    explicit FrontDocumentTracker(DocumentController& controller, QObject* parent = nullptr);

    Document* frontDocument() const;

    // What activating `window` means; called on every activation of a window.
    void windowActivated(QWidget* window);

Q_SIGNALS:
    // The front document changed (nullptr: there is none).
    void frontDocumentChanged(pf::Document* document);

private:
    // Forgets closed and deleted documents and tells of a new front document.
    void announce();

    DocumentController& _controller;
    // Documents by their last activation, the most recent (the front one) first.
    std::vector<QPointer<Document>> _recent;
    QPointer<Document> _announced; // the front document last told of
    bool _announcedSome = false;   // one was told of (and may be gone since)
};

} // namespace pf
