// The latest camera frame behind one lock.
#include "inspector/media/LatestVideoFrame.h"

#include <QMutexLocker>

namespace pw {

void LatestVideoFrame::store(std::shared_ptr<const CameraFrame> frame) {
    {
        const QMutexLocker locker(&_lock);
        _frame.swap(frame);
    }
    // `frame` now holds the replaced one, released here outside the lock.
}

std::shared_ptr<const CameraFrame> LatestVideoFrame::current() const {
    const QMutexLocker locker(&_lock);
    return _frame;
}

} // namespace pw
