// A document's side of the text-on-path editor (keys, presses, the command chain, its undo
// stack) and of the shared text-on-path panel.
#include "document/text/TextOnPathDocumentLink.h"

#include "document/MyDocument.h"
#include "document/text/TextOnPathEditorResponder.h"
#include "document/window/plDocumentWindow.h"

#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"
#include "text/plTextOnPathPropertyPanelController.h"

#include "canvas/TypedKey.h"
#include "canvas/plView.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/UndoManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace pw {

namespace {

// Joins one document's canvas and window to its text-on-path editor and to the single shared
// panel. Links register in a static list, which the editor factory's lambda searches by database
// to find the document of an editor. setEditingTextOnPath() starts and ends an edit by setting
// _editor, and while an edit is open the event filter gives the canvas's keys, input methods and
// pointer moves to that editor. followSelection() claims the panel by making this link its actions
// object, which the other panel methods check before they touch it.
std::vector<TextOnPathDocumentLink*>& liveLinks() {
    static std::vector<TextOnPathDocumentLink*> links;
    return links;
}

plTextOnPathPropertyPanelController& panel() {
    return plTextOnPathPropertyPanelController::sharedTextOnPathPropertyPanel();
}

} // namespace

TextOnPathDocumentLink::TextOnPathDocumentLink(MyDocument& document) : _document(document) {
    liveLinks().push_back(this);
    // One filter serves two objects: eventFilter() compares `watched` with the window and takes
    // anything else for the canvas.
    _document.view().installEventFilter(this);
    _document.documentWindow().installEventFilter(this);
}

TextOnPathDocumentLink::~TextOnPathDocumentLink() {
    std::erase(liveLinks(), this);
    // Only the link that holds the panel lets go of it. Without this test, closing one document
    // would hide the panel shown for another; without the reset below, the panel would keep a
    // pointer to a destroyed link.
    if (!panelFollowsThis())
        return;
    panel().setActions(nullptr);
    panel().hide();
}

void TextOnPathDocumentLink::installEditorFactory() {
    plTextOnPathEditor::setFactory([](plDatabase& database) {
        // The lookup runs when the lambda is called, not when the editor is made, so it finds the
        // links alive at that moment and gives nullptr for a database that has none. The database
        // is captured by reference and must outlive the editor's use of the lambda.
        return std::make_unique<TextOnPathEditor>(
            database, [&database]() -> TextOnPathEditorDocument* {
                for (TextOnPathDocumentLink* link : liveLinks())
                    if (&link->_document.database() == &database)
                        return link;
                return nullptr;
            });
    });
}

void TextOnPathDocumentLink::endEditing() {
    pw::textOnPathEditorOf(_document.database()).activateEditor(nullptr, 0, {});
}

// --- The editor's document ---

void TextOnPathDocumentLink::setTextOnPath(const pf::AttributedString& text, int elementIndex) {
    _document.setTextOnPathForElement(text, elementIndex);
}

void TextOnPathDocumentLink::undo() {
    _document.undoManager().undo();
}

void TextOnPathDocumentLink::redo() {
    _document.undoManager().redo();
}

void TextOnPathDocumentLink::setNeedToUpdateEverything() {
    _document.setNeedToUpdateEverything();
}

void TextOnPathDocumentLink::setNeedsDisplay() {
    _document.view().setNeedsDisplay(true);
    _document.view().setNeedsDisplayOverlay(true);
}

void TextOnPathDocumentLink::setEditingTextOnPath(TextOnPathEditor* editor) {
    pf::CommandRouter& router = _document.commandRouter();
    if (editor) {
        _responder = std::make_unique<TextOnPathEditorResponder>(_document, *editor);
        router.setResponder(pf::CommandRouter::Place::TextEditor, _responder.get());
        // The editor cleared the selection: the panel has nothing to act on.
        if (panelFollowsThis())
            panel().hide();
    } else if (router.responder(pf::CommandRouter::Place::TextEditor) == _responder.get()) {
        // The place is emptied only while it still holds this link's responder.
        // MyDocument::setTextView() puts its text view in the same place, and the end of this edit
        // must not push that view out.
        router.setResponder(pf::CommandRouter::Place::TextEditor, nullptr);
    }
    _editor = editor;
    // Input methods, compose sequences and dead keys type into the editor; off again when
    // the edit ends, so that the canvas's tools never receive composed text.
    _document.view().setAttribute(Qt::WA_InputMethodEnabled, editor != nullptr);
    router.setNeedsValidation();
    setNeedsDisplay(); // the caret and the selection come or go
}

// --- The panel ---

