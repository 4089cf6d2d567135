// The templates that come with the program, written by the build with the document's own writer.
#include "document/templates/PredefinedTemplates.h"

#include "document/MyDocument.h"

#include "model/settings/plDocumentProperty.h"

#include <QDir>

namespace pw {

const std::vector<PaperTemplate>& predefinedTemplates() {
    // ISO sizes rounded to whole points; half an inch of margin on US papers, a centimetre on
    // ISO ones.
    static const std::vector<PaperTemplate> papers = {
        {"US Letter", {612, 792}, 36},   {"US Legal", {612, 1008}, 36},
        {"Tabloid", {792, 1224}, 36},    {"A3", {842, 1191}, 28.35f},
        {"A4", {595, 842}, 28.35f},      {"A5", {420, 595}, 28.35f},
    };
    return papers;
}

pf::Result<void> writePredefinedTemplates(const QString& folder) {
    if (!QDir().mkpath(folder))
        return pf::Failure{QStringLiteral("cannot make %1").arg(folder)};
    for (const PaperTemplate& paper : predefinedTemplates()) {
        MyDocument document;
        plDocumentProperty& settings = document.documentProperty();
        settings.setCustomDocumentSize(false);
        settings.setPrintPaperSize(paper.size);
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(paper.size.width);
        settings.setDocumentHeight(paper.size.height);
        settings.setLeftMargin(paper.margin);
        settings.setTopMargin(paper.margin);
        settings.setRightMargin(paper.margin);
        settings.setBottomMargin(paper.margin);
        const QString path = folder + '/' + QString::fromUtf8(paper.name) + '.' +
                             QLatin1String(MyDocument::PackageExtension);
        if (pf::Result<void> written = document.writeToFile(path, MyDocument::documentType());
            !written)
            return written;
    }
    return {};
}

} // namespace pw
