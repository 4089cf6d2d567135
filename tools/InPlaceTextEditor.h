// InPlaceTextEditor: the one text editor laid over a canvas, for a shape's fill text or a new
// text box.
#pragma once

#include "text/TextBoxFitting.h"
#include "text/plTextView.h"

#include "platform/graphics/Rect.h"

#include <QPointer>

#include <memory>

class plDatabaseElement;
class plTextSystem;

namespace pw {

class TextEditorDocument;
class ToolCanvas;

// At most one editor is open in the process. It edits in a plTextView over the canvas, laid out
// by its own text system exactly as the drawing lays the text out, so nothing rewraps when the
// text is written back. Typing is undone inside the view; the document's undo stack gets one
// step when the editor closes: "Text Edit" for a shape's fill text, the appended rectangle for
// a new box (none when the box holds only blanks). Before it writes, the editor checks that the
// edited shape is still in its slot.
class InPlaceTextEditor {
public:
    static InPlaceTextEditor& shared();

    // An existing element (newText false): its fill text, unless the slot holds no shape with
    // fill text. A new box (newText true) at `rectangle`'s origin (document units): of that
    // size, or growing with its text up to MaxBoxSize when the width is 0; an existing text box
    // that holds just its text grows likewise. The element is left out of the canvas drawing
    // meanwhile (the view draws it). An editor open before is closed
    // (and commits) first. False when nothing opened.
    bool editText(int elementIndex, ToolCanvas& canvas, TextEditorDocument& document,
                  pf::Rect rectangle, bool newText);
    // Commits the text and closes the editor; nothing when none is open.
    void removeTextEditor();
    // Closes the editor of `document` without writing (the document goes away).
    void abandon(const TextEditorDocument& document);

    bool isOpen() const { return _document != nullptr; }
    bool isOpenFor(const TextEditorDocument& document) const { return _document == &document; }
    plTextView* view() const { return _view; }
    plTextSystem& textSystem() { return *_textSystem; }

    // The largest box a growing text reaches, in document units.
    static constexpr float MaxBoxSize = GrowingTextBoxLimit;
    // The text a new box starts with, selected: one space in "Helvetica" at 28 points, or the
    // system font at 28 points where "Helvetica" is not installed.
    static constexpr float NewTextFontSize = 28.0f;

private:
    InPlaceTextEditor();
    ~InPlaceTextEditor();

    bool prepareElement(int elementIndex, TextEditorDocument& document);
    void openView(ToolCanvas& canvas, TextEditorDocument& document, pf::Rect frame);
    void commit();
    void close();

    std::unique_ptr<plTextSystem> _textSystem;
    QPointer<plTextView> _view;
    TextEditorDocument* _document = nullptr; // set while open
    ToolCanvas* _canvas = nullptr;           // the view's parent; valid while _view is
    bool _newText = false;
    int _elementIndex = 0;
    std::shared_ptr<plDatabaseElement> _element; // the edited element (newText false)
    pf::Rect _box;                               // a new box's place and fixed size
    bool _growing = false;
};

} // namespace pw
