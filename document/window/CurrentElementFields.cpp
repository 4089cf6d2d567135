// The inspector's fields for the current element, and the style and filter changes of the
// selection.
#include "document/window/CurrentElementFields.h"

#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/core/Value.h"
#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/RotatableCopy.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/services/Localization.h"

#include <cmath>
#include <numbers>

namespace {

// Applies the inspector's position, size and angle to the first selected element, and style and
// filter changes to every selected one. With nothing selected these setters do nothing; otherwise
// they name the undo action and send the change through the edit layer. The position, size and
// angle setters then tell the document that the current element changed. Validation is a separate
// step with a different rule: it turns 0 into 1, while the width and height setters ignore 0.
constexpr float MaximumAngle = 360.0f;

// Tries the numeric types in turn. A value that holds none of them gives nullopt, which
// validateSize() reports as an error.
std::optional<double> numberIn(const pw::Value& value) {
    if (const int* held = value.getIf<int>())
        return *held;
    if (const unsigned* held = value.getIf<unsigned>())
        return *held;
    if (const float* held = value.getIf<float>())
        return *held;
    if (const double* held = value.getIf<double>())
        return *held;
    return std::nullopt;
}

bool isSize(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// Magnitudes below 1 become 1; what is not a finite number at least 0 is refused.
bool validateSize(pw::Value& value, QString* error) {
    const std::optional<double> number = numberIn(value);
    if (!number || !std::isfinite(*number) || *number < 0.0) {
        if (error)
            *error = pf::localizedString("Please enter a positive number.");
        return false;
    }
    // Both 0 and 0.4 become 1.0, stored as a double whatever type came in; a value of 1 or more
    // keeps its type and its number.
    if (std::fabs(*number) < 1.0)
        value = pw::Value(1.0);
    return true;
}

} // namespace

namespace pw {

plDatabase& CurrentElementFields::database() const {
    return _document.database();
}

plDatabaseManager& CurrentElementFields::editLayer() const {
    return _document.serverDispatcher();
}

// --- Position and size ---

void CurrentElementFields::setCurrentElementX(float x) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty() || !std::isfinite(x))
        return;
    const pf::Rect bounds = pw::elementAt(database(), selection.front())->bounds();
    editLayer().setUndoActionName(pf::localizedString("Transform"));
    // The typed x is where the left of the bounds should end up, so the element moves by the
    // difference: bounds at 30 and a typed 50 give a translation of 20.
    editLayer().transformElement(selection.front(),
                                 pf::AffineTransform::translation(x - bounds.origin.x, 0.0));
    _document.changedCurrentElement();
}

void CurrentElementFields::setCurrentElementY(float y) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty() || !std::isfinite(y))
        return;
    const pf::Rect bounds = pw::elementAt(database(), selection.front())->bounds();
    editLayer().setUndoActionName(pf::localizedString("Transform"));
    // As for x, only the difference is applied: bounds at 80 and a typed 60 move the element by
    // -20.
    editLayer().transformElement(selection.front(),
                                 pf::AffineTransform::translation(0.0, y - bounds.origin.y));
    _document.changedCurrentElement();
}

// The proportions hold only while both sides are above 0: a line keeps its length when its
// thickness is typed, rather than growing without end.
void CurrentElementFields::setCurrentElementWidth(float width) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty() || !isSize(width))
        return;
    pf::Rect bounds = pw::elementAt(database(), selection.front())->bounds();
    const bool proportional =
        _constrainProportions && bounds.size.width > 0.0f && bounds.size.height > 0.0f;
    // The ratio has to be taken before the width is overwritten below: 200 by 100 has the ratio 2,
    // so a typed width of 50 gives a height of 25.
    if (proportional)
        bounds.size.height = width / (bounds.size.width / bounds.size.height);
    bounds.size.width = width;
    // The origin of the bounds is passed on unchanged, so the element resizes from that corner and
    // not from its centre.
    setElement(selection.front(), bounds);
    _document.changedCurrentElement();
}

void CurrentElementFields::setCurrentElementHeight(float height) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty() || !isSize(height))
        return;
    pf::Rect bounds = pw::elementAt(database(), selection.front())->bounds();
    const bool proportional =
        _constrainProportions && bounds.size.width > 0.0f && bounds.size.height > 0.0f;
    // The same ratio the other way round: 200 by 100 with a typed height of 50 gives a width of
    // 100.
    if (proportional)
        bounds.size.width = height * (bounds.size.width / bounds.size.height);
    bounds.size.height = height;
    setElement(selection.front(), bounds);
    _document.changedCurrentElement();
}

bool CurrentElementFields::validateCurrentElementWidth(pw::Value& value, QString* error) const {
    return validateSize(value, error);
}

bool CurrentElementFields::validateCurrentElementHeight(pw::Value& value, QString* error) const {
    return validateSize(value, error);
}

// --- Rotation ---

void CurrentElementFields::setCurrentElementAngle(float degrees) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    // The angle is a turn added to the element as it stands, not a direction to reach. A turn of 0
    // would change nothing, so it leaves no undo step.
    if (selection.empty() || !std::isfinite(degrees) || degrees == 0.0f)
        return;
    // Larger turns are cut off, not wrapped: 400 becomes 360, not 40.
    degrees = std::clamp(degrees, -MaximumAngle, MaximumAngle);
    const int index = selection.front();
    // The rotation is made on a copy, which then replaces the element through the edit layer; the
    // element in the database is not turned in place.
    std::shared_ptr<plDatabaseElement> turned = rotatableCopy(*pw::elementAt(database(), index));
    const pf::Rect bounds = turned->bounds();
    // The turn goes around the centre of the bounds and takes radians: 90 degrees becomes pi / 2.
    turned->rotateAroundPoint(pf::Point(pf::midX(bounds), pf::midY(bounds)),
                              double(degrees) * std::numbers::pi / 180.0);
    editLayer().setUndoActionName(pf::localizedString("Rotate"));
    editLayer().replaceElementAtIndex(index, turned);
    _document.changedCurrentElement();
}

// --- Style and effects of the selection ---

void CurrentElementFields::updatedCurrentAttributeForKeyPath(QStringView keyPath,
                                                             const pw::Value& newValue) {
    // A copy: each change records the selection, and undo may set it meanwhile.
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty())
        return;
    editLayer().setUndoActionName(pf::localizedString("Attribute Change"));
    for (int index : selection)
        editLayer().setAttributeValue(newValue, keyPath.toString(), index);
}

void CurrentElementFields::updatedCurrentFilter(const kvFilterGenerator& chain) {
    const std::vector<int> selection = pw::selectedIndexes(database());
    if (selection.empty())
        return;
    editLayer().setUndoActionName(pf::localizedString("Filter Change"));
    // Each element gets a copy of its own, so the selected elements do not share one chain with
    // each other or with the caller.
    for (int index : selection)
        editLayer().changeFilterGenerator(index, chain.copy());
}

// --- Requests of the tools ---

void CurrentElementFields::setElement(int index, pf::Rect bound) {
    editLayer().setUndoActionName(pf::localizedString("Transform"));
    editLayer().setElementBound(index, bound);
    // The bounds change with or without a view. Where there is one, its overlay's cursor areas are
    // invalidated after the change, since the old ones belong to the old bounds.
    if (_document.hasView())
        _document.view().invalidateCursorRectsOverlay();
}

} // namespace pw
