// Waiting for a shown window's canvas to keep its place.
#pragma once

#include "canvas/plView.h"

#include <QTest>

namespace pwtest {

// The window's layout may still change on a timer after it shows: waits until the view keeps its
// place, so view points taken afterwards stay valid.
inline void waitForSteadyView(plView& view) {
    int stable = 0;
    for (int i = 0; i < 40 && stable < 4; ++i) {
        const pf::AffineTransform before = view.viewport().viewportTransform();
        QTest::qWait(25);
        stable = view.viewport().viewportTransform() == before ? stable + 1 : 0;
    }
}

} // namespace pwtest
