// VectorImporter: what the document asks of the importer of PDF, EPS, Illustrator and SVG files,
// which the import layer installs at start-up.
#pragma once

#include "model/elements/plDatabaseGroup.h"
#include "platform/graphics/Rect.h"

#include <QByteArray>
#include <QString>

#include <memory>

class MyDocument;

namespace pw {

// One import of one file or one piece of data into one document, used in this order: data
// (setFileToParse or setData), the checks, parse, then the elements.
class VectorImport {
public:
    virtual ~VectorImport() = default;
    // The file's contents as the type its extension names; false when it cannot be read or
    // brought to PDF, or the user cancelled the page choice.
    virtual bool setFileToParse(const QString& path) = 0;
    // `type` is "pdf", "eps", "ai" or "svg" in any letter case; anything else takes nothing.
    virtual bool setData(const QByteArray& data, const QString& type) = 0;
    virtual bool isProtected() = 0;
    // An "ai" file without PDF-compatible metadata.
    virtual bool possiblyIncopatibleAIFile() const = 0;
    // Scans the chosen page; false when it could not be read (the reason is in the errors).
    virtual bool parse() = 0;
    // New elements of the parsed page, in document space (y-down from the page's top).
    virtual plDatabaseGroup::Members databaseElements() = 0;
    // Appends the elements through the edit layer as one undo step "Vector Graphics Import":
    // one group of them all when `grouped`, else one by one.
    virtual void appendDatabaseElements(bool grouped) = 0;
    // The drawing's page: (0, 0) and the page size (for SVG, the size the file gives itself).
    virtual pf::Rect documentBounds() = 0;
    // Shows the problems met while reading, when there are any.
    virtual void displayErrors() = 0;
    // Why the last setFileToParse or setData gave false; empty when the user cancelled.
    virtual QString problem() const = 0;
};

class VectorImporter {
public:
    virtual ~VectorImporter() = default;
    // The extension, in any letter case, is "pdf", "eps", "ai" or "svg".
    virtual bool canImportFromFile(const QString& path) const = 0;
    // SVG files can be brought to PDF.
    virtual bool isWebkitSupportingSVG() const = 0;
    virtual std::unique_ptr<VectorImport> importFor(MyDocument& document) const = 0;
};

// The importer of the process, or nullptr when none is installed (then nothing is imported).
VectorImporter* vectorImporter();
void setVectorImporter(std::unique_ptr<VectorImporter> importer);

} // namespace pw
