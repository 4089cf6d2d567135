// The document's side of the in-place editors: the text view's place in the command chain, and
// the commit before saving, closing and every document command.
#include "document/MyDocument.h"

#include "document/DocumentToolLink.h"
#include "document/text/TextOnPathDocumentLink.h"

#include "tools/InPlaceTextEditor.h"

#include "text/plTextView.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/UndoManager.h"

void MyDocument::setTextView(plTextView* view) {
    _textView = view;
    if (view)
        view->setPanelResponder(this);
    if (_commandRouter)
        _commandRouter->setResponder(pf::CommandRouter::Place::TextEditor, view);
}

// The text-on-path editor has nothing pending (each change is written as it is made): it
// only stops editing. The typing is its own undo step ("Text Edit", or the new box), apart
// from the command that made the editor commit: undoing that command keeps the text.
void MyDocument::commitEditing() {
    pw::InPlaceTextEditor& editor = pw::InPlaceTextEditor::shared();
    if (_toolLink && editor.isOpenFor(*_toolLink)) {
        pf::UndoManager& undo = undoManager();
        const bool ownStep = undo.groupingLevel() == 0;
        if (ownStep)
            undo.beginUndoGrouping();
        try {
            editor.removeTextEditor();
        } catch (...) {
            if (ownStep)
                undo.endUndoGrouping();
            throw;
        }
        if (ownStep)
            undo.endUndoGrouping();
    }
    if (_textOnPathLink)
        _textOnPathLink->endEditing();
}

void MyDocument::abandonTextEditing() {
    if (_toolLink)
        pw::InPlaceTextEditor::shared().abandon(*_toolLink);
    if (_textOnPathLink)
        _textOnPathLink->endEditing();
}
