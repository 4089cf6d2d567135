// The text-on-path editor: keys, commands and the pasteboard, each change one undoable commit.
#include "text/TextOnPathEditor.h"

#include "text/AttributedStringEditing.h"

#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace pw {

// Turns keys, commands, composed text and pasteboard content into edits of the text held by one
// shape's style. Operations on the text start at textOnPath(), which fetches the current object
// and ends editing when it is gone. Text changes pass through commitEdit() or changeText() to the
// document, which replaces the style, so a pointer fetched before a commit must not be used after
// it. Selection moves and marked text act on the fetched object without a commit. activateEditor()
// has to supply the element and the document first.
const QString TextOnPathEditor::AttributedStringMimeType =
    QStringLiteral("application/x-plotwright-attributed-string");

// The database is kept by reference and must outlive the editor. The provider is only stored here;
// activateEditor() calls it.
TextOnPathEditor::TextOnPathEditor(plDatabase& database, DocumentProvider documentProvider)
    : _database(database), _documentProvider(std::move(documentProvider)) {}

// A database going while its text is edited (its document read another drawing) lets the
// document know that nothing is edited any more.
TextOnPathEditor::~TextOnPathEditor() {
    // _document is a plain pointer, so the document must still exist when an editor with an
    // element is destroyed. Unlike endEditing(), this leaves the element's text alone and asks for
    // no update.
    if (_element && _document)
        _document->setEditingTextOnPath(nullptr);
}

// The lambda holds its own copy of the provider, so the factory stays usable after this call
// returns.
void TextOnPathEditor::installFactory(DocumentProvider documentProvider) {
    plTextOnPathEditor::setFactory([documentProvider](plDatabase& database) {
        return std::make_unique<TextOnPathEditor>(database, documentProvider);
    });
}

// More than a getter: it switches the text it finds to edit mode, and it ends editing when it
// finds none. A caller that gets nullptr has nothing left to clean up.
TextOnPath* TextOnPathEditor::textOnPath() {
    if (!_element)
        return nullptr;
    // The slot must still hold our shape: a deletion or an undone insertion leaves nothing to
    // edit, and writing would change another element.
    const bool inSlot = _elementIndex >= 0 && _elementIndex < pw::elementCount(_database) &&
                        pw::elementAt(_database, _elementIndex) == _element;
    const std::shared_ptr<plAttribute>& style = _element->attribute();
    auto* text =
        inSlot && style ? dynamic_cast<TextOnPath*>(pw::styleTextOnPath(*style).get()) : nullptr;
    // Covers a slot that no longer holds the shape, a shape without a style, and a style without a
    // text on path.
    if (!text) {
        endEditing();
        return nullptr;
    }
    // Set on each fetch, because a commit, undo or redo can put a different object into the style.
    text->setEditMode(true);
    return text;
}

// A null element ends editing. An element that is not a shape, or is the one already being edited,
// changes neither the element nor the selection; in the second case `range` is ignored.
void TextOnPathEditor::activateEditor(std::shared_ptr<plDatabaseElement> element, int elementIndex,
                                      CharacterRange range) {
    // May be null. The text can then still be activated and selected in, but changeText() refuses
    // to write.
    _document = _documentProvider ? _documentProvider() : nullptr;
    if (!element) {
        endEditing();
        return;
    }
    if (element == _element || !dynamic_cast<plDatabaseShape*>(element.get()))
        return;
    // Has to run before _element is replaced, since textOnPath() finds the previous text through
    // it.
    if (TextOnPath* previous = _element ? textOnPath() : nullptr)
        previous->setEditMode(false);
    _element = std::move(element);
    _elementIndex = elementIndex;
    TextOnPath* text = textOnPath();
    // textOnPath() has already ended editing in this case, so no state is left to undo.
    if (!text)
        return;
    text->setSelectionRange({range.location, range.length});
    if (_document)
        _document->setEditingTextOnPath(this);
}

void TextOnPathEditor::resignFirstResponder() {
    endEditing();
}

// Looks at the style directly instead of calling textOnPath(), which calls this method on failure.
// Without the slot check, a shape that was removed still has its text taken out of edit mode and
// its composed text dropped.
void TextOnPathEditor::endEditing() {
    if (!_element)
        return;
    if (const std::shared_ptr<plAttribute>& style = _element->attribute())
        if (auto* text = dynamic_cast<TextOnPath*>(pw::styleTextOnPath(*style).get())) {
            text->setEditMode(false);
            text->setMarkedText({}, 0);
        }
    // Cleared before the document is told, so that a call back into the editor finds it inactive.
    // It comes after the style's last use above, since the element keeps that style alive.
    _element.reset();
    if (!_document)
        return;
    _document->setEditingTextOnPath(nullptr);
    _document->setNeedToUpdateEverything();
}

