// KVImage: a picture kept as its original encoded bytes, with a raster made from them at the
// size and resolution the drawing needs.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/filters/FilterImage.h"
#include "platform/graphics/DeflatedImage.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <vector>

class QMimeData;
class QUrl;
class TiffFormJob;

namespace pf {
class GraphicsContext;
class KeyedUnarchiver;
class PdfDocument;
class SequentialUnarchiver;
} // namespace pf

// The image fill of a shape, and every picture placed from files, the pasteboard or drops. Its
// bytes are what documents store, exactly as they came (for EPS: the PDF ghostscript made of it).
// Bitmaps are decoded when drawn, and their pixels kept in the shared PictureCache, not by the
// picture; PDF pages are drawn again by scaleToSize at the size and resolution asked for. Raster sizes are bounded: a size that would need more
// pixels than an offscreen surface may hold is drawn at a lower resolution, and one that comes
// to no pixel at all leaves the raster as it was.
//
// PDF data is untrusted: its first page is drawn from a copy the installed PdfPictureFlattener
// makes once, at load, within its bounds (a load whose flattening the user cancels fails). A
// page it refuses, or bytes that no longer decode when read from an archive, draw as a crossed
// box at no cost and say why in drawingProblem().
//
// Rasters of PDF pages are stored top down (the page's top in the last row), as CIImage() wants
// them; bitmaps are decoded as stored and flipped by CIImage(). Main thread only, but for
// imageData(), storingProblem(), bitmapPixels() and archiving, which a save or the writing of a
// PDF page does on another thread while this one draws.
class KVImage : public pf::Coding {
public:
    static constexpr const char* ClassName = "KVImage";

    // Resolution 72, no size, no raster, no bytes.
    KVImage();
    // Reads the bytes under "image". Throws pf::ArchiveError when the key holds something else.
    // Bytes that no longer decode are kept (and written back) with no raster, so that a
    // document with one damaged picture still opens and loses nothing; like a PDF page that
    // cannot be drawn, they are reported to the live PictureProblems.
    explicit KVImage(pf::KeyedUnarchiver& coder);
    // The sequential form: the bytes as one value.
    explicit KVImage(pf::SequentialUnarchiver& coder);
    ~KVImage() override;

    // An image of the bytes (never null), or the reason when they do not decode, an EPS cannot
    // be converted, or a PDF has no page with a size.
    static pf::Result<std::shared_ptr<KVImage>> imageWithData(const QByteArray& data);
    // Largest file read as an image.
    static constexpr qint64 MaxFileBytes = qint64{1} << 30;
    // The whole contents of a local file URL or file; the reason when unreadable, larger than
    // MaxFileBytes or undecodable.
    static pf::Result<std::shared_ptr<KVImage>> imageWithContentsOfURL(const QUrl& url);
    static pf::Result<std::shared_ptr<KVImage>> imageWithContentsOfFile(const QString& path);
    // An image of the bitmap, stored as its LZW-compressed TIFF form; nullptr for a null bitmap.
    // The image knows its size and metadata at once and is drawn from the bitmap's own pixels,
    // which it keeps; the form is made of them when its bytes are first asked for (a save),
    // never for a picture only drawn.
    static std::shared_ptr<KVImage> imageWithNSImage(const pf::Image& image);
    // The same for pixels kept deflated (as an import brings them): the image keeps them so
    // until drawn, and its TIFF form is made of them when first asked for. nullptr for an empty
    // form.
    static std::shared_ptr<KVImage> imageWithDeflatedBitmap(
        std::shared_ptr<const pf::DeflatedImage> deflated);

    // Makes the TIFF forms of `pictures` still to be made, side by side on the worker service,
    // and returns when all are made: a save about to archive many new pictures finds their
    // bytes ready instead of making each in turn as it stores it.
    static void makeStoredForms(const std::vector<std::shared_ptr<KVImage>>& pictures);

    // The MIME types an image is read from: PDF first, then every bitmap type the image reader
    // knows.
    static QStringList imagePasteboardTypes();
    static bool canInitWithPasteboard(const QMimeData& pasteboard);
    // PDF data wins over any bitmap offered with it. A failure when nothing usable is offered
    // (its message empty), or with the reason when what is offered cannot be read.
    static pf::Result<std::shared_ptr<KVImage>> imageWithPasteboard(const QMimeData& pasteboard);

    // The process-wide decoding cache switch (on at start). Decoded rasters are always kept in
    // the PictureCache; the switch is recorded for the decoders that honour it.
    static void cacheImages(bool cache);
    static bool cachesImages();

    // A new image sharing these bytes and raster, with the same original size and kind, no
    // metadata, scaled to its original size at 72 dpi.
    std::shared_ptr<KVImage> copy() const;

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    void encodeWithSequentialCoder(pf::SequentialArchiver& coder) const override;

