// KVImage: loading, decoding, re-rendering of PDF pages, and the filter-image form.
#include "model/images/KVImage.h"

#include "model/images/PdfPictureFlattener.h"
#include "model/images/PictureCache.h"
#include "model/images/PictureProblems.h"
#include "model/images/TiffFormJob.h"

#include "platform/archives/ArchiveError.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/Logging.h"
#include "platform/graphics/OffscreenSurface.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/services/ParallelFor.h"
#include "platform/services/PostScriptConverter.h"
#include "platform/imageio/TiffEncoder.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QColorSpace>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

bool imageCacheSwitch = true;

// Bitmap keys count down from -1, clear of the raster keys of PDF pages.
qint64 newBitmapKey() {
    // The counter hands out the value below the one it held, so the first bitmap gets -1 and the
    // next -2. Zero never comes first, which leaves it free to mean "no bitmap" in _bitmapKey.
    // Relaxed ordering is enough because only the uniqueness of the number matters, not what other
    // memory a thread sees.
    static std::atomic<qint64> last{0};
    return last.fetch_sub(1, std::memory_order_relaxed) - 1;
}

// The one place that builds the key for decoded pixels. Inserting and finding must both go through
// it, or pixels put into the cache would not be found again.
pw::PictureCache::Key decodedKey(qint64 bitmapKey) {
    return {bitmapKey, {}, nullptr};
}

const QString PdfMimeType = QStringLiteral("application/pdf");

constexpr double MetresPerInch = 0.0254;

// The resolution a bitmap's TIFF form stores: the bitmap's own (its horizontal dots per metre).
double formResolution(const QImage& bitmap) {
    // A bitmap of 2835 dots per metre gives 2835 × 0.0254, about 72.01 dpi. One that states no
    // resolution takes the default, so the form never stores zero.
    return bitmap.dotsPerMeterX() > 0 ? bitmap.dotsPerMeterX() * MetresPerInch
                                      : pf::Image::DefaultResolution;
}

// The bitmap's TIFF form with LZW compression, its pixels as they are (see-through ones
// premultiplied), its resolution and colour profile; or why it could not be made.
TiffFormJob::Form tiffForm(const QImage& bitmap) {
    pf::TiffOptions options;
    options.compression = pf::TiffOptions::CompressionLZW;
    options.resolution = formResolution(bitmap);
    // A bitmap without a valid colour space gets no profile at all.
    if (bitmap.colorSpace().isValid())
        options.iccProfile = bitmap.colorSpace().iccProfile();
    TiffFormJob::Form form;
    try {
        pf::Result<QByteArray> encoded = pf::TiffEncoder::encode(pf::Image(bitmap), options);
        if (encoded)
            form.bytes = std::move(encoded).value();
        else
            form.error = encoded.error();
    } catch (const std::bad_alloc&) {
        // The whole form is replaced, which also drops any bytes already made. Running out of
        // memory thus becomes an ordinary error that storingProblem() can report instead of an
        // exception leaving the job.
        form = {{}, QStringLiteral("Not enough memory to encode the picture"), {}};
    }
    // The bytes grew in steps; the picture keeps them for as long as it lives.
    form.bytes.squeeze();
    // Encoder errors and the memory failure both get this wrapping here, so the text that
    // archiving throws says what went wrong and with what.
    if (!form.error.isEmpty())
        form.error = QStringLiteral("The picture's TIFF form could not be made: %1").arg(form.error);
    return form;
}

// What reading a bitmap's TIFF form back tells, known without reading it: its pixel size and its
// resolution as the image reader rounds it to whole dots per metre.
QVariantMap formMetadata(int width, int height, double resolution) {
    // The same steps as writing and reading back: narrowed to float, turned into whole dots per
    // metre, then into inches again. 72 dpi becomes 2834.6, rounds to 2835 and comes back as about
    // 72.01, so the metadata does not change once the form has been stored and reopened.
    const float stored = float(resolution);
    const double dpi = qRound(stored * (100 / 2.54)) * MetresPerInch;
    return {{"PixelWidth", width}, {"PixelHeight", height}, {"DPIWidth", dpi}, {"DPIHeight", dpi}};
}

