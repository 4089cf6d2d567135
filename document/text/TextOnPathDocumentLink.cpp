// A document's side of the text-on-path editor (keys, presses, the command chain, its undo
// stack) and of the shared text-on-path panel.
#include "document/text/TextOnPathDocumentLink.h"

#include "document/MyDocument.h"
#include "document/text/TextOnPathEditorResponder.h"
#include "document/window/plDocumentWindow.h"

#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"
#include "text/plTextOnPathPropertyPanelController.h"

#include "canvas/plView.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/UndoManager.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace pw {

namespace {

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
    _document.view().installEventFilter(this);
    _document.documentWindow().installEventFilter(this);
}

TextOnPathDocumentLink::~TextOnPathDocumentLink() {
    std::erase(liveLinks(), this);
    if (!panelFollowsThis())
        return;
    panel().setActions(nullptr);
    panel().hide();
}

void TextOnPathDocumentLink::installEditorFactory() {
    plTextOnPathEditor::setFactory([](plDatabase& database) {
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
    _document.database().textOnPathEditor().activateEditor(nullptr, 0, {});
}

// --- The editor's document ---

void TextOnPathDocumentLink::setTextOnPath(const pf::AttributedString& text,
                                           unsigned elementIndex) {
    _document.setTextOnPathForElement(text, int(elementIndex));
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
        router.setResponder(pf::CommandRouter::Place::TextEditor, nullptr);
    }
    _editor = editor;
    router.setNeedsValidation();
    setNeedsDisplay(); // the caret and the selection come or go
}

// --- The panel ---

const TextOnPath* TextOnPathDocumentLink::selectedTextOnPath() const {
    const plDatabase& database = _document.database();
    const std::vector<int>& selection = database.selectedElements();
    if (selection.size() != 1)
        return nullptr;
    const std::shared_ptr<plAttribute>& style =
        database.getElement(unsigned(selection.front()))->attribute();
    return style ? dynamic_cast<const TextOnPath*>(style->textOnPath().get()) : nullptr;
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
            database.getElement(unsigned(database.selectedElements().front()))->bounds());
    }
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
        if (event->type() == QEvent::WindowActivate)
            pf::guardQtEntry(QStringLiteral("Text On Path Panel"), nullptr,
                             [this] { followSelection(); });
        return false;
    }
    if (!_editor || !_editor->element())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool used = false;
        pf::guardQtEntry(QStringLiteral("Text On Path Editor"), &_document.undoManager(),
                         [&] { used = _editor->keyDown(*static_cast<QKeyEvent*>(event)); });
        return used;
    }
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

} // namespace pw
