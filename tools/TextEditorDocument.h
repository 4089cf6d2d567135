// TextEditorDocument: what the in-place text editor needs of the document it edits in.
#pragma once

#include <QString>

#include <memory>

class QWidget;
class plAttribute;
class plDatabase;
class plDatabaseElement;
class plTextView;

namespace pw {

// The document implements it; tests give a fake over a real database and undo stack. Main
// thread only.
class TextEditorDocument {
public:
    virtual ~TextEditorDocument() = default;

    virtual plDatabase& database() = 0;
    // The canvas's zoom factor.
    virtual float viewScale() const = 0;
    // The style of new elements.
    virtual std::shared_ptr<plAttribute> defaultAttribute() const = 0;
    // While set, clicks on the canvas only close the editor.
    virtual void setTextEditorEnabled(bool enabled) = 0;
    // The open editor's view (nullptr: none): it takes the text commands meanwhile.
    virtual void setTextView(plTextView* view) = 0;
    // One undoable step named `actionName` that gives the element at `index` the style.
    virtual void changeAttribute(int index, const std::shared_ptr<plAttribute>& style,
                                 const QString& actionName) = 0;
    // Appends the element as one undoable step (selected unless tools stay active).
    virtual void appendElement(const std::shared_ptr<plDatabaseElement>& element) = 0;
    // The canvas (or the window) takes the keys again.
    virtual void makeCanvasFirstResponder() = 0;
};

} // namespace pw