QVariantMap formMetadata(const QImage& bitmap) {
    return formMetadata(bitmap.width(), bitmap.height(), formResolution(bitmap));
}

// What the image reader tells of a decoded bitmap.
QVariantMap metadataOf(const QImage& decoded) {
    QVariantMap metadata{{"PixelWidth", decoded.width()}, {"PixelHeight", decoded.height()}};
    // Both directions must be known before either is told; a half-stated resolution is left out.
    if (decoded.dotsPerMeterX() > 0 && decoded.dotsPerMeterY() > 0) {
        metadata.insert("DPIWidth", decoded.dotsPerMeterX() * 0.0254);
        metadata.insert("DPIHeight", decoded.dotsPerMeterY() * 0.0254);
    }
    for (const QString& key : decoded.textKeys())
        metadata.insert(key, decoded.text(key));
    return metadata;
}

// The bitmap (never null), or the image reader's reason.
pf::Result<QImage> decodedBitmap(const QByteArray& bytes) {
    // QBuffer wants a pointer to an array it could change. The local copy gives it one while
    // sharing the caller's bytes, and it must outlive the reader.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes carry no file name or type that could be relied on, so the decoder is chosen by
    // what they contain.
    reader.setDecideFormatFromContent(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return pf::Failure{reader.errorString()};
    return decoded;
}

// A crossed box filling `rect`: what a picture that cannot be drawn shows in its place.
void drawPlaceholder(pf::GraphicsContext& context, const pf::Rect& rect) {
    // The path holds the outline and both diagonals as separate subpaths, so one stroke draws them
    // all. It is stroked after the fill, which would otherwise cover it, and the saved state keeps
    // these colours from reaching what is drawn next.
    pf::PlatformPath cross = pf::PlatformPath::rect(rect);
    cross.moveTo({pf::minX(rect), pf::minY(rect)});
    cross.lineTo({pf::maxX(rect), pf::maxY(rect)});
    cross.moveTo({pf::minX(rect), pf::maxY(rect)});
    cross.lineTo({pf::maxX(rect), pf::minY(rect)});
    context.saveGState();
    context.setFillColor(pf::Color(0.92f, 0.92f, 0.92f));
    context.fillRect(rect);
    context.setStrokeColor(pf::Color(0.5f, 0.5f, 0.5f));
    context.setLineWidth(0); // a hairline, seen at any scale
    context.strokePath(cross);
    context.restoreGState();
}

} // namespace

KVImage::KVImage() = default;
KVImage::~KVImage() = default;

// A copy shares the form still being made, without waiting for it; it keeps no metadata.
KVImage::KVImage(const KVImage& other)
    : _bitmapKey(other._bitmapKey), _madePixels(other._madePixels), _deflated(other._deflated),
      _image(other._image), _originalSize(other._originalSize),
      _isPdf(other._isPdf), _pdfDocument(other._pdfDocument),
      _drawingProblem(other._drawingProblem) {
    // Another thread may be taking in the original's form at this moment. Only the members set
    // below can change that way; those in the initialiser list are changed on the main thread
    // alone and need no lock.
    const std::lock_guard<std::mutex> lock(other._tiffFormLock);
    _imageData = other._imageData;
    _tiffForm = other._tiffForm;
    _storingProblem = other._storingProblem;
    _unstoredBitmap = other._unstoredBitmap;
}

// A stored picture is decoded to learn that it can be, and drawn when shown.
KVImage::KVImage(pf::KeyedUnarchiver& coder) {
    const QByteArray data = coder.decodeBytesForKey("image");
    // False keeps the decoded pixels out of the cache, so opening a document with many pictures
    // does not fill it with ones nobody has looked at yet.
    const pf::Result<void> read = initWithData(data, false);
    if (!read)
        keepUndecodable(data, read.error());
}

KVImage::KVImage(pf::SequentialUnarchiver& coder) {
    const QByteArray data = coder.decodeBytes();
    const pf::Result<void> read = initWithData(data, false);
    if (!read)
        keepUndecodable(data, read.error());
}

