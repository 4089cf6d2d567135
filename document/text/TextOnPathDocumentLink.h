// TextOnPathDocumentLink: a document's side of the text-on-path editor and of the shared panel.
#pragma once

#include "text/TextOnPathEditorDocument.h"
#include "text/TextOnPathPanelActions.h"

#include <QObject>
#include <QRect>
#include <QRectF>
#include <QVariant>

#include <memory>
#include <optional>

class MyDocument;
class QInputMethodEvent;
class QMouseEvent;
class QInputMethodQueryEvent;

namespace pw {

class TextOnPath;
class TextOnPathEditorResponder;

// Made with the document's window. While the editor edits in the document, the keys typed on
// the canvas go to it (ahead of any shortcut), input methods type into it, a press on the
// canvas ends the edit before the tool sees the press, and the editor's responder leads the
// window's command chain. The shared text-on-path panel follows the selection of the document
// that last selected or was activated, and its controls send their values to that document's
// commands.
class TextOnPathDocumentLink final : public QObject,
                                     public TextOnPathEditorDocument,
                                     public TextOnPathPanelActions {
public:
    explicit TextOnPathDocumentLink(MyDocument& document);
    ~TextOnPathDocumentLink() override;

    // Every database made from now on gets an editor that edits in the document owning it.
    static void installEditorFactory();

    // The editor editing in this document, or nullptr.
    TextOnPathEditor* editor() const { return _editor; }
    // Ends the edit; nothing is pending, each change was committed as it was made.
    void endEditing();
    // With one selected element that has a text on path: the panel shows 10 points under it,
    // filled from that text; otherwise the panel hides.
    void followSelection();
    // After a change: the panel (while it follows this document) shows the stored values, or
    // hides when the selected element lost its text on path.
    void refreshPanel();
    // The view scrolled, zoomed or changed size: the panel shown for this document moves back
    // under its shape; a hidden one stays hidden.
    void followViewport();
    // The panel's frame on screen while it shows for this document; nothing otherwise. Other
    // panels of the selection stack under it.
    std::optional<QRect> shownPanelFrame() const;

    // --- TextOnPathEditorDocument ---
    void setTextOnPath(const pf::AttributedString& text, int elementIndex) override;
    void undo() override;
    void redo() override;
    void setNeedToUpdateEverything() override;
    void setNeedsDisplay() override;
    void setEditingTextOnPath(TextOnPathEditor* editor) override;

    // --- TextOnPathPanelActions: sent along the window's command chain. ---
    void moveTextPosition(float position) override;
    void changeKernigTextOnPath(float kerning) override;
    void changeBaselineTextOnPath(float offset) override;
    void reverseTextOnPath(bool reverse) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cursor over the canvas while editing; true: the move was delivered here.
    bool pointerMoved(QMouseEvent& event);
    void inputMethodEvent(const QInputMethodEvent& event);
    void inputMethodQuery(QInputMethodQueryEvent& query);
    // The caret's bounds in the canvas's widget coordinates; empty when no caret shows.
    QRectF caretRectangleInView() const;
    void sendPanelAction(const char* action, const QVariant& value);
    // The text on path of the one selected element; nullptr without one.
    const TextOnPath* selectedTextOnPath() const;
    bool panelFollowsThis() const;

    MyDocument& _document;
    TextOnPathEditor* _editor = nullptr;
    // Kept after the edit ends, until the next one begins: the edit may end from within one of
    // the responder's own commands.
    std::unique_ptr<TextOnPathEditorResponder> _responder;
    bool _deliveringMove = false;
};

} // namespace pw
