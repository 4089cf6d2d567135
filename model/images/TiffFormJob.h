// TiffFormJob: a picture's TIFF form, made on a worker thread and taken in on another.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

// The bitmap goes in and the form comes out under one lock, so that every hand-over is one
// ThreadSanitizer sees (a future's wait goes through the standard library's own futex code,
// which it does not).
class TiffFormJob {
public:
    // The form's bytes and what reading them back tells.
    struct Form {
        QByteArray bytes;
        QVariantMap metadata;
    };
    using Maker = Form (*)(const QImage& bitmap);

    TiffFormJob(const QImage& bitmap, Maker maker);

    // Makes the form (on the worker); a failure is kept for the taker.
    void make();
    // The form, once made; rethrows what making it threw.
    Form form();

private:
    std::mutex _lock;
    std::condition_variable _made;
    QImage _bitmap;
    Maker _maker;
    std::optional<Form> _form;
    std::exception_ptr _failure;
};
