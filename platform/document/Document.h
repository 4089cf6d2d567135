// One open document: where it lives, its kind, its undo manager and dirty state, saving,
// reverting and closing with the user's consent.
#pragma once

#include "platform/commands/CommandResponder.h"
#include "platform/document/DocumentType.h"
#include "platform/document/FileWrapper.h"
#include "platform/document/PackageStamp.h"
#include "platform/document/PackageWriter.h"
#include "platform/services/Result.h"
#include "platform/services/UndoManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace pf {

class DocumentController;
class DocumentInteraction;

// Subclasses give the contents (readFromFileWrapper, fileWrapperOfType) and the window; this
// class keeps the file name, the type, the title and the edited state, and runs saving,
// reverting and closing, asking the user through the controller's DocumentInteraction.
//
// Edited state: the undo manager's (edits since the last save, which undoing back to the save
// clears and a new edit after undoing past it sets) or a change marked with updateChangeCount.
// Failed saves leave it, the file name and the title as they were.
//
// Another program's save: the package's stamp is taken when it is read and when it is saved;
// Save over a package whose stamp changed since asks before replacing it (the other version
// stays when the user declines, or when nobody can be asked).
//
// Title: the file's name without its extension, or "Untitled", "Untitled 2", ... numbered by the
// controller; the window shows it with a modified marker while the document is edited.
//
// Commands: "saveDocument:", "saveDocumentAs:", "revertDocumentToSaved:", "performClose:".
class Document : public QObject, public CommandResponder {
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // The absolute path of the file, empty when the document is untitled.
    const QString& fileName() const { return _fileName; }
    void setFileName(const QString& path);
    bool isUntitled() const { return _fileName.isEmpty(); }
    const DocumentType& fileType() const { return _fileType; }
    void setFileType(const DocumentType& type);
    QString displayName() const;

    UndoManager& undoManager() { return _undoManager; }
    bool isDocumentEdited() const;
    enum class Change { Done, Cleared };
    // Marks a change the undo manager does not see (Done), or the contents as saved (Cleared).
    void updateChangeCount(Change change);

    // Subclasses: the contents from a wrapper (a package folder, or a regular file for other
    // types), and the package to write. false with a message in `error`; a reader that told the
    // user itself (or was cancelled by the user) leaves it empty.
    virtual bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName,
                                     QString* error);
    virtual std::optional<FileWrapper> fileWrapperOfType(const QString& typeName, QString* error);
    // Called once for a new untitled document before it is shown; the default does nothing.
    virtual bool initializeUntitled(QString* error);
    // Replaces the contents by the file's; the default reads it again.
    virtual bool revertToContentsOfFile(const QString& path, const DocumentType& type,
                                        QString* error);

    // Open editors write what they hold into the contents; runs before every write and before
    // closing asks about changes. The default does nothing.
    virtual void commitEditing();

    // Reads a package (only its format's entries) or a regular file of `type` from disk. A
    // failure's message is empty when the reader told the user itself (or the user cancelled).
    Result<void> readFromFile(const QString& path, const DocumentType& type);
    // Writes the document as a package of `type` to `path`; changes nothing of the document.
    Result<void> writeToFile(const QString& path, const DocumentType& type,
                             const SaveStepObserver& observer = {});
    // Writes, then takes `path` and `type` as its own and counts as saved. On failure nothing of
    // the document changes.
    Result<void> saveToFile(const QString& path, const DocumentType& type);

    // What the File menu does, asking and showing errors through the interaction. Each answers
    // whether the document was saved (reverted, may close).
    bool saveDocument(); // an untitled document (or an unwritable type) asks where first
    bool saveDocumentAs();
    bool revertDocumentToSaved();
    // An edited document asks Save / Don't Save / Cancel; Save saves first (choosing a place
    // for an untitled one), and a cancelled or failed save keeps the document open.
    bool canClose();
    // Closes without asking: the window goes and the controller lets the document go.
    void close();
    bool isClosed() const { return _isClosed; }

    // The document's window, owned by the document: its title follows the document, and closing
    // it asks as canClose() does.
    void setWindow(QWidget* window);
    QWidget* window() const { return _window; }
    // Shows, raises and activates the window; documents add the panels that go with it.
    virtual void showWindows();

    DocumentController* controller() const { return _controller; }

    bool validateUserInterfaceItem(UserInterfaceItem& item) override;

Q_SIGNALS:
    // The title or the edited state changed.
    void stateChanged();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DocumentController;

    DocumentInteraction* interaction() const;
    void presentError(const char* message, const QString& reason) const;
    void updateWindow();
    const DocumentType* writableType() const;
    void takeDiskStamp(const QString& path, const DocumentType& type);
    bool mayReplaceFileOnDisk();

    QString _fileName;
    DocumentType _fileType;
    // The package as this document last read or wrote it, and where.
    QString _stampedPath;
    std::optional<PackageStamp> _diskStamp;
    UndoManager _undoManager;
    bool _changedOutsideUndo = false;
    int _untitledNumber = 0; // given by the controller while untitled; 1 reads "Untitled"
    DocumentController* _controller = nullptr;
    QPointer<QWidget> _window;
    bool _isClosed = false;
};

} // namespace pf
