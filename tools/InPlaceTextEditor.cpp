/*
 * Runs one text editing session at a time, from laying a text view over the canvas to writing the
 * result into the document. editText sets up the text system's container and works out the frame,
 * then openView builds the view on them. removeTextEditor commits and closes, while abandon closes
 * without writing. A non-null _document marks an open session, and the one text system serves
 * every session, so close has to release its text before the next begins.
 */
#include "tools/InPlaceTextEditor.h"

#include "tools/TextEditorDocument.h"

#include "text/FillTextContainer.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvViewport.h"

#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/services/Localization.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace pw {

namespace {

// The single space carries the font and size. commit trims blanks, so a box left untouched counts
// as empty and is not added.
pf::AttributedString newBoxText() {
    const QString preferred = QStringLiteral("Helvetica");
    pf::TextAttributes attributes;
    attributes.fontFamily = QFontDatabase::hasFamily(preferred)
                                ? preferred
                                : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    attributes.fontSize = InPlaceTextEditor::NewTextFontSize;
    return pf::AttributedString(QStringLiteral(" "), attributes);
}

// Gives null for a null element too. Opening and writing back both use this test, because the
// style can lose its fill text while the editor is open.
const plDatabaseShape* shapeWithFillText(const plDatabaseElement* element) {
    const auto* shape = dynamic_cast<const plDatabaseShape*>(element);
    if (!shape || !shape->attribute() || !shape->attribute()->hasFillText())
        return nullptr;
    return shape;
}

} // namespace

InPlaceTextEditor& InPlaceTextEditor::shared() {
    // Allocated once and never deleted, so its text system is not torn down among the static
    // objects at exit.
    static InPlaceTextEditor* const editor = new InPlaceTextEditor();
    return *editor;
}

InPlaceTextEditor::InPlaceTextEditor() : _textSystem(std::make_unique<plTextSystem>()) {}

InPlaceTextEditor::~InPlaceTextEditor() = default;

bool InPlaceTextEditor::editText(int elementIndex, ToolCanvas& canvas, TextEditorDocument& document,
                                 pf::Rect rectangle, bool newText) {
    // The earlier session is ended first, even if this call then fails, because the code below
    // overwrites the members its commit reads.
    removeTextEditor();
    auto* parent = dynamic_cast<QWidget*>(&canvas);
    if (!parent)
        return false;
    const float s = document.viewScale();
    const kvViewport& viewport = canvas.viewport();
    pf::Rect frame;
    pf::AttributedString text;
    if (newText) {
        _growing = rectangle.size.width == 0.0f;
        _box = rectangle;
        // A growing box is laid out in the largest container, so its lines wrap only at MaxBoxSize
        // and not at the view's current width.
        _textSystem->setContainerSize(_growing ? pf::Size(MaxBoxSize, MaxBoxSize) : _box.size);
        _textSystem->setBezierPath(pf::PlatformPath::rect(
            pf::Rect(pf::ZeroPoint, _growing ? pf::Size(MaxBoxSize, MaxBoxSize) : _box.size)));
        // The origin goes through the viewport transform, while the size is only scaled: a 100 by
        // 40 box at view scale 2 gives a frame of 200 by 80. A growing box starts with no size and
        // is fitted to its text by the view.
        frame =
            pf::Rect(viewport.viewportTransform().transformPoint(rectangle.origin),
                     _growing ? pf::Size() : pf::Size(_box.size.width * s, _box.size.height * s));
        text = newBoxText();
    } else {
        if (!prepareElement(elementIndex, document))
            return false;
        // prepareElement has already checked that the element is a shape and that it has a
        // container, so the cast and the dereference hold.
        const auto& shape = static_cast<const plDatabaseShape&>(*_element);
        const pw::FillTextContainer container = *pw::FillTextContainer::of(shape);
        // A box that holds just its text goes on growing with it while it is typed into, as
        // it will once the text is written back.
        _growing = typeid(shape) == typeid(plDatabaseShape) && shape.isFittedTextBox();
        // The exact type test above keeps classes derived from plDatabaseShape out of the growing
        // case; they keep their own container.
        if (_growing) {
            _textSystem->setContainerSize(pf::Size(MaxBoxSize, MaxBoxSize));
            _textSystem->setBezierPath(
                pf::PlatformPath::rect(pf::Rect(pf::ZeroPoint, pf::Size(MaxBoxSize, MaxBoxSize))));
        } else {
            _textSystem->setContainerSize(container.bounds.size);
            _textSystem->setBezierPath(container.path);
        }
        frame =
            pf::Rect(viewport.viewportTransform().transformPoint(shape.bounds().origin),
                     pf::Size(container.bounds.size.width * s, container.bounds.size.height * s));
        text = shape.attribute()->fillText();
        canvas.setNeedsDisplay(true);
    }
    // Set only after the last early return, so a failed call leaves the editor closed. openView
    // reads _newText, so it cannot come later.
    _newText = newText;
    _document = &document;
    _canvas = &canvas;
    document.setTextEditorEnabled(true);
    // The frame is widened by the inset on each side, so the text stays over its box: 5 units at
    // view scale 2 add 10 pixels per side.
    const float k = plTextView::insetSize() * s;
    openView(canvas, document, pf::insetRect(frame, -k, -k));
    _view->setAttributedString(text);
    // With everything selected, the first typed character replaces the old text, or the space of a
    // new box.
    _view->selectAll();
    return true;
}

