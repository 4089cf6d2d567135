// The application's documents.
#include "platform/document/DocumentController.h"

#include "platform/document/DialogDocumentInteraction.h"
#include "platform/document/Document.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

namespace pf {

// Owns the open documents and the list of known types, and carries out the New, Open and Quit
// commands. Opening picks a type, lets its makeDocument build a document, fills it, and hands it
// to addDocument() only when that worked, so a failed one is destroyed without ever being listed.
// Closing runs the other way: Document::close() calls removeDocument(), which drops the document
// from the list and defers its deletion. Types must be registered before documents are opened, and
// their order counts, because searches take the first match.
DocumentController::DocumentController(std::unique_ptr<DocumentInteraction> interaction,
                                       QObject* parent)
    : QObject(parent), _interaction(interaction ? std::move(interaction)
                                                : std::make_unique<DialogDocumentInteraction>()) {
    setActionHandler("newDocument:", [this](const UserInterfaceItem&) { openUntitledDocument(); });
    setActionHandler("openDocument:",
                     [this](const UserInterfaceItem&) { openDocumentsChosenByUser(); });
    setActionHandler("terminate:", [this](const UserInterfaceItem&) { terminate(); });
}

DocumentController::~DocumentController() {
    // The documents are destroyed after this body, when the list goes; clearing the pointer keeps
    // them from calling a controller that is half destroyed.
    for (const auto& document : _documents)
        document->_controller = nullptr;
}

void DocumentController::registerDocumentType(DocumentType type) {
    _types.push_back(std::move(type));
}

const DocumentType* DocumentController::documentType(const QString& name) const {
    for (const DocumentType& type : _types)
        if (type.isNamed(name))
            return &type;
    return nullptr;
}

// The first writable type registered serves both new documents and Save As for a document whose
// own type cannot be written.
const DocumentType* DocumentController::defaultType() const {
    for (const DocumentType& type : _types)
        if (type.isWritable())
            return &type;
    return nullptr;
}

const DocumentType* DocumentController::typeForFile(const QString& path) const {
    const QString extension = QFileInfo(path).suffix();
    for (const DocumentType& type : _types)
        if (type.hasExtension(extension))
            return &type;
    return nullptr;
}

Document* DocumentController::openUntitledDocument() {
    const DocumentType* type = defaultType();
    if (!type || !type->makeDocument)
        return nullptr;
    std::unique_ptr<Document> document = type->makeDocument();
    document->setFileType(*type);
    QString error;
    if (!document->initializeUntitled(&error)) {
        _interaction->presentError(nullptr, localizedString("A new document could not be created."),
                                   error);
        return nullptr;
    }
    // The document gets its controller and its untitled number here, so it must be added before
    // its window is shown.
    Document* added = addDocument(std::move(document));
    added->showWindows();
    return added;
}

Document* DocumentController::openDocument(const QString& path) {
    // A file already open is brought to the front, so that two documents do not edit the same
    // path.
    if (Document* open = documentForFile(path)) {
        open->showWindows();
        return open;
    }
    const QString name = QFileInfo(path).fileName();
    const DocumentType* type = typeForFile(path);
    if (!type || !type->makeDocument) {
        _interaction->presentError(
            nullptr, localizedString("The document “%1” could not be opened.").arg(name),
            localizedString("This program does not open files of this kind."));
        return nullptr;
    }
    std::unique_ptr<Document> document = type->makeDocument();
    // Type and name are set before reading, so a subclass can already ask for them while it reads.
    // The controller is not set yet, so errors the document presents through it would not appear.
    document->setFileType(*type);
    document->setFileName(path);
    if (const Result<void> read = document->readFromFile(path, *type); !read) {
        // An empty reason: the document told the user itself, or the user cancelled.
        if (!read.error().isEmpty())
            _interaction->presentError(
                nullptr, localizedString("The document “%1” could not be opened.").arg(name),
                read.error());
        return nullptr;
    }
    Document* added = addDocument(std::move(document));
    added->showWindows();
    return added;
}

void DocumentController::openDocumentsChosenByUser() {
    for (const QString& path : _interaction->chooseFilesToOpen(_types))
        openDocument(path);
}

Document* DocumentController::documentForFile(const QString& path) const {
    // Document names are stored as absolute paths, so a relative `path` has to be made absolute
    // before it can match.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& document : _documents)
        if (!document->isUntitled() && document->fileName() == wanted)
            return document.get();
    return nullptr;
}

Document* DocumentController::addDocument(std::unique_ptr<Document> document) {
    Document* added = document.get();
    added->_controller = this;
    _documents.push_back(std::move(document));
    // The number depends on the other documents and needs the controller, which is why it is given
    // only now.
    if (added->isUntitled())
        added->setFileName(QString()); // takes its untitled number
    return added;
}

void DocumentController::removeDocument(Document* document) {
    const auto found =
        std::find_if(_documents.begin(), _documents.end(),
                     [document](const auto& candidate) { return candidate.get() == document; });
    if (found == _documents.end())
        return;
    // Deletion waits for the event loop because the call usually comes from the document's own
    // close(), often inside its window's close event. That also keeps `document` valid for the
    // last line.
    found->release()->deleteLater();
    _documents.erase(found);
    document->_controller = nullptr;
}

bool DocumentController::closeAllDocuments() {
    // Closing a document removes it from _documents, which would upset a loop over that list, so
    // the pointers are copied first.
    std::vector<Document*> open;
    for (const auto& document : _documents)
        open.push_back(document.get());
    // Everyone is asked before anything closes: with three documents, Cancel at the third leaves
    // all three open, though those the user chose to save stay saved.
    for (Document* document : open)
        if (!document->canClose())
            return false;
    for (Document* document : open)
        document->close();
    return true;
}

void DocumentController::terminate() {
    if (closeAllDocuments())
        QCoreApplication::quit();
}

// Finds the lowest number no other untitled document holds: with 1 and 3 taken the answer is 2, so
// numbers of closed documents are used again. `document` itself is skipped and may keep its
// number. The loop ends because the list is finite.
int DocumentController::nextUntitledNumber(const Document* document) const {
    for (int number = 1;; ++number) {
        const bool taken = std::any_of(_documents.begin(), _documents.end(), [&](const auto& d) {
            return d.get() != document && d->isUntitled() && d->_untitledNumber == number;
        });
        if (!taken)
            return number;
    }
}

} // namespace pf
