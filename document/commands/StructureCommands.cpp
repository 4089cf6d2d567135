// The Structure commands: plain, mask and compound groups of the selection, ungrouping, and the
// polygon booleans of the first selected element with the others.
#include "document/commands/StructureCommands.h"

#include "document/MyDocument.h"
#include "document/commands/SelectedElements.h"

#include "canvas/plView.h"

#include "geometry/plBooleans.h"

#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/database/plLayer.h"
#include "model/elements/ElementBooleans.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

#include <algorithm>

namespace {

// Indexed by the operation number.
constexpr const char* BooleanUndoNames[] = {"Unite", "Subtract", "Intersect", "Xor"};

} // namespace

namespace pw {

plDatabase& StructureCommands::database() const {
    return _document.database();
}

plDatabaseManager& StructureCommands::editLayer() const {
    return _document.serverDispatcher();
}

// Bottom layer first (the last in the list), then by index: the order they are drawn in.
std::vector<int> StructureCommands::selectionInStackingOrder(const plDatabase& database) {
    const std::vector<int>& selection = pw::selectedIndexes(database);
    std::vector<int> ordered;
    const auto& layers = pw::layersOf(database);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const uint32_t identifier = (*layer)->identifier();
        for (int index = 0; index < pw::elementCount(database); ++index) {
            if (std::find(selection.begin(), selection.end(), int(index)) == selection.end() ||
                !pw::isLiveElement(database, int(index)))
                continue;
            const plDatabaseElement& element = *pw::elementAt(database, index);
            if (element.attribute() && pw::styleLayer(*element.attribute()) == identifier)
                ordered.push_back(int(index));
        }
    }
    return ordered;
}

void StructureCommands::makeGroup(int kind) {
    if (pw::selectedIndexes(database()).size() < 2)
        return;
    editLayer().setUndoActionName(pf::localizedString("Group"));
    plDatabaseGroup::Members members;
    for (int index : selectionInStackingOrder(database())) {
        // A copy: the group's style is its first member's, and it takes the current layer;
        // the element undo puts back must stay as it was.
        members.push_back(pw::elementAt(database(), index)->copy());
        editLayer().deleteElement(index);
    }
    std::shared_ptr<plDatabaseGroup> group =
        kind == 1   ? plDatabaseGroup::maskCreateFromElements(members)
        : kind == 2 ? plDatabaseGroup::compoundCreateFromElements(members)
                    : plDatabaseGroup::groupCreateFromElements(members);
    if (!group) {
        _document.setSelectedElements({});
        return;
    }
    if (group->attribute())
        pw::setStyleLayer(*group->attribute(), pw::styleLayer(*_document.defaultAttribute()));
    editLayer().appendElement(group);
    _document.setSelectedElements({pw::elementCount(database()) - 1});
}

void StructureCommands::ungroup() {
    const std::vector<int> selection = pw::selectedIndexes(database());
    editLayer().setUndoActionName(pf::localizedString("Ungroup"));
    std::vector<int> members;
    for (int index : selection) {
        if (!pw::isLiveElement(database(), index))
            continue;
        const auto* group =
            dynamic_cast<const plDatabaseGroup*>(pw::elementAt(database(), index).get());
        if (!group)
            continue;
        const uint32_t layer = pw::styleLayer(*_document.defaultAttribute());
        for (const auto& member : group->elementsInGroup()) {
            std::shared_ptr<plDatabaseElement> loose = member->copy();
            if (loose->attribute())
                pw::setStyleLayer(*loose->attribute(), layer);
            members.push_back(pw::elementCount(database()));
            editLayer().appendElement(loose);
        }
        editLayer().deleteElement(index);
    }
    _document.setSelectedElements(members);
}

// Everything is computed before the first change, so a failed clip leaves the drawing as it was.
void StructureCommands::boolean(int operation) {
    const std::vector<int> selection = pw::liveSelection(database());
    if (selection.size() < 2 || operation < 0 || operation > 3)
        return;
    std::vector<const plDatabaseElement*> others;
    for (size_t entry = 1; entry < selection.size(); ++entry)
        others.push_back(pw::elementAt(database(), selection[entry]).get());
    const pw::BooleanShapes made =
        pw::booleanShapes(operation, *pw::elementAt(database(), selection.front()), others);
    if (made.shapes.empty()) {
        sayWhyBooleanMadeNothing(operation, made.outcome);
        return;
    }
    std::shared_ptr<plDatabaseElement> result = made.shapes.front();
    if (made.shapes.size() > 1) {
        // A group's placement lives in its members, so the results, made from their page
        // contours, are already where the group was: no transformation is given again.
        result = plDatabaseGroup::groupCreateFromElements(made.shapes);
    }
    editLayer().setUndoActionName(pf::localizedString(BooleanUndoNames[operation]));
    for (int index : selection)
        editLayer().deleteElement(index);
    editLayer().appendElement(result);
    _document.setSelectedElements({pw::elementCount(database()) - 1});
}

// The drawing stays as it was; the status line says why, with a beep.
void StructureCommands::sayWhyBooleanMadeNothing(int operation, BooleanOutcome outcome) {
    const QString command = pf::localizedString(BooleanUndoNames[operation]);
    QString reason;
    switch (outcome) {
    case BooleanOutcome::NoOutline:
        reason = pf::localizedString("the first selected element has no outline");
        break;
    case BooleanOutcome::NoOtherOutline:
        reason = pf::localizedString("the other selected elements have no outline");
        break;
    default:
        reason = operation == plBooleans::kSubtract
                     ? pf::localizedString("the first selected element, which the others are "
                                           "taken from, lies wholly within them")
                 : operation == plBooleans::kIntersect
                     ? pf::localizedString("the first selected element and the others have no "
                                           "area in common")
                     : pf::localizedString("the selected outlines leave no area");
        break;
    }
    pf::beep();
    if (_document.hasView())
        _document.view().statusbarSetAttributedStringValue(pf::AttributedString(
            pf::localizedString("%1 made nothing: %2.").arg(command, reason)));
}

} // namespace pw