const TextOnPath* TextOnPathDocumentLink::selectedTextOnPath() const {
    const plDatabase& database = _document.database();
    const std::vector<int>& selection = pw::selectedIndexes(database);
    // No selection and a selection of several elements both count as having no text to show.
    if (selection.size() != 1)
        return nullptr;
    const std::shared_ptr<plAttribute>& style =
        pw::elementAt(database, selection.front())->attribute();
    // The cast gives nullptr for a style without a text on path as well, so callers need only one
    // test.
    return style ? dynamic_cast<const TextOnPath*>(pw::styleTextOnPath(*style).get()) : nullptr;
}

bool TextOnPathDocumentLink::panelFollowsThis() const {
    return panel().actions() == this;
}

void TextOnPathDocumentLink::followSelection() {
    const TextOnPath* text = selectedTextOnPath();
    pf::Rect onScreen;
    if (text) {
        const plDatabase& database = _document.database();
        onScreen = _document.view().convertRectToScreenRect(
            pw::elementAt(database, pw::selectedIndexes(database).front())->bounds());
    }
    // The claim is made even when there is no text to show. From here panelFollowsThis() is true
    // for this link and false for the one that held the panel before, whose refreshes then leave
    // it alone.
    panel().setActions(this);
    panel().followSelection(text, onScreen);
}

void TextOnPathDocumentLink::refreshPanel() {
    if (!panelFollowsThis() || !panel().isVisible())
        return;
    if (const TextOnPath* text = selectedTextOnPath())
        panel().activateFromTextOnPath(*text);
    else
        panel().hide();
}

void TextOnPathDocumentLink::followViewport() {
    // followSelection() claims and may show the panel, so both tests come first: scrolling must
    // neither bring back a hidden panel nor take it from another document.
    if (panelFollowsThis() && panel().isVisible())
        followSelection();
}

std::optional<QRect> TextOnPathDocumentLink::shownPanelFrame() const {
    if (!panelFollowsThis() || !panel().isVisible())
        return std::nullopt;
    return panel().textOnPathPropertyPanel().frameGeometry();
}

void TextOnPathDocumentLink::sendPanelAction(const char* action, const QVariant& value) {
    // The control's value travels as the sender's represented object.
    QAction sender;
    sender.setData(value);
    // The sender lives on the stack, so a handler has to read the value before sendAction()
    // returns.
    _document.commandRouter().sendAction(
        pf::UserInterfaceItem(&sender, pf::UserInterfaceItem::Kind::ToolbarItem, action));
}

void TextOnPathDocumentLink::moveTextPosition(float position) {
    sendPanelAction("moveTextPosition:", position);
}

void TextOnPathDocumentLink::changeKernigTextOnPath(float kerning) {
    sendPanelAction("changeKernigTextOnPath:", kerning);
}

void TextOnPathDocumentLink::changeBaselineTextOnPath(float offset) {
    sendPanelAction("changeBaselineTextOnPath:", offset);
}

void TextOnPathDocumentLink::reverseTextOnPath(bool reverse) {
    sendPanelAction("reverseTextOnPath:", reverse ? 1 : 0);
}

// --- Events ---

bool TextOnPathDocumentLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &_document.documentWindow()) {
        // Activation claims the panel even when the selection has not changed, since another
        // document may have held it meanwhile. The window still gets the event, as the filter
        // returns false.
        if (event->type() == QEvent::WindowActivate)
            pf::guardQtEntry(QStringLiteral("Text On Path Panel"), nullptr,
                             [this] { followSelection(); });
        return false;
    }
    // Outside an edit the canvas's events pass through untouched. The cases below rely on this
    // test and use _editor without one of their own.
    if (!_editor || !_editor->element())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every typed key is the editor's, the bare-key tool shortcuts' digits included.
        if (!isTypedKey(*static_cast<QKeyEvent*>(event)))
            return false;
        // Accepting the override makes Qt deliver the key as a normal KeyPress instead of firing a
        // shortcut, and it then reaches the editor through the KeyPress case below.
        event->accept();
        return true;
    case QEvent::InputMethod:
        pf::guardQtEntry(QStringLiteral("Text On Path Editor"), &_document.undoManager(),
                         [&] { inputMethodEvent(*static_cast<QInputMethodEvent*>(event)); });
        event->accept();
        return true;
    case QEvent::InputMethodQuery:
        inputMethodQuery(*static_cast<QInputMethodQueryEvent*>(event));
        return true;
    case QEvent::KeyPress: {
        bool used = false;
        pf::guardQtEntry(QStringLiteral("Text On Path Editor"), &_document.undoManager(),
                         [&] { used = _editor->keyDown(*static_cast<QKeyEvent*>(event)); });
        // A key the editor has no use for goes on to the canvas.
        return used;
    }
    case QEvent::MouseMove:
        return pointerMoved(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The canvas takes the keys back; the tool then sees the press as usual.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pf::guardQtEntry(QStringLiteral("Text On Path Editor"), nullptr,
                             [this] { endEditing(); });
        return false;
    default:
        return false;
    }
}

