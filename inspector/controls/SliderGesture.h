// A slider drag as one undo step of the document it edits.
#pragma once

#include <functional>

class MyDocument;
class QSlider;

namespace pw {

// From the press to the release, every value the slider announces lands in one undo group of
// the document `document` answers at the press (none when it answers null): the release commits
// it, a second press without a release first rolls the lost drag back, and the slider's
// destruction commits it. A document gone meanwhile is left alone.
void groupSliderDrags(QSlider& slider, std::function<MyDocument*()> document);

} // namespace pw
