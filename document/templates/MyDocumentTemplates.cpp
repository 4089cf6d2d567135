// New drawings from templates, and the drawing saved as a user template.
#include "document/MyDocument.h"
#include "document/templates/TemplateChooser.h"
#include "document/window/plDocumentWindow.h"

#include "platform/document/PackageReader.h"
#include "platform/services/Localization.h"
#include "platform/services/UserDefaults.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtDebug>

namespace {

void showInformation(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok);
    box.exec();
}

// The function-local static is made on first use and handed out by reference, so setAlert() can
// assign through the call and alert() sees the new value.
MyDocument::Alert& alertHook() {
    static MyDocument::Alert alert = showInformation;
    return alert;
}

void alert(const QString& title, const QString& message) {
    alertHook()(title, message);
}

} // namespace

// An empty newAlert brings back the message box, so the hook is never left empty and alert() can
// call it without a test.
void MyDocument::setAlert(Alert newAlert) {
    alertHook() = newAlert ? std::move(newAlert) : Alert(showInformation);
}

// Returns true on every path: a template that fails to load is logged and reported, and the new
// document goes on regardless. An empty `reason` stands for success.
bool MyDocument::initializeUntitled(QString*) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(QStringLiteral("UseTemplate")))
        return true;
    const QString name = defaults.stringForKey(QStringLiteral("TemplateName"));
    QString reason;
    const std::optional<QString> url =
        name.isEmpty() ? std::nullopt : TemplateChooser::templateURLforName(name);
    if (name.isEmpty()) {
        reason = QStringLiteral("Invalid Template Name");
    } else if (!url) {
        reason = QStringLiteral("Invalid Template URL");
    } else {
        const pf::Result<pf::FileWrapper> package = pf::readPackage(*url, packageFormat());
        // A failed read may fill in `reason` itself. The fixed text covers a failure that left it
        // empty, which the test below would otherwise take for success.
        if (!package)
            reason = package.error();
        else if (!readFromFileWrapper(package.value(), QString::fromLatin1(TypeName), &reason) &&
                 reason.isEmpty())
            reason = QStringLiteral("No Plotwright file in wrapper");
    }
    if (reason.isEmpty())
        return true; // untitled: saving asks for a place
    qWarning().noquote() << "Init with template failed :" << reason;
    // The three-argument arg() replaces all places in one pass, so a template name that contains
    // "%3" is shown as it is. The technical reason goes to the log only.
    alert(pf::localizedString("Default Template"),
          QStringLiteral("%1'%2'\n%3")
              .arg(pf::localizedString("Impossible to open the template: "), name,
                   pf::localizedString("Creating a default page document.")));
    return true;
}

// Returns true only when the package was written. The name is checked first, then clashes, then
// the folder is made and the file written; a declined replacement is the one refusal that shows no
// alert.
bool MyDocument::saveAsTemplate(const QString& name,
                                const std::function<bool(const QString& name)>& confirmReplace) {
    const QString title = pf::localizedString("Save As Template");
    if (!TemplateChooser::isValidTemplateName(name)) {
        alert(title, QStringLiteral("'%1' %2").arg(
                         name, pf::localizedString("is not a valid template name.")));
        return false;
    }
    // A user template of this name would shadow the predefined one in templateURLforName(), so the
    // name is refused before any question about replacing.
    if (TemplateChooser::isAPredefinedTemplate(name)) {
        alert(title, QStringLiteral("'%1' %2\n%3")
                         .arg(name, pf::localizedString("is a predefined template name."),
                              pf::localizedString("Please save it with a different name.")));
        return false;
    }
    // Predefined names were turned away above, so a match here is the user's own package, the one
    // the write would replace. A missing confirmReplace counts as a refusal.
    if (TemplateChooser::templateURLforName(name) && !(confirmReplace && confirmReplace(name)))
        return false;
    // The folder must exist before the write. Both kinds of failure end up in `written`, so one
    // alert below serves them both.
    const pf::Result<void> written =
        TemplateChooser::beSureTemplateFolderExist()
            ? writeToFile(TemplateChooser::urlforNewTemplateWithName(name), documentType())
            : pf::Failure{pf::localizedString("The templates folder could not be made.")};
    if (written)
        return true;
    alert(title, pf::localizedString("The template “%1” could not be saved.").arg(name) + '\n' +
                     written.error());
    return false;
}

void MyDocument::askToSaveAsTemplate() {
    bool ok = false;
    const QString name = QInputDialog::getText(
        _window, pf::localizedString("Save As Template"), pf::localizedString("Template name:"),
        QLineEdit::Normal, QString(), &ok);
    // `ok` tells Cancel from an empty name that was accepted; the latter goes on and gets the
    // alert for invalid names.
    if (!ok)
        return;
    saveAsTemplate(name, [this](const QString& existing) {
        QMessageBox box(QMessageBox::Warning, pf::localizedString("Save As Template"),
                        QStringLiteral("'%1' %2").arg(
                            existing, pf::localizedString(
                                          "already exists. Do you want to replace it?")),
                        QMessageBox::NoButton, _window);
        box.setInformativeText(pf::localizedString(
            "A template with the same name already exists. Replacing it will overwrite its "
            "current contents."));
        QPushButton* replace =
            box.addButton(pf::localizedString("Replace"), QMessageBox::DestructiveRole);
        box.addButton(pf::localizedString("Cancel"), QMessageBox::RejectRole);
        box.exec();
        // Only a click on Replace gives true; Escape or closing the box leaves the existing
        // template alone.
        return box.clickedButton() == static_cast<QAbstractButton*>(replace);
    });
}