// Runs after a failed initWithData, which has emptied the picture, and puts the bytes back as they
// were read. With _bitmapKey at 0 and _isPdf false there is no raster, the drawing problem makes
// drawInRect show the crossed box, and with no storing problem the same bytes are archived again.
void KVImage::keepUndecodable(const QByteArray& data, const QString& error) {
    _imageData = data;
    _drawingProblem = error;
    PictureProblems::report(
        QStringLiteral("A stored picture cannot be shown and is drawn as a crossed box: %1")
            .arg(error));
}

// storedData() is evaluated before the coder is called, so a picture that cannot be stored throws
// before anything of it is written.
void KVImage::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeBytes(storedData(), "image");
}

void KVImage::encodeWithSequentialCoder(pf::SequentialArchiver& coder) const {
    coder.encodeBytes(storedData());
}

// Differs from imageData() only in how it treats a failed form: it throws where that one returns
// empty bytes, so a document is never written with the picture silently missing.
QByteArray KVImage::storedData() const {
    const std::lock_guard<std::mutex> lock(_tiffFormLock);
    takeTiffForm();
    if (!_storingProblem.isEmpty())
        throw pf::ArchiveError(_storingProblem.toStdString());
    return _imageData;
}

QByteArray KVImage::imageData() const {
    // Held while the form is being made, so a second thread asking at the same time waits here and
    // then finds the finished bytes.
    const std::lock_guard<std::mutex> lock(_tiffFormLock);
    takeTiffForm();
    return _imageData;
}

QString KVImage::storingProblem() const {
    const std::lock_guard<std::mutex> lock(_tiffFormLock);
    takeTiffForm();
    return _storingProblem;
}

// A document may be archived on another thread while this one draws: the form is taken in
// under the lock the caller holds, and drawing reads none of what it sets.
void KVImage::takeTiffForm() const {
    // No job means that the bytes are final: they were loaded as they are, or the form was taken
    // in earlier. This makes repeated calls cheap and harmless.
    if (!_tiffForm)
        return;
    TiffFormJob::Form form = _tiffForm->form();
    _imageData = std::move(form.bytes);
    _storingProblem = std::move(form.error);
    _unstoredBitmap = std::move(form.unstored);
    // Dropping the job marks the form as taken in. Copies made before this hold their own
    // reference to it and can still take the result from there.
    _tiffForm.reset();
}

// Leaves _imageData alone; the caller decides what the bytes become. It takes the lock itself, so
// it must not be called with the lock held, as the mutex is not recursive.
void KVImage::forgetTiffForm() {
    const std::lock_guard<std::mutex> lock(_tiffFormLock);
    _tiffForm.reset();
    _storingProblem.clear();
    _unstoredBitmap = QImage();
}

std::shared_ptr<KVImage>
KVImage::imageWithDeflatedBitmap(std::shared_ptr<const pf::DeflatedImage> deflated) {
    if (!deflated || deflated->isEmpty())
        return nullptr;
    auto picture = std::make_shared<KVImage>();
    picture->_bitmapKey = newBitmapKey();
    picture->_originalSize = pf::Size(float(deflated->width()), float(deflated->height()));
    // Inflated, the pixels are a new image's, at its resolution.
    picture->_metadata = formMetadata(deflated->width(), deflated->height(),
                                      formResolution(QImage(1, 1, QImage::Format_ARGB32)));
    // Kept by copy before the next statement moves the pointer into the job; the other way round,
    // the picture would have nothing to draw from. No pixels are inflated or cached here, that
    // waits for bitmapPixels().
    picture->_deflated = deflated;
    picture->_tiffForm =
        std::make_shared<TiffFormJob>(std::move(deflated), TiffFormJob::makerOr(tiffForm));
    return picture;
}

