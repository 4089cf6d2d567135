// LatestVideoFrame: the newest camera frame, handed from the capture thread to the main thread.
#pragma once

#include <QMutex>
#include <QVideoFrame>

namespace pw {

// Holds at most one frame. Frames are implicitly shared: the lock guards only the swap and the
// copy of the handle, so the capture thread never waits on a conversion, and the frame a store
// replaces is released after the lock is left. Safe from any thread.
class LatestVideoFrame {
public:
    // Keeps `frame` in place of the one held.
    void store(QVideoFrame frame);
    // A handle to the held frame; an invalid frame when none is held.
    QVideoFrame current() const;
    // Drops the held frame.
    void clear() { store(QVideoFrame()); }

private:
    mutable QMutex _lock;
    QVideoFrame _frame;
};

} // namespace pw
