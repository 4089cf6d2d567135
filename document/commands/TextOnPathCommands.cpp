/*
 * Turns each text-on-path command into a small function on a style and runs it over the selected
 * elements through changeSelectedStyles, which skips an element when that function answers false.
 * The position, direction, baseline and kerning commands share one adapter, onTextOnPath, that
 * limits them to styles already carrying such text. Setting the text itself works on a single
 * index instead, whether selected or not, and talks to the edit layer directly.
 */
#include "document/commands/TextOnPathCommands.h"

#include "document/MyDocument.h"
#include "document/commands/SelectedElements.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"

#include "text/DefaultTextOnPath.h"
#include "text/TextOnPath.h"
#include "text/TextOnPathStyleChange.h"

#include <cmath>
#include <vector>

namespace pw {

namespace {

// The sign is ignored in the test: 0.9 and -0.9 both give 0, while 1 and -1.5 pass unchanged.
float zeroBelowOne(float value) {
    return std::fabs(value) < 1.0f ? 0.0f : value;
}

// A change of the text on path of a style that has one.
std::function<bool(plAttribute&)> onTextOnPath(const std::function<void(TextOnPath&)>& change) {
    // Captures the change by value, because the returned function outlives the argument it was
    // built from.
    return [change](plAttribute& style) {
        std::shared_ptr<plAttribute> changed = styleWithChangedTextOnPath(style, change);
        if (!changed)
            return false;
        // The caller stores the style it passed in, not the new one made here, so the changed text
        // has to be put back into it.
        pw::setStyleTextOnPath(style, pw::styleTextOnPath(*changed));
        return true;
    };
}

void changeStyles(MyDocument& document, const QString& actionName,
                  const std::function<bool(plAttribute&)>& change) {
    changeSelectedStyles(document.database(), document.serverDispatcher(), actionName, change);
}

} // namespace

void TextOnPathCommands::addTextOnPath() {
    // Copied before the edits and set again after them, so the selection ends as it began whatever
    // the edits do to it.
    const std::vector<int> selection = _document.database().selectedElements();
    const pf::AttributedString text = defaultTextOnPathString();
    changeStyles(_document, pf::localizedString("Add Text On Path"), [&text](plAttribute& style) {
        pw::setStyleTextOnPath(style, TextOnPath::textOnPathWithString(text, 0.0f));
        return true;
    });
    _document.setSelectedElements(selection);
}

void TextOnPathCommands::removeTextOnPath() {
    const std::vector<int> selection = _document.database().selectedElements();
    changeStyles(_document, pf::localizedString("Remove Text On Path"), [](plAttribute& style) {
        // Answering false here leaves an element without text on path out of the edit.
        if (!pw::styleTextOnPath(style))
            return false;
        pw::setStyleTextOnPath(style, nullptr);
        return true;
    });
    _document.setSelectedElements(selection);
}

void TextOnPathCommands::moveTextPosition(float position) {
    changeStyles(_document, pf::localizedString("Edit Text On Path"),
                 onTextOnPath([position](TextOnPath& t) { t.setPosition(position); }));
}

void TextOnPathCommands::reverseTextOnPath(bool reverse) {
    changeStyles(_document, pf::localizedString("Edit Text On Path"),
                 onTextOnPath([reverse](TextOnPath& t) { t.setReverse(reverse); }));
}

float TextOnPathCommands::changeBaselineTextOnPath(float offset) {
    // Rounded before the change captures it, so the stored and the returned value agree: 0.4
    // stores 0 and returns 0. The value comes back even when no element took it.
    offset = zeroBelowOne(offset);
    changeStyles(_document, pf::localizedString("Edit Text On Path"),
                 onTextOnPath([offset](TextOnPath& t) { t.setBaselineOffset(offset); }));
    return offset;
}

float TextOnPathCommands::changeKernigTextOnPath(float kerning) {
    kerning = zeroBelowOne(kerning);
    changeStyles(_document, pf::localizedString("Edit Text On Path"),
                 onTextOnPath([kerning](TextOnPath& t) { t.setKerning(kerning); }));
    return kerning;
}

void TextOnPathCommands::setTextOnPathForElement(const pf::AttributedString& text, int index) {
    plDatabase& database = _document.database();
    if (index < 0 || index >= database.count())
        return;
    std::shared_ptr<plAttribute> changed =
        styleWithChangedTextOnPath(*database.getElement(index)->attribute(),
                                   [&text](TextOnPath& t) { t.setTextStorage(text); });
    // Leaves before the action name is set, so an element without text on path causes no edit.
    if (!changed)
        return;
    plDatabaseManager& editLayer = _document.serverDispatcher();
    editLayer.setUndoActionName(pf::localizedString("Edit Text On Path"));
    editLayer.changeAttribute(index, changed);
}

} // namespace pw
