// CurrentElementFields: the inspector's position, size and angle fields written to the first
// selected element, the proportions they keep, and the style and filter chain given to the
// selection.
#pragma once

#include "platform/graphics/Rect.h"

class MyDocument;
class QString;
class QStringView;
class kvFilterGenerator;
class plDatabase;
class plDatabaseManager;

namespace pw {

class Value;

// The document owns one and it lives as long as the document; it keeps the constrained
// proportions between edits. Every change goes through the document's edit layer as one
// named step. Main thread only.
class CurrentElementFields {
public:
    explicit CurrentElementFields(MyDocument& document) : _document(document) {}

    // X and Y move the first selected element alone; width and height resize it from its
    // origin, in proportion while proportions are constrained (not when a side is 0). A value
    // that is not finite, and a size that is not above 0, changes nothing.
    void setCurrentElementX(float x);
    void setCurrentElementY(float y);
    void setCurrentElementWidth(float width);
    void setCurrentElementHeight(float height);
    // A number whose magnitude is below 1 becomes 1; then a value that is not a finite number
    // at least 0 is refused with the reason in `error`. Everything else passes unchanged.
    bool validateCurrentElementWidth(Value& value, QString* error) const;
    bool validateCurrentElementHeight(Value& value, QString* error) const;
    bool currentElementConstrainProportions() const { return _constrainProportions; }
    void setCurrentElementConstrainProportions(bool flag) { _constrainProportions = flag; }
    // Turns the first selected element by `degrees` (clamped to ±360) about its bounds' centre;
    // the field reads 0 again afterwards, so the rotation is relative.
    void setCurrentElementAngle(float degrees);
    // The inspector's style changed at `keyPath`: `newValue` goes to the selected elements.
    void updatedCurrentAttributeForKeyPath(QStringView keyPath, const Value& newValue);
    // Gives every selected element its own copy of `chain`, as one "Filter Change" step.
    void updatedCurrentFilter(const kvFilterGenerator& chain);
    // One "Transform" step giving the element these bounds.
    void setElement(int index, pf::Rect bound);

private:
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
    bool _constrainProportions = false;
};

} // namespace pw