// First collects the pictures with a form to make, then makes the forms in parallel, each under
// its own picture's lock. The plain pointers stay valid because the caller's list holds the
// pictures until the parallel loop has returned.
void KVImage::makeStoredForms(const std::vector<std::shared_ptr<KVImage>>& pictures) {
    std::vector<const KVImage*> pending;
    for (const std::shared_ptr<KVImage>& picture : pictures) {
        const std::lock_guard<std::mutex> lock(picture->_tiffFormLock);
        if (picture->_tiffForm)
            pending.push_back(picture.get());
    }
    // Each form is worth a hand-over of its own.
    constexpr int64_t FormCost = int64_t{1} << 16;
    pf::parallelFor(int(pending.size()), FormCost, [&pending](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            // The lock was released after the collecting pass, so another thread may have taken
            // the form in since. The same picture may also be listed twice. takeTiffForm() checks
            // again and then does nothing.
            const std::lock_guard<std::mutex> lock(pending[size_t(i)]->_tiffFormLock);
            pending[size_t(i)]->takeTiffForm();
        }
    });
}

// A picture placed by the user is drawn at once: its decoded pixels go to the cache.
pf::Result<std::shared_ptr<KVImage>> KVImage::imageWithData(const QByteArray& data) {
    auto image = std::make_shared<KVImage>();
    const pf::Result<void> read = image->initWithData(data, true);
    if (!read)
        return pf::Failure{read.error()};
    return image;
}

pf::Result<std::shared_ptr<KVImage>> KVImage::imageWithContentsOfURL(const QUrl& url) {
    if (!url.isLocalFile())
        return pf::Failure{QStringLiteral("Only local files can be read: %1").arg(url.toString())};
    return imageWithContentsOfFile(url.toLocalFile());
}

pf::Result<std::shared_ptr<KVImage>> KVImage::imageWithContentsOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pf::Failure{QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    // Checked before reading, so that an oversized file costs no memory. A file of exactly
    // MaxFileBytes is still accepted.
    if (file.size() > MaxFileBytes)
        return pf::Failure{QStringLiteral("%1 is too large to be an image").arg(path)};
    return imageWithData(file.readAll());
}

std::shared_ptr<KVImage> KVImage::imageWithNSImage(const pf::Image& image) {
    if (image.isNull())
        return nullptr;
    // Premultiplied 32-bit pixels, which the form holds exactly: drawing reads them as they are.
    auto picture = std::make_shared<KVImage>();
    // A null image gives the picture a key without a cache entry: the pixels are held in
    // _madePixels, which bitmapPixels() looks at before the cache.
    picture->startBitmap(pf::Image());
    picture->_madePixels = image;
    picture->_originalSize = pf::Size(float(image.pixelsWide()), float(image.pixelsHigh()));
    picture->_metadata = formMetadata(image.qImage());
    // Nothing is encoded yet. The job only gets the pixels, and the first call that needs the
    // bytes makes the form.
    picture->_tiffForm =
        std::make_shared<TiffFormJob>(image.qImage(), TiffFormJob::makerOr(tiffForm));
    return picture;
}

QStringList KVImage::imagePasteboardTypes() {
    // PDF is put first by hand, and the check below keeps it from being listed twice should the
    // image reader know it too.
    QStringList types{PdfMimeType};
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        if (!types.contains(QString::fromLatin1(type)))
            types.append(QString::fromLatin1(type));
    return types;
}

bool KVImage::canInitWithPasteboard(const QMimeData& pasteboard) {
    if (pasteboard.hasImage())
        return true;
    for (const QString& type : imagePasteboardTypes())
        if (pasteboard.hasFormat(type))
            return true;
    return false;
}

pf::Result<std::shared_ptr<KVImage>> KVImage::imageWithPasteboard(const QMimeData& pasteboard) {
    // The empty message tells the caller that there was nothing to paste, as opposed to something
    // that could not be read.
    if (!canInitWithPasteboard(pasteboard))
        return pf::Failure{};
    // Decided by the offered type alone: PDF data that fails to load returns its reason, without
    // falling back to a bitmap offered beside it.
    if (pasteboard.hasFormat(PdfMimeType))
        return imageWithData(pasteboard.data(PdfMimeType));
    if (pasteboard.hasImage()) {
        auto image = imageWithNSImage(pf::Image(qvariant_cast<QImage>(pasteboard.imageData())));
        if (!image)
            return pf::Failure{};
        return image;
    }
    // Reached when encoded data is offered but no ready image. The first type in the list's order
    // wins, and its bytes are kept as they came.
    for (const QString& type : imagePasteboardTypes())
        if (pasteboard.hasFormat(type))
            return imageWithData(pasteboard.data(type));
    return pf::Failure{};
}

