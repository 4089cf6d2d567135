// The table of writable image types; Qt's writers are asked once which formats they have.
#include "platform/imageio/ImageTypeTable.h"

#include <QImageWriter>

namespace pf {

namespace {

// Builds the list of image types that can be written and answers lookups in it by identifier or
// extension. A fixed list is filtered against the formats Qt reports, keeping its order, and the
// result is cached by writableTypes, through which both lookups go.
std::vector<ImageType> makeTable() {
    const std::vector<ImageType> known = {
        {ImageTypeTable::TIFF, {"tiff", "tif"}, "tiff", true},
        {ImageTypeTable::PNG, {"png"}, "png", true},
        {ImageTypeTable::JPEG, {"jpeg", "jpg", "jpe"}, "jpeg", false, true},
        {"com.microsoft.bmp", {"bmp"}, "bmp", false},
        {"org.webmproject.webp", {"webp"}, "webp", true, true},
        {"public.pbm", {"pbm"}, "pbm", false},
        {"public.pgm", {"pgm"}, "pgm", false},
        {"public.ppm", {"ppm"}, "ppm", false},
        {"com.microsoft.ico", {"ico"}, "ico", true},
    };
    const QList<QByteArray> qtFormats = QImageWriter::supportedImageFormats();
    std::vector<ImageType> table;
    for (const ImageType& type : known)
        // TIFF is always ours (libtiff); the rest need their Qt writer.
        if (type.identifier == ImageTypeTable::TIFF || qtFormats.contains(type.writerFormat))
            table.push_back(type);
    return table;
}

} // namespace

// Built on the first call and kept for the life of the process, so formats that become available
// later do not appear. Initialization of the static is thread-safe.
const std::vector<ImageType>& ImageTypeTable::writableTypes() {
    static const std::vector<ImageType> table = makeTable();
    return table;
}

// The match is exact, including case, and the caller gets its own copy.
std::optional<ImageType> ImageTypeTable::typeForIdentifier(const QString& identifier) {
    for (const ImageType& type : writableTypes())
        if (type.identifier == identifier)
            return type;
    return std::nullopt;
}

// The first type in table order wins.
std::optional<ImageType> ImageTypeTable::typeForExtension(const QString& extension) {
    for (const ImageType& type : writableTypes())
        if (type.extensions.contains(extension, Qt::CaseInsensitive))
            return type;
    return std::nullopt;
}

} // namespace pf
