// The import program's side of the SVG conversion: librsvg drawing into a cairo PDF surface.
#include "import/svg/KVSvgToPdf.h"

#include "import/svg/SvgDrawingParts.h"
#include "platform/graphics/PdfPageStacking.h"
#include "platform/services/ModuleLoading.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A CSS pixel is a point.
constexpr double PointsPerInch = 72.0;

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GObjectPointer = std::unique_ptr<T, GObjectRelease>;

// librsvg and what it draws with (pango, gdk-pixbuf, gio) are opened with the first SVG drawn:
// the programs that link this never load them at their start.
struct Rsvg {
    decltype(&g_memory_input_stream_new_from_data) memoryInputStreamNewFromData;
    decltype(&g_file_new_for_path) fileNewForPath;
    decltype(&rsvg_handle_new_from_stream_sync) handleNewFromStreamSync;
    decltype(&rsvg_handle_set_dpi) handleSetDpi;
    decltype(&rsvg_handle_get_intrinsic_dimensions) handleGetIntrinsicDimensions;
    decltype(&rsvg_handle_render_document) handleRenderDocument;
    decltype(&rsvg_handle_get_geometry_for_layer) handleGetGeometryForLayer;
    decltype(&rsvg_handle_render_layer) handleRenderLayer;
};

// Null when the library cannot be opened (the reason goes to the standard error).
const Rsvg* rsvg() {
    // gio's functions are found through librsvg, which depends on it.
    static pf::LibraryOnDemand library(PW_LIBRSVG_SONAME);
    static const Rsvg functions{
        PF_LIBRARY_FUNCTION(library, g_memory_input_stream_new_from_data),
        PF_LIBRARY_FUNCTION(library, g_file_new_for_path),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_new_from_stream_sync),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_set_dpi),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_get_intrinsic_dimensions),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_render_document),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_get_geometry_for_layer),
        PF_LIBRARY_FUNCTION(library, rsvg_handle_render_layer)};
    static const bool complete = [] {
        if (!library.complete())
            std::fprintf(stderr, "%s\n", library.reason().constData());
        return library.complete();
    }();
    return complete ? &functions : nullptr;
}

cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(bytes),
                                              qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// librsvg's limits stay on (no RSVG_HANDLE_FLAG_UNLIMITED); with a base file it loads
