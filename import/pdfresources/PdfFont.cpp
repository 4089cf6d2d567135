// PDF fonts: faces read once per file through Qt's raw fonts, measured with design metrics.
#include "import/pdfresources/PdfFont.h"

#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace pw {

namespace {

// Faces are read at this many pixels and their unhinted metrics scaled linearly to any size,
// so no size, however large or small, reaches Qt.
constexpr double ReferenceSize = 1000.0;

double clampedSize(double size) {
    if (std::isnan(size))
        return PdfFont::MinimumSize;
    return std::clamp(size, PdfFont::MinimumSize, PdfFont::MaximumSize);
}

} // namespace

// One font file's face at the reference size. Its metrics are read once; a file Qt cannot read
// gives a face whose metrics are 0.
struct PdfFont::Face {
    FontFile file;
    QRawFont raw;
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;

    explicit Face(FontFile fontFile) : file(std::move(fontFile)) {
        // Qt reads the first face of a collection; the fonts PDF names are single faces.
        if (!file.path.isEmpty())
            raw = QRawFont(file.path, ReferenceSize, QFont::PreferNoHinting);
        if (!raw.isValid()) {
            raw = QRawFont();
            return;
        }
        ascent = raw.ascent();
        descent = raw.descent();
        leading = raw.leading();
    }

    bool isReadable() const { return raw.isValid(); }

    double widthOfString(const QString& string) const {
        if (!raw.isValid() || string.isEmpty())
            return 0.0;
        const QList<quint32> glyphs = raw.glyphIndexesForString(string);
        const QList<QPointF> advances =
            raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        double width = 0.0;
        for (const QPointF& advance : advances)
            width += advance.x();
        return width;
    }
};

namespace {

struct FaceCache {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const PdfFont::Face>> byPath;
};

// Never destroyed: faces outlive every font handed out, up to the process's exit.
FaceCache& faceCache() {
    static FaceCache* instance = new FaceCache;
    return *instance;
}

std::shared_ptr<const PdfFont::Face> faceOf(const FontFile& file) {
    FaceCache& cache = faceCache();
    std::lock_guard lock(cache.mutex);
    auto& face = cache.byPath[file.path];
    if (!face)
        face = std::make_shared<const PdfFont::Face>(file);
    return face;
}

} // namespace

PdfFont::PdfFont(QString name, std::shared_ptr<const Face> face, double size)
    : _name(std::move(name)), _face(std::move(face)), _size(clampedSize(size)) {}

std::optional<PdfFont> PdfFont::fontWithName(const QString& name, double size) {
    const std::optional<FontFile> file = FontLocator::fontFileForName(name);
    if (!file)
        return std::nullopt;
    std::shared_ptr<const Face> face = faceOf(*file);
    if (!face->isReadable())
        return std::nullopt;
    return PdfFont(name, std::move(face), size);
}

PdfFont PdfFont::systemFontOfSize(double size) {
    const FontFile file = FontLocator::systemFontFile().value_or(FontFile{});
    return PdfFont(file.postScriptName, faceOf(file), size);
}

const FontFile& PdfFont::file() const {
    return _face->file;
}

double PdfFont::ascender() const {
    return _face->ascent * _size / ReferenceSize;
}

double PdfFont::descender() const {
    return -_face->descent * _size / ReferenceSize;
}

double PdfFont::leading() const {
    return _face->leading * _size / ReferenceSize;
}

double PdfFont::lineHeight() const {
    return ascender() - descender() + leading();
}

double PdfFont::widthOfString(const QString& string) const {
    return _face->widthOfString(string) * _size / ReferenceSize;
}

bool operator==(const PdfFont& a, const PdfFont& b) {
    return a._name == b._name && a._size == b._size && a._face->file == b._face->file;
}

} // namespace pw
