// TextOnPathEditor: edits the text laid along one shape's outline, in place on the canvas.
#pragma once

#include "text/TextOnPath.h"
#include "text/TextOnPathEditorDocument.h"

#include "model/database/plTextOnPathEditor.h"

#include <QString>

#include <functional>

class QKeyEvent;
class QMimeData;

namespace pw {

// Never changes the model itself: each change builds a new text and hands it to the document,
// which replaces the shape's style through the undoable edit layer; the shape then holds a new
// TextOnPath, fetched again before every operation. Before it writes, the editor checks that
// the slot it edits still holds its shape; when the slot or the text on path is gone (deleted,
// undone), editing ends and nothing is written.
class TextOnPathEditor final : public plTextOnPathEditor {
public:
    // The document of the main window, asked at each activation; nullptr: none.
    using DocumentProvider = std::function<TextOnPathEditorDocument*()>;

    // The pasteboard type of our attributed strings (a keyed archive of the string).
    static const QString AttributedStringMimeType;

    TextOnPathEditor(plDatabase& database, DocumentProvider documentProvider);
    ~TextOnPathEditor() override;

    // Installs the factory through which every database makes its editor.
    static void installFactory(DocumentProvider documentProvider);

    void activateEditor(std::shared_ptr<plDatabaseElement> element, int elementIndex,
                        CharacterRange range) override;
    const std::shared_ptr<plDatabaseElement>& element() const override { return _element; }
    void drawTextOnPath() override {}
    // Ends editing (the canvas or another responder took the keys).
    void resignFirstResponder();

    // The text on path being edited, fetched from the shape now; nullptr when inactive.
    TextOnPath* textOnPath();

    // --- Keys and commands. ---
    // Typed text is inserted; Backspace, the arrows (with Shift) and select-all act on the
    // selection. True when the key was used.
    bool keyDown(const QKeyEvent& event);
    void insertText(const QString& text);
    void insertText(const pf::AttributedString& text);
    // Text an input method is composing, shown at the caret in place of the selection until it
    // is committed (insertText) or given up (an empty text).
    void setMarkedText(const QString& text, int cursor);
    // The caret's bounds in document coordinates; nothing while inactive or with a selection.
    std::optional<pf::Rect> caretRectangle();
    void deleteBackward();
    // `convertFont` turns the attributes of the first character into the new font's.
    void changeFont(const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont);
    void changeColor(const pf::Color& color);
    void changeAlignment(pf::TextAlignment alignment);
    // Adds `step` points to the kern of the selected characters, of all of them at a caret.
    void changeKerning(double step);
    void loosenKerning() { changeKerning(1.0); }
    void tightenKerning() { changeKerning(-1.0); }
    void alignLeft() { changeAlignment(pf::TextAlignment::Left); }
    void alignRight() { changeAlignment(pf::TextAlignment::Right); }
    void alignCenter() { changeAlignment(pf::TextAlignment::Center); }
    void moveRight();
    void moveLeft();
    void moveRightAndModifySelection();
    void moveLeftAndModifySelection();
    void selectAll();
    void cut();
    void copy();
    void paste();
    void pasteAsPlainText();
    void undo();
    void redo();
    // Whether the command (an action name such as "copy:") is enabled now.
    bool validateUserInterfaceItem(const QString& action);

    // True when `point` (document coordinates) lies within 5 screen points of the start marker.
    bool onOrigin(pf::Point point, float viewScale);

    // Commits `text` as the edited text; false when nothing could be written.
    bool changeText(const pf::AttributedString& text);

private:
    void endEditing();
    // The current text with `change` applied, committed; false when not committed.
    bool commitEdit(const std::function<void(pf::AttributedString&, TextRange)>& change,
                    std::optional<TextRange> selectionAfter);
    void setNeedsDisplay();
    static pf::AttributedString plainTextWithAttributes(const QString& text,
                                                        const pf::AttributedString& around,
                                                        TextRange range);
    void insertFromMimeData(const QMimeData* data, bool plainOnly);

    plDatabase& _database;
    DocumentProvider _documentProvider;
    TextOnPathEditorDocument* _document = nullptr; // the main window's at activation
    std::shared_ptr<plDatabaseElement> _element;
    int _elementIndex = 0;
};

} // namespace pw