// The canvas and its tool see the move first; then the pointer shows what a press does there:
// over the start marker the text slides along its path, elsewhere the caret goes.
bool TextOnPathDocumentLink::pointerMoved(QMouseEvent& event) {
    // The sendEvent() below comes back through this same filter. The flag lets that second pass go
    // on to the view; without it the filter would call itself without end. Moves with a button
    // down are left to the normal delivery.
    if (_deliveringMove || event.buttons() != Qt::NoButton)
        return false;
    plView& view = _document.view();
    {
        const QScopedValueRollback<bool> delivering(_deliveringMove, true);
        QCoreApplication::sendEvent(&view, &event);
    }
    // Handling the move may have ended the edit, so the editor is tested again. The result is
    // still true, because the view has had the event and must not get it twice.
    if (!_editor || !_editor->element())
        return true;
    const QPointF at = event.position();
    // The event is in widget coordinates and is taken back through the viewport's transform before
    // the editor tests it.
    const pf::Point point = view.viewport().inverseViewportTransform().transformPoint(
        pf::Point(float(at.x()), float(at.y())));
    const bool onOrigin = _editor->onOrigin(point, view.viewport().scale());
    view.setCursor(onOrigin ? Qt::SizeHorCursor : Qt::IBeamCursor);
    return true;
}

// A commit is typed text, one step like a key; the preedit shows at the caret until the
// input method commits or drops it.
void TextOnPathDocumentLink::inputMethodEvent(const QInputMethodEvent& event) {
    // One event may carry both a commit and a new preedit, so the finished text goes in before the
    // next preedit is set.
    if (!event.commitString().isEmpty())
        _editor->insertText(event.commitString());
    // The cursor defaults to the end of the preedit: three characters give 3, unless a Cursor
    // attribute with start 1 moves it to 1. An empty preedit is passed on as well, which is how a
    // dropped composition disappears.
    int cursor = int(event.preeditString().size());
    for (const QInputMethodEvent::Attribute& attribute : event.attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            cursor = attribute.start;
    _editor->setMarkedText(event.preeditString(), cursor);
}

void TextOnPathDocumentLink::inputMethodQuery(QInputMethodQueryEvent& query) {
    const TextOnPath* text = _editor->textOnPath();
    // Without a text the answers fall back to an empty range and an empty string, so the query is
    // still answered.
    const TextRange selection = text ? text->selectionRange() : TextRange{};
    const QString string = text ? text->textStorage().string() : QString();
    // One event can ask for several values as bits of a mask, so each bit is tested in turn:
    // ImEnabled and ImHints together get two answers. Queries not listed below get no value.
    for (int bit = 0; bit < 32; ++bit) {
        const auto asked = Qt::InputMethodQuery(1u << bit);
        if (!(query.queries() & asked))
            continue;
        switch (asked) {
        case Qt::ImEnabled:
            query.setValue(asked, true);
            break;
        case Qt::ImCursorRectangle:
            query.setValue(asked, caretRectangleInView());
            break;
        case Qt::ImInputItemClipRectangle:
            query.setValue(asked, QRectF(_document.view().rect()));
            break;
        case Qt::ImHints:
            query.setValue(asked, int(Qt::ImhNone));
            break;
        case Qt::ImSurroundingText:
            query.setValue(asked, string);
            break;
        case Qt::ImCursorPosition:
            // The cursor is reported at the end of the range and the anchor at its start: location
            // 4 with length 3 gives cursor 7 and anchor 4.
            query.setValue(asked, selection.location + selection.length);
            break;
        case Qt::ImAnchorPosition:
            query.setValue(asked, selection.location);
            break;
        case Qt::ImCurrentSelection:
            query.setValue(asked, string.mid(selection.location, selection.length));
            break;
        default:
            break;
        }
    }
    query.accept();
}

QRectF TextOnPathDocumentLink::caretRectangleInView() const {
    const std::optional<pf::Rect> caret = _editor->caretRectangle();
    if (!caret)
        return {};
    const pf::AffineTransform toView = _document.view().viewport().viewportTransform();
    const pf::PointD a = toView.transformPoint(pf::PointD(caret->origin));
    const pf::PointD b = toView.transformPoint(pf::PointD(pf::maxX(*caret), pf::maxY(*caret)));
    // Two opposite corners are mapped, and a transform that flips an axis swaps their order: y
    // values 10 and 30 mapped to -10 and -30 would give a height of -20. normalized() makes the
    // size positive again.
    return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
}

} // namespace pw
