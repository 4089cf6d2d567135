// A slider drag as one undo step of the document it edits.
#pragma once

#include <functional>

class QSlider;

namespace pf {
class UndoManager;
}

namespace pw {

// From the press to the release, every value the slider announces lands in one undo group of
// the undo manager `undoManager` answers at the press (none when it answers null): the release
// commits it, a second press without a release first rolls the lost drag back, and the
// slider's destruction commits it. An undo manager gone meanwhile (its document closed) is left
// alone.
void groupSliderDrags(QSlider& slider, std::function<pf::UndoManager*()> undoManager);

} // namespace pw
