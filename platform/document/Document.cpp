// One open document: file, type, title, edited state, saving, reverting and closing.
#include "platform/document/Document.h"

#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/document/PackageReader.h"
#include "platform/services/Localization.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QWidget>

namespace pf {

namespace {

// The subclass's reading of `wrapper`, as a result.
Result<void> contentsRead(Document& document, const FileWrapper& wrapper, const QString& typeName) {
    // Stays empty when the reader sets no message; openDocument() takes an empty reason as already
    // told or cancelled and shows nothing.
    QString error;
    if (document.readFromFileWrapper(wrapper, typeName, &error))
        return {};
    return Failure{error};
}

} // namespace

Document::Document(QObject* parent) : QObject(parent) {
    // Edits, undo and redo can each change the edited state, so the title's marker is refreshed
    // before listeners hear of it.
    connect(&_undoManager, &UndoManager::changed, this, [this] {
        updateWindow();
        Q_EMIT stateChanged();
    });
    setActionHandler("saveDocument:", [this](const UserInterfaceItem&) { saveDocument(); });
    setActionHandler("saveDocumentAs:", [this](const UserInterfaceItem&) { saveDocumentAs(); });
    setActionHandler("revertDocumentToSaved:",
                     [this](const UserInterfaceItem&) { revertDocumentToSaved(); });
    setActionHandler("performClose:", [this](const UserInterfaceItem&) {
        // Closing the window sends the event that eventFilter() answers by asking the user, so
        // asking here as well would ask twice. Without a window no event comes, and canClose() has
        // to be called directly.
        if (_window)
            _window->close();
        else if (canClose())
            close();
    });
}

Document::~Document() {
    // The window may have been destroyed already; the QPointer is null then, and deleting null
    // does nothing.
    delete _window.data();
}

void Document::setFileName(const QString& path) {
    _fileName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // Must follow the assignment above, because isUntitled() reads the new name. Without a
    // controller the number is 0, which displayName() shows as plain "Untitled"; addDocument()
    // calls this again once the controller is set.
    _untitledNumber = isUntitled() && _controller ? _controller->nextUntitledNumber(this) : 0;
    updateWindow();
    Q_EMIT stateChanged();
}

void Document::setFileType(const DocumentType& type) {
    _fileType = type;
    updateWindow();
}

QString Document::displayName() const {
    if (isUntitled()) {
        return _untitledNumber <= 1 ? localizedString("Untitled")
                                    : localizedString("Untitled %1").arg(_untitledNumber);
    }
    const QString name = QFileInfo(_fileName).fileName();
    // Strips just an extension the type knows, in any letter case, and never leaves an empty name.
    // With the extension "txt", "Notes.TXT" loses 4 characters and reads "Notes", while ".txt" is
    // no longer than 4 and stays whole.
    for (const QString& extension : _fileType.extensions)
        if (name.endsWith('.' + extension, Qt::CaseInsensitive) &&
            name.size() > extension.size() + 1)
            return name.chopped(extension.size() + 1);
    return name;
}

bool Document::isDocumentEdited() const {
    // Undoing cannot clear the first flag; that takes updateChangeCount(Change::Cleared).
    return _changedOutsideUndo || _undoManager.isDocumentEdited();
}

void Document::updateChangeCount(Change change) {
    // Set before the undo manager is cleared: its signal runs updateWindow(), which reads this
    // flag through isDocumentEdited() and would otherwise still show the document as edited.
    _changedOutsideUndo = change == Change::Done;
    if (change == Change::Cleared)
        _undoManager.clearChangeCount(); // announces the change itself
    updateWindow();
    Q_EMIT stateChanged();
}

// A subclass that does not override this cannot be read: the answer is failure without a message.
bool Document::readFromFileWrapper(const FileWrapper&, const QString&, QString*) {
    return false;
}

std::optional<FileWrapper> Document::fileWrapperOfType(const QString&, QString*) {
    return std::nullopt;
}

bool Document::initializeUntitled(QString*) {
    return true;
}

bool Document::revertToContentsOfFile(const QString& path, const DocumentType& type,
                                      QString* error) {
    const Result<void> read = readFromFile(path, type);
    if (!read)
        *error = read.error();
    return read.ok();
}

// Packages and regular files end in the same subclass call, since a regular file is wrapped in a
// FileWrapper first. Only packages get a disk stamp here, so the question about another program's
// save concerns packages alone.
Result<void> Document::readFromFile(const QString& path, const DocumentType& type) {
    if (type.package) {
        // Runs before the stamp and the read, so that both see the folder as this call leaves it.
        removeLeftoverSaves(path, *type.package);
        // Taken first, so that a save by another program while this one reads counts as a change.
        takeDiskStamp(path, type);
        const Result<FileWrapper> package = readPackage(path, *type.package);
        if (!package)
            return Failure{package.error()};
        return contentsRead(*this, package.value(), type.name);
    }
    Result<QByteArray> contents = readChosenFile(path, type.maxFileSize);
    if (!contents)
        return Failure{contents.error()};
    return contentsRead(*this, FileWrapper::regularFile(std::move(contents).value()), type.name);
}

Result<void> Document::writeToFile(const QString& path, const DocumentType& type,
                                   const SaveStepObserver& observer) {
    // The write below dereferences type.package without testing it, so isWritable() must hold only
    // for types that have one.
    if (!type.isWritable())
        return Failure{
            localizedString("Documents of the kind “%1” cannot be saved.").arg(type.name)};
    // Text still held by an open editor has to reach the contents before the subclass builds the
    // package, or the saved file would lack it.
    commitEditing();
    QString error;
    const std::optional<FileWrapper> package = fileWrapperOfType(type.name, &error);
    if (!package)
        return Failure{error};
    return writePackage(*package, path, *type.package, observer);
}

Result<void> Document::saveToFile(const QString& path, const DocumentType& type) {
    if (Result<void> written = writeToFile(path, type); !written)
        return written;
    // Reached after a successful write, so a failed one leaves the name, type and stamp alone.
    // Without a new stamp the next Save would take this document's own write for another
    // program's.
    takeDiskStamp(path, type);
    _fileType = type;
    _fileName = QFileInfo(path).absoluteFilePath();
    _untitledNumber = 0;
    updateChangeCount(Change::Cleared);
    return {};
}

// The pointer refers to this document's own type or to one in the controller's list, so the caller
// must not keep it. Null means there is no type to save as.
const DocumentType* Document::writableType() const {
    if (_fileType.isWritable())
        return &_fileType;
    return _controller ? _controller->defaultType() : nullptr;
}

bool Document::saveDocument() {
    if (isUntitled() || !_fileType.isWritable())
        return saveDocumentAs();
    // Asked before writing, since the write replaces what is on disk. A refusal returns false with
    // no error box, because the user made that choice.
    if (!mayReplaceFileOnDisk())
        return false;
    const Result<void> saved = saveToFile(_fileName, _fileType);
    if (saved)
        return true;
    presentError("The document “%1” could not be saved.", saved.error());
    return false;
}

void Document::takeDiskStamp(const QString& path, const DocumentType& type) {
    _stampedPath = QFileInfo(path).absoluteFilePath();
    _diskStamp = type.package ? packageStamp(path, *type.package) : std::nullopt;
}

bool Document::mayReplaceFileOnDisk() {
    // The stamp says something about the target only if it was taken at this very path. Both paths
    // come from absoluteFilePath(), so they can be compared as text.
    if (!_diskStamp || _stampedPath != _fileName || !_fileType.package)
        return true;
    const std::optional<PackageStamp> now = packageStamp(_fileName, *_fileType.package);
    if (!now || *now == *_diskStamp)
        return true; // unchanged, or gone: nothing of another program's is replaced
    DocumentInteraction* ask = interaction();
    // With nobody to ask, the answer is no, and the other program's version stays.
    return ask && ask->askToSaveOverChangedFile(*this);
}

bool Document::saveDocumentAs() {
    const DocumentType* type = writableType();
    DocumentInteraction* ask = interaction();
    if (!type || !ask)
        return false;
    const std::optional<QString> path = ask->chooseSavePath(*this, *type);
    if (!path)
        return false;
    const Result<void> saved = saveToFile(*path, *type);
    if (saved)
        return true;
    presentError("The document “%1” could not be saved.", saved.error());
    return false;
}

// The order matters: the user agrees first, then the contents are replaced, and the undo history
// goes only after that succeeds.
bool Document::revertDocumentToSaved() {
    DocumentInteraction* ask = interaction();
    if (isUntitled() || !ask || !ask->askToRevert(*this))
        return false;
    QString error;
    if (!revertToContentsOfFile(_fileName, _fileType, &error)) {
        presentError("The document “%1” could not be reverted.", error);
        return false;
    }
    // The recorded actions belong to the contents just replaced, and undoing one would apply it to
    // contents it was not made for.
    _undoManager.removeAllActions();
    updateChangeCount(Change::Cleared);
    return true;
}

void Document::commitEditing() {}

bool Document::canClose() {
    // Comes before the test below, so that text typed but not yet committed can count as a change.
    commitEditing();
    if (!isDocumentEdited())
        return true;
    DocumentInteraction* ask = interaction();
    if (!ask)
        return false;
    switch (ask->askToSaveChanges(*this)) {
    case DocumentInteraction::SaveChoice::Save:
        // A cancelled file dialog or a failed write returns false here, so the document stays open
        // with its changes.
        return saveDocument();
    case DocumentInteraction::SaveChoice::DontSave:
        return true;
    case DocumentInteraction::SaveChoice::Cancel:
        break;
    }
    return false;
}

void Document::close() {
    if (_isClosed)
        return;
    // Set before the window is closed: the close event sent by the next step then passes
    // eventFilter() without asking again, and a second call to close() returns at once.
    _isClosed = true;
    if (_window)
        _window->close();
    Q_EMIT closed();
    // Comes last because it gives up the controller's ownership. The deletion is deferred there,
    // so this object is still alive when the call returns.
    if (_controller)
        _controller->removeDocument(this);
}

void Document::setWindow(QWidget* window) {
    // The old window must stop reporting to this document, whose filter acts for the current
    // window alone.
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
    updateWindow();
}

void Document::showWindows() {
    if (!_window)
        return;
    _window->show();
    _window->raise();
    _window->activateWindow();
}

bool Document::eventFilter(QObject* watched, QEvent* event) {
    // Once the document is closed, its window's close event goes through unasked.
    if (watched != _window || event->type() != QEvent::Close || _isClosed)
        return QObject::eventFilter(watched, event);
    if (!canClose()) {
        // Both steps are needed: ignoring the event tells Qt that the close was refused, and
        // returning true keeps it from reaching the window.
        event->ignore();
        return true;
    }
    close(); // the window's own close goes on after this
    return false;
}

bool Document::validateUserInterfaceItem(UserInterfaceItem& item) {
    // Reverting needs a saved file to go back to and changes to discard.
    if (item.action() == "revertDocumentToSaved:")
        return !isUntitled() && isDocumentEdited();
    return CommandResponder::validateUserInterfaceItem(item);
}

DocumentInteraction* Document::interaction() const {
    return _controller ? &_controller->interaction() : nullptr;
}

// `message` is the untranslated text with its %1, looked up first and filled with the title
// afterwards. A document without a controller shows nothing.
void Document::presentError(const char* message, const QString& reason) const {
    if (DocumentInteraction* ask = interaction())
        ask->presentError(this, localizedString(message).arg(displayName()), reason);
}

void Document::updateWindow() {
    if (!_window)
        return;
    // Qt replaces "[*]" with its modified marker while windowModified is set and hides it
    // otherwise.
    _window->setWindowTitle(displayName() + "[*]");
    _window->setWindowModified(isDocumentEdited());
}

} // namespace pf
