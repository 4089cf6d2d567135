// The alerts of opening and importing vector files.
#include "document/files/ImportAlerts.h"

#include "document/files/VectorImporter.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace pw {

namespace {

void showInformation(const QString& title, const QString& message) {
    // The active window is the parent; when there is none, the pointer is null and the box stands
    // alone. exec returns only after the user has dismissed it.
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool askQuestion(const QString& title, const QString& message, const QString& cancel,
                 const QString& proceed) {
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    QPushButton* proceedButton = box.addButton(proceed, QMessageBox::AcceptRole);
    // Cancel is both the default and the escape button, so Return, Escape and closing the box all
    // decline. Only a click on the other button gives true.
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    return box.clickedButton() == proceedButton;
}

// Returns a reference to a static made on first use, so setAlert can assign through it and alert
// calls whatever is there.
ImportAlerts::Alert& alertHook() {
    static ImportAlerts::Alert hook = showInformation;
    return hook;
}

ImportAlerts::Question& questionHook() {
    static ImportAlerts::Question hook = askQuestion;
    return hook;
}

} // namespace

void ImportAlerts::setAlert(Alert alert) {
    // An empty function restores the message box; storing it as it is would make the next alert
    // throw std::bad_function_call.
    alertHook() = alert ? std::move(alert) : Alert(showInformation);
}

void ImportAlerts::setQuestion(Question question) {
    questionHook() = question ? std::move(question) : Question(askQuestion);
}

void ImportAlerts::alert(const QString& title, const QString& message) {
    alertHook()(title, message);
}

void ImportAlerts::svgSupportAlert() {
    alert(pf::localizedString("SVG Support"),
          pf::localizedString("SVG require at least Safari 3.1 installed"));
}

void ImportAlerts::cannotOpenAlert(const QString& reason) {
    cannotOpenAlert(pf::localizedString("Open Document"), reason);
}

void ImportAlerts::cannotOpenAlert(const QString& title, const QString& reason) {
    QString message = pf::localizedString("Impossible to open the file");
    // The reason goes on a line of its own, and an empty one adds no blank line.
    if (!reason.isEmpty())
        message += QStringLiteral("\n") + reason;
    alert(title, message);
}

QString ImportAlerts::pictureProblemMessage(const QString& path, const QString& problem) {
    if (path.isEmpty())
        return pf::localizedString("The picture cannot be drawn and shows as a crossed box.\n%1")
            .arg(problem);
    // Both values go into one arg call, which fills them in together: a file name that itself
    // contains "%2" is left intact, where two chained calls would replace it.
    return pf::localizedString("The picture “%1” cannot be drawn and shows as a crossed box.\n%2")
        .arg(QFileInfo(path).fileName(), problem);
}

// Shows the alert even for an empty list, so call it only when there is a problem to report.
void ImportAlerts::pictureProblemsAlert(const QStringList& problems) {
    alert(pf::localizedString("Open Document"),
          pf::localizedString("The drawing opened, but some of its pictures cannot be drawn:\n%1")
              .arg(problems.join(QLatin1Char('\n'))));
}

bool ImportAlerts::mayParse(VectorImport& import) {
    // Protection is tested first because it settles the matter: the user is told and not asked.
    // The compatibility question goes through the replaceable hook, and its answer is the result.
    if (import.isProtected()) {
        alert(pf::localizedString("Import"),
              pf::localizedString("The file is protected and can not be imported"));
        return false;
    }
    if (import.possiblyIncopatibleAIFile())
        return questionHook()(
            pf::localizedString("Adobe Illustrator Compatibility"),
            pf::localizedString("The file you are trying to import does not seem to be saved with "
                                "PDF Compatibility.\nDo you want to try to import it anyway?"),
            pf::localizedString("Cancel"), pf::localizedString("Open File"));
    return true;
}

} // namespace pw
