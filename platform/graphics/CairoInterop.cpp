// The crossings between our graphics types and cairo's: matrices, images, byte streams.
#include "platform/graphics/CairoInterop.h"

#include <QByteArray>
#include <QImage>

#include <mutex>
#include <unordered_map>

namespace pf {

namespace {

// The pixels of image surfaces that images made by imageFromCairoSurface share, each with the
// number of such images alive; any thread may make or drop one.
struct SharedSurfacePixels {
    std::mutex lock;
    std::unordered_map<const unsigned char*, int> count;

    static SharedSurfacePixels& all() {
        static SharedSurfacePixels pixels;
        return pixels;
    }
    void add(const unsigned char* data) {
        const std::lock_guard<std::mutex> held(lock);
        ++count[data];
    }
    void remove(const unsigned char* data) {
        const std::lock_guard<std::mutex> held(lock);
        if (--count[data] == 0)
            count.erase(data);
    }
    bool contains(const unsigned char* data) {
        const std::lock_guard<std::mutex> held(lock);
        return count.contains(data);
    }
};

} // namespace

cairo_matrix_t toCairoMatrix(const AffineTransform& transform) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, transform.m11, transform.m12, transform.m21, transform.m22,
                      transform.tX, transform.tY);
    return matrix;
}

AffineTransform affineTransformFromCairoMatrix(const cairo_matrix_t& matrix) {
    return {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
}

CairoSurfaceHandle cairoSurfaceFromImage(const Image& image) {
    if (image.isNull())
        return nullptr;
    // cairo only reads: the const pixels stay shared with every other holder. The surface
    // keeps a copy of the QImage handle so the pixels live as long as it does.
    auto holder = std::make_unique<QImage>(image.qImage());
    CairoSurfaceHandle surface(cairo_image_surface_create_for_data(
        const_cast<uchar*>(holder->constBits()), CAIRO_FORMAT_ARGB32, holder->width(),
        holder->height(), static_cast<int>(holder->bytesPerLine())));
    // cairo refuses images wider or taller than 32767 pixels, which QImage allows.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    static cairo_user_data_key_t key;
    const cairo_status_t attached = cairo_surface_set_user_data(
        surface.get(), &key, holder.get(), [](void* data) { delete static_cast<QImage*>(data); });
    if (attached != CAIRO_STATUS_SUCCESS)
        return nullptr;
    holder.release(); // the surface owns it now
    return surface;
}

Image imageFromCairoSurface(cairo_surface_t* surface, double resolution) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    cairo_surface_flush(surface);
    const uchar* data = cairo_image_surface_get_data(surface);
    if (!data)
        return {};
    // The QImage holds a reference on the surface and drops it when the last copy goes. Made
    // over const data, it never writes into the surface: the first write through Image::bits()
    // copies into Qt's own buffer.
    struct Sharing {
        cairo_surface_t* surface;
        const uchar* data;
    };
    auto* sharing = new Sharing{cairo_surface_reference(surface), data};
    SharedSurfacePixels::all().add(data);
    const QImage pixels(
        data, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
        cairo_image_surface_get_stride(surface), QImage::Format_ARGB32_Premultiplied,
        [](void* s) {
            const std::unique_ptr<Sharing> ended(static_cast<Sharing*>(s));
            SharedSurfacePixels::all().remove(ended->data);
            cairo_surface_destroy(ended->surface);
        },
        sharing);
    return Image(pixels, resolution);
}

bool isSharedSurfacePixels(const unsigned char* data) {
    return data && SharedSurfacePixels::all().contains(data);
}

cairo_status_t appendToByteArray(void* bytes, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data),
                                            static_cast<qsizetype>(length));
    return CAIRO_STATUS_SUCCESS;
}

namespace {

// Only its address matters.
const cairo_user_data_key_t PdfPageKey{};

} // namespace

void markAsPdfPage(cairo_surface_t* recording) {
    cairo_surface_set_user_data(recording, &PdfPageKey, recording, nullptr);
}

bool drawsIntoPdf(cairo_t* context) {
    cairo_surface_t* target = cairo_get_target(context);
    return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF ||
           cairo_surface_get_user_data(target, &PdfPageKey) != nullptr;
}

cairo_surface_t* clearPixel() {
    static cairo_surface_t* const pixel = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_surface_flush(surface);
        cairo_surface_mark_dirty(surface);
        return surface;
    }();
    return pixel;
}

} // namespace pf
