// The Arrange commands: alignment against the first selected element, the page or its margins;
// even distribution; stacking order; flips; quarter turns; stepping the selection.
#include "document/commands/ArrangeCommands.h"

#include "document/MyDocument.h"
#include "document/commands/SelectedElements.h"

#include "canvas/plView.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/Localization.h"

#include <algorithm>
#include <numbers>

namespace {

// The four margins are widths measured inward from their own edges, not coordinates. The near
// margin lines therefore lie at left and top themselves, the far ones at width - right and height
// - bottom.
struct Page {
    double width, height, left, right, top, bottom;
};

// The translation that puts `b` where the key says: against `r`, the page or its margins.
// Top is the smaller y.
std::pair<double, double> alignment(const QByteArray& key, pf::Rect r, pf::Rect b,
                                    const Page& page) {
    // Each branch works on one axis and returns 0 for the other, so a horizontal key leaves the
    // height on the page alone and a vertical key the sideways place. The move is the wanted edge
    // minus the present one: for RIGHT, with r from 100 to 300 and b from 20 to 60, dx is 300 - 60
    // = 240.
    const double rx = r.origin.x, ry = r.origin.y, rw = r.size.width, rh = r.size.height;
    const double bx = b.origin.x, by = b.origin.y, bw = b.size.width, bh = b.size.height;
    if (key == "LEFT")
        return {rx - bx, 0};
    if (key == "CENTER")
        return {(rx + rw / 2) - (bx + bw / 2), 0};
    if (key == "RIGHT")
        return {(rx + rw) - (bx + bw), 0};
    if (key == "TOP")
        return {0, ry - by};
    if (key == "MIDDLE")
        return {0, (ry + rh / 2) - (by + bh / 2)};
    if (key == "BOTTOM")
        return {0, (ry + rh) - (by + bh)};
    if (key == "LEFTPAGE")
        return {-bx, 0};
    if (key == "RIGHTPAGE")
        return {page.width - (bx + bw), 0};
    if (key == "TOPPAGE")
        return {0, -by};
    if (key == "BOTTOMPAGE")
        return {0, page.height - (by + bh)};
    if (key == "LEFTMARGIN")
        return {page.left - bx, 0};
    // On a page 600 wide with a right margin of 50 the line lies at 550, so a box from 400 to 480
    // moves by 550 - 480 = 70.
    if (key == "RIGHTMARGIN")
        return {(page.width - page.right) - (bx + bw), 0};
    if (key == "TOPMARGIN")
        return {0, page.top - by};
    if (key == "BOTTOMMARGIN")
        return {0, (page.height - page.bottom) - (by + bh)};
    return {0, 0};
}

// Offsets are worked out in double and narrowed to float here, at the last step, so rounding does
// not build up in the sums before it.
pf::AffineTransform translation(double dx, double dy) {
    pf::AffineTransform transform;
    transform.translate(float(dx), float(dy));
    return transform;
}

// One element's extent along the axis being distributed. The position is the centre, so the edges
// are position - size / 2 and position + size / 2; the offset is the shift still to be made, and 0
// means the element stays.
struct DistributionRecord {
    int index;
    double position;
    double size;
    double offset = 0;
};

// Quarter turns replace parametric shapes by plain ones: a turned rounded rectangle, polygon or
// star is no longer one.
std::shared_ptr<plDatabaseElement> turnableCopy(const plDatabaseElement& element) {
    // typeid on the reference gives the element's run-time class and matches it exactly, so a
    // class derived from one of these three would take the plain copy below. The match is also
    // what makes the static_cast valid.
    const std::type_info& kind = typeid(element);
    if (kind == typeid(plDatabaseShapeRoundRect) || kind == typeid(plDatabaseShapePolygon) ||
        kind == typeid(plDatabaseShapeStar))
        return static_cast<const plDatabaseShape&>(element).plainShapeCopy();
    return element.copy();
}

} // namespace

