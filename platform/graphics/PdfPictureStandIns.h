// Private to the platform layer: pictures a PDF page is written with by us rather than by cairo.
#pragma once

#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/Image.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

namespace pf {

// cairo writes every picture it is given deflated at zlib's default level on the thread that
// writes the page, one after another, for a page of many pictures most of its work. On a
// surface these are attached to, a picture is drawn as a stand-in instead: a one-pixel image
// whose stream cairo copies as it is, naming the picture. Once the document is written, the
// stand-ins' streams are filled with the pictures (PdfPageStacking), made one after another and
// encoded side by side. The pictures, and what making them needs, are kept until this is
// destroyed, which must outlive the surface's drawing.
class PdfPictureStandIns {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::function<Image()> make;
    };

    PdfPictureStandIns() = default;
    PdfPictureStandIns(const PdfPictureStandIns&) = delete;
    PdfPictureStandIns& operator=(const PdfPictureStandIns&) = delete;

    // Pictures drawn on `target` from now on become stand-ins kept here.
    void attachTo(cairo_surface_t* target);
    // The stand-ins `target` is attached to; null when cairo writes its pictures itself.
    static PdfPictureStandIns* of(cairo_surface_t* target);

    // A pattern of one pixel standing for a picture of `width` x `height` pixels (rows top down)
    // that `make` gives: placed on the unit square, it stands where the picture's pixels would.
    // Null when cairo cannot make it.
    CairoPatternHandle standIn(int width, int height, std::function<Image()> make);

    bool isEmpty() const { return _pictures.empty(); }
    // The picture a stream stands for, from its bytes as cairo copied them; null for any other.
    const Picture* pictureOf(const char* data, size_t size) const;
    // The picture's pixels: transparent ones of its size when `make` fails or gives another
    // size.
    static Image pixelsOf(const Picture& picture);

private:
    std::vector<Picture> _pictures;
};

} // namespace pf
