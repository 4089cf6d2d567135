// CanvasGesture: a press-drag-release that takes the canvas's events until it ends.
#pragma once

#include "platform/events/InputEvent.h"

#include <cstdint>

namespace pw {

// While a gesture runs the canvas hands it every event of its mask and delivers none of the
// drag's events as ordinary ones, so a drag commits once. A second press, Escape, the window
// hiding or losing focus, or a failure inside the gesture cancels it; cancel() undoes whatever it
// previewed. Made by a tool in its mouseDown and given to the canvas with beginGesture.
class CanvasGesture {
public:
    virtual ~CanvasGesture() = default;

    // The platform's event mask of the events it takes (pf::eventMaskFromType): by default the
    // drag, its release and modifier changes.
    virtual uint64_t eventMask() const {
        return pf::eventMaskFromType(pf::EventType::LeftMouseUp) |
               pf::eventMaskFromType(pf::EventType::LeftMouseDragged) |
               pf::eventMaskFromType(pf::EventType::FlagsChanged);
    }
    // One event of the mask; afterwards the gesture may be finished.
    virtual void handleEvent(const pf::InputEvent& event) = 0;
    virtual bool isFinished() const = 0;
    virtual void cancel() = 0;
};

} // namespace pw