    // The resolution last asked of scaleToSize (72 after loading).
    float dpi() const { return _dpi; }
    // The longer side of the raster of a page that cannot be drawn.
    static constexpr double PlaceholderPixels = 64;
    // Stores the resolution; for a PDF, draws the first page again into a raster of
    // size x dpi / 72 pixels (each side rounded), stretched to that size. Bitmaps keep theirs,
    // and so does a page that cannot be drawn: a crossed box made once.
    void scaleToSize(pf::Size size, float dpi);
    // Pixel size as first decoded; for a PDF its first page's media box rounded to whole points.
    pf::Size originalSize() const { return _originalSize; }
    // The current raster's pixel size.
    pf::Size size() const;
    // Tells rasters apart: another value whenever the raster is made again or replaced. Copies
    // share their bitmap's.
    qint64 rasterKey() const;
    bool isPdf() const { return _isPdf; }
    // True when the image has a raster (false only for undecodable bytes read from an archive).
    bool hasRaster() const { return _isPdf ? !_image.isNull() : _bitmapKey != 0; }
    // A bitmap's pixels as stored (rows top down): the PictureCache's, or decoded from the bytes
    // (waiting for a TIFF form still being made) and, when `cache`, kept there. Null for a PDF and
    // for an image without a raster. Safe from any thread.
    pf::Image bitmapPixels(bool cache) const;
    // Why the picture draws as a crossed box; empty when it draws itself.
    const QString& drawingProblem() const { return _drawingProblem; }
    // The bytes documents store; empty when the TIFF form of a picture made from a bitmap
    // could not be made (storingProblem() says why).
    QByteArray imageData() const;
    // Why the picture cannot be stored: its TIFF form could not be made. Archiving such a
    // picture throws pf::ArchiveError with this message rather than store it empty.
    QString storingProblem() const;
    // What the image reader tells of the first image: "PixelWidth", "PixelHeight" and, when
    // known, "DPIWidth" and "DPIHeight", plus any text entries of the file.
    const QVariantMap& metadata() const { return _metadata; }

    // Re-initialises the image from the bitmap's LZW-compressed TIFF form; false (unchanged)
    // for a null bitmap.
    bool setNSImage(const pf::Image& image);
    // A bitmap decoded anew from the original bytes (a PDF's first page at 72 dpi).
    pf::Image NSImage() const;
    // The current raster as a filter image, top down: a bitmap is flipped within its original
    // height, a PDF raster already is. The empty image when there is no raster.
    pf::FilterImage CIImage() const;

    // Draws the picture stretched into `rect` (user space, y up, upright): a PDF as vectors
    // (it stays vector in PDF output), a bitmap from its raster.
    void drawInRect(pf::GraphicsContext& context, const pf::Rect& rect) const;

private:
    KVImage(const KVImage& other);
    KVImage& operator=(const KVImage&) = delete;

    // `cacheDecoded`: a bitmap's decoded pixels go to the PictureCache, to be drawn at once.
    pf::Result<void> initWithData(const QByteArray& data, bool cacheDecoded);
    pf::Result<void> originalImageFromData(bool cacheDecoded);
    pf::Result<void> pdfPageFromData();
    void keepUndecodable(const QByteArray& data, const QString& error);
    void drawFirstPage(pf::GraphicsContext& context) const;
    void drawPlaceholderRaster();

    // Takes in the TIFF form still to be made, making it, when there is one. The caller holds
    // _tiffFormLock.
    void takeTiffForm() const;
    void forgetTiffForm();
    // imageData(), or pf::ArchiveError when the picture cannot be stored.
    QByteArray storedData() const;
    // The pixels a drawing reads: a bitmap's through the PictureCache, a PDF's raster.
    pf::Image raster() const;
    // Gives the bitmap a new key, its pixels `decoded` kept in the cache when not null.
    void startBitmap(const pf::Image& decoded);

    // Guards the four members below once the picture is shared: the form sets them when made
    // and taken in, on whichever thread asks first.
    mutable std::mutex _tiffFormLock;
    mutable QByteArray _imageData;
    mutable std::shared_ptr<TiffFormJob> _tiffForm; // until taken in
    mutable QString _storingProblem;
    // The bitmap a TIFF form could not be made of, kept so that its pixels are not lost.
    mutable QImage _unstoredBitmap;
    // A bitmap's key in the PictureCache (negative, unique to its bytes); 0 for a PDF and for an
    // image without a raster.
    qint64 _bitmapKey = 0;
    // The pixels a picture was made of (imageWithNSImage): what the bitmap is drawn from, and its
    // TIFF form made of. Never changed in place.
    pf::Image _madePixels;
    // The pixels as an import brought them, deflated: what the bitmap is drawn from, and its
    // TIFF form made of. Never changed in place.
    std::shared_ptr<const pf::DeflatedImage> _deflated;
    // A PDF page's raster.
    pf::Image _image;
    float _dpi = 72.0f;
    pf::Size _originalSize;
    mutable QVariantMap _metadata;
    bool _isPdf = false;
    // What a PDF picture is drawn from: the flattened copy of _imageData (without a flattener,
    // _imageData itself); null when it cannot be drawn. Shared by copies (same bytes).
    std::shared_ptr<pf::PdfDocument> _pdfDocument;
    QString _drawingProblem;
};
