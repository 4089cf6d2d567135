// The commands the open text-on-path editor takes from the menus and key bindings.
#include "document/text/TextOnPathEditorResponder.h"

#include "text/TextOnPathEditor.h"

#include "platform/commands/UserInterfaceItem.h"

namespace pw {

// Turns action names sent along the command chain into calls on the open text-on-path editor. The
// constructor registers one handler for each row of its table, and validation asks the editor too,
// except for undo and redo, which the document answers. Document and editor are held by reference,
// so both must be alive whenever a command is run or validated.
TextOnPathEditorResponder::TextOnPathEditorResponder(pf::CommandResponder& document,
                                                     TextOnPathEditor& editor)
    : _document(document), _editor(editor) {
    const std::pair<const char*, void (TextOnPathEditor::*)()> commands[] = {
        {"undo:", &TextOnPathEditor::undo},
        {"redo:", &TextOnPathEditor::redo},
        {"cut:", &TextOnPathEditor::cut},
        {"copy:", &TextOnPathEditor::copy},
        {"paste:", &TextOnPathEditor::paste},
        {"pasteAsPlainText:", &TextOnPathEditor::pasteAsPlainText},
        {"selectAll:", &TextOnPathEditor::selectAll},
        {"alignLeft:", &TextOnPathEditor::alignLeft},
        {"alignCenter:", &TextOnPathEditor::alignCenter},
        {"alignRight:", &TextOnPathEditor::alignRight},
        {"loosenKerning:", &TextOnPathEditor::loosenKerning},
        {"tightenKerning:", &TextOnPathEditor::tightenKerning},
        {"deleteBackward:", &TextOnPathEditor::deleteBackward},
        {"moveLeft:", &TextOnPathEditor::moveLeft},
        {"moveRight:", &TextOnPathEditor::moveRight},
        {"moveLeftAndModifySelection:", &TextOnPathEditor::moveLeftAndModifySelection},
        {"moveRightAndModifySelection:", &TextOnPathEditor::moveRightAndModifySelection},
    };
    // Each handler keeps its own copy of the member pointer, because the table is local and gone
    // once the constructor returns. It also captures `this`, so the handlers are valid only as
    // long as the responder.
    for (const auto& [action, command] : commands)
        setActionHandler(action, [this, command = command](const pf::UserInterfaceItem&) {
            (_editor.*command)();
        });
}

bool TextOnPathEditorResponder::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (item.action() == "undo:" || item.action() == "redo:")
        return _document.validateUserInterfaceItem(item);
    return _editor.validateUserInterfaceItem(QString::fromLatin1(item.action()));
}

} // namespace pw
