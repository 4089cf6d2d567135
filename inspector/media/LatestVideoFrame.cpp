// The latest camera frame behind one lock.
#include "inspector/media/LatestVideoFrame.h"

#include <QMutexLocker>

namespace pw {

void LatestVideoFrame::store(QVideoFrame frame) {
    {
        const QMutexLocker locker(&_lock);
        _frame.swap(frame);
    }
    // `frame` now holds the replaced one, released here outside the lock.
}

QVideoFrame LatestVideoFrame::current() const {
    const QMutexLocker locker(&_lock);
    return _frame;
}

} // namespace pw
