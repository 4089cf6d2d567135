// Export rendering: vector pages through the database's printing path, bitmaps rendered once at
// the target resolution (in bands of rows on several threads when every element allows it),
// then written by type identifier.
#include "canvas/DrawingExporter.h"

#include "canvas/ExportError.h"
#include "canvas/WorkerPool.h"

#include "model/services/DrawingOutput.h"
#include "model/color/KVColorProfile.h"
#include "model/color/ProfileImageConversion.h"
#include "model/database/DrawingPlan.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/graphics/BitmapBandSurface.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageTypeTable.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Localization.h"

#include <QDir>
#include <QFileDevice>
#include <QMessageBox>

#include <cmath>
#include <memory>
#include <vector>

namespace pw {

namespace {

// Export mode on for one render, put back as it was however the render ends.
class ExportModeScope {
public:
    ExportModeScope(plDatabase& database, bool selection)
        : _database(database), _mode(database.exportMode()),
          _selectionMode(database.exportSelectionMode()) {
        if (selection)
            database.setExportSelectionMode(true);
        else
            database.setExportMode(true);
    }
    ~ExportModeScope() {
        _database.setExportSelectionMode(_selectionMode);
        _database.setExportMode(_mode);
    }
    ExportModeScope(const ExportModeScope&) = delete;
    ExportModeScope& operator=(const ExportModeScope&) = delete;

private:
    plDatabase& _database;
    bool _mode;
    bool _selectionMode;
};

// The database's offscreen resolution for one export.
class OffscreenResolutionScope {
public:
    OffscreenResolutionScope(plDatabase& database, float resolution)
        : _database(database), _previous(database.offscreenRenderingResolution()) {
        database.setOffscreenRenderingResolution(resolution);
    }
    ~OffscreenResolutionScope() { _database.setOffscreenRenderingResolution(_previous); }
    OffscreenResolutionScope(const OffscreenResolutionScope&) = delete;
    OffscreenResolutionScope& operator=(const OffscreenResolutionScope&) = delete;

private:
    plDatabase& _database;
    float _previous;
};

[[noreturn]] void fail(const char* message) {
    throw ExportError(pf::localizedString(message));
}

// The save message with the file and the reason the system or the writer gave.
[[noreturn]] void failToSave(const QString& path, const QString& reason) {
    QString message = pf::localizedString(DrawingExporter::SaveMessage) +
                      QStringLiteral(" “%1”").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    throw ExportError(message + QLatin1Char('.'));
}

bool isUsableResolution(float resolution) {
    return std::isfinite(resolution) && resolution > 0.0f;
}

// Bitmaps smaller than this many pixels, or bands of fewer rows, are drawn on one thread: the
// hand-over would cost more than it saves.
constexpr double MinimumBandedPixels = 512.0 * 512.0;
constexpr int MinimumBandRows = 64;
// Pixels beyond an element's ink bounds that its drawing may still touch.
constexpr int BandMargin = 3;

// The largest side cairo draws into.
constexpr double MaxSide = 32767.0;

void showAlert(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
    box.exec();
}

} // namespace

DrawingExporter::DrawingExporter(plDatabase& database, const plDocumentProperty& settings,
                                 Alert alert)
    : _database(database), _settings(settings),
      _alert(alert ? std::move(alert) : Alert(&showAlert)) {}

// --- Entry point. ---

void DrawingExporter::exportImage(const QString& path, const QString& type,
                                  const ExportOptions& options, bool exportSelection) {
    try {
        // Checked before anything is made: the resolution sizes bitmaps and effect layers.
        if (!isUsableResolution(options.resolution))
            fail(ContextMessage);
        const OffscreenResolutionScope resolution(_database, options.resolution);
        const bool selection = exportSelection && hasSelection();
        if (type == QLatin1String(PDFType))
            exportPdf(path, selection);
        else if (type == QLatin1String(EPSType))
            exportEps(path, selection);
        else
            exportBitmap(path, type, options, selection);
    } catch (const ExportError& error) {
        report(error.message());
    } catch (const std::bad_alloc&) {
        report(pf::localizedString(MemoryMessage));
    }
}

void DrawingExporter::report(const QString& message) const {
    _alert(pf::localizedString(AlertTitle), message);
}

bool DrawingExporter::hasSelection() const {
    return !_database.selectedElements().empty();
}

// --- Vector exports. ---

pf::Rect DrawingExporter::exportArea(bool selection) const {
    if (selection && hasSelection())
        return _database.selectedBoundsWithExtra();
    return _settings.documentRect();
}

// The PDF goes into the file as it is made: a document of many pictures, ten megabytes and
// more, is neither held in memory whole nor copied once more on its way to the file.
void DrawingExporter::exportPdf(const QString& path, bool exportSelection) {
    const bool selection = exportSelection && hasSelection();
    bool drawn = true;
    const pf::Result<void> written = pf::writeFileAtomically(path, [&](QFileDevice& file) {
        const ExportModeScope exportMode(_database, selection);
        pf::Result<void> pdf = writePdfOfDrawing(file, _database, exportArea(selection));
        drawn = pdf || file.error() != QFileDevice::NoError;
        return pdf;
    });
    if (!drawn)
        failToSave(path, pf::localizedString("The drawing could not be rendered"));
    if (!written)
        failToSave(path, written.error());
}

void DrawingExporter::writeData(const QString& path, const pf::Result<QByteArray>& data) {
    if (!data)
        failToSave(path, pf::localizedString("The drawing could not be rendered"));
    const pf::Result<void> written = pf::writeFileAtomically(path, data.value());
    if (!written)
        failToSave(path, written.error());
}

QByteArray DrawingExporter::pagePdfData() {
    const pf::Result<QByteArray> data = [&] {
        const ExportModeScope exportMode(_database, false);
        return pdfDataOfDrawing(_database, exportArea(false));
    }();
    if (!data)
        fail(SaveMessage);
    return data.value();
}

pf::RecordedPdf DrawingExporter::pagePdfRecording() {
    pf::Result<pf::RecordedPdf> recorded = [&] {
        const ExportModeScope exportMode(_database, false);
        return recordedPdfOfDrawing(_database, exportArea(false));
    }();
    if (!recorded)
        fail(SaveMessage);
    return std::move(recorded).value();
}

void DrawingExporter::exportEps(const QString& path, bool exportSelection) {
    const bool selection = exportSelection && hasSelection();
    const pf::Result<QByteArray> data = [&] {
        const ExportModeScope exportMode(_database, selection);
        return epsDataOfDrawing(_database, exportArea(selection));
    }();
    writeData(path, data);
}

// --- Bitmaps. ---

std::optional<DrawingExporter::PixelArea>
DrawingExporter::pixelArea(pf::Size pageSize, double resolution,
                           const std::optional<pf::Rect>& selection) {
    if (!std::isfinite(resolution) || resolution <= 0.0)
        return std::nullopt;
    const double s = resolution / 72.0;
    const bool at72 = resolution == 72.0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!selection) {
        const auto side = [&](float points) {
            return at72 ? std::trunc(double(points)) : std::round(points * s);
        };
        x1 = side(pageSize.width);
        y1 = side(pageSize.height);
    } else {
        // The crop rectangle in page pixels, widened to whole pixels.
        const auto scaled = [&](float v) { return at72 ? std::round(double(v)) : v * s; };
        const double x = scaled(selection->origin.x), y = scaled(selection->origin.y);
        const double w = scaled(selection->size.width), h = scaled(selection->size.height);
        x0 = std::floor(x);
        y0 = std::floor(y);
        x1 = std::ceil(x + w);
        y1 = std::ceil(y + h);
    }
    const double width = x1 - x0, height = y1 - y0;
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(x0) ||
        !std::isfinite(y0) || width < 1.0 || height < 1.0 || width > MaxSide ||
        height > MaxSide || width * height > double(pf::Image::MaxPixelCount) ||
        std::abs(x0) > 1e9 || std::abs(y0) > 1e9)
        return std::nullopt;
    return PixelArea{int(x0), int(y0), int(width), int(height)};
}