bool TextOnPathEditor::changeText(const pf::AttributedString& text) {
    if (!textOnPath() || !_document)
        return false;
    // The style is replaced here, so a TextOnPath fetched earlier is no longer the one the shape
    // holds.
    _document->setTextOnPath(text, _elementIndex);
    textOnPath(); // the new object, in edit mode
    setNeedsDisplay();
    return true;
}

// Shared path of the text commands: copy the text, let `change` edit the copy with the current
// selection, commit, then set `selectionAfter` on the new object. With nullopt the selection is
// left as the new object has it.
bool TextOnPathEditor::commitEdit(
    const std::function<void(pf::AttributedString&, TextRange)>& change,
    std::optional<TextRange> selectionAfter) {
    TextOnPath* current = textOnPath();
    if (!current)
        return false;
    pf::AttributedString text = current->textStorage();
    change(text, current->selectionRange());
    if (!changeText(text))
        return false;
    // `current` belongs to the replaced style by now, so the selection has to go to a newly
    // fetched object.
    if (TextOnPath* fetched = selectionAfter ? textOnPath() : nullptr)
        fetched->setSelectionRange(*selectionAfter);
    return true;
}

void TextOnPathEditor::setNeedsDisplay() {
    if (_document)
        _document->setNeedsDisplay();
}

// --- Keys. ---