bool InPlaceTextEditor::prepareElement(int elementIndex, TextEditorDocument& document) {
    plDatabase& database = document.database();
    if (elementIndex < 0 || elementIndex >= database.count())
        return false;
    const std::shared_ptr<plDatabaseElement>& element = database.getElement(elementIndex);
    const plDatabaseShape* shape = shapeWithFillText(element.get());
    if (!shape || !pw::FillTextContainer::of(*shape))
        return false;
    // Nothing is changed before this point, so a false return needs no clean-up. The list is
    // cleared first so that it holds this element alone.
    database.clearExcludeDrawList();
    database.excludeElementFromDraw(elementIndex);
    database.updateBezierPathEditorOnSelection();
    // Shared ownership keeps the shape alive if it is deleted from the drawing meanwhile, and lets
    // commit compare it with what the slot holds then.
    _element = element;
    _elementIndex = elementIndex;
    return true;
}

void InPlaceTextEditor::openView(ToolCanvas& canvas, TextEditorDocument& document, pf::Rect frame) {
    auto* view = new plTextView(*_textSystem, dynamic_cast<QWidget*>(&canvas));
    if (const std::shared_ptr<plAttribute> style = document.defaultAttribute())
        view->setDefaultAttribute(*style);
    view->setScale(document.viewScale());
    view->setTextContainerInset(pf::Size(plTextView::insetSize(), plTextView::insetSize()));
    // The origin is rounded down and the size up to whole pixels: x 10.6 becomes 10 and width
    // 200.2 becomes 201.
    view->setGeometry(QRect(int(std::floor(frame.origin.x)), int(std::floor(frame.origin.y)),
                            int(std::ceil(frame.size.width)), int(std::ceil(frame.size.height))));
    if (!_newText)
        view->setElement(_element.get());
    view->setResizable(_growing, pf::Size(MaxBoxSize, MaxBoxSize));
    view->textContainerChanged();
    view->show();
    // The pointer turns null by itself when the canvas widget is destroyed with its child view;
    // removeTextEditor and close test for that.
    _view = view;
    document.setTextView(view);
    // Taken once the event that opened the editor is over: the canvas losing the focus cancels
    // the gesture that may be running (the text tool's press).
    QMetaObject::invokeMethod(
        view, [view] { view->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void InPlaceTextEditor::removeTextEditor() {
    if (!_document)
        return;
    // The canvas went with its window: nothing is left to write into.
    if (_view)
        commit();
    // Runs without a view as well, since _document must be cleared for the session to end.
    close();
}

void InPlaceTextEditor::abandon(const TextEditorDocument& document) {
    if (isOpenFor(document))
        close();
}

// Needs both _document and _view, which removeTextEditor checks before it calls this.
void InPlaceTextEditor::commit() {
    TextEditorDocument& document = *_document;
    plDatabase& database = document.database();
    database.clearExcludeDrawList();
    const pf::AttributedString text = _view->attributedString();
    if (!_newText) {
        // A deleted or replaced element is not written over: the slot may hold another now.
        const bool inSlot =
            _elementIndex < database.count() && database.getElement(_elementIndex) == _element;
        if (!inSlot || !shapeWithFillText(_element.get()))
            return;
        // The text goes into a copy, so the style the shape holds stays unchanged until
        // changeAttribute replaces it.
        auto style = std::static_pointer_cast<plAttribute>(
            std::shared_ptr<kvObject>(_element->attribute()->copyObject()));
        style->setFillText(text);
        document.changeAttribute(_elementIndex, style, pf::localizedString("Text Edit"));
        return;
    }
    // A new box left with nothing to read (never typed into, or all its typing undone) is not
    // kept: it would be an empty frame the user did not ask for.
    if (text.string().trimmed().isEmpty())
        return;
    const std::shared_ptr<plAttribute> defaults = document.defaultAttribute();
    if (!defaults)
        return;
    auto style =
        std::static_pointer_cast<plAttribute>(std::shared_ptr<kvObject>(defaults->copyObject()));
    // The default style may have fill text switched off; without it the new box would be refused
    // when opened for editing again.
    style->setHasFillText(true);
    style->setFillText(text);
    // The box the text was laid out in: a growing one as large as its text needs, measured as
    // the box will lay it out, so that it goes on following its text.
    pf::Rect box = _box;
    if (_growing) {
        // The view's own measurement serves when growingTextBoxSize gives no size. Each side is
        // capped on its own, and the origin stays where the box was placed.
        const pf::Size fitting = growingTextBoxSize(text).value_or(_view->fittingBoxSize());
        box.size =
            pf::Size(std::min(fitting.width, MaxBoxSize), std::min(fitting.height, MaxBoxSize));
    }
    document.appendElement(std::shared_ptr<plDatabaseElement>(
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, box, style, nullptr)));
}

void InPlaceTextEditor::close() {
    // Kept as a local because _document is cleared before the last two calls. Should either of
    // them lead back to removeTextEditor, it finds nothing open.
    TextEditorDocument& document = *_document;
    if (_view) {
        document.database().clearExcludeDrawList();
        document.setTextView(nullptr);
        _view->hide();
        // Deletion waits for the event loop, so closing can happen while the view is still
        // handling an event.
        _view->deleteLater();
        _canvas->setNeedsDisplay(true);
    }
    // The text system stays for the next session while this view goes away, so its layout manager
    // lets go of the text here.
    _textSystem->layoutManager().removeTextStorage();
    _view = nullptr;
    _document = nullptr;
    _canvas = nullptr;
    _element.reset();
    _newText = false;
    _growing = false;
    document.setTextEditorEnabled(false);
    document.makeCanvasFirstResponder();
}

} // namespace pw