void DrawingExporter::exportBitmap(const QString& path, const QString& type,
                                   const ExportOptions& options, bool selection) {
    const std::optional<pf::ImageType> imageType = pf::ImageTypeTable::typeForIdentifier(type);
    if (!imageType)
        failToSave(path, pf::localizedString("The program does not write files of this type"));
    const std::shared_ptr<KVColorProfile> profile = _settings.currentColorProfile();
    const uint32_t space = profile ? profile->space() : KVColorProfile::SpaceRGB;
    const bool transparent = options.transparentImage;
    const bool cmykAlpha = type == QLatin1String(TIFFType) &&
                           space == KVColorProfile::SpaceCMYK && transparent;
    // Grey and CMYK files without the five-channel form, and types without alpha, have no
    // alpha: what is transparent shows white there, never the black of empty pixels.
    const bool keepsAlpha =
        transparent && (cmykAlpha || (space == KVColorProfile::SpaceRGB && imageType->supportsAlpha));

    const double r = options.resolution;
    const std::optional<PixelArea> area = pixelArea(
        _settings.documentSize(), r,
        selection ? std::optional<pf::Rect>(_database.selectedBoundsWithExtra()) : std::nullopt);
    if (!area)
        fail(ContextMessage);
    const pf::Image image = renderBitmap(*area, r, !keepsAlpha, selection);
    if (cmykAlpha)
        saveCMYKAImage(image, *profile, path, options);
    else
        writeBitmap(path, type, image, profile.get(), options);
}

