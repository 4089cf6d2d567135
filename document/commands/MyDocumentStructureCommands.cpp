// The document's Structure commands: plain, mask and compound groups of the selection, ungrouping,
// and the polygon booleans of the first selected element with the others.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "geometry/plBooleans.h"

#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/ElementBooleans.h"
#include "model/database/plLayer.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

#include <algorithm>

namespace {

struct BooleanAction {
    const char* action;
    const char* undoName;
};

// Indexed by the operation number.
constexpr BooleanAction BooleanActions[] = {
    {"unite:", "Unite"},
    {"subtract:", "Subtract"},
    {"intersect:", "Intersect"},
    {"xor:", "Xor"},
};

} // namespace

void MyDocument::registerStructureCommands() {
    setActionHandler("group:", [this](const pf::UserInterfaceItem&) { makeGroup(0); });
    setActionHandler("maskGroup:", [this](const pf::UserInterfaceItem&) { makeGroup(1); });
    setActionHandler("compoundGroup:", [this](const pf::UserInterfaceItem&) { makeGroup(2); });
    setActionHandler("ungroup:", [this](const pf::UserInterfaceItem&) { ungroup(); });
    for (int operation = 0; operation < 4; ++operation)
        setActionHandler(BooleanActions[operation].action,
                         [this, operation](const pf::UserInterfaceItem&) { boolean(operation); });
}

// Bottom layer first (the last in the list), then by index: the order they are drawn in.
std::vector<int> MyDocument::selectionInStackingOrder() const {
    const std::vector<int>& selection = pw::selectedIndexes(*_database);
    std::vector<int> ordered;
    const auto& layers = pw::layersOf(*_database);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const uint32_t identifier = (*layer)->identifier();
        for (int index = 0; index < pw::elementCount(*_database); ++index) {
            if (std::find(selection.begin(), selection.end(), int(index)) == selection.end() ||
                !isLiveElement(int(index)))
                continue;
            const plDatabaseElement& element = *pw::elementAt(*_database, index);
            if (element.attribute() && pw::styleLayer(*element.attribute()) == identifier)
                ordered.push_back(int(index));
        }
    }
    return ordered;
}

void MyDocument::makeGroup(int kind) {
    if (pw::selectedIndexes(*_database).size() < 2)
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Group"));
    plDatabaseGroup::Members members;
    for (int index : selectionInStackingOrder()) {
        // A copy: the group's style is its first member's, and it takes the current layer;
        // the element undo puts back must stay as it was.
        members.push_back(pw::elementAt(*_database, index)->copy());
        _databaseManager->deleteElement(index);
    }
    std::shared_ptr<plDatabaseGroup> group =
        kind == 1   ? plDatabaseGroup::maskCreateFromElements(members)
        : kind == 2 ? plDatabaseGroup::compoundCreateFromElements(members)
                    : plDatabaseGroup::groupCreateFromElements(members);
    if (!group) {
        setSelectedElements({});
        return;
    }
    if (group->attribute())
        pw::setStyleLayer(*group->attribute(), pw::styleLayer(*defaultAttribute()));
    _databaseManager->appendElement(group);
    setSelectedElements({pw::elementCount(*_database) - 1});
}

void MyDocument::ungroup() {
    const std::vector<int> selection = pw::selectedIndexes(*_database);
    _databaseManager->setUndoActionName(pf::localizedString("Ungroup"));
    std::vector<int> members;
    for (int index : selection) {
        if (!isLiveElement(index))
            continue;
        const auto* group =
            dynamic_cast<const plDatabaseGroup*>(pw::elementAt(*_database, index).get());
        if (!group)
            continue;
        const uint32_t layer = pw::styleLayer(*defaultAttribute());
        for (const auto& member : group->elementsInGroup()) {
            std::shared_ptr<plDatabaseElement> loose = member->copy();
            if (loose->attribute())
                pw::setStyleLayer(*loose->attribute(), layer);
            members.push_back(pw::elementCount(*_database));
            _databaseManager->appendElement(loose);
        }
        _databaseManager->deleteElement(index);
    }
    setSelectedElements(members);
}

// Everything is computed before the first change, so a failed clip leaves the drawing as it was.
void MyDocument::boolean(int operation) {
    const std::vector<int> selection = liveSelection();
    if (selection.size() < 2 || operation < 0 || operation > 3)
        return;
    std::vector<const plDatabaseElement*> others;
    for (size_t entry = 1; entry < selection.size(); ++entry)
        others.push_back(pw::elementAt(*_database, selection[entry]).get());
    const pw::BooleanShapes made =
        pw::booleanShapes(operation, *pw::elementAt(*_database, selection.front()), others);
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
    _databaseManager->setUndoActionName(pf::localizedString(BooleanActions[operation].undoName));
    for (int index : selection)
        _databaseManager->deleteElement(index);
    _databaseManager->appendElement(result);
    setSelectedElements({pw::elementCount(*_database) - 1});
}

// The drawing stays as it was; the status line says why, with a beep.
void MyDocument::sayWhyBooleanMadeNothing(int operation, pw::BooleanOutcome outcome) {
    const QString command = pf::localizedString(BooleanActions[operation].undoName);
    QString reason;
    switch (outcome) {
    case pw::BooleanOutcome::NoOutline:
        reason = pf::localizedString("the first selected element has no outline");
        break;
    case pw::BooleanOutcome::NoOtherOutline:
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
    if (_view)
        _view->statusbarSetAttributedStringValue(pf::AttributedString(
            pf::localizedString("%1 made nothing: %2.").arg(command, reason)));
}
