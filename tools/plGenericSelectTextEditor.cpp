// The tool framework's side of the in-place text editor, which every tool shares.
#include "tools/plGenericSelect.h"

#include "tools/InPlaceTextEditor.h"
#include "tools/ToolDocument.h"

// The editor is one shared object, so the canvas argument is not needed to find it.
void plGenericSelect::removeTextEditor(pw::ToolCanvas&) {
    pw::InPlaceTextEditor::shared().removeTextEditor();
}

// The document decides whether text can be edited: a null text editor document makes the call a
// no-op.
void plGenericSelect::editText(int elementIndex, pw::ToolCanvas& viewport, pf::Rect rectangle,
                               bool newText) {
    if (pw::TextEditorDocument* editing = document().textEditorDocument())
        pw::InPlaceTextEditor::shared().editText(elementIndex, viewport, *editing, rectangle,
                                                 newText);
}

// The reference belongs to the shared editor; callers must not delete it.
plTextSystem& plGenericSelect::sharedTextSystem() {
    return pw::InPlaceTextEditor::shared().textSystem();
}
