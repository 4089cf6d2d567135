// Private to the platform layer: pictures a PDF page is written with by us rather than by cairo.
#pragma once

#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PdfPictureJobs.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace pf {

// cairo writes every picture it is given deflated at zlib's default level on the thread that
// writes the page, one after another, for a page of many pictures most of its work. On a
// surface these are attached to, a picture is drawn as a stand-in instead: a one-pixel image
// whose stream cairo copies as it is, naming the picture. Each picture is made and encoded on
// the encoders from the moment it is handed over (PdfPictureJobs), while the page is drawn and
// written; once the document is written, the stand-ins' streams are filled with them
// (PdfPageStacking). What making a picture needs is kept until it is made; this must outlive
// the surface's drawing, and waits for the pictures being made when it goes.
class PdfPictureStandIns {
public:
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

    bool isEmpty() const { return _pictures.count() == 0; }
    // The index in pictures() of the picture a stream stands for, from its bytes as cairo
    // copied them; none for any other stream.
    std::optional<size_t> pictureOf(const char* data, size_t size) const;
    PdfPictureJobs& pictures() { return _pictures; }

private:
    PdfPictureJobs _pictures;
};

} // namespace pf
