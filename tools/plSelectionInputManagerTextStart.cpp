// The selection tool's drag of the start marker of a text on a path: the text slides along its
// path.
#include "tools/plSelectionInputManager.h"

#include "tools/ToolDocument.h"

#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include "text/TextOnPath.h"

#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the start marker of a text on a path under the pointer and slides the text to a new start.
// textStartAt answers the index of the selected element that was hit, and moveTextStart takes such
// an index with the laid-out text, whose length and projection turn a point into a fraction of the
// path.
const pw::TextOnPath* textOnPathOf(const plDatabaseElement& element) {
    return dynamic_cast<const pw::TextOnPath*>(pw::styleTextOnPath(*element.attribute()).get());
}

} // namespace

int plSelectionInputManager::textStartAt(pf::Point point) {
    plDatabase& database = document().database();
    const float scale = document().viewScale();
    // Written as a negated comparison, so that NaN is refused along with zero and negative scales
    // before the division below.
    if (!(scale > 0.0f))
        return pw::NotFound;
    for (int index : pw::selectedIndexes(database)) {
        const plDatabaseElement& element = *pw::elementAt(database, index);
        const pw::TextOnPath* text = textOnPathOf(element);
        const std::optional<pf::AffineTransform> toElement = element.transformation().inverted();
        if (!text || !toElement)
            continue;
        // The pointer is brought into the element's own coordinates, where the text's origin lies.
        // The radius is 5 divided by the view scale, so 2.5 at scale 2; the first hit in selection
        // order wins.
        const pf::PointD local = toElement->transformPoint(pf::PointD(point));
        const pf::Point origin = text->originPoint();
        if (std::hypot(local.x - origin.x, local.y - origin.y) < 5.0 / scale)
            return index;
    }
    return pw::NotFound;
}

void plSelectionInputManager::moveTextStart(int index, pf::Point point,
                                            const pw::TextOnPath& laidOut) {
    plDatabase& database = document().database();
    if (index < 0 || index >= pw::elementCount(database))
        return;
    const plDatabaseElement& element = *pw::elementAt(database, index);
    const pw::TextOnPath* text = textOnPathOf(element);
    const std::optional<pf::AffineTransform> toElement = element.transformation().inverted();
    const double total = laidOut.cachedLength();
    // A path without length has no fractions, and dividing by its total would fail.
    if (!text || !toElement || !(total > 0.0))
        return;
    double length = 0.0, distance = 0.0;
    laidOut.projectPoint(toElement->transformPoint(point), length, distance);
    // The walk starts at position · length, counted from the path's end when reversed.
    float position = float(std::clamp(length / total, 0.0, 1.0));
    // With a total of 200 and a projection at 50 the position is 0.25, or 0.75 for a reversed
    // text.
    if (text->reverse())
        position = 1.0f - position;
    // An unchanged position makes no edit, so no undo step is recorded for it.
    if (position == text->position())
        return;
    std::unique_ptr<pw::TextOnPath> moved = text->copyTextOnPath();
    moved->setPosition(position);
    // Text and style are both changed as copies; the element keeps its present style until
    // changeAttribute is called with the new one.
    std::shared_ptr<plAttribute> style = pw::copyOfStyle(*element.attribute());
    pw::setStyleTextOnPath(*style, std::shared_ptr<KVTextOnPath>(std::move(moved)));
    document().serverDispatcher().setUndoActionName(pf::localizedString("Edit Text On Path"));
    document().serverDispatcher().changeAttribute(index, style);
}
