// What the document layer asks of the user: save or discard, where to save, what to open, and
// errors to read. Dialogs in the program, a script in tests.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pf {

class Document;
struct DocumentType;

class DocumentInteraction {
public:
    enum class SaveChoice { Save, DontSave, Cancel };

    virtual ~DocumentInteraction() = default;

    // Closing or quitting with an edited document: Save / Don't Save / Cancel.
    virtual SaveChoice askToSaveChanges(const Document& document) = 0;
    virtual bool askToRevert(const Document& document) = 0;
    // Save over a package another program saved since the document read or wrote it: true
    // replaces that version. Unless asked, the other version stays.
    virtual bool askToSaveOverChangedFile(const Document&) { return false; }
    // A path to save `document` as `type`, or none when the user cancels.
    virtual std::optional<QString> chooseSavePath(const Document& document,
                                                  const DocumentType& type) = 0;
    // The files (package folders count as one file) the user chooses to open; empty on cancel.
    virtual QStringList chooseFilesToOpen(const std::vector<DocumentType>& types) = 0;
    // `message` says what failed ("The document “X” could not be saved."), `reason` why.
    virtual void presentError(const Document* document, const QString& message,
                              const QString& reason) = 0;
};

} // namespace pf