void KVImage::cacheImages(bool cache) {
    imageCacheSwitch = cache;
}
bool KVImage::cachesImages() {
    return imageCacheSwitch;
}

std::shared_ptr<KVImage> KVImage::copy() const {
    // Built with new because the copy constructor is private, out of reach of std::make_shared.
    std::shared_ptr<KVImage> twin(new KVImage(*this));
    // The constructor leaves the resolution at its default and shares the raster. For a PDF this
    // call draws a raster of the copy's own at 72 dpi, so scaling one later does not touch the
    // other; for a bitmap it only sets the resolution.
    twin->scaleToSize(_originalSize, 72.0f);
    return twin;
}

// Clears what an earlier picture left, converts EPS to PDF, decodes, and draws a PDF's raster at
// its own size. On failure the bytes are empty and there is no raster; the archive constructors
// then put the bytes back, while imageWithData() drops the picture.
pf::Result<void> KVImage::initWithData(const QByteArray& data, bool cacheDecoded) {
    forgetTiffForm();
    _imageData.clear();
    _bitmapKey = 0;
    _madePixels = pf::Image();
    _deflated.reset();
    _image = pf::Image();
    _dpi = 72.0f;
    _originalSize = pf::Size();
    _metadata.clear();
    _isPdf = false;
    _pdfDocument.reset();
    _drawingProblem.clear();
    QByteArray bytes = data;
    // From here on an EPS picture is a PDF: the converted bytes are the ones decoded, drawn and
    // stored, and the PostScript is not kept.
    if (pf::PostScriptConverter::looksLikeEps(data)) {
        const pf::Result<QByteArray> pdf = pf::PostScriptConverter::convertToPdf(data);
        if (!pdf)
            return pf::Failure{pdf.error()};
        bytes = pdf.value();
    }
    // Must be set before decoding, which reads the bytes from the member.
    _imageData = bytes;
    const pf::Result<void> decoded = originalImageFromData(cacheDecoded);
    if (!decoded) {
        _imageData.clear();
        _isPdf = false;
        _pdfDocument.reset();
        _drawingProblem.clear();
        return decoded;
    }
    // Needs the original size that decoding has just found. For a page that cannot be drawn it
    // makes the small crossed box.
    scaleToSize(_originalSize, 72.0f);
    // The load has succeeded all the same: the page has a size and its bytes are kept, so the
    // problem is reported rather than returned.
    if (!_drawingProblem.isEmpty())
        PictureProblems::report(
            QStringLiteral("A PDF picture of %1 × %2 points is drawn as a crossed box: %3")
                .arg(_originalSize.width)
                .arg(_originalSize.height)
                .arg(_drawingProblem));
    return {};
}

pf::Result<void> KVImage::originalImageFromData(bool cacheDecoded) {
    // PDF is recognised by its bytes before the image reader sees them, so that a page stays
    // vector even if the reader could turn it into pixels.
    if (pf::PdfDocument::looksLikePdf(_imageData)) {
        _isPdf = true;
        return pdfPageFromData();
    }
    _isPdf = false;
    const pf::Result<QImage> decoded = decodedBitmap(_imageData);
    if (!decoded)
        return pf::Failure{
            QStringLiteral("The image data cannot be decoded: %1").arg(decoded.error())};
    // The bitmap gets its key even when its pixels are not cached, since the key is what says that
    // it has a raster. The decoded pixels are then dropped, and the first drawing decodes the
    // bytes again.
    startBitmap(cacheDecoded ? pf::Image(decoded.value()) : pf::Image());
    _originalSize = pf::Size(float(decoded->width()), float(decoded->height()));
    _metadata = metadataOf(decoded.value());
    return {};
}

