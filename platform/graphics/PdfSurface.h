// A PDF surface writing vector pages to a file or to bytes in memory.
#pragma once

#include "platform/graphics/Surface.h"

#include <QByteArray>

#include <memory>
#include <string>

namespace pf {

class PdfPictureStandIns;

class PdfSurface : public Surface {
public:
    // Writes to the file at `path`; pages are `pageSize` points (positive, finite).
    PdfSurface(const std::string& path, Size pageSize);
    // Collects the document in memory; read it with `bytes` after `finish`.
    explicit PdfSurface(Size pageSize);
    ~PdfSurface() override;

    // Ends the current page and starts another of the same size.
    void showPage();
    // Ends the document and writes it out; false (with the message) when writing failed.
    // Later drawing does nothing. Called by the destructor when not called before.
    bool finish();
    // The document written so far in memory (complete after `finish`).
    const QByteArray& bytes() const { return _bytes; }

    // Pictures drawn from now on are not written by cairo: `bytes` holds stand-ins for them,
    // which stackedPages fills with `pictureStandIns` once the document is done. Each picture
    // is made and encoded on another thread from when it is drawn (PdfPictureJobs).
    void writePicturesAfterwards();
    // Null unless pictures are written afterwards.
    PdfPictureStandIns* pictureStandIns() { return _pictures.get(); }

private:
    void create(CairoSurfaceHandle surface, Size pageSize);
    void startWaitingPictures();

    QByteArray _bytes;
    std::unique_ptr<PdfPictureStandIns> _pictures;
    bool _finished = false;
};

} // namespace pf