namespace pw {

plDatabase& ArrangeCommands::database() const {
    return _document.database();
}

plDatabaseManager& ArrangeCommands::editLayer() const {
    return _document.serverDispatcher();
}

// --- Align and distribute ---

void ArrangeCommands::shapeAlign(const QString& key) {
    // Order matters here: the front entry is the reference for the other elements, so this list
    // must not be swapped for one sorted by stacking index.
    const std::vector<int> selection = database().selectedElements();
    if (selection.empty() || !pw::isLiveElement(database(), selection.front()))
        return;
    // Taken once, before anything moves, so that all elements are measured against the same
    // rectangle even when the reference element itself is moved to the page.
    const pf::Rect reference = database().getElement(selection.front())->bounds();
    // Against the page or a margin the first element moves like the rest, so the loop starts at 0
    // and one element is enough. Against the first element the loop starts at 1, and at least two
    // are needed.
    const bool toPage = key.contains(u"MARGIN") || key.contains(u"PAGE");
    const size_t start = toPage ? 0 : 1;
    if (!toPage && selection.size() < 2)
        return;
    const plDocumentProperty& settings = _document.documentProperty();
    const pf::Size size = settings.documentSize();
    const Page page{size.width,
                    size.height,
                    settings.leftMargin(),
                    settings.rightMargin(),
                    settings.topMargin(),
                    settings.bottomMargin()};
    // Named after the early returns, so a call that has nothing to align leaves the undo name as
    // it was.
    editLayer().setUndoActionName(pf::localizedString("Align Object"));
    for (size_t entry = start; entry < selection.size(); ++entry) {
        const int index = selection[entry];
        if (!pw::isLiveElement(database(), index))
            continue;
        const auto [dx, dy] =
            alignment(key.toLatin1(), reference, database().getElement(index)->bounds(), page);
        editLayer().transformElement(index, translation(dx, dy));
    }
}

void ArrangeCommands::distribute(int vertically) {
    const std::vector<int> selection = database().selectedElements();
    if (selection.size() < 3)
        return;
    std::vector<DistributionRecord> records;
    double total = 0;
    for (int index : selection) {
        if (!pw::isLiveElement(database(), index))
            continue;
        // The gaps are measured between the boxes with their extra, not between the plain bounds
        // that alignment uses.
        const pf::Rect box = database().getElement(index)->boundsWithExtra();
        const double size = vertically ? box.size.height : box.size.width;
        const double origin = vertically ? box.origin.y : box.origin.x;
        records.push_back({index, origin + size / 2, size});
        total += size;
    }
    // Counted again because entries that are not live were dropped above: three selected elements
    // may leave two records, with nothing in between to space out.
    if (records.size() < 3)
        return;
    // Sorted by centre, so the elements are spaced in the order they lie on the page, not the
    // order they were selected. The stable sort keeps selection order for equal centres.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    const DistributionRecord& first = records.front();
    const DistributionRecord& last = records.back();
    // The span runs from the near edge of the first box to the far edge of the last, and the free
    // room in it is shared among the n - 1 gaps. Boxes at 0-10, 15-25 and 50-60 have span 60 and
    // total 30, so each gap is 15. When the boxes need more room than the span, the gap is 0 and
    // they are laid edge to edge.
    const double span = (last.position + last.size / 2) - (first.position - first.size / 2);
    const double gap = total > span ? 0.0 : (span - total) / double(records.size() - 1);
    double cursor = first.position + first.size / 2;
    // The cursor is the far edge of the box placed before. With the boxes above it starts at 10,
    // so the second box goes to 25 (offset 10) and the cursor to 35; the third belongs at 50,
    // where it already is (offset 0). The first record keeps its default offset and anchors the
    // row.
    for (size_t i = 1; i < records.size(); ++i) {
        records[i].offset = (cursor + gap) - (records[i].position - records[i].size / 2);
        cursor += records[i].size + gap;
    }
    editLayer().setUndoActionName(
        pf::localizedString(vertically ? "Distribute Vertically" : "Distribute Horizontally"));
    for (const DistributionRecord& record : records) {
        // Elements already in place, the first one among them, get no transform and so add no
        // change to the step.
        if (record.offset == 0.0)
            continue;
        editLayer().transformElement(record.index, vertically ? translation(0, record.offset)
                                                              : translation(record.offset, 0));
    }
}

// --- Stacking order ---

// Both elements are held before either slot is written, so neither is read back from a slot
// that has just been replaced (which would leave one element in two slots).
void ArrangeCommands::swapElements(int a, int b) {
    const std::shared_ptr<plDatabaseElement> atA = database().getElement(a);
    const std::shared_ptr<plDatabaseElement> atB = database().getElement(b);
    editLayer().replaceElementAtIndex(a, atB);
    editLayer().replaceElementAtIndex(b, atA);
}

void ArrangeCommands::sendBackward() {
    editLayer().setUndoActionName(pf::localizedString("Send Backward"));
    std::vector<int> moved;
    // Lowest index first, so neighbours keep their order: with 2 and 3 selected, 2 trades with 1,
    // then 3 trades with the element that has just come to 2, and the pair ends at 1 and 2. The
    // other way round the two would trade with each other.
    for (int index : database().sortedSelectedElementsFromFirstToLast()) {
        if (index <= 0 || index >= database().count())
            continue;
        swapElements(index, index - 1);
        moved.push_back(index - 1);
    }
    _document.setSelectedElements(moved);
}

void ArrangeCommands::bringForward() {
    editLayer().setUndoActionName(pf::localizedString("Bring Forward"));
    std::vector<int> moved;
    // Highest index first, the mirror of sendBackward: with 1 and 2 selected, 2 goes to 3 before 1
    // goes to 2. The slot at nextIndex() - 1 is the top one and has nothing above it to trade
    // with.
    for (int index : database().sortedSelectedElementsFromLastToFirst()) {
        if (index < 0 || index >= database().nextIndex() - 1)
            continue;
        swapElements(index, index + 1);
        moved.push_back(index + 1);
    }
    _document.setSelectedElements(moved);
}

void ArrangeCommands::sendToBack() {
    editLayer().setUndoActionName(pf::localizedString("Send To Back"));
    std::vector<int> moved;
    int k = 0;
    for (int index : database().sortedSelectedElementsFromLastToFirst()) {
        // Each element already moved was inserted below the ones still to come and pushed them up
        // by one, so a listed index is now found k slots higher. With 1 and 3 selected, 3 goes to
        // slot 0 first; the element listed as 1 is then at slot 2 and goes to slot 1.
        const int slot = index + k;
        if (index < 0 || slot >= database().nextIndex())
            continue;
        // The shared pointer keeps the element alive between its deletion and its insertion.
        const std::shared_ptr<plDatabaseElement> element = database().getElement(slot);
        editLayer().deleteElement(slot);
        editLayer().insertElement(element, k);
        // Later insertions go in above this slot, so the indices collected so far stay right for
        // the new selection.
        moved.push_back(k++);
    }
    _document.setSelectedElements(moved);
}

void ArrangeCommands::bringToFront() {
    editLayer().setUndoActionName(pf::localizedString("Bring To Front"));
    std::vector<int> moved;
    for (int index : database().sortedSelectedElementsFromLastToFirst()) {
        if (!pw::isLiveElement(database(), index))
            continue;
        const std::shared_ptr<plDatabaseElement> element = database().getElement(index);
        editLayer().deleteElement(index);
        // Read before the append, while nextIndex() is still the slot the element is about to
        // take; read afterwards it would be one too high.
        moved.push_back(database().nextIndex());
        editLayer().appendElement(element);
    }
    editLayer().setSelectedElements(moved);
}

// --- Flips and quarter turns ---

void ArrangeCommands::flip(bool vertically) {
    // A copy of the selection, held across the edits so that the same elements can be selected
    // again at the end.
    const std::vector<int> selection = database().selectedElements();
    editLayer().setUndoActionName(
        pf::localizedString(vertically ? "Flip Vertically" : "Flip Horizontally"));
    for (int index : selection) {
        if (!pw::isLiveElement(database(), index))
            continue;
        if (vertically)
            editLayer().flipVertically(index);
        else
            editLayer().flipHorizontally(index);
    }
    _document.setSelectedElements(selection);
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

// Clockwise on the page, whose y grows downward, is a positive angle.
void ArrangeCommands::rotateQuarter(bool clockwise) {
    const std::vector<int> selection = database().selectedElements();
    editLayer().setUndoActionName(
        pf::localizedString(clockwise ? "Rotate Clockwise" : "Rotate Counterclockwise"));
    const double angle = clockwise ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    for (int index : selection) {
        if (!pw::isLiveElement(database(), index))
            continue;
        // The turn is made on a copy, and the element in the database is left untouched until the
        // copy replaces it through the edit layer.
        std::shared_ptr<plDatabaseElement> turned = turnableCopy(*database().getElement(index));
        const pf::Rect bounds = turned->bounds();
        // The centre comes from the copy's own bounds, so each element turns in place rather than
        // about the selection's centre. A 40 by 20 rectangle at (0, 0) turns about (20, 10) and
        // then spans 20 by 40 from (10, -10).
        turned->rotateAroundPoint(pf::Point(pf::midX(bounds), pf::midY(bounds)), angle);
        editLayer().replaceElementAtIndex(index, turned);
    }
    _document.changedCurrentElement();
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

// --- Stepping the selection (no undo step) ---

void ArrangeCommands::selectFoundElement(int index) {
    // A search that found nothing leaves the present selection standing instead of clearing it.
    if (index != pw::NotFound && index >= 0)
        _document.setSelectedElements({index});
}

void ArrangeCommands::lastObjectBelow() {
    const std::vector<int> sorted = database().sortedSelectedElementsFromLastToFirst();
    // The search goes down from the topmost selected element; when that is index 0 there is
    // nothing beneath it.
    if (sorted.empty() || sorted.front() == 0)
        return;
    selectFoundElement(database().lastElementBelow(sorted.front(), _document.contextMenuPoint()));
}

void ArrangeCommands::firstObjectAbove() {
    const std::vector<int> sorted = database().sortedSelectedElementsFromFirstToLast();
    if (sorted.empty())
        return;
    // The search goes up from the lowest selected element, at the point where the context menu
    // opened.
    selectFoundElement(database().firstObjectAbove(sorted.front(), _document.contextMenuPoint()));
}

void ArrangeCommands::nextObjectBelow() {
    const std::vector<int> sorted = database().sortedSelectedElementsFromLastToFirst();
    if (sorted.empty() || sorted.front() <= 0)
        return;
    // Steps by index alone, whatever lies under the menu point. A selection of several shrinks to
    // one: from 2 and 5 it goes to 4, one below the topmost.
    _document.setSelectedElements({sorted.front() - 1});
}

void ArrangeCommands::nextObjectAbove() {
    const std::vector<int> sorted = database().sortedSelectedElementsFromFirstToLast();
    // The last used slot is nextIndex() - 1, so the step must end below nextIndex(). From 2 and 5
    // it goes to 3, one above the lowest.
    if (sorted.empty() || sorted.front() + 1 >= database().nextIndex())
        return;
    _document.setSelectedElements({sorted.front() + 1});
}

} // namespace pw