// references from that file's folder and below only, and none from the network.
GObjectPointer<RsvgHandle> loadedHandle(const Rsvg& rsvg, const QByteArray& svg,
                                        const QString& baseFile) {
    GObjectPointer<GInputStream> stream(
        rsvg.memoryInputStreamNewFromData(svg.constData(), svg.size(), nullptr));
    GObjectPointer<GFile> base(
        baseFile.isEmpty() ? nullptr : rsvg.fileNewForPath(baseFile.toUtf8().constData()));
    GError* error = nullptr;
    GObjectPointer<RsvgHandle> handle(rsvg.handleNewFromStreamSync(
        stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
    if (error)
        g_error_free(error);
    if (handle)
        rsvg.handleSetDpi(handle.get(), PointsPerInch);
    return handle;
}

// A length in points (CSS pixels at 72 per inch), as librsvg's intrinsic size takes it;
// nothing for a percentage, which the document's box does not fix.
std::optional<double> pointsOf(const RsvgLength& length) {
    // em and ex against librsvg's default font size of 12 points.
    double perUnit = 0.0;
    switch (length.unit) {
    case RSVG_UNIT_PX:
    case RSVG_UNIT_PT:
        perUnit = 1.0;
        break;
    case RSVG_UNIT_IN:
        perUnit = PointsPerInch;
        break;
    case RSVG_UNIT_CM:
        perUnit = PointsPerInch / 2.54;
        break;
    case RSVG_UNIT_MM:
        perUnit = PointsPerInch / 25.4;
        break;
    case RSVG_UNIT_PC:
        perUnit = 12.0;
        break;
    case RSVG_UNIT_EM:
        perUnit = 12.0;
        break;
    case RSVG_UNIT_EX:
        perUnit = 6.0;
        break;
    case RSVG_UNIT_PERCENT:
        return std::nullopt;
    }
    const double points = length.length * perUnit;
    return std::isfinite(points) && points > 0.0 ? std::optional<double>(points) : std::nullopt;
}

// The document's own size, as librsvg's own converter sizes it: width and height in their
// units; one of them missing (or a percentage) follows the other through the viewBox's
// proportions; both missing give the viewBox's size; nothing without a viewBox either. The
// viewBox is then fitted into that box.
std::optional<RsvgRectangle> intrinsicViewport(const Rsvg& rsvg, RsvgHandle* handle) {
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength width{};
    RsvgLength height{};
    RsvgRectangle viewBox{};
    rsvg.handleGetIntrinsicDimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    // 0 stands for a length that is missing or has no size of its own.
    const double w = hasWidth ? pointsOf(width).value_or(0.0) : 0.0;
    const double h = hasHeight ? pointsOf(height).value_or(0.0) : 0.0;
    const bool boxUsable = hasViewBox && viewBox.width > 0.0 && viewBox.height > 0.0;
    if (w > 0.0 && h > 0.0)
        return RsvgRectangle{0.0, 0.0, w, h};
    if (boxUsable && w > 0.0)
        return RsvgRectangle{0.0, 0.0, w, w * viewBox.height / viewBox.width};
    if (boxUsable && h > 0.0)
        return RsvgRectangle{0.0, 0.0, h * viewBox.width / viewBox.height, h};
    if (boxUsable)
        return RsvgRectangle{0.0, 0.0, viewBox.width, viewBox.height};
    return std::nullopt;
}

// The page and the viewport the document is drawn into.
struct SvgPage {
    double width = 0;
    double height = 0;
    RsvgRectangle viewport{};
};

// A document with a size of its own gets a page of that size, whatever the maximum: nothing of
// it is cut, and its margins stay. One without a size is laid out in the square of the maximum
// size, as a browser shows it, on a page reaching to the far corner of what it draws, within
// that square.
SvgPage pageOf(const Rsvg& rsvg, RsvgHandle* handle, double maxWindowSize) {
    if (const std::optional<RsvgRectangle> intrinsic = intrinsicViewport(rsvg, handle))
        if (std::isfinite(intrinsic->width) && std::isfinite(intrinsic->height))
            return SvgPage{std::min(intrinsic->width, KVSvgToPdf::MaxPageSize),
                           std::min(intrinsic->height, KVSvgToPdf::MaxPageSize), *intrinsic};
    const RsvgRectangle square{0.0, 0.0, maxWindowSize, maxWindowSize};
    SvgPage page{maxWindowSize, maxWindowSize, square};
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GError* error = nullptr;
    const bool measured =
        rsvg.handleGetGeometryForLayer(handle, nullptr, &square, &ink, &logical, &error);
    if (error)
        g_error_free(error);
    const double right = ink.x + ink.width;
    const double bottom = ink.y + ink.height;
    if (measured && ink.width > 0.0 && ink.height > 0.0 && right > 0.0 && bottom > 0.0) {
        page.width = std::min(std::ceil(right), maxWindowSize);
        page.height = std::min(std::ceil(bottom), maxWindowSize);
    }
    return page;
}

// What lies outside the page is cut off.
void clipToPage(cairo_t* cairo, const SvgPage& page) {
    cairo_rectangle(cairo, 0.0, 0.0, page.width, page.height);
    cairo_clip(cairo);
}

// The element `id` ("#" and its id) as it draws within the whole document.
bool drawnLayer(const Rsvg& rsvg, RsvgHandle* handle, cairo_t* cairo, const SvgPage& page,
                const char* id) {
    GError* error = nullptr;
    const bool rendered = rsvg.handleRenderLayer(handle, cairo, id, &page.viewport, &error);
    if (error)
        g_error_free(error);
    return rendered && cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
}

bool drawn(const Rsvg& rsvg, RsvgHandle* handle, cairo_t* cairo, const SvgPage& page) {
    clipToPage(cairo, page);
    GError* error = nullptr;
    const bool rendered = rsvg.handleRenderDocument(handle, cairo, &page.viewport, &error);
    if (error)
        g_error_free(error);
    return rendered && cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
}

// Each part on a page of its own. The PDF surface keeps a raw copy of every picture a page
// paints (a filter's result, a mask, an image) until the page ends, when it compresses them
// into the file: a page a part holds one part's pictures at a time, where one page held all of
// them at once (110 MB for Inkscape's about screen, of 54 filter results).
bool drawnInParts(const Rsvg& rsvg, RsvgHandle* handle, cairo_t* cairo, const SvgPage& page,
                  const QStringList& parts) {
    clipToPage(cairo, page);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cairo_show_page(cairo);
        const QByteArray id = '#' + parts[i].toUtf8();
        if (!drawnLayer(rsvg, handle, cairo, page, id.constData()))
            return false;
    }
    return true;
}

// The PDF of what `draw` draws on pages of the page's size, or nothing when it fails.
template <class Draw>
std::optional<QByteArray> pdfDrawnBy(const SvgPage& page, const Draw& draw) {
    QByteArray pdf;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendToData, &pdf, page.width, page.height);
    cairo_t* cairo = cairo_create(surface);
    const bool rendered = draw(cairo);
    cairo_destroy(cairo);
    cairo_surface_finish(surface);
    const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!rendered || !finished)
        return std::nullopt;
    return pdf;
}

// The parts' pages stacked into the one page the whole document would have drawn; nothing
// when a part cannot be drawn alone.
std::optional<QByteArray> pdfInParts(const Rsvg& rsvg, RsvgHandle* handle, const SvgPage& page,
                                     const QStringList& parts) {
    const std::optional<QByteArray> pages = pdfDrawnBy(page, [&](cairo_t* cairo) {
        return drawnInParts(rsvg, handle, cairo, page, parts);
    });
    if (!pages)
        return std::nullopt;
    pf::Result<QByteArray> stacked = pf::stackedPages(*pages);
    return stacked ? std::optional<QByteArray>(std::move(stacked).value()) : std::nullopt;
}

} // namespace

std::optional<QByteArray>
KVSvgToPdf::renderInThisProcess(const QByteArray& svg, const QString& baseFile, int maxWindowSize) {
    if (svg.isEmpty() || maxWindowSize <= 0)
        return std::nullopt;
    const Rsvg* library = rsvg();
    if (!library)
        return std::nullopt;
    const GObjectPointer<RsvgHandle> handle = loadedHandle(*library, svg, baseFile);
    if (!handle)
        return std::nullopt;
    const SvgPage page = pageOf(*library, handle.get(), double(maxWindowSize));
    if (const QStringList parts = pw::separatelyDrawnParts(svg); !parts.isEmpty())
        if (std::optional<QByteArray> pdf = pdfInParts(*library, handle.get(), page, parts))
            return pdf;
    return pdfDrawnBy(page, [&](cairo_t* cairo) {
        return drawn(*library, handle.get(), cairo, page);
    });
}