// The page's size, and what it is drawn from. A page the flattener could measure but not draw
// loads with its problem set; one it could not measure fails to load.
pf::Result<void> KVImage::pdfPageFromData() {
    std::optional<pf::Size> box;
    if (const pw::PdfPictureFlattener* flattener = pw::pdfPictureFlattener()) {
        const pw::FlattenedPdfPicture copy = flattener->flattened(_imageData);
        // A cancelled load fails even if a page size was found, so the user does not get a crossed
        // box for a picture they gave up.
        if (copy.cancelled)
            return pf::Failure{copy.problem};
        if (!copy.pageSize)
            return pf::Failure{copy.problem.isEmpty()
                                   ? QStringLiteral("The PDF data has no page with a size")
                                   : copy.problem};
        box = copy.pageSize;
        // An empty copy, or one that does not open, leaves the document null. The page's size is
        // known by then, so the picture still loads and takes up its proper area as a crossed box.
        if (!copy.pdf.isEmpty())
            _pdfDocument = pf::PdfDocument::fromData(copy.pdf).valueOr(nullptr);
        if (!_pdfDocument)
            _drawingProblem = copy.problem.isEmpty()
                                  ? QStringLiteral("The PDF page cannot be drawn.")
                                  : copy.problem;
    } else {
        // Without a flattener the original bytes are drawn directly, and there is no separate
        // measurement to fall back on: data that does not open fails the load.
        _pdfDocument = pf::PdfDocument::fromData(_imageData).valueOr(nullptr);
        if (!_pdfDocument)
            return pf::Failure{QStringLiteral("The PDF data cannot be read")};
        box = _pdfDocument->pageSize(0);
        if (!box)
            return pf::Failure{QStringLiteral("The PDF data has no page with a size")};
    }
    // A page of 595.28 × 841.89 points becomes 595 × 842.
    _originalSize = pf::Size(std::round(box->width), std::round(box->height));
    // A side under half a point has rounded to zero. Refusing it here keeps the divisions by the
    // original size in scaleToSize() away from zero.
    if (_originalSize.width < 1 || _originalSize.height < 1)
        return pf::Failure{QStringLiteral("The PDF page is smaller than one point")};
    _metadata = {{"PixelWidth", double(_originalSize.width)},
                 {"PixelHeight", double(_originalSize.height)}};
    return {};
}

// The first page with its own y-up coordinates on (0, 0, originalSize), or the crossed box.
void KVImage::drawFirstPage(pf::GraphicsContext& context) const {
    if (_pdfDocument)
        _pdfDocument->drawPage(0, context);
    else
        drawPlaceholder(context, pf::Rect(pf::ZeroPoint, _originalSize));
}

// A new key, rather than new pixels under the old one, keeps copies right: they hold the old key
// and go on finding the old pixels.
void KVImage::startBitmap(const pf::Image& decoded) {
    _bitmapKey = newBitmapKey();
    if (!decoded.isNull())
        pw::PictureCache::shared().insert(decodedKey(_bitmapKey), decoded);
}

pf::Size KVImage::size() const {
    if (!_isPdf)
        return _bitmapKey != 0 ? _originalSize : pf::Size();
    // Measured on the raster itself, as a bounded surface may have given fewer pixels than
    // scaleToSize() asked for.
    return pf::Size(float(_image.pixelsWide()), float(_image.pixelsHigh()));
}

qint64 KVImage::rasterKey() const {
    return _isPdf ? _image.qImage().cacheKey() : _bitmapKey;
}

