// The document's path commands: shapes rebuilt from their paths, text turned into outlines, the
// node editor opened and closed, arrow heads swapped.
#include "document/MyDocument.h"
#include "document/commands/PathCommands.h"
#include "document/commands/SelectedElements.h"

#include "platform/commands/UserInterfaceItem.h"

void MyDocument::registerPathCommands() {
    // Wraps a member function without arguments as a handler; the member pointer is captured by
    // value since the handler outlives this call.
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("convertStrokeToFill:", on(&MyDocument::convertStrokeToFill));
    setActionHandler("convertToBezierPath:", on(&MyDocument::convertToBezierPath));
    setActionHandler("smoothLess:", on(&MyDocument::smoothLess));
    setActionHandler("smoothMore:", on(&MyDocument::smoothMore));
    setActionHandler("sharpenPath:", on(&MyDocument::sharpenPath));
    setActionHandler("smoothPath:", on(&MyDocument::smoothPath));
    setActionHandler("convertToOutline:", on(&MyDocument::convertToOutline));
    setActionHandler("editCurrentElementPath:", on(&MyDocument::editCurrentElementPath));
    setActionHandler("flipArrowEnds:", on(&MyDocument::flipArrowEnds));
}

void MyDocument::convertStrokeToFill() {
    pw::PathCommands(*this).convertStrokeToFill();
}
// Besides serving its own action, the conversion is run by editCurrentElementPath when the element
// is a shape defined by parameters.
void MyDocument::convertToBezierPath() {
    pw::PathCommands(*this).convertToBezierPath();
}
void MyDocument::smoothLess() {
    pw::PathCommands(*this).smoothLess();
}
void MyDocument::smoothMore() {
    pw::PathCommands(*this).smoothMore();
}
void MyDocument::sharpenPath() {
    pw::PathCommands(*this).sharpenPath();
}
void MyDocument::smoothPath() {
    pw::PathCommands(*this).smoothPath();
}
void MyDocument::convertToOutline() {
    pw::PathCommands(*this).convertToOutline();
}
// Works as a switch: called again for the element whose nodes are open, it closes the node editor.
void MyDocument::editCurrentElementPath() {
    pw::PathCommands(*this).editCurrentElementPath();
}
void MyDocument::flipArrowEnds() {
    pw::PathCommands(*this).flipArrowEnds();
}
// False means that no element is open in the node editor and nothing was moved, so the caller can
// put the offset to another use.
bool MyDocument::nudgeActivePathPoint(pf::Point offset) {
    return pw::PathCommands(*this).nudgeActivePathPoint(offset);
}

void MyDocument::changeSelectedStyles(const QString& actionName,
                                      const std::function<bool(plAttribute&)>& change) {
    // The shared route for style edits, used by the text commands too. `change` edits the style it
    // is given and returns whether it changed anything; a style without text, for example, answers
    // false to a font change.
    pw::changeSelectedStyles(*_database, *_databaseManager, actionName, change);
}
