// The lists and images that travel inside the library.
#pragma once

#include "photobrowser/PhotoDictionary.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>

#include <vector>

namespace pw {

// One licence the photo service grants: its name (the licence image's tool tip), the page that
// explains it (empty for none) and its image "License_<id>.tif".
struct LicenseEntry {
    QString name;
    QUrl url;
    QImage image;
};

// The groups the browser offers, from "groups.plist": each with at least an "id" that
// isGroupId() accepts and a "name"; entries without them are left out.
std::vector<QMap<QString, QString>> bundledGroups();
// The sample photos of "demo.plist", each passing checkedPhotoDictionary().
std::vector<PhotoDictionary> bundledDemoPhotos();
// Licence id -> entry, from "licenses.plist"; only http(s) URLs are kept.
QMap<QString, LicenseEntry> bundledLicenses();
// The bundled image `name` ("Reload.tif"); a null image when there is none.
QImage bundledImage(const QString& name);
// The path of a bundled file, for style sheets.
QString bundledPath(const QString& name);

} // namespace pw
