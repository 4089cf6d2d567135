// TemplateChooser: where templates live, which ones there are, and the chooser that lists them.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class QWidget;
class TemplateChooserPanel;

namespace pf {
class Document;
class DocumentController;
}

// Templates are drawing packages (extension "plotdoc"): the predefined ones in the program's
// resource folder "templates", the user's in the application-data folder's "MyTemplates".
// A template of the user's shadows a predefined one of the same name.
class TemplateChooser {
public:
    struct Template {
        QString name;  // the package's file name without extension
        QImage image;  // its preview's first page
        QString url;   // the package's path
    };

    // The folders. Tests (and the build's template writer) may point the resource folder
    // elsewhere; by default it is "templates" beside the program.
    static QString resourceTemplateFolder();
    static void setResourceTemplateFolder(const QString& folder);
    static QString userTemplateFolder();
    // Tests that run side by side each give themselves a user folder of their own.
    static void setUserTemplateFolder(const QString& folder);

    // The package `name` names in the user folder, else in the resource folder, when it exists.
    static std::optional<QString> templateURLforName(const QString& name);
    // Where a user template of that name is saved (no existence test).
    static QString urlforNewTemplateWithName(const QString& name);
    static bool beSureTemplateFolderExist();
    static bool isAPredefinedTemplate(const QString& name);
    // A name that makes one file inside the templates folder: not empty or only blanks, no "/"
    // or NUL, no leading ".", at most 200 bytes of UTF-8.
    static bool isValidTemplateName(const QString& name);

    // The packages directly in `folder` that have a readable preview, appended to `templates`.
    static void loadTemplatesFromPath(const QString& folder, std::vector<Template>& templates);
    // Predefined then user templates, sorted by name ignoring case with the locale's rules; a
    // user template and a predefined one of the same name are both listed.
    static std::vector<Template> loadTemplates();
    // The preview page of a package as an image, null when it has none that reads.
    static QImage previewOfPackage(const QString& url);

    // --- Commands (TemplateChooserCommands.cpp) ---
    // A new untitled document holding the contents of the package at `url`, shown, even when
    // that package is open (which keeps its file); nullptr when it cannot be read (shown).
    static pf::Document* newDocumentFromTemplate(pf::DocumentController& controller,
                                                 const QString& url);
    // The chooser window: a chosen template, or a file picked through "Open File…", becomes a
    // new untitled document.
    static void newFromTemplateChooser(pf::DocumentController& controller,
                                       QWidget* parent = nullptr);
    // The preferences sheet, "TemplateName" preselected; choosing applies the choice.
    static void preferencesTemplateChoose(QWidget* preferencesPanel);
    // The selected template's name into "TemplateName", and "UseTemplate" on.
    static void endPreferenceTemplatePanel(const TemplateChooserPanel& panel);
};
