// A picture's TIFF form, made once when first asked for.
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

TiffFormJob::Form TiffFormJob::form() {
    const std::lock_guard lock(_lock);
    if (!_form)
        _form = made();
    return *_form;
}

// The pixels are let go once the form holds them (or, when it failed, holds the bitmap).
TiffFormJob::Form TiffFormJob::made() {
    QImage bitmap = std::move(_bitmap);
    if (const std::shared_ptr<const pf::DeflatedImage> deflated = std::move(_deflated))
        bitmap = deflated->inflated().qImage();
    Form made;
    try {
        made = _maker(bitmap);
    } catch (const std::exception& failure) {
        made = {{}, QString::fromUtf8(failure.what()), {}};
    }
    if (!made.error.isEmpty())
        made.unstored = std::move(bitmap);
    return made;
}
