// TiffFormJob: a picture's TIFF form, made when something first asks for it.
#pragma once

#include "platform/graphics/DeflatedImage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Most pictures an import makes are drawn and never stored, so the form is made only when a save
// (or a copy of the bytes) asks for it, on the thread that asks. The pixels go in and the form
// comes out under one lock, so that a save archiving on a worker and a drawing on the main
// thread may ask at once.
class TiffFormJob {
public:
    // The form's bytes, or why there are none and the bitmap itself, so that its pixels stay.
    struct Form {
        QByteArray bytes;
        QString error;
        QImage unstored;
    };
    using Maker = Form (*)(const QImage& bitmap);

    TiffFormJob(const QImage& bitmap, Maker maker);
    // The form of pixels kept deflated, inflated as the form is made.
    TiffFormJob(std::shared_ptr<const pf::DeflatedImage> deflated, Maker maker);

    // The maker pictures use from now on in place of their own; null gives theirs back. Tests
    // put in one that fails as an encoder out of memory would. Main thread only.
    static void replaceMaker(Maker maker);
    // The replacing maker, or `own` when there is none.
    static Maker makerOr(Maker own);

    // The form, made at the first call; whatever making it throws becomes the form's error.
    Form form();

private:
    Form made();

    std::mutex _lock;
    QImage _bitmap;
    std::shared_ptr<const pf::DeflatedImage> _deflated;
    Maker _maker;
    std::optional<Form> _form;
};
