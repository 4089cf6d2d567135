// File dialogs that treat package folders as documents.
#include "platform/document/PackageFileDialog.h"

#include "platform/services/Localization.h"

#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace pf {

// Sets up Qt's file dialog from the document types and steps in when a folder with a package
// extension is chosen, so that it ends the dialog instead of being entered. The dialog's button
// arrives at accept(), a double-click at enterPackageAsFile(); both lead to acceptFiles(), which
// keeps packages in _chosenFiles or lets Qt go on. The result is read from chosenFiles(), which
// covers both cases.
PackageFileDialog::PackageFileDialog(Mode mode, const std::vector<DocumentType>& types,
                                     QWidget* parent)
    : QFileDialog(parent), _mode(mode) {
    setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    QStringList readablePatterns;
    for (const DocumentType& type : types) {
        if (mode == Mode::Save && !type.isWritable())
            continue;
        filters << type.nameFilter();
        readablePatterns << type.patterns();
        if (type.package)
            _packageExtensions << type.package->extension;
        // In save mode the types that cannot be written were skipped above, so the proposal comes
        // from one that can be saved.
        if (_proposedExtension.isEmpty() && !type.extensions.isEmpty())
            _proposedExtension = type.extensions.first();
    }
    // Opening lists every kind the program reads at once, first; each kind alone follows.
    if (mode == Mode::Open && filters.size() > 1)
        filters.prepend(localizedString("All Readable Files") + " (" +
                        readablePatterns.join(' ') + ')');
    setNameFilters(filters);
    if (mode == Mode::Save) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setDefaultSuffix(_proposedExtension);
        // Our own question below covers packages, which Qt does not know as files.
        setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFiles);
    }
    // Double-clicking a package would enter it: step back out and take it as the choice.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
        if (isPackage(path))
            enterPackageAsFile(path);
    });
}

void PackageFileDialog::proposeFileName(const QString& name) {
    // `name` comes without its extension. Adding it here also covers a name with a dot: "Plan 1.5"
    // becomes "Plan 1.5.plotdoc", while the default suffix would not be added, "5" counting as
    // one.
    selectFile(_proposedExtension.isEmpty() ? name : name + '.' + _proposedExtension);
}

bool PackageFileDialog::isPackage(const QString& path) const {
    const QFileInfo info(path);
    // Goes by the name and by being a folder, not by what is inside. suffix() is the part after
    // the last dot, so "Plan.v2.plotdoc" counts.
    return info.isDir() && _packageExtensions.contains(info.suffix(), Qt::CaseInsensitive);
}

QStringList PackageFileDialog::chosenFiles() const {
    return _chosenFiles.isEmpty() ? selectedFiles() : _chosenFiles;
}

void PackageFileDialog::enterPackageAsFile(const QString& path) {
    const QFileInfo info(path);
    // Back to the parent folder first, so that a No to the replace question leaves the dialog
    // there with the package selected.
    setDirectory(info.absolutePath());
    selectFile(info.fileName());
    acceptFiles({info.absoluteFilePath()});
}

void PackageFileDialog::accept() {
    acceptFiles(selectedFiles());
}

void PackageFileDialog::acceptFiles(const QStringList& files) {
    // all_of() is true of an empty list, which would then reach files.first() below.
    const bool allPackages =
        !files.isEmpty() && std::all_of(files.begin(), files.end(),
                                        [this](const QString& path) { return isPackage(path); });
    if (!allPackages) {
        QFileDialog::accept(); // files are chosen, folders entered, as Qt does it
        return;
    }
    if (_mode == Mode::Save && QFileInfo::exists(files.first())) {
        const QString question = localizedString("“%1” already exists. Do you want to replace it?")
                                     .arg(QFileInfo(files.first()).fileName());
        if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    _chosenFiles = files;
    // QFileDialog::accept() would enter the folder, so the dialog is closed by the class beneath
    // it.
    QDialog::accept();
}

} // namespace pf
