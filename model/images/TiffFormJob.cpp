// The hand-over of a TIFF form between the worker that makes it and the picture that takes it.
#include "model/images/TiffFormJob.h"

#include <exception>

namespace {

TiffFormJob::Maker replacingMaker = nullptr;

} // namespace

TiffFormJob::TiffFormJob(const QImage& bitmap, Maker maker) : _bitmap(bitmap), _maker(maker) {}

TiffFormJob::TiffFormJob(std::shared_ptr<const pf::DeflatedImage> deflated, Maker maker)
    : _deflated(std::move(deflated)), _maker(maker) {}

void TiffFormJob::replaceMaker(Maker maker) {
    replacingMaker = maker;
}

TiffFormJob::Maker TiffFormJob::makerOr(Maker own) {
    return replacingMaker ? replacingMaker : own;
}

void TiffFormJob::make() {
    QImage bitmap;
    std::shared_ptr<const pf::DeflatedImage> deflated;
    {
        const std::lock_guard lock(_lock);
        bitmap = std::move(_bitmap);
        deflated = std::move(_deflated);
    }
    if (deflated)
        bitmap = deflated->inflated().qImage();
    Form made;
    try {
        made = _maker(bitmap);
    } catch (const std::exception& failure) {
        made = {{}, QString::fromUtf8(failure.what()), {}};
    }
    if (!made.error.isEmpty())
        made.unstored = std::move(bitmap);
    {
        const std::lock_guard lock(_lock);
        _form = std::move(made);
    }
    _made.notify_all();
}

TiffFormJob::Form TiffFormJob::form() {
    std::unique_lock lock(_lock);
    _made.wait(lock, [this] { return _form.has_value(); });
    return *_form;
}
