// The chooser's commands: new documents from templates, and the template of new documents.
#include "document/templates/TemplateChooser.h"

#include "document/files/DrawingPackage.h"
#include "document/templates/TemplateChooserPanel.h"

#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/services/Localization.h"
#include "platform/services/UserDefaults.h"

#include <QFileInfo>

pf::Document* TemplateChooser::newDocumentFromTemplate(pf::DocumentController& controller,
                                                       const QString& url) {
    const pf::DocumentType* type =
        controller.documentType(QString::fromLatin1(pw::DrawingPackage::TypeName));
    // A type that is not registered or cannot make documents gives nullptr without a message; only
    // a failed read is presented.
    if (!type || !type->makeDocument)
        return nullptr;
    std::unique_ptr<pf::Document> document = type->makeDocument();
    document->setFileType(*type);
    // The document joins the controller only after a successful read. On failure the unique_ptr
    // destroys it here, so no half-read document is left in the controller.
    if (const pf::Result<void> read = document->readFromFile(url, *type); !read) {
        controller.interaction().presentError(
            nullptr,
            pf::localizedString("The document “%1” could not be opened.")
                .arg(QFileInfo(url).fileName()),
            read.error());
        return nullptr;
    }
    // Ownership passes to the controller and `document` is empty afterwards, so the returned
    // pointer is used from here on. Callers must not delete it.
    pf::Document* added = controller.addDocument(std::move(document));
    added->showWindows();
    return added;
}

void TemplateChooser::newFromTemplateChooser(pf::DocumentController& controller, QWidget* parent) {
    TemplateChooserPanel panel(TemplateChooserPanel::WindowColumns, true, parent);
    panel.loadTemplates();
    const int result = panel.exec();
    // The panel still holds its cells after exec() returns, so the selection can be read now.
    // Cancelling matches neither branch and does nothing.
    if (result == TemplateChooserPanel::Chosen) {
        if (const std::optional<Template> chosen = panel.selectedTemplate())
            newDocumentFromTemplate(controller, chosen->url);
    } else if (result == TemplateChooserPanel::OpenFile) {
        const QStringList files = controller.interaction().chooseFilesToOpen(
            controller.documentTypes());
        // Only the first file picked is used, and it takes the same path as a template: its
        // contents go into a new document.
        if (!files.isEmpty())
            newDocumentFromTemplate(controller, files.front());
    }
}

void TemplateChooser::preferencesTemplateChoose(QWidget* preferencesPanel) {
    TemplateChooserPanel panel(TemplateChooserPanel::SheetColumns, false, preferencesPanel);
    // Must be set before exec(), which would otherwise block the whole application rather than
    // just the preferences window.
    panel.setWindowModality(Qt::WindowModal);
    panel.loadTemplates();
    // The cells must be loaded first, since the name is looked up among them. If the stored name
    // is no longer there, the first template stays selected.
    panel.selectTemplateNamed(
        pf::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TemplateName")));
    if (panel.exec() == TemplateChooserPanel::Chosen)
        endPreferenceTemplatePanel(panel);
}

void TemplateChooser::endPreferenceTemplatePanel(const TemplateChooserPanel& panel) {
    const std::optional<Template> chosen = panel.selectedTemplate();
    // With no templates listed there is no selection, and both settings keep their values.
    if (!chosen)
        return;
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // MyDocument::initializeUntitled() reads both keys, and the name has no effect while
    // "UseTemplate" is off. The name is stored rather than the path, so the package is looked up
    // afresh for each new document.
    defaults.setString(chosen->name, QStringLiteral("TemplateName"));
    defaults.setInteger(1, QStringLiteral("UseTemplate"));
}
