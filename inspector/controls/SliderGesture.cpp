// Slider drags grouped into one undo step.
#include "inspector/controls/SliderGesture.h"

#include "canvas/GestureUndoGroup.h"
#include "platform/services/UndoManager.h"

#include <QSlider>

#include <memory>

namespace pw {

void groupSliderDrags(QSlider& slider, std::function<pf::UndoManager*()> undoManager) {
    auto drag = std::make_shared<std::unique_ptr<GestureUndoGroup>>();
    const auto commit = [drag] {
        if (*drag)
            (*drag)->commit();
        drag->reset();
    };
    QObject::connect(&slider, &QSlider::sliderPressed, &slider, [drag, undoManager] {
        // A press whose release never came is a lost gesture: it is rolled back.
        drag->reset();
        if (pf::UndoManager* pressed = undoManager())
            *drag = std::make_unique<GestureUndoGroup>(*pressed);
    });
    QObject::connect(&slider, &QSlider::sliderReleased, &slider, commit);
    // A slider that goes away in the middle of a drag keeps what the drag did.
    QObject::connect(&slider, &QObject::destroyed, commit);
}

} // namespace pw
