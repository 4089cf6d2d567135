// The document's Arrange commands: forwards to pw::ArrangeCommands.
#include "document/MyDocument.h"
#include "document/commands/ArrangeCommands.h"

#include "platform/commands/UserInterfaceItem.h"

namespace {

// Pairs the name an alignment action is registered under with the key that shapeAlign() receives
// for it.
struct AlignAction {
    const char* action;
    const char* key;
};

// A new alignment needs a row here and a key that pw::ArrangeCommands understands; registration
// picks the row up by itself. Plain keys, PAGE keys and MARGIN keys go through the same handler,
// so the key alone carries the difference.
constexpr AlignAction AlignActions[] = {
    {"shapeAlignLeft:", "LEFT"},
    {"shapeAlignCenter:", "CENTER"},
    {"shapeAlignRight:", "RIGHT"},
    {"shapeAlignTop:", "TOP"},
    {"shapeAlignMiddle:", "MIDDLE"},
    {"shapeAlignBottom:", "BOTTOM"},
    {"shapeAlignLeftPage:", "LEFTPAGE"},
    {"shapeAlignRightPage:", "RIGHTPAGE"},
    {"shapeAlignTopPage:", "TOPPAGE"},
    {"shapeAlignBottomPage:", "BOTTOMPAGE"},
    {"shapeAlignLeftMargin:", "LEFTMARGIN"},
    {"shapeAlignRightMargin:", "RIGHTMARGIN"},
    {"shapeAlignTopMargin:", "TOPMARGIN"},
    {"shapeAlignBottomMargin:", "BOTTOMMARGIN"},
};

} // namespace

// Connects action names to the methods below. The handlers capture `this`, so they must not be
// called once the document is gone. They ignore the item that triggered them: whatever varies,
// such as a key or a direction, is fixed at registration.
void MyDocument::registerArrangeCommands() {
    // The key is converted once and held by value in each handler, so every alignment action keeps
    // its own string after the loop ends.
    for (const AlignAction& align : AlignActions)
        setActionHandler(align.action, [this, key = QString::fromLatin1(align.key)](
                                           const pf::UserInterfaceItem&) { shapeAlign(key); });
    // The argument is the `vertically` flag as an int: 0 here, 1 for the vertical action.
    setActionHandler("distributeHorizontally:",
                     [this](const pf::UserInterfaceItem&) { distribute(0); });
    setActionHandler("distributeVertically:",
                     [this](const pf::UserInterfaceItem&) { distribute(1); });
    setActionHandler("sendBackward:", [this](const pf::UserInterfaceItem&) { sendBackward(); });
    setActionHandler("bringForward:", [this](const pf::UserInterfaceItem&) { bringForward(); });
    setActionHandler("sendToBack:", [this](const pf::UserInterfaceItem&) { sendToBack(); });
    setActionHandler("bringToFront:", [this](const pf::UserInterfaceItem&) { bringToFront(); });
    // The flag means "vertically", so the horizontal flip passes false.
    setActionHandler("flipHorizontally:", [this](const pf::UserInterfaceItem&) { flip(false); });
    setActionHandler("flipVertically:", [this](const pf::UserInterfaceItem&) { flip(true); });
    // Both rotations share one method; true turns clockwise.
    setActionHandler("rotateClockwise:",
                     [this](const pf::UserInterfaceItem&) { rotateQuarter(true); });
    setActionHandler("rotateCounterclockwise:",
                     [this](const pf::UserInterfaceItem&) { rotateQuarter(false); });
    setActionHandler("lastObjectBelow:", [this](const pf::UserInterfaceItem&) { lastObjectBelow(); });
    setActionHandler("firstObjectAbove:",
                     [this](const pf::UserInterfaceItem&) { firstObjectAbove(); });
    setActionHandler("nextObjectBelow:", [this](const pf::UserInterfaceItem&) { nextObjectBelow(); });
    setActionHandler("nextObjectAbove:", [this](const pf::UserInterfaceItem&) { nextObjectAbove(); });
}

// Like the methods after it, this makes a command object for the one call, so no state is kept in
// it from one command to the next. Calling the method directly does the same as triggering its
// action.
void MyDocument::shapeAlign(const QString& key) {
    pw::ArrangeCommands(*this).shapeAlign(key);
}
void MyDocument::distribute(int vertically) {
    pw::ArrangeCommands(*this).distribute(vertically);
}
void MyDocument::sendBackward() {
    pw::ArrangeCommands(*this).sendBackward();
}
void MyDocument::bringForward() {
    pw::ArrangeCommands(*this).bringForward();
}
void MyDocument::sendToBack() {
    pw::ArrangeCommands(*this).sendToBack();
}
void MyDocument::bringToFront() {
    pw::ArrangeCommands(*this).bringToFront();
}
void MyDocument::flip(bool vertically) {
    pw::ArrangeCommands(*this).flip(vertically);
}
void MyDocument::rotateQuarter(bool clockwise) {
    pw::ArrangeCommands(*this).rotateQuarter(clockwise);
}
void MyDocument::lastObjectBelow() {
    pw::ArrangeCommands(*this).lastObjectBelow();
}
void MyDocument::firstObjectAbove() {
    pw::ArrangeCommands(*this).firstObjectAbove();
}
void MyDocument::nextObjectBelow() {
    pw::ArrangeCommands(*this).nextObjectBelow();
}
void MyDocument::nextObjectAbove() {
    pw::ArrangeCommands(*this).nextObjectAbove();
}
