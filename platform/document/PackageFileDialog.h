// Open and save dialogs in which a document package (a folder) is one document, not a folder.
#pragma once

#include "platform/document/DocumentType.h"

#include <QFileDialog>

#include <vector>

namespace pf {

// Qt's own (not the desktop's) file dialog, so that choosing a folder with a package extension
// (double-click, Enter, Open) picks it as a file instead of entering it. Other folders are
// entered as usual. In the save mode the name proposed carries the type's first extension, a
// typed name gets it added, and choosing an existing package asks before replacing it.
class PackageFileDialog : public QFileDialog {
    Q_OBJECT

public:
    enum class Mode { Open, Save };

    PackageFileDialog(Mode mode, const std::vector<DocumentType>& types, QWidget* parent = nullptr);

    // The save mode's proposal: `name` plus the first extension of the first type.
    void proposeFileName(const QString& name);
    bool isPackage(const QString& path) const;

    // What the user chose: packages as themselves, other files as Qt gives them.
    QStringList chosenFiles() const;

    void accept() override;

private:
    void enterPackageAsFile(const QString& path);
    void acceptFiles(const QStringList& files);

    Mode _mode;
    QStringList _packageExtensions;
    QString _proposedExtension;
    QStringList _chosenFiles; // set when packages were chosen (Qt would not list them)
};

} // namespace pf
