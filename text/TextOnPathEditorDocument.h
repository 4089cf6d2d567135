// TextOnPathEditorDocument: what the text-on-path editor needs of the document it edits in.
#pragma once

#include "platform/services/AttributedString.h"

namespace pw {

class TextOnPathEditor;

// The document implements it; tests hand a fake that replaces the style through an undo stack
// of their own. Not owned by the editor.
class TextOnPathEditorDocument {
public:
    virtual ~TextOnPathEditorDocument() = default;

    // Replaces the style of the element at `elementIndex` by a copy whose text on path holds
    // `text`, as one undoable step named "Edit Text On Path".
    virtual void setTextOnPath(const pf::AttributedString& text, int elementIndex) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // A coalesced update of the views and panels.
    virtual void setNeedToUpdateEverything() = 0;
    // Redraws the canvas and its overlay.
    virtual void setNeedsDisplay() = 0;
    // The editor began (`editor`) or ended (nullptr) editing in this document: meanwhile it
    // takes the typed keys and the text commands.
    virtual void setEditingTextOnPath(TextOnPathEditor* editor) { (void)editor; }
};

} // namespace pw
