// The shapes a boolean command makes of elements: the first element's outline combined with
// the outlines of the others.
#pragma once

#include <memory>
#include <vector>

class plDatabaseElement;

namespace pw {

// Why a boolean made no shape, or that it made some.
enum class BooleanOutcome {
    Made,
    NoOutline,      // the first element has no outline (a text box, an empty group)
    NoOtherOutline, // none of the others has an outline
    NothingLeft,    // the result has no area
};

struct BooleanShapes {
    std::vector<std::shared_ptr<plDatabaseElement>> shapes;
    BooleanOutcome outcome = BooleanOutcome::NothingLeft;
};

// `operation` (plBooleans' numbers) of `first` with the union of `others`. The operands are the
// members of a plain or mask group, else the first element whole: a compound group's holes stay
// holes, as a shape's do. Each of the others counts with its holes; a plain group's members
// count each on their own. One shape per operand whose result has area, in the operand's style
// and filter chain; a clip that runs out of memory counts as no area.
BooleanShapes booleanShapes(int operation, const plDatabaseElement& first,
                            const std::vector<const plDatabaseElement*>& others);

} // namespace pw
