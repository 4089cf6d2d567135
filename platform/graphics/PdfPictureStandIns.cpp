// Stand-ins for pictures: one-pixel images whose JPEG stream cairo copies as it is, naming the
// picture that fills it once the document is written.
#include "platform/graphics/PdfPictureStandIns.h"

#include <cairo.h>

#include <QByteArray>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace pf {

namespace {

const cairo_user_data_key_t StandInsKey{};

// A JPEG header as far as cairo reads one: start of image, a comment naming the picture, and
// the frame's size (three components of eight bits), from which cairo writes the image's entry.
constexpr std::array<unsigned char, 8> CommentStart{0xff, 0xd8, 0xff, 0xfe, 0x00, 0x10,
                                                     'P',  'W'};
constexpr size_t NameBytes = 4 + 8; // "PICT" and the picture's index
constexpr size_t FrameOffset = CommentStart.size() + NameBytes;
constexpr size_t StandInBytes = FrameOffset + 19;

QByteArray standInStream(uint64_t index, int width, int height) {
    QByteArray bytes(qsizetype(StandInBytes), '\0');
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    std::memcpy(data, CommentStart.data(), CommentStart.size());
    std::memcpy(data + CommentStart.size(), "PICT", 4);
    qToBigEndian<quint64>(index, data + CommentStart.size() + 4);
    unsigned char* frame = data + FrameOffset;
    const std::array<unsigned char, 4> start{0xff, 0xc0, 0x00, 0x11};
    std::memcpy(frame, start.data(), start.size());
    frame[4] = 8;
    qToBigEndian<quint16>(quint16(height), frame + 5);
    qToBigEndian<quint16>(quint16(width), frame + 7);
    frame[9] = 3;
    for (int component = 0; component < 3; ++component) {
        frame[10 + 3 * component] = uchar(component + 1);
        frame[11 + 3 * component] = 0x11;
    }
    return bytes;
}

// The one pixel cairo sees, all but transparent: a surface cairo knows to be clear would be
// dropped as painting nothing.
CairoSurfaceHandle standInPixel() {
    CairoSurfaceHandle pixel(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo_t* cr = cairo_create(pixel.get());
    cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 255);
    cairo_paint(cr);
    cairo_destroy(cr);
    return pixel;
}

void freeBytes(void* bytes) {
    delete static_cast<QByteArray*>(bytes);
}

} // namespace

void PdfPictureStandIns::attachTo(cairo_surface_t* target) {
    if (target)
        cairo_surface_set_user_data(target, &StandInsKey, this, nullptr);
}

PdfPictureStandIns* PdfPictureStandIns::of(cairo_surface_t* target) {
    return target ? static_cast<PdfPictureStandIns*>(cairo_surface_get_user_data(target, &StandInsKey))
                  : nullptr;
}

CairoPatternHandle PdfPictureStandIns::standIn(int width, int height, std::function<Image()> make) {
    if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
        return nullptr;
    CairoSurfaceHandle pixel = standInPixel();
    auto* stream = new QByteArray(standInStream(_pictures.count(), width, height));
    if (cairo_surface_set_mime_data(pixel.get(), CAIRO_MIME_TYPE_JPEG,
                                    reinterpret_cast<const unsigned char*>(stream->constData()),
                                    static_cast<unsigned long>(stream->size()), freeBytes,
                                    stream) != CAIRO_STATUS_SUCCESS) {
        delete stream;
        return nullptr;
    }
    CairoPatternHandle pattern(cairo_pattern_create_for_surface(pixel.get()));
    if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    _pictures.add({width, height, std::move(make)});
    return pattern;
}

std::optional<size_t> PdfPictureStandIns::pictureOf(const char* data, size_t size) const {
    if (size != StandInBytes || std::memcmp(data, CommentStart.data(), CommentStart.size()) != 0 ||
        std::memcmp(data + CommentStart.size(), "PICT", 4) != 0)
        return std::nullopt;
    const quint64 index =
        qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(data) + CommentStart.size() + 4);
    if (index >= _pictures.count())
        return std::nullopt;
    return size_t(index);
}

} // namespace pf
