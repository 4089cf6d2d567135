// The document's side of the in-place text editor: its place in the command chain, and the
// commit before saving, closing and every document command.
#include "document/MyDocument.h"

#include "document/DocumentToolLink.h"

#include "tools/InPlaceTextEditor.h"

#include "text/plTextView.h"

#include "platform/commands/CommandRouter.h"

void MyDocument::setTextView(plTextView* view) {
    _textView = view;
    if (view)
        view->setPanelResponder(this);
    if (_commandRouter)
        _commandRouter->setResponder(pf::CommandRouter::Place::TextEditor, view);
}

void MyDocument::commitEditing() {
    pw::InPlaceTextEditor& editor = pw::InPlaceTextEditor::shared();
    if (_toolLink && editor.isOpenFor(*_toolLink))
        editor.removeTextEditor();
}

void MyDocument::abandonTextEditing() {
    if (_toolLink)
        pw::InPlaceTextEditor::shared().abandon(*_toolLink);
}
