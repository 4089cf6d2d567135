// The document's Structure commands: plain, mask and compound groups of the selection, ungrouping,
// and the polygon booleans of the first selected element with the others.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "geometry/plBooleans.h"

#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/database/plLayer.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <typeinfo>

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

// An operand of a boolean: its outline and what its result is dressed in.
struct Operand {
    pw::ContourArray contours;
    std::shared_ptr<plAttribute> style;
    std::shared_ptr<kvFilterGenerator> chain;
};

Operand operandOf(const plDatabaseElement& element) {
    Operand operand{element.contoursFromShape(), nullptr, nullptr};
    if (element.attribute())
        operand.style = element.attribute()->copy();
    if (element.filterGenerator())
        operand.chain = element.filterGenerator();
    return operand;
}

// A plain group covers what any of its members covers, so each member is a target element of
// its own (the target's elements are united, members' overlaps kept); a compound group's
// members are one even-odd outline, holes included, as any other element's contours are.
void appendTargetElement(const plDatabaseElement& element, std::vector<pw::ContourArray>& target) {
    const auto* group = dynamic_cast<const plDatabaseGroup*>(&element);
    if (group && typeid(*group) == typeid(plDatabaseGroup)) {
        for (const auto& member : group->elementsInGroup())
            appendTargetElement(*member, target);
        return;
    }
    target.push_back(element.contoursFromShape());
}

struct BooleanResult {
    pw::ContourArray contours;
    const Operand* operand;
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
    const std::vector<int>& selection = _database->selectedElements();
    std::vector<int> ordered;
    const auto& layers = _database->layers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const uint32_t identifier = (*layer)->identifier();
        for (unsigned index = 0; index < _database->count(); ++index) {
            if (std::find(selection.begin(), selection.end(), int(index)) == selection.end() ||
                !isLiveElement(int(index)))
                continue;
            const plDatabaseElement& element = *_database->getElement(index);
            if (element.attribute() && element.attribute()->layer() == identifier)
                ordered.push_back(int(index));
        }
    }
    return ordered;
}

void MyDocument::makeGroup(int kind) {
    if (_database->selectedElements().size() < 2)
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Group"));
    plDatabaseGroup::Members members;
    for (int index : selectionInStackingOrder()) {
        // A copy: the group's style is its first member's, and it takes the current layer;
        // the element undo puts back must stay as it was.
        members.push_back(_database->getElement(unsigned(index))->copy());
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
        group->attribute()->setLayer(defaultAttribute()->layer());
    _databaseManager->appendElement(group);
    setSelectedElements({_database->nextIndex() - 1});
}

void MyDocument::ungroup() {
    const std::vector<int> selection = _database->selectedElements();
    _databaseManager->setUndoActionName(pf::localizedString("Ungroup"));
    std::vector<int> members;
    for (int index : selection) {
        if (!isLiveElement(index))
            continue;
        const auto* group =
            dynamic_cast<const plDatabaseGroup*>(_database->getElement(unsigned(index)).get());
        if (!group)
            continue;
        const uint32_t layer = defaultAttribute()->layer();
        for (const auto& member : group->elementsInGroup()) {
            std::shared_ptr<plDatabaseElement> loose = member->copy();
            if (loose->attribute())
                loose->attribute()->setLayer(layer);
            members.push_back(_database->nextIndex());
            _databaseManager->appendElement(loose);
        }
        _databaseManager->deleteElement(index);
    }
    setSelectedElements(members);
}

// Everything is computed before the first change, so a failed clip leaves the drawing as it was.
void MyDocument::boolean(int operation) {
    const std::vector<int> selection = _database->selectedElements();
    if (selection.size() < 2 || operation < 0 || operation > 3 || !isLiveElement(selection.front()))
        return;
    std::vector<pw::ContourArray> target;
    for (size_t entry = 1; entry < selection.size(); ++entry)
        if (isLiveElement(selection[entry]))
            appendTargetElement(*_database->getElement(unsigned(selection[entry])), target);

    const plDatabaseElement& first = *_database->getElement(unsigned(selection.front()));
    const auto* firstGroup = dynamic_cast<const plDatabaseGroup*>(&first);
    std::vector<Operand> operands;
    if (firstGroup)
        for (const auto& member : firstGroup->elementsInGroup())
            operands.push_back(operandOf(*member));
    else
        operands.push_back(operandOf(first));

    std::vector<BooleanResult> results;
    for (const Operand& operand : operands) {
        std::optional<pw::ContourArray> result =
            plBooleans::booleanOperation(operation, operand.contours, target);
        if (result && !result->empty())
            results.push_back({std::move(*result), &operand});
    }
    std::vector<std::shared_ptr<plDatabaseElement>> shapes;
    for (const BooleanResult& result : results) {
        std::shared_ptr<plDatabaseShape> shape =
            plDatabaseShape::shapeCreateWithContour(result.contours, result.operand->style);
        if (!shape)
            continue;
        if (result.operand->chain)
            shape->setFilterGenerator(result.operand->chain);
        shapes.push_back(shape);
    }
    if (shapes.empty())
        return;

    std::shared_ptr<plDatabaseElement> made = shapes.front();
    if (shapes.size() > 1) {
        // A group's placement lives in its members, so the results, made from their page
        // contours, are already where the group was: no transformation is given again.
        made = plDatabaseGroup::groupCreateFromElements(shapes);
    }
    _databaseManager->setUndoActionName(pf::localizedString(BooleanActions[operation].undoName));
    for (int index : selection)
        if (isLiveElement(index))
            _databaseManager->deleteElement(index);
    _databaseManager->appendElement(made);
    setSelectedElements({_database->nextIndex() - 1});
}
