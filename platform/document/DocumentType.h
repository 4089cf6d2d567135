// One kind of document the program opens: its name, file extensions, storage and maker.
#pragma once

#include "platform/document/PackageFormat.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pf {

class Document;

struct DocumentType {
    QString name;           // "PlotwrightDocument"; compared ignoring letter case
    QString description;    // shown in file dialogs: "Plotwright Drawing"
    QStringList extensions; // without dots; saving proposes the first
    // Set for documents stored as a folder; only these are saved. Others (imported files) are
    // read as one regular file of at most maxFileSize bytes.
    std::optional<PackageFormat> package;
    qint64 maxFileSize = qint64(1) << 30;
    std::function<std::unique_ptr<Document>()> makeDocument;

    bool isNamed(const QString& other) const {
        return name.compare(other, Qt::CaseInsensitive) == 0;
    }
    bool isWritable() const { return package.has_value(); }
    bool hasExtension(const QString& extension) const {
        return extensions.contains(extension, Qt::CaseInsensitive);
    }
    // "*.plotdoc": one pattern an extension.
    QStringList patterns() const {
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns << "*." + extension;
        return patterns;
    }
    // "Plotwright Drawing (*.plotdoc)", for file dialogs.
    QString nameFilter() const { return description + " (" + patterns().join(' ') + ')'; }
};

} // namespace pf
