// Reading the bundled lists and images.
#include "photobrowser/SnapgroveResources.h"

#include "photobrowser/GroupListFile.h"
#include "photobrowser/ServiceRequester.h"
#include "photobrowser/StringPropertyList.h"
#include "platform/services/Logging.h"

#include <QFile>

namespace pw {

namespace {

// Turns the files under the library's resource prefix into checked groups, photos, licences and
// images. Raw bytes come from bundledData(), a property-list parser makes string dictionaries of
// them, and each public function then filters the entries. A missing or malformed list ends as an
// empty result, so callers need no error path. Nothing is cached here: each call reads and parses
// again.
QByteArray bundledData(const QString& name) {
    QFile file(bundledPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        pf::logMessage(QStringLiteral("Bundled file %1 is missing").arg(name));
        return {};
    }
    return file.readAll();
}

// A missing file logs twice: its empty data is no property list either, so the second message
// follows the first.
std::vector<StringDictionary> bundledArray(const QString& name) {
    std::optional<std::vector<StringDictionary>> array =
        dictionaryArrayFromPropertyList(bundledData(name));
    if (!array) {
        pf::logMessage(QStringLiteral("Bundled list %1 is not an array of dictionaries").arg(name));
        return {};
    }
    return std::move(*array);
}

} // namespace

QString bundledPath(const QString& name) {
    return QStringLiteral(":/snapgrove/") + name;
}

std::vector<QMap<QString, QString>> bundledGroups() {
    std::vector<QMap<QString, QString>> groups;
    for (StringDictionary& group : bundledArray(QStringLiteral("groups.plist"))) {
        // value() gives an empty string for an absent key, so a missing name and an empty one are
        // both dropped.
        if (isGroupId(group.value(QStringLiteral("id"))) &&
            !group.value(QStringLiteral("name")).isEmpty())
            groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<PhotoDictionary> bundledDemoPhotos() {
    std::vector<PhotoDictionary> photos;
    for (const StringDictionary& entry : bundledArray(QStringLiteral("demo.plist"))) {
        if (std::optional<PhotoDictionary> photo = checkedPhotoDictionary(entry))
            photos.push_back(std::move(*photo));
    }
    return photos;
}

QMap<QString, LicenseEntry> bundledLicenses() {
    QMap<QString, LicenseEntry> licenses;
    const std::optional<QMap<QString, StringDictionary>> entries =
        dictionaryOfDictionariesFromPropertyList(bundledData(QStringLiteral("licenses.plist")));
    // One entry that isn't a dictionary makes the parser reject the whole list, which leaves no
    // licences at all.
    if (!entries)
        return licenses;
    for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
        if (!isKnownLicense(entry.key()))
            continue;
        // Strict parsing makes a malformed address invalid instead of repairing it. A refused
        // address, such as an ftp one, costs the licence only its link: name and image are still
        // kept.
        const QUrl url(entry->value(QStringLiteral("url")), QUrl::StrictMode);
        licenses.insert(entry.key(),
                        {entry->value(QStringLiteral("name")),
                         ServiceRequester::isWebUrl(url) ? url : QUrl(),
                         bundledImage(QStringLiteral("License_%1.tif").arg(entry.key()))});
    }
    return licenses;
}

QImage bundledImage(const QString& name) {
    return QImage(bundledPath(name));
}

} // namespace pw
