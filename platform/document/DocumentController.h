// The application's documents: their kinds, new and opened documents, untitled numbers, and
// quitting with the user's consent.
#pragma once

#include "platform/commands/CommandResponder.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/document/DocumentType.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace pf {

class Document;

// Owns the open documents. Commands (the application's place in the responder chain):
// "newDocument:", "openDocument:", "terminate:".
class DocumentController : public QObject, public CommandResponder {
    Q_OBJECT

public:
    // Without an interaction the controller asks through dialogs.
    explicit DocumentController(std::unique_ptr<DocumentInteraction> interaction = nullptr,
                                QObject* parent = nullptr);
    ~DocumentController() override;

    // The first type registered that can be saved is the type of new documents.
    void registerDocumentType(DocumentType type);
    const std::vector<DocumentType>& documentTypes() const { return _types; }
    const DocumentType* documentType(const QString& name) const;
    const DocumentType* defaultType() const;
    // The type whose extension the file has, or nullptr.
    const DocumentType* typeForFile(const QString& path) const;

    // A new untitled document of the default type, shown; nullptr when making it failed (the
    // error was shown).
    Document* openUntitledDocument();
    // The document at `path`, opened and shown, or brought to front when already open; nullptr
    // when it could not be read (the error was shown).
    Document* openDocument(const QString& path);
    void openDocumentsChosenByUser();

    const std::vector<std::unique_ptr<Document>>& documents() const { return _documents; }
    Document* documentForFile(const QString& path) const;
    Document* addDocument(std::unique_ptr<Document> document);
    // Lets a closed document go (deleted once control returns to the event loop).
    void removeDocument(Document* document);

    // Asks about every edited document in turn; false as soon as the user cancels (then no
    // document is closed). On true every document is closed.
    bool closeAllDocuments();
    // closeAllDocuments(), then the application quits.
    void terminate();

    // The lowest number no other open untitled document shows: 1 ("Untitled"), 2, ...
    int nextUntitledNumber(const Document* document) const;

    DocumentInteraction& interaction() { return *_interaction; }

private:
    std::unique_ptr<DocumentInteraction> _interaction;
    std::vector<DocumentType> _types;
    std::vector<std::unique_ptr<Document>> _documents;
};

} // namespace pf