// Tries the cheapest source first: pixels the picture holds, then the cache, then the deflated
// form, and last the encoded bytes. The first needs no cache entry because it is always at hand.
pf::Image KVImage::bitmapPixels(bool cache) const {
    if (_isPdf || _bitmapKey == 0)
        return {};
    if (!_madePixels.isNull())
        return _madePixels;
    const qint64 key = _bitmapKey;
    if (std::optional<pf::Image> kept = pw::PictureCache::shared().find(decodedKey(key)))
        return *std::move(kept);
    if (_deflated) {
        pf::Image pixels = _deflated->inflated();
        if (cache)
            pw::PictureCache::shared().insert(decodedKey(key), pixels);
        return pixels;
    }
    QByteArray bytes;
    {
        // Held just long enough to settle the form and share its bytes. Decoding happens after the
        // release, so a slow picture does not hold up a thread that wants to archive it.
        const std::lock_guard<std::mutex> lock(_tiffFormLock);
        takeTiffForm();
        if (!_unstoredBitmap.isNull())
            return pf::Image(_unstoredBitmap);
        bytes = _imageData;
    }
    const pf::Result<QImage> decoded = decodedBitmap(bytes);
    if (!decoded) {
        // Ordinary bytes were decoded once when loaded, so a failure here is unexpected. It is
        // logged and the caller gets a null image.
        pf::logMessage(QStringLiteral("A picture's bytes no longer decode: %1").arg(decoded.error()));
        return {};
    }
    pf::Image pixels(decoded.value());
    if (cache)
        pw::PictureCache::shared().insert(decodedKey(key), pixels);
    return pixels;
}

pf::Image KVImage::raster() const {
    return _isPdf ? _image : bitmapPixels(true);
}

void KVImage::scaleToSize(pf::Size size, float dpi) {
    _dpi = dpi;
    // A bitmap only records the resolution. Its pixels do not depend on it, so its raster key
    // stays the same and nothing is decoded.
    if (!_isPdf || _originalSize.width <= 0 || _originalSize.height <= 0)
        return;
    // A page that cannot be drawn is drawn as vectors (drawInRect); its raster, for the
    // filters, is one small crossed box made once, whatever the size and resolution asked.
    if (!_drawingProblem.isEmpty()) {
        if (_image.isNull())
            drawPlaceholderRaster();
        return;
    }
    // A page of 595 × 842 points at 144 dpi asks for 1190 × 1684 pixels. The asked size need not
    // have the page's proportions, so the two sides are scaled separately below.
    const double pixelWidth = std::round(double(size.width) * dpi / 72.0);
    const double pixelHeight = std::round(double(size.height) * dpi / 72.0);
    // A hostile media box or resolution lowers the pixel density, never the area covered.
    pf::OffscreenSurface bitmap(pf::Size(float(pixelWidth), float(pixelHeight)), 1.0);
    // An unusable surface, such as one of no pixels, leaves the previous raster in place.
    if (!bitmap.isValid())
        return;
    const double sx = pixelWidth / _originalSize.width;
    const double sy = pixelHeight / _originalSize.height;
    pf::GraphicsContext& context = bitmap.context();
    // Drawn upside down, so that the raster holds the page top down.
    context.translateCTM(0, _originalSize.height * sy);
    context.scaleCTM(1, -1);
    context.scaleCTM(sx, sy);
    drawFirstPage(context);
    _image = bitmap.image();
}

void KVImage::drawPlaceholderRaster() {
    // The longer side shrinks to PlaceholderPixels and a smaller page is never enlarged: 595 × 842
    // gives 45 × 64, while 30 × 20 stays as it is. A very thin page, 1000 × 1 for example, would
    // round to no height and is held at one pixel.
    const double scale = std::min(1.0, PlaceholderPixels / double(std::max(_originalSize.width,
                                                                           _originalSize.height)));
    const pf::Size pixels(float(std::max(1.0, std::round(_originalSize.width * scale))),
                          float(std::max(1.0, std::round(_originalSize.height * scale))));
    pf::OffscreenSurface bitmap(pixels, 1.0);
    if (!bitmap.isValid())
        return;
    drawPlaceholder(bitmap.context(), pf::Rect(pf::ZeroPoint, pixels));
    _image = bitmap.image();
}

