// TiffFormJob: a picture's TIFF form, made on a worker thread and taken in on another.
#pragma once

#include "platform/graphics/DeflatedImage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// The bitmap goes in and the form comes out under one lock, so that every hand-over is one
// ThreadSanitizer sees (a future's wait goes through the standard library's own futex code,
// which it does not).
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
    // The form of pixels kept deflated, inflated on the worker as it makes the form.
    TiffFormJob(std::shared_ptr<const pf::DeflatedImage> deflated, Maker maker);

    // The maker pictures use from now on in place of their own; null gives theirs back. Tests
    // put in one that fails as an encoder out of memory would. Main thread only.
    static void replaceMaker(Maker maker);
    // The replacing maker, or `own` when there is none.
    static Maker makerOr(Maker own);

    // Makes the form (on the worker); whatever making it throws becomes the form's error.
    void make();
    // The form, once made.
    Form form();

private:
    std::mutex _lock;
    std::condition_variable _made;
    QImage _bitmap;
    std::shared_ptr<const pf::DeflatedImage> _deflated;
    Maker _maker;
    std::optional<Form> _form;
};
