// LatestVideoFrame: the newest camera frame, handed from the capture thread to the main thread.
#pragma once

#include "inspector/media/CameraBackend.h"

#include <QMutex>

#include <memory>

namespace pw {

// Holds at most one frame. Frames are shared: the lock guards only the swap and the copy of the
// handle, so the capture thread never waits on a conversion, and the frame a store replaces is
// released after the lock is left. Safe from any thread.
class LatestVideoFrame {
public:
    // Keeps `frame` in place of the one held.
    void store(std::shared_ptr<const CameraFrame> frame);
    // A handle to the held frame; null when none is held.
    std::shared_ptr<const CameraFrame> current() const;
    // Drops the held frame.
    void clear() { store(nullptr); }

private:
    mutable QMutex _lock;
    std::shared_ptr<const CameraFrame> _frame;
};

} // namespace pw
