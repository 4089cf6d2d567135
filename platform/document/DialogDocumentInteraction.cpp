// The document layer's questions as message boxes and package-aware file dialogs.
#include "platform/document/DialogDocumentInteraction.h"

#include "platform/document/Document.h"
#include "platform/document/PackageFileDialog.h"
#include "platform/services/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace pf {

// Puts the document layer's questions to the user in modal boxes and file dialogs, and turns the
// button pressed into the answer that Document and DocumentController act on. Each call builds its
// dialog on the stack, runs exec() and returns once it closes, so no state is kept between
// questions. The two questions that can lose something share confirmDestructive(), where Cancel is
// the default; the question about unsaved changes has Save as its default instead. A dismissed
// question counts as a refusal: Cancel, false, no path or an empty list.
DocumentInteraction::SaveChoice
DialogDocumentInteraction::askToSaveChanges(const Document& document) {
    QMessageBox box(QMessageBox::Warning, document.displayName(),
                    localizedString("Do you want to save the changes made to the document “%1”?")
                        .arg(document.displayName()),
                    QMessageBox::NoButton, document.window());
    box.setInformativeText(localizedString("Your changes will be lost if you don't save them."));
    QPushButton* save = box.addButton(localizedString("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave =
        box.addButton(localizedString("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(localizedString("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Dismissing the box with Escape then answers Cancel, which makes canClose() return false and
    // keeps the document open.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == dontSave)
        return SaveChoice::DontSave;
    return SaveChoice::Cancel;
}

namespace {

// A warning about `document` whose one action (`action`) loses something; Cancel is the
// default. True when the action was chosen.
bool confirmDestructive(const Document& document, const QString& message,
                        const QString& consequence, const QString& action) {
    QMessageBox box(QMessageBox::Warning, document.displayName(), message, QMessageBox::NoButton,
                    document.window());
    box.setInformativeText(consequence);
    QPushButton* act = box.addButton(action, QMessageBox::DestructiveRole);
    // As the one button with the reject role, it is also what Qt presses for Escape, so a
    // dismissed box returns false.
    QPushButton* cancel = box.addButton(localizedString("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == act;
}

} // namespace

bool DialogDocumentInteraction::askToRevert(const Document& document) {
    return confirmDestructive(
        document,
        localizedString("Do you want to revert to the most recently saved version of the "
                        "document “%1”?")
            .arg(document.displayName()),
        localizedString("Your current changes will be lost."), localizedString("Revert"));
}

// Reached from saveDocument() when the package's stamp on disk no longer matches the document's.
// False stops that save before anything is written.
bool DialogDocumentInteraction::askToSaveOverChangedFile(const Document& document) {
    return confirmDestructive(
        document,
        localizedString("The document “%1” was changed by another program since you opened or "
                        "saved it.")
            .arg(document.displayName()),
        localizedString("Saving replaces that version with yours. Cancel keeps it; Save As "
                        "keeps both."),
        localizedString("Save Anyway"));
}

// No path means the user backed out; saveDocumentAs() then returns false, and a close that was
// waiting for the save is called off.
std::optional<QString> DialogDocumentInteraction::chooseSavePath(const Document& document,
                                                                 const DocumentType& type) {
    PackageFileDialog dialog(PackageFileDialog::Mode::Save, {type}, document.window());
    dialog.setWindowTitle(localizedString("Save"));
    // An untitled document has no folder of its own, so the dialog starts in the home folder.
    dialog.setDirectory(document.isUntitled() ? QDir::homePath()
                                              : QFileInfo(document.fileName()).absolutePath());
    dialog.proposeFileName(document.displayName());
    // The test for an empty list protects first() below, which must not be called on one.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFiles().isEmpty())
        return std::nullopt;
    return dialog.chosenFiles().first();
}

QStringList DialogDocumentInteraction::chooseFilesToOpen(const std::vector<DocumentType>& types) {
    PackageFileDialog dialog(PackageFileDialog::Mode::Open, types);
    dialog.setWindowTitle(localizedString("Open"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenFiles();
}

// `document` may be null, as when openDocument() fails before there is a document to show: the box
// then has an empty title and no parent window.
void DialogDocumentInteraction::presentError(const Document* document, const QString& message,
                                             const QString& reason) {
    QMessageBox box(QMessageBox::Warning, document ? document->displayName() : QString(), message,
                    QMessageBox::Ok, document ? document->window() : nullptr);
    box.setInformativeText(reason);
    box.exec();
}

} // namespace pf
