// A raster-source pattern that makes its pixels when first read and keeps them deflated.
#include "platform/graphics/DeferredImagePattern.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/DeflatedImage.h"
#include "platform/services/Logging.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

namespace pf {

namespace {

// Deflating at the fastest level: the pixels are read back twice within one page.
constexpr int KeptCompression = 1;

// Pixels kept as made between reads, over every pattern at once: a page of small pictures is
// read back without deflating and inflating each. Beyond it pictures are kept deflated, so that
// a page of large ones still holds about one picture's pixels at a time.
constexpr qsizetype PlainKeptBytes = qsizetype(32) << 20;

// The bytes of pixels kept as made, and the reservations against PlainKeptBytes.
class PlainKept {
public:
    static bool reserve(qsizetype bytes) {
        qsizetype held = _held.load(std::memory_order_relaxed);
        do {
            if (bytes > PlainKeptBytes - held)
                return false;
        } while (!_held.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
        return true;
    }
    static void free(qsizetype bytes) { _held.fetch_sub(bytes, std::memory_order_relaxed); }

private:
    static inline std::atomic<qsizetype> _held{0};
};

// What every copy of one pattern shares: cairo copies a pattern into the recording of the page
// and again when it replays it, and each copy is finished on its own.
class DeferredPixels {
public:
    DeferredPixels(int width, int height, std::function<Image()> make)
        : _width(width), _height(height), _make(std::move(make)) {}

    ~DeferredPixels() { keepNothing(); }

    void share() { _owners.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (_owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Lets go of the pixels and what making them needs: the surface the pattern was drawn on is
    // gone, so nothing will read them again. A copy cairo never finishes keeps only this shell.
    void drop() {
        const std::lock_guard<std::mutex> lock(_lock);
        _make = nullptr;
        keepNothing();
    }

    // The pixels, made or read back, always of the pattern's size.
    Image pixels() {
        const std::lock_guard<std::mutex> lock(_lock);
        if (!_plain.isNull())
            return _plain;
        if (!_kept.isEmpty()) {
            Image back = _kept.inflated();
            return back.isNull() ? Image(_width, _height) : back;
        }
        Image made = madeOrNone();
        if (made.isNull() || made.pixelsWide() != _width || made.pixelsHigh() != _height)
            return Image(_width, _height);
        if (PlainKept::reserve(made.qImage().sizeInBytes())) {
            _plain = made;
            _make = nullptr;
            return made;
        }
        _kept = DeflatedImage::of(made, KeptCompression);
        // Pixels too many for one deflated block are made again at each read.
        if (!_kept.isEmpty())
            _make = nullptr; // lets go of what making them needed
        return made;
    }

private:
    void keepNothing() {
        if (!_plain.isNull())
            PlainKept::free(_plain.qImage().sizeInBytes());
        _plain = Image();
        _kept = DeflatedImage();
    }

    // cairo cannot take an exception through its callbacks: a picture that fails is not drawn.
    Image madeOrNone() const {
        if (!_make)
            return {};
        try {
            return _make();
        } catch (const std::exception& failure) {
            logMessage(QStringLiteral("A picture could not be made for its page: %1")
                           .arg(QString::fromUtf8(failure.what())));
            return {};
        }
    }

    std::atomic<int> _owners{1};
    const int _width;
    const int _height;
    std::mutex _lock;
    std::function<Image()> _make;
    Image _plain;
    DeflatedImage _kept;
};

DeferredPixels* pixelsOf(void* data) {
    return static_cast<DeferredPixels*>(data);
}

// cairo 1.16's PDF surface never finishes one of the copies it makes of a raster-source
// pattern, so the shared count never falls to zero: the surface drawn on holds the patterns'
// pixels too, and drops them when it is destroyed, after every read of its pages.
class SurfacePictures {
public:
    ~SurfacePictures() {
        for (DeferredPixels* pixels : _held) {
            pixels->drop();
            pixels->release();
        }
    }
    // `surface` holds `pixels` until it is destroyed; where cairo cannot attach them (out of
    // memory), the patterns' own count is all that lets them go.
    static void hold(cairo_surface_t* surface, DeferredPixels* pixels) {
        static const cairo_user_data_key_t key{};
        auto* held = static_cast<SurfacePictures*>(cairo_surface_get_user_data(surface, &key));
        if (!held) {
            held = new SurfacePictures;
            if (cairo_surface_set_user_data(surface, &key, held, [](void* data) {
                    delete static_cast<SurfacePictures*>(data);
                }) != CAIRO_STATUS_SUCCESS) {
                delete held;
                return;
            }
        }
        pixels->share();
        held->_held.push_back(pixels);
    }

private:
    std::vector<DeferredPixels*> _held;
};

cairo_surface_t* acquire(cairo_pattern_t*, void* data, cairo_surface_t*,
                         const cairo_rectangle_int_t*) {
    CairoSurfaceHandle surface = cairoSurfaceFromImage(pixelsOf(data)->pixels());
    return surface ? surface.release() : nullptr;
}

void release(cairo_pattern_t*, void*, cairo_surface_t* surface) {
    cairo_surface_destroy(surface);
}

cairo_status_t share(cairo_pattern_t*, void* data, const cairo_pattern_t*) {
    pixelsOf(data)->share();
    return CAIRO_STATUS_SUCCESS;
}

void finish(cairo_pattern_t*, void* data) {
    pixelsOf(data)->release();
}

} // namespace

CairoPatternHandle deferredImagePattern(cairo_surface_t* target, int width, int height,
                                        std::function<Image()> make) {
    if (!target || width <= 0 || height <= 0)
        return nullptr;
    auto* pixels = new DeferredPixels(width, height, std::move(make));
    CairoPatternHandle pattern(
        cairo_pattern_create_raster_source(pixels, CAIRO_CONTENT_COLOR_ALPHA, width, height));
    if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS) {
        pixels->release();
        return nullptr;
    }
    cairo_raster_source_pattern_set_acquire(pattern.get(), acquire, release);
    cairo_raster_source_pattern_set_copy(pattern.get(), share);
    cairo_raster_source_pattern_set_finish(pattern.get(), finish);
    SurfacePictures::hold(target, pixels);
    return pattern;
}

} // namespace pf