bool TextOnPathEditor::keyDown(const QKeyEvent& event) {
    // The standard shortcuts are tested first. Printable text is taken only without Control or
    // Meta, so a shortcut not handled here returns false instead of typing its letter.
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    if (event.matches(QKeySequence::SelectAll))
        selectAll();
    else if (event.matches(QKeySequence::Copy))
        copy();
    else if (event.matches(QKeySequence::Cut))
        cut();
    else if (event.matches(QKeySequence::Paste))
        paste();
    else if (event.key() == Qt::Key_Backspace)
        deleteBackward();
    else if (event.key() == Qt::Key_Left)
        shift ? moveLeftAndModifySelection() : moveLeft();
    else if (event.key() == Qt::Key_Right)
        shift ? moveRightAndModifySelection() : moveRight();
    else if (!event.text().isEmpty() && event.text().front().isPrint() &&
             !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        insertText(event.text());
    else
        return false;
    // A recognised key counts as used even when its command had nothing to do, such as Copy
    // without a selection.
    return true;
}

// --- Text changes. ---

void TextOnPathEditor::insertText(const QString& text) {
    TextOnPath* current = textOnPath();
    if (!current)
        return;
    const TextRange r = current->selectionRange();
    // The new text takes the attributes that typingAttributes() gives for the selection, and then
    // follows the same path as attributed text.
    insertText(plainTextWithAttributes(text, current->textStorage(), r));
}

void TextOnPathEditor::insertText(const pf::AttributedString& inserted) {
    TextOnPath* current = textOnPath();
    if (!current)
        return;
    // Read before the commit to work out the caret after it: replacing {3, 4} with two characters
    // leaves the caret at 5.
    const TextRange r = current->selectionRange();
    commitEdit([&](pf::AttributedString& text,
                   TextRange range) { text = replacingCharacters(text, range, inserted); },
               TextRange{r.location + inserted.length(), 0});
}

void TextOnPathEditor::setMarkedText(const QString& text, int cursor) {
    TextOnPath* current = textOnPath();
    // An empty text still goes through while something is being composed, because that is how
    // composing is given up.
    if (!current || (text.isEmpty() && current->markedText().isEmpty()))
        return;
    // Kept on the text object and not committed, so composing adds no undo step.
    current->setMarkedText(text, cursor);
    setNeedsDisplay();
}

// Lays the text out along the shape's outline to find the caret's two ends, then carries them
// through the shape's transformation into document coordinates.
std::optional<pf::Rect> TextOnPathEditor::caretRectangle() {
    TextOnPath* current = textOnPath();
    const auto* shape = current ? dynamic_cast<const plDatabaseShape*>(_element.get()) : nullptr;
    if (!shape)
        return std::nullopt;
    const auto caret = current->caretLine(shape->bezierPath());
    if (!caret)
        return std::nullopt;
    const pf::AffineTransform toDocument = shape->transformation();
    const pf::PointD a = toDocument.transformPoint(caret->first);
    const pf::PointD b = toDocument.transformPoint(caret->second);
    // A turned or flipped shape can swap the ends, hence the minimum and the absolute differences.
    // Ends (5, 20) and (5, 8) give x 5, y 8, width 0 and height 12.
    return pf::Rect(float(std::min(a.x, b.x)), float(std::min(a.y, b.y)),
                    float(std::abs(b.x - a.x)), float(std::abs(b.y - a.y)));
}

pf::AttributedString TextOnPathEditor::plainTextWithAttributes(const QString& text,
                                                               const pf::AttributedString& around,
                                                               TextRange range) {
    return pf::AttributedString(text, typingAttributes(around, range));
}

// Never empties the text: deleting all of it leaves one space.
void TextOnPathEditor::deleteBackward() {
    TextOnPath* current = textOnPath();
    if (!current)
        return;
    TextRange r = current->selectionRange();
    if (r.location == 0 && r.length == 0)
        return;
    // A caret is widened to the character before it. With the caret at 5 and a start of 3 the
    // range becomes {3, 2}, so both units go together.
    if (r.length == 0) {
        const int start = current->codePointStartBefore(r.location);
        r = {start, r.location - start};
    }
    // The lambda uses the captured `r` and ignores the range it is given, which at a caret is
    // still empty.
    commitEdit(
        [r](pf::AttributedString& text, TextRange) {
            // The attributes are read from the old text before it is overwritten, so the remaining
            // space carries formatting on to what is typed next.
            if (r.location == 0 && r.length >= text.length())
                text = pf::AttributedString(QStringLiteral(" "), typingAttributes(text, r));
            else
                text = replacingCharacters(text, r, {});
        },
        TextRange{r.location, 0});
}

// Copies only family, face and size from the converted attributes, so colour, kern and alignment
// stay as they were.
void TextOnPathEditor::changeFont(
    const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont) {
    TextOnPath* current = textOnPath();
    if (!current || current->textStorage().isEmpty())
        return;
    commitEdit(
        [&](pf::AttributedString& text, TextRange range) {
            text = changingAttributes(text, range, [&](pf::TextAttributes& a) {
                const pf::TextAttributes font = convertFont(a);
                a.fontFamily = font.fontFamily;
                a.fontFace = font.fontFace;
                a.fontSize = font.fontSize;
            });
        },
        std::nullopt);
}

// Needs no check of its own: commitEdit() does nothing when no text is being edited.
void TextOnPathEditor::changeColor(const pf::Color& color) {
    commitEdit(
        [&](pf::AttributedString& text, TextRange range) {
            text = changingAttributes(text, range, [&](pf::TextAttributes& a) { a.color = color; });
        },
        std::nullopt);
}

// Applies to the whole text whatever is selected, because the layout takes the alignment from the
// first character alone.
void TextOnPathEditor::changeAlignment(pf::TextAlignment alignment) {
    commitEdit(
        [&](pf::AttributedString& text, TextRange) {
            text = changingAttributes(text, {0, text.length()},
                                      [&](pf::TextAttributes& a) { a.alignment = alignment; });
        },
        std::nullopt);
}

void TextOnPathEditor::changeKerning(double step) {
    commitEdit(
        [&](pf::AttributedString& text, TextRange range) {
            // An empty range stands for a caret and is widened to the whole text.
            if (range.length == 0)
                range = {0, text.length()};
            // Adds to the kern already there, so differences inside the range survive: with a step
            // of 1, kerns of 0 and 2 become 1 and 3.
            text = changingAttributes(text, range, [&](pf::TextAttributes& a) { a.kern += step; });
        },
        std::nullopt);
}

// --- Selection. ---

void TextOnPathEditor::moveRight() {
    if (TextOnPath* current = textOnPath()) {
        current->moveRight();
        setNeedsDisplay();
    }
}

void TextOnPathEditor::moveLeft() {
    if (TextOnPath* current = textOnPath()) {
        current->moveLeft();
        setNeedsDisplay();
    }
}

// Moves the end of the selection and keeps its start: {2, 3} with the next stop at 6 becomes {2,
// 4}.
void TextOnPathEditor::moveRightAndModifySelection() {
    if (TextOnPath* current = textOnPath()) {
        const TextRange r = current->selectionRange();
        const int end = current->caretStopAfter(r.location + r.length);
        current->setSelectionRange({r.location, end - r.location});
        setNeedsDisplay();
    }
}

// Moves the start and keeps the end: {4, 2} with the previous stop at 3 becomes {3, 3}. At
// location 0 there is nowhere further to go.
void TextOnPathEditor::moveLeftAndModifySelection() {
    TextOnPath* current = textOnPath();
    if (!current || current->selectionRange().location == 0)
        return;
    const TextRange r = current->selectionRange();
    const int start = current->caretStopBefore(r.location);
    current->setSelectionRange({start, r.location + r.length - start});
    setNeedsDisplay();
}

void TextOnPathEditor::selectAll() {
    if (TextOnPath* current = textOnPath()) {
        current->setSelectionRange({0, current->textStorage().length()});
        setNeedsDisplay();
    }
}

// --- Pasteboard: our attributed string, HTML and plain text. ---

void TextOnPathEditor::copy() {
    TextOnPath* current = textOnPath();
    if (!current || current->selectionRange().length == 0)
        return;
    const pf::AttributedString selected =
        attributedSubstring(current->textStorage(), current->selectionRange());
    auto data = std::make_unique<QMimeData>();
    // The archive keeps the attributes for pasting back into this editor; the HTML and plain text
    // below serve other programs.
    data->setData(AttributedStringMimeType, pf::KeyedArchiver::archivedDataWithRootObject(
                                                std::make_shared<pf::AttributedString>(selected)));
    QTextDocument document;
    selected.toTextDocument(document);
    data->setHtml(document.toHtml());
    data->setText(selected.string());
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TextOnPathEditor::cut() {
    TextOnPath* current = textOnPath();
    if (!current || current->selectionRange().length == 0)
        return;
    // Has to come before the deletion, since it reads the selection that deleteBackward() removes.
    copy();
    deleteBackward();
}

void TextOnPathEditor::paste() {
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(), false);
}

void TextOnPathEditor::pasteAsPlainText() {
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(), true);
}

