// Slider drags grouped into one undo step.
#include "inspector/SliderGesture.h"

#include "document/MyDocument.h"

#include "platform/services/UndoManager.h"

#include <QPointer>
#include <QSlider>

#include <memory>

namespace pw {

// Opens an undo group when the slider is pressed and closes it on release, in the document found
// at the press even if another has become current since.
void groupSliderDrags(QSlider& slider, std::function<MyDocument*()> document) {
    // The QPointer turns null if the document is destroyed mid-drag.
    auto grouped = std::make_shared<QPointer<MyDocument>>();
    QObject::connect(&slider, &QSlider::sliderPressed, &slider, [grouped, document] {
        *grouped = document();
        if (*grouped)
            (*grouped)->undoManager().beginUndoGrouping();
    });
    QObject::connect(&slider, &QSlider::sliderReleased, &slider, [grouped] {
        if (*grouped && (*grouped)->undoManager().groupingLevel() > 0)
            (*grouped)->undoManager().endUndoGrouping();
        *grouped = nullptr;
    });
}

} // namespace pw