bool KVImage::setNSImage(const pf::Image& image) {
    if (image.isNull())
        return false;
    // Made at once and before any member changes, so that a form that cannot be made leaves the
    // picture exactly as it was.
    TiffFormJob::Form form = TiffFormJob::makerOr(tiffForm)(image.qImage());
    if (!form.error.isEmpty())
        return false;
    {
        const std::lock_guard<std::mutex> lock(_tiffFormLock);
        _tiffForm.reset();
        _storingProblem.clear();
        _unstoredBitmap = QImage();
        _imageData = std::move(form.bytes);
    }
    _image = pf::Image();
    _madePixels = pf::Image();
    _deflated.reset();
    // The picture does not hold these pixels itself; they go to the cache under a new key. Should
    // the cache drop them, bitmapPixels() decodes them from the form stored above.
    startBitmap(pf::Image(image.qImage()));
    _dpi = 72.0f;
    _originalSize = pf::Size(float(image.pixelsWide()), float(image.pixelsHigh()));
    _metadata = formMetadata(image.qImage());
    _isPdf = false;
    _pdfDocument.reset();
    _drawingProblem.clear();
    return true;
}

pf::Image KVImage::NSImage() const {
    if (!_isPdf) {
        if (!_madePixels.isNull())
            return _madePixels;
        if (_deflated)
            return _deflated->inflated();
        {
            // The inner block ends the lock before imageData() below takes it again; holding it
            // across that call would deadlock.
            const std::lock_guard<std::mutex> lock(_tiffFormLock);
            takeTiffForm();
            if (!_unstoredBitmap.isNull())
                return pf::Image(_unstoredBitmap);
        }
        QImage decoded = QImage::fromData(imageData());
        return decoded.isNull() ? pf::Image() : pf::Image(decoded);
    }
    pf::OffscreenSurface bitmap(_originalSize, 1.0);
    if (!bitmap.isValid())
        return {};
    // Drawn without the flip that scaleToSize() applies, so this image is upright, unlike the
    // raster kept for the filters.
    drawFirstPage(bitmap.context());
    return bitmap.image();
}

pf::FilterImage KVImage::CIImage() const {
    const pf::FilterImage image = pf::FilterImage::fromImage(raster());
    if (_isPdf || image.isEmpty())
        return image;
    // Maps y to height - y: in a bitmap 100 high, 0 goes to 100 and 100 to 0, so the flipped image
    // covers the same area. A PDF raster returned above was already drawn upside down.
    return image.transformed(pf::AffineTransform(1, 0, 0, -1, 0, _originalSize.height));
}

void KVImage::drawInRect(pf::GraphicsContext& context, const pf::Rect& rect) const {
    if (pf::isEmpty(rect))
        return;
    // Tested before the kind of picture, because undecodable bytes count as a bitmap here and
    // would otherwise lead to decoding them at each drawing.
    if (!_drawingProblem.isEmpty()) {
        drawPlaceholder(context, rect);
        return;
    }
    if (!_isPdf) {
        context.drawImage(rect, raster());
        return;
    }
    const pf::PdfDocument* document = _pdfDocument.get();
    if (!document || _originalSize.width <= 0 || _originalSize.height <= 0)
        return;
    // The page's exact size, not the rounded one: scaling by 595 where the page is 595.28 wide
    // would let it overshoot the rect slightly.
    const std::optional<pf::Size> box = document->pageSize(0);
    if (!box)
        return;
    // The page is clipped to its box, which lands on the rect; its shadow may fall outside.
    pf::AffineTransform boxToRect = pf::AffineTransform::translation(rect.origin.x, rect.origin.y);
    // A 200 × 100 page drawn into a 100 × 50 rect at (10, 20) is halved, and its far corner (200,
    // 100) lands on (110, 70).
    boxToRect.scale(rect.size.width / box->width, rect.size.height / box->height);
    // Kept to find out whether concatCTM took effect. An unchanged transform means a refusal, and
    // drawing then would put the page at the wrong place and size, except when boxToRect is the
    // identity and no change is due.
    const pf::AffineTransform before = context.getCTM();
    context.saveGState();
    context.concatCTM(boxToRect);
    // A transform the context refuses (far beyond what a device can show) draws nothing.
    if (context.getCTM() != before || boxToRect.isIdentity())
        document->drawPage(0, context);
    context.restoreGState();
}
