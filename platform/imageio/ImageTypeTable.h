// The image file types the program writes, by type identifier and file name extension.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pf {

// One writable type: its identifier ("public.png"), the extensions of its files (the first is
// the one to give new files) and the writer that makes it: libtiff for "public.tiff", Qt's image
// writer by format name for the others.
struct ImageType {
    QString identifier;
    QStringList extensions;
    QByteArray writerFormat;
    bool supportsAlpha = false;
    // The writer takes a lossy compression quality.
    bool lossy = false;
};

class ImageTypeTable {
public:
    static constexpr const char* TIFF = "public.tiff";
    static constexpr const char* PNG = "public.png";
    static constexpr const char* JPEG = "public.jpeg";

    // The writable types, in the order a chooser lists them. Types whose Qt writer plug-in is
    // missing are left out.
    static const std::vector<ImageType>& writableTypes();
    // The writable type with this identifier; none for an unknown or unwritable one.
    static std::optional<ImageType> typeForIdentifier(const QString& identifier);
    // The writable type whose extensions hold `extension` (any case, without the dot).
    static std::optional<ImageType> typeForExtension(const QString& extension);
};

} // namespace pf
