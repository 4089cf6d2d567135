// The hand-over of a TIFF form between the worker that makes it and the picture that takes it.
#include "model/images/TiffFormJob.h"

TiffFormJob::TiffFormJob(const QImage& bitmap, Maker maker) : _bitmap(bitmap), _maker(maker) {}

void TiffFormJob::make() {
    QImage bitmap;
    {
        const std::lock_guard lock(_lock);
        bitmap = std::move(_bitmap);
    }
    std::optional<Form> made;
    std::exception_ptr failure;
    try {
        made = _maker(bitmap);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(_lock);
        _form = made ? std::move(made) : Form{};
        _failure = failure;
    }
    _made.notify_all();
}

TiffFormJob::Form TiffFormJob::form() {
    std::unique_lock lock(_lock);
    _made.wait(lock, [this] { return _form.has_value(); });
    if (_failure)
        std::rethrow_exception(_failure);
    return *_form;
}
