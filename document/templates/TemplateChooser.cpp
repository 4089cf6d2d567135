// Where templates live and which ones there are.
#include "document/templates/TemplateChooser.h"

#include "document/files/DrawingPackage.h"

#include "platform/document/PackageReader.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// While this is empty the default folder applies, so setting an empty string undoes an override.
// The user folder works the same way.
QString& resourceFolderOverride() {
    static QString folder;
    return folder;
}

QString& userFolderOverride() {
    static QString folder;
    return folder;
}

QString packageName(const QString& name) {
    return name + '.' + QLatin1String(pw::DrawingPackage::Extension);
}

// A package folder itself, not a link to one.
bool isPackageAt(const QString& path) {
    // isDir() follows links and is true for a link to a folder, hence the separate isSymLink()
    // test.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

constexpr qint64 MaxPreviewBytes = qint64(64) << 20;
constexpr int PreviewPixels = 256; // the longer side of a preview image

} // namespace

QString TemplateChooser::resourceTemplateFolder() {
    if (!resourceFolderOverride().isEmpty())
        return resourceFolderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/templates");
}

void TemplateChooser::setResourceTemplateFolder(const QString& folder) {
    resourceFolderOverride() = folder;
}

void TemplateChooser::setUserTemplateFolder(const QString& folder) {
    userFolderOverride() = folder;
}

QString TemplateChooser::userTemplateFolder() {
    if (!userFolderOverride().isEmpty())
        return userFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/MyTemplates");
}

// The user folder is searched first, which is what makes a user template shadow a predefined one.
// The name is checked before any path is built, so a name such as "../x" cannot lead out of the
// folders.
std::optional<QString> TemplateChooser::templateURLforName(const QString& name) {
    if (!isValidTemplateName(name))
        return std::nullopt;
    for (const QString& folder : {userTemplateFolder(), resourceTemplateFolder()}) {
        const QString path = folder + '/' + packageName(name);
        if (isPackageAt(path))
            return path;
    }
    return std::nullopt;
}

// The name is not checked here; callers must have passed it through isValidTemplateName() first,
// as saveAsTemplate() does.
QString TemplateChooser::urlforNewTemplateWithName(const QString& name) {
    return userTemplateFolder() + '/' + packageName(name);
}

// mkpath() also succeeds when the folder is already there, so this can be called before each save.
bool TemplateChooser::beSureTemplateFolderExist() {
    return QDir().mkpath(userTemplateFolder());
}

bool TemplateChooser::isAPredefinedTemplate(const QString& name) {
    return isValidTemplateName(name) &&
           isPackageAt(resourceTemplateFolder() + '/' + packageName(name));
}

// The length is counted in UTF-8 bytes, not characters: 100 times "é" is 200 bytes and passes, 101
// times does not. The limit leaves room for the extension within the 255 bytes that common file
// systems allow a file name.
bool TemplateChooser::isValidTemplateName(const QString& name) {
    return !name.trimmed().isEmpty() && !name.contains('/') && !name.contains(QChar(0)) &&
           !name.startsWith('.') && name.toUtf8().size() <= 200;
}

// Each failure gives a null image, which loadTemplatesFromPath() takes as a sign to leave the
// package out.
QImage TemplateChooser::previewOfPackage(const QString& url) {
    const pf::Result<QByteArray> data = pf::readRegularFile(
        url + '/' + QLatin1String(pw::DrawingPackage::PreviewEntry), MaxPreviewBytes);
    if (!data)
        return {};
    const std::unique_ptr<pf::PdfDocument> pdf =
        pf::PdfDocument::fromData(data.value()).valueOr(nullptr);
    const std::optional<pf::Size> size = pdf ? pdf->pageSize(0) : std::nullopt;
    if (!size)
        return {};
    // The longer side becomes 256 pixels. A 612 x 792 page gets a scale of about 0.323, so 198 x
    // 256 pixels at about 23.3 dots per inch. The lower bound of 1 keeps a very narrow page from
    // rounding to an empty surface.
    const double scale = PreviewPixels / std::max(size->width, size->height);
    const int width = std::max(1, int(std::lround(size->width * scale)));
    const int height = std::max(1, int(std::lround(size->height * scale)));
    pf::BitmapSurface surface(width, height, 72.0 * scale);
    // White goes down first, because a PDF page need not paint its own background.
    surface.context().setFillColor(pf::Color(1, 1, 1, 1));
    surface.context().fillRect(pf::Rect(0, 0, size->width, size->height));
    if (!pdf->drawPage(0, surface.context()))
        return {};
    // The copy owns its pixels, so the result does not depend on the surface, which ends with this
    // function.
    return surface.image().qImage().copy();
}

void TemplateChooser::loadTemplatesFromPath(const QString& folder,
                                            std::vector<Template>& templates) {
    const QDir directory(folder);
    // Only real folders count, in line with isPackageAt(). A folder that does not exist gives no
    // entries, so a user without templates is no special case.
    const QStringList entries =
        directory.entryList({QStringLiteral("*.") + QLatin1String(pw::DrawingPackage::Extension)},
                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& entry : entries) {
        const QString url = directory.filePath(entry);
        QImage image = previewOfPackage(url);
        if (image.isNull())
            continue;
        // completeBaseName() drops the last extension only, so a template named "Plan.v2" keeps
        // its whole name and can be found by it again.
        templates.push_back({QFileInfo(entry).completeBaseName(), std::move(image), url});
    }
}

std::vector<TemplateChooser::Template> TemplateChooser::loadTemplates() {
    std::vector<Template> templates;
    loadTemplatesFromPath(resourceTemplateFolder(), templates);
    loadTemplatesFromPath(userTemplateFolder(), templates);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Predefined templates were loaded first and the sort is stable, so among names that compare
    // equal they stay ahead of the user's.
    std::stable_sort(templates.begin(), templates.end(),
                     [&](const Template& a, const Template& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return templates;
}