// Takes our own format first, as it alone brings attributes along. `plainOnly` matters only there,
// because the fallback inserts plain text anyway.
void TextOnPathEditor::insertFromMimeData(const QMimeData* data, bool plainOnly) {
    if (!data)
        return;
    if (data->hasFormat(AttributedStringMimeType)) {
        const auto string = pf::KeyedUnarchiver::unarchiveObjectOfClass<pf::AttributedString>(
                                data->data(AttributedStringMimeType))
                                .valueOr(nullptr);
        // Passing just the characters selects the overload that gives them the attributes at the
        // selection.
        if (string && plainOnly)
            insertText(string->string());
        else if (string)
            insertText(*string);
        // Keeps the same content from being inserted again as plain text. An archive that could
        // not be read leaves `string` null and falls through to that text.
        if (string)
            return;
    }
    if (data->hasText())
        insertText(data->text());
}

bool TextOnPathEditor::validateUserInterfaceItem(const QString& action) {
    if (action == QLatin1String("copy:") || action == QLatin1String("cut:")) {
        TextOnPath* current = textOnPath();
        return current && current->selectionRange().length != 0;
    }
    if (action == QLatin1String("paste:") || action == QLatin1String("pasteAsPlainText:")) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Looks only at which formats are offered and does not decode the archive.
        return data && (data->hasFormat(AttributedStringMimeType) || data->hasText());
    }
    // Every other action name counts as enabled, with or without a text being edited.
    return true;
}

// --- Undo, and the start marker. ---

void TextOnPathEditor::undo() {
    if (_document)
        _document->undo();
    textOnPath(); // follows the restored style, or ends editing when nothing is left
    setNeedsDisplay();
}

void TextOnPathEditor::redo() {
    if (_document)
        _document->redo();
    // Redo can bring in another text object, which needs edit mode, or leave none, which ends
    // editing.
    textOnPath();
    setNeedsDisplay();
}

bool TextOnPathEditor::onOrigin(pf::Point point, float viewScale) {
    TextOnPath* current = textOnPath();
    // Written as a negated comparison so that a NaN scale is refused too.
    if (!current || !(viewScale > 0.0f))
        return false;
    // The marker's place is kept in the shape's own coordinates, so the point is taken there. A
    // transformation that cannot be inverted has no such point.
    const std::optional<pf::AffineTransform> inverse = _element->transformation().inverted();
    if (!inverse)
        return false;
    const pf::PointD local = inverse->transformPoint(pf::PointD(point));
    // The place recorded by the last layout pass; nothing is laid out again here.
    const pf::Point origin = current->originPoint();
    // Dividing by the scale keeps the reach constant on screen: at a view scale of 2 it is 2.5
    // units.
    return std::hypot(local.x - origin.x, local.y - origin.y) < 5.0 / viewScale;
}

} // namespace pw
