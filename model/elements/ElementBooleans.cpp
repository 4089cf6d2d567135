// The shapes a boolean command makes of elements.
#include "model/elements/ElementBooleans.h"

#include "geometry/plBooleans.h"

#include "model/elements/plDatabaseCompoundGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/StyleAccess.h"

#include <typeinfo>

namespace pw {
namespace {

// An operand of a boolean: its outline and what its result is dressed in.
struct Operand {
    ContourArray contours;
    std::shared_ptr<plAttribute> style;
    std::shared_ptr<kvFilterGenerator> chain;
};

// A compound group shows its last member's style over its joined outline.
const std::shared_ptr<plAttribute>& shownStyle(const plDatabaseElement& element) {
    const auto* compound = dynamic_cast<const plDatabaseCompoundGroup*>(&element);
    if (compound && !compound->elementsInGroup().empty())
        return compound->elementsInGroup().back()->attribute();
    return element.attribute();
}

Operand operandOf(const plDatabaseElement& element) {
    Operand operand{element.contoursFromShape(), nullptr, element.filterGenerator()};
    if (const std::shared_ptr<plAttribute>& style = shownStyle(element))
        operand.style = pw::copyOfStyle(*style);
    return operand;
}

std::vector<Operand> operandsOf(const plDatabaseElement& first) {
    const auto* group = dynamic_cast<const plDatabaseGroup*>(&first);
    if (!group || dynamic_cast<const plDatabaseCompoundGroup*>(group))
        return {operandOf(first)};
    std::vector<Operand> operands;
    for (const auto& member : group->elementsInGroup())
        operands.push_back(operandOf(*member));
    return operands;
}

// A plain group covers what any of its members covers, so each member is a target element of
// its own (the target's elements are united, members' overlaps kept); any other element's
// contours are one even-odd outline, holes included.
void appendTargetElement(const plDatabaseElement& element, std::vector<ContourArray>& target) {
    const auto* group = dynamic_cast<const plDatabaseGroup*>(&element);
    if (group && typeid(*group) == typeid(plDatabaseGroup)) {
        for (const auto& member : group->elementsInGroup())
            appendTargetElement(*member, target);
        return;
    }
    target.push_back(element.contoursFromShape());
}

bool anyContours(const std::vector<ContourArray>& target) {
    for (const ContourArray& element : target)
        if (!element.empty())
            return true;
    return false;
}

} // namespace

BooleanShapes booleanShapes(int operation, const plDatabaseElement& first,
                            const std::vector<const plDatabaseElement*>& others) {
    std::vector<ContourArray> target;
    for (const plDatabaseElement* other : others)
        appendTargetElement(*other, target);
    const std::vector<Operand> operands = operandsOf(first);

    BooleanShapes made;
    bool anyOperand = false;
    for (const Operand& operand : operands) {
        anyOperand = anyOperand || !operand.contours.empty();
        const std::optional<ContourArray> result =
            plBooleans::booleanOperation(operation, operand.contours, target);
        if (!result || result->empty())
            continue;
        std::shared_ptr<plDatabaseShape> shape =
            plDatabaseShape::shapeCreateWithContour(*result, operand.style);
        if (!shape)
            continue;
        if (operand.chain)
            shape->setFilterGenerator(operand.chain);
        made.shapes.push_back(shape);
    }
    made.outcome = !made.shapes.empty() ? BooleanOutcome::Made
                   : !anyOperand        ? BooleanOutcome::NoOutline
                   : !anyContours(target) ? BooleanOutcome::NoOtherOutline
                                          : BooleanOutcome::NothingLeft;
    return made;
}

} // namespace pw