pf::Image DrawingExporter::renderBitmap(const PixelArea& area, double resolution, bool opaqueWhite,
                                        bool selection) {
    pf::BitmapSurface surface(area.width, area.height, resolution);
    if (!surface.isValid())
        fail(ContextMessage);
    const double pointsPerPixel = 72.0 / resolution;
    const pf::Rect covered(float(area.x * pointsPerPixel), float(area.y * pointsPerPixel),
                           float(area.width * pointsPerPixel), float(area.height * pointsPerPixel));
    if (opaqueWhite) {
        pf::GraphicsContext& context = surface.context();
        context.setFillColor(pf::Color::white());
        context.fillRect(pf::Rect(0.0f, 0.0f, covered.size.width, covered.size.height));
    }
    const ExportModeScope exportMode(_database, selection);
    const auto mapDocument = [&](pf::GraphicsContext& context) {
        // Document y grows down from the bitmap's top row; the area's top-left pixel is its
        // origin.
        context.translateCTM(0.0, area.height * pointsPerPixel);
        context.scaleCTM(1.0, -1.0);
        context.translateCTM(-area.x * pointsPerPixel, -area.y * pointsPerPixel);
    };
    const bool banded = renderInBands(surface, [&](pf::GraphicsContext& context,
                                                   const DrawingPlan& plan, int first, int last) {
        mapDocument(context);
        // The band's rows in document units, grown by the pixels antialiasing and a shadow's
        // blur mask may spread, so that nothing reaching into them is left out.
        const double top = (area.y + first - BandMargin) * pointsPerPixel;
        const double bottom = (area.y + last + BandMargin) * pointsPerPixel;
        const pf::Rect rows(covered.origin.x - float(BandMargin * pointsPerPixel), float(top),
                            covered.size.width + float(2 * BandMargin * pointsPerPixel),
                            float(bottom - top));
        const pf::GraphicsContext::CurrentContextScope current(&context);
        plan.drawOutputBand(context, covered, rows);
    });
    if (!banded) {
        pf::GraphicsContext& context = surface.context();
        mapDocument(context);
        const pf::GraphicsContext::CurrentContextScope current(&context);
        drawDrawingForOutput(_database, context, covered);
    }
    return surface.image();
}

