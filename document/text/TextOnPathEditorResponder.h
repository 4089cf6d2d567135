// TextOnPathEditorResponder: the open text-on-path editor's place in the window's command chain.
#pragma once

#include "platform/commands/CommandResponder.h"

namespace pw {

class TextOnPathEditor;

// First in the chain while the editor edits: the Edit menu's undo, redo, pasteboard and
// select-all commands, the alignment and kerning commands and the editing key commands reach
// the editor.
// Undo and Redo are validated (and titled) by the document, whose undo stack they use.
class TextOnPathEditorResponder final : public pf::CommandResponder {
public:
    // `document`: the drawing the editor edits, which validates Undo and Redo.
    TextOnPathEditorResponder(pf::CommandResponder& document, TextOnPathEditor& editor);

    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;

private:
    pf::CommandResponder& _document;
    TextOnPathEditor& _editor;
};

} // namespace pw