// Together the bands hold exactly the pixels one drawing would: each is clipped to its rows,
// and only elements whose ink misses them are left out.
bool DrawingExporter::renderInBands(pf::BitmapSurface& surface, const BandRenderer& draw) {
    const int bands = std::min(WorkerPool::threadCount(), surface.pixelsHigh() / MinimumBandRows);
    if (bands < 2 || double(surface.pixelsWide()) * surface.pixelsHigh() < MinimumBandedPixels)
        return false;
    const std::shared_ptr<const DrawingPlan> plan = _database.planOutputDrawing();
    if (!plan)
        return false;
    // Made here, on the thread that owns the bitmap, and handed one to each worker.
    std::vector<std::unique_ptr<pf::BitmapBandSurface>> surfaces;
    for (int band = 0; band < bands; ++band) {
        const int first = surface.pixelsHigh() * band / bands;
        const int last = surface.pixelsHigh() * (band + 1) / bands;
        surfaces.push_back(std::make_unique<pf::BitmapBandSurface>(surface, first, last - first));
        if (!surfaces.back()->isValid())
            return false;
    }
    try {
        WorkerPool::run(bands, [&](int band) {
            pf::BitmapBandSurface& bandSurface = *surfaces[size_t(band)];
            pf::GraphicsContext& context = bandSurface.context();
            draw(context, *plan, bandSurface.firstRow(),
                 bandSurface.firstRow() + bandSurface.rowCount());
            context.unwind();
        });
    } catch (...) {
        surface.markDirty();
        throw;
    }
    surface.markDirty();
    return true;
}

void DrawingExporter::writeBitmap(const QString& path, const QString& type,
                                  const pf::Image& image, const KVColorProfile* profile,
                                  const ExportOptions& options) {
    pf::ImageDestination destination(path, type);
    pf::ImageProperties properties;
    properties.lossyCompressionQuality = options.lossyCompressionQuality;
    properties.tiffCompression = options.tiffCompression;
    properties.resolution = options.resolution;
    const bool isTiff = type == QLatin1String(TIFFType);
    const uint32_t space = profile ? profile->space() : KVColorProfile::SpaceRGB;
    const bool inOwnSpace = profile && profile->type() != KVColorProfile::TypeGenericRGB &&
                            (space != KVColorProfile::SpaceCMYK || isTiff);
    if (inOwnSpace) {
        // Alpha is kept only where the render kept it (RGB into a type with alpha).
        const bool withAlpha = space == KVColorProfile::SpaceRGB &&
                               destination.type()->supportsAlpha && options.transparentImage;
        std::optional<pf::SampleBuffer> samples = samplesInProfile(image, *profile, withAlpha);
        if (!samples)
            fail(ContextMessage);
        properties.iccProfile = iccDataOfProfile(*profile);
        destination.addImage(std::move(*samples), std::move(properties));
    } else {
        // sRGB as rendered; a CMYK document's colours are already proofed into it.
        if (profile && space == KVColorProfile::SpaceRGB)
            properties.iccProfile = iccDataOfProfile(*profile);
        destination.addImage(image, std::move(properties));
    }
    const pf::Result<void> written = destination.finalize();
    if (!written)
        failToSave(path, written.error());
}

void DrawingExporter::saveCMYKAImage(const pf::Image& image, const KVColorProfile& profile,
                                     const QString& path, const ExportOptions& options) {
    if (image.isNull())
        fail(ContextMessage);
    std::optional<pf::SampleBuffer> samples = samplesInProfile(image, profile, true);
    if (!samples || samples->layout != pf::SampleBuffer::Layout::CMYKA)
        fail(ContextMessage);
    pf::ImageProperties properties;
    properties.tiffCompression = options.tiffCompression;
    properties.resolution = options.resolution;
    properties.iccProfile = iccDataOfProfile(profile);
    pf::ImageDestination destination(path, TIFFType);
    destination.addImage(std::move(*samples), std::move(properties));
    const pf::Result<void> written = destination.finalize();
    if (!written)
        failToSave(path, written.error());
}

} // namespace pw
