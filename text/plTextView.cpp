// The in-place text view: layout on the text system's container, painting in cairo.
#include "text/plTextView.h"

#include "text/AttributedStringEditing.h"
#include "text/ContainerTextLayout.h"
#include "text/FillTextContainer.h"
#include "text/TextOnPathEditor.h"
#include "text/plTextSystem.h"

#include "model/elements/SelectionColor.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseText.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// An editing widget that leaves text, cursor and undo to QTextEdit but paints everything itself:
// background, selection, caret, glyphs and overflow mark go into a bitmap that is then copied to
// the viewport. The document is laid out in container coordinates; containerToView() adds zoom and
// inset for painting, and mappedEvent() takes them out of mouse positions before Qt sees them.
// Font sizes are multiplied by the layout's font scale on their way into the document and divided
// by it on the way out. A text change refits a resizable view and the copied shape behind the
// text.
const pf::Color SelectionColor(0.71f, 0.84f, 1.0f, 1.0f);
const pf::Color CaretColor = pf::Color::black();

} // namespace

plTextView::plTextView(plTextSystem& textSystem, QWidget* parent)
    : QTextEdit(parent), _textSystem(textSystem), _layout(new pw::ContainerTextLayout(document())) {
    // The document takes ownership of the layout. The layout in turn points at the text system's
    // container, so the text system must outlive the view.
    document()->setDocumentLayout(_layout);
    _layout->setTextContainer(&textSystem.textContainer());
    const QFont font = pw::LayoutManager::documentDefaultFont();
    setFont(font);
    document()->setDefaultFont(font);
    document()->setUndoRedoEnabled(true);
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // Qt repaints only the caret's and the changed lines' rectangles, which it finds without
    // the zoom: every change repaints the whole view instead.
    auto repaint = [this] { viewport()->update(); };
    connect(this, &QTextEdit::cursorPositionChanged, this, repaint);
    connect(this, &QTextEdit::selectionChanged, this, repaint);
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Fitting changes the widget's size and the shape's copy but not the document, so it does
        // not set off textChanged again.
        fitToText();
        viewport()->update();
    });

    setActionHandler("undo:", [this](const pf::UserInterfaceItem&) { undo(); });
    setActionHandler("redo:", [this](const pf::UserInterfaceItem&) { redo(); });
    setActionHandler("cut:", [this](const pf::UserInterfaceItem&) { cut(); });
    setActionHandler("copy:", [this](const pf::UserInterfaceItem&) { copy(); });
    setActionHandler("paste:", [this](const pf::UserInterfaceItem&) { paste(); });
    setActionHandler("selectAll:", [this](const pf::UserInterfaceItem&) { selectAll(); });
    setActionHandler("delete:",
                     [this](const pf::UserInterfaceItem&) { textCursor().removeSelectedText(); });
    // One point a click, as text systems loosen and tighten.
    setActionHandler("loosenKerning:",
                     [this](const pf::UserInterfaceItem&) { changeSelectionKerning(1.0); });
    setActionHandler("tightenKerning:",
                     [this](const pf::UserInterfaceItem&) { changeSelectionKerning(-1.0); });
    for (const char* panel : {"orderFrontFontPanel:", "orderFrontColorPanel:"})
        setActionHandler(panel, [this](const pf::UserInterfaceItem& sender) {
            if (_panelResponder)
                _panelResponder->performAction(sender);
        });
}

plTextView::~plTextView() = default;

void plTextView::setElement(const plDatabaseElement* element) {
    _element.reset();
    _transf = pf::AffineTransform();
    const auto* shape = dynamic_cast<const plDatabaseShape*>(element);
    // Text elements, shapes without a text container and nullptr leave _element empty;
    // drawBackground() then falls back to the default attribute.
    if (!shape || dynamic_cast<const plDatabaseText*>(element))
        return;
    const std::optional<pw::FillTextContainer> container = pw::FillTextContainer::of(*shape);
    if (!container)
        return;
    // The view works on a copy it owns, because fitElementToText() changes the box and style,
    // which must not reach the caller's shape.
    _element.reset(static_cast<plDatabaseShape*>(shape->copyObject().release()));
    // The copy's style is its own (copies share nothing): the view shows the text itself.
    _element->attribute()->setHasFillText(false);
    _element->attribute()->setFillText(pf::AttributedString());
    // Undoes the element's contents transformation, then moves the container's corner to the
    // origin: with bounds starting at (30, 40) the shift is (-30, -40), so the shape's box lies
    // where the text is laid out.
    _transf = *_element->contentsTransformation().inverted();
    _transf.append(
        pf::AffineTransform::translation(-container->bounds.origin.x, -container->bounds.origin.y));
    viewport()->update();
}

void plTextView::setScale(float scale) {
    // Zero, negative, infinite and NaN scales become 1, since boxSize() and the caret's width
    // divide by the scale.
    _scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
    viewport()->update();
}

void plTextView::setDefaultAttribute(const plAttribute& attribute) {
    _attribute.reset(static_cast<plAttribute*>(attribute.copyObject().release()));
}

void plTextView::setTextContainerInset(pf::Size inset) {
    _inset = inset;
    viewport()->update();
}

void plTextView::setResizable(bool resizable, pf::Size maxSize) {
    _resizable = resizable;
    _maxSize = maxSize;
    fitToText();
}

void plTextView::setAttributedString(const pf::AttributedString& text) {
    text.toTextDocument(*document(), pw::ContainerTextLayout::layoutFontScale());
    // Without this, undo could go back past the text just set, to what the view held before.
    document()->clearUndoRedoStacks();
}

// The document holds font sizes times the layout's font scale; the text has them in points.
pf::AttributedString plTextView::attributedString() const {
    const pf::AttributedString scaled = pf::AttributedString::fromTextDocument(*document());
    const double scale = pw::ContainerTextLayout::layoutFontScale();
    pf::AttributedString text;
    int start = 0;
    // Runs carry only lengths, so `start` adds them up to find each run's place: lengths 3 and 4
    // give characters 0 to 3, then 3 to 7.
    for (const pf::AttributedString::Run& run : scaled.runs()) {
        pf::TextAttributes attributes = run.attributes;
        attributes.fontSize /= scale;
        text.append(scaled.string().mid(start, run.length), attributes);
        start += run.length;
    }
    return text;
}

pf::Size plTextView::boxSize() const {
    // The reverse of the sum in fitToText(): a view 220 wide at scale 2 with an inset of 5 has a
    // box of (220 - 20) / 2 = 100. A view smaller than its insets gives 0, not a negative size.
    const float k = _inset.width * _scale;
    const float l = _inset.height * _scale;
    return {std::max(0.0f, (float(width()) - 2.0f * k) / _scale),
            std::max(0.0f, (float(height()) - 2.0f * l) / _scale)};
}

pf::Size plTextView::fittingBoxSize() const {
    return _layout->fittingBoxSize(_textSystem.textContainer().lineFragmentPadding());
}

void plTextView::textContainerChanged() {
    // Comes first, so that the fitting and painting below do not use lines placed for the old
    // container.
    _layout->invalidate();
    fitToText();
    viewport()->update();
}

void plTextView::fitToText() {
    if (!_resizable)
        return;
    const pf::Size box = fittingBoxSize();
    // The limit applies to the box before inset and zoom: a box 120 wide with a maximum of 100, an
    // inset of 5 and scale 2 gives (100 + 10) * 2 = 220 pixels. Rounding up keeps a fraction of a
    // pixel from being cut off.
    const float w = std::min(box.width, _maxSize.width);
    const float h = std::min(box.height, _maxSize.height);
    resize(int(std::ceil((w + 2.0f * _inset.width) * _scale)),
           int(std::ceil((h + 2.0f * _inset.height) * _scale)));
    fitElementToText();
}

// The box keeps its top-left corner, so the element's place in the container stays (_transf).
void plTextView::fitElementToText() {
    if (!_element)
        return;
    plAttribute& style = *_element->attribute();
    // The text is lent to the copy only while its box is measured. Left in, drawBackground() would
    // paint it with the shape and drawText() would paint it a second time.
    style.setHasFillText(true);
    style.setFillText(attributedString());
    _element->fitBoxToFillText();
    style.setHasFillText(false);
    style.setFillText(pf::AttributedString());
}

pf::AffineTransform plTextView::containerToView() const {
    pf::AffineTransform t = pf::AffineTransform::scaling(_scale, _scale);
    // The inset is scaled too, and added after the zoom: at scale 2 with an inset of 5, container
    // point (10, 20) lands on (30, 50).
    t.append(pf::AffineTransform::translation(_inset.width * _scale, _inset.height * _scale));
    return t;
}

// --- Colour and font ---

QTextCursor plTextView::selectionOrWholeText() const {
    // textCursor() returns a copy, so selecting the whole document here does not change the
    // selection the user sees.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    return cursor;
}

void plTextView::setSelectionColor(const QColor& color) {
    QTextCharFormat format;
    format.setForeground(color);
    // Merging touches only the properties set in the format, so fonts and kerning stay as they
    // are.
    selectionOrWholeText().mergeCharFormat(format);
}

// Each run is converted on its own, so that a new family leaves every run its face and size; the
// merge goes run by run in one edit block.
void plTextView::setSelectionFont(
    const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont) {
    const QTextCursor selected = selectionOrWholeText();
    const int start = selected.selectionStart(), end = selected.selectionEnd();
    // Read once before the loop. The merges change formats but not characters, so the run offsets
    // stay valid while the document is edited.
    const pf::AttributedString text = attributedString();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    int runStart = 0;
    for (const pf::AttributedString::Run& run : text.runs()) {
        // Cuts the run to the selection: for a selection from 2 to 8 over runs 0 to 5 and 5 to 10,
        // the parts are 2 to 5 and 5 to 8. A run outside the selection gives from >= to and is
        // skipped.
        const int from = std::max(start, runStart);
        const int to = std::min(end, runStart + run.length);
        runStart += run.length;
        if (from >= to)
            continue;
        const pf::TextAttributes font = convertFont(run.attributes);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontFamilies(QStringList{font.fontFamily});
        format.setFontStyleName(font.fontFace);
        // convertFont works in points, as attributedString() gives them; the document needs the
        // scaled size.
        format.setFontPointSize(font.fontSize * pw::ContainerTextLayout::layoutFontScale());
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

// Each run keeps its own kern plus the step, so the merge goes run by run in one edit block.
void plTextView::changeSelectionKerning(double step) {
    const QTextCursor selected = selectionOrWholeText();
    const int start = selected.selectionStart(), end = selected.selectionEnd();
    const pf::AttributedString text = attributedString();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    int runStart = 0;
    for (const pf::AttributedString::Run& run : text.runs()) {
        const int from = std::max(start, runStart);
        const int to = std::min(end, runStart + run.length);
        runStart += run.length;
        if (from >= to)
            continue;
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        // Qt's default spacing type is a percentage, under which a kern of 1 would mean 1% of the
        // normal spacing. The amount is not multiplied by the font scale, because
        // attributedString() does not divide it either.
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(run.attributes.kern + step);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

// --- Drawing ---

void plTextView::drawRect(pf::GraphicsContext& context, pf::Rect) {
    // Paints the content alone; selection, caret and overflow mark are added only by paintEvent().
    drawBackground(context);
    drawText(context);
}

void plTextView::drawText(pf::GraphicsContext& context) {
    context.saveGState();
    context.concatCTM(containerToView());
    // These glyphs are laid out by the text system's own layout manager from the text in points,
    // while selection and caret come from _layout. Both work on the same container and must break
    // lines alike, or the caret would stand away from its glyph. The text stays attached to the
    // text system afterwards.
    _textSystem.drawText(context, attributedString());
    context.restoreGState();
}

void plTextView::drawBackground(pf::GraphicsContext& context) {
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    context.saveGState();
    context.concatCTM(containerToView());
    // The shape's copy wins over the default attribute; with neither, no background is painted.
    // The fallback rectangle is built anew at each painting, so it follows the view's current box.
    if (_element) {
        context.concatCTM(_transf);
        _element->drawRect(_element->rectangle(), context, false, profile, 72.0f);
    } else if (_attribute) {
        const std::unique_ptr<plDatabaseShape> rectangle =
            plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                         pf::Rect(pf::ZeroPoint, boxSize()), _attribute, nullptr);
        context.concatCTM(rectangle->transformation());
        rectangle->drawRect(rectangle->rectangle(), context, false, profile, 72.0f);
    }
    context.restoreGState();
}

// The selection's part of each placed line as a band under its glyphs, and the caret as a thin
// bar at the cursor's place.
void plTextView::drawSelectionAndCaret(pf::GraphicsContext& context) {
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    context.saveGState();
    context.concatCTM(containerToView());
    for (const pw::ContainerTextLayout::Line& line : _layout->lines()) {
        const QTextLine text = pw::ContainerTextLayout::textLine(line);
        // The cursor counts from the start of the document but a QTextLine from the start of its
        // block: a line starting at 20 in a block at 100 starts at 120. cursorToX() wants the
        // block's count, hence the subtractions below.
        const int start = line.block.position() + text.textStart();
        const int end = start + text.textLength();
        if (from != to) {
            const int a = std::max(from, start), b = std::min(to, end);
            if (a >= b)
                continue;
            const double x1 = text.cursorToX(a - line.block.position());
            const double x2 = text.cursorToX(b - line.block.position());
            context.setFillColor(SelectionColor);
            // In right-to-left text the later position has the smaller x, so the band starts at
            // the lesser of the two and takes the absolute difference as its width.
            context.fillRect(pf::Rect(float(std::min(x1, x2)), float(text.y()),
                                      float(std::fabs(x2 - x1)), float(text.height())));
        } else if (from >= start && from <= end) {
            // The test includes the line's end, so that a caret after the last character is drawn.
            // Where one line ends at 10 and the next starts at 10, both match; the break leaves
            // the caret on the first of them.
            const double x = text.cursorToX(from - line.block.position());
            context.setFillColor(CaretColor);
            // Dividing by the scale cancels the zoom, so the caret is one view pixel wide at any
            // scale.
            context.fillRect(
                pf::Rect(float(x), float(text.y()), 1.0f / _scale, float(text.height())));
            break;
        }
    }
    context.restoreGState();
}

// Drawn as the canvas draws a shape's mark (plDatabaseShape::drawOverflowMarks): a boxed plus,
// 8 pixels wide, at the middle of the box's bottom edge.
void plTextView::drawOverflowMark(pf::GraphicsContext& context) {
    if (_resizable || !_layout->ranOutOfRoom())
        return;
    const pf::Size box = boxSize();
    // Only the mark's centre goes through the zoom. The drawing below is in view pixels, so the
    // mark keeps its size at every scale.
    const pf::PointD p =
        containerToView().transformPoint(pf::PointD(box.width / 2.0, box.height));
    const float half = 4.0f;
    context.saveGState();
    context.setLineWidth(0.0);
    context.setShouldAntialias(false);
    context.setFillColor(pf::Color::white());
    context.setStrokeColor(pw::alternateSelectedControlColor());
    const pf::Rect mark(float(p.x) - half, float(p.y) - half, 2.0f * half, 2.0f * half);
    context.fillRect(mark);
    context.strokeRect(mark);
    pf::PlatformPath plus;
    plus.moveTo(pf::PointD(p.x - half, p.y));
    plus.lineTo(pf::PointD(p.x + half, p.y));
    plus.moveTo(pf::PointD(p.x, p.y - half));
    plus.lineTo(pf::PointD(p.x, p.y + half));
    context.strokePath(plus);
    context.restoreGState();
}

void plTextView::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    const QSize area = viewport()->size();
    // One bitmap pixel for each device pixel, rounded up: 301 view pixels at a ratio of 1.5 need
    // 452. The resolution grows by the same ratio, so drawing goes on in view pixels.
    pf::BitmapSurface surface(int(std::ceil(area.width() * ratio)),
                              int(std::ceil(area.height() * ratio)), 72.0 * ratio);
    if (!surface.isValid())
        return;
    pf::GraphicsContext& context = surface.context();
    context.setDrawingToScreen(true);
    // The view's pixels, y down.
    context.translateCTM(0.0, surface.pixelsHigh() / ratio);
    // Together with the shift above this turns the y axis over: for a bitmap 400 pixels high at
    // ratio 2, view y 0 goes to 200, the top, and y 200 goes to 0.
    context.scaleCTM(1.0, -1.0);
    // The order is the stacking: the selection must cover the background but lie under the glyphs,
    // and the mark comes on top.
    drawBackground(context);
    drawSelectionAndCaret(context);
    drawText(context);
    drawOverflowMark(context);
    QPainter painter(viewport());
    painter.drawImage(QRectF(QPointF(), QSizeF(area)), surface.image().qImage());
}

// The base class scrolls the painted pixels to keep the cursor in sight, measuring without
// the zoom; the view shows its whole box, so it only paints again (and the mouse mapping takes
// the scroll offset back out).
void plTextView::scrollContentsBy(int, int) {
    viewport()->update();
}

// --- Mouse ---

QMouseEvent plTextView::mappedEvent(const QMouseEvent& event) const {
    const std::optional<pf::AffineTransform> toContainer = containerToView().inverted();
    const QPointF at = event.position();
    const pf::PointD p = toContainer ? toContainer->transformPoint(pf::PointD(at.x(), at.y()))
                                     : pf::PointD(at.x(), at.y());
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // QTextEdit adds the scroll bars' values to the position it is given, so they are subtracted
    // first: container y 50 with a scroll value of 12 is passed as 38 and read as 50 again. The
    // global position stays unmapped.
    return QMouseEvent(event.type(), QPointF(p.x, p.y) - offset, event.globalPosition(),
                       event.button(), event.buttons(), event.modifiers());
}

void plTextView::mousePressEvent(QMouseEvent* event) {
    QMouseEvent mapped = mappedEvent(*event);
    QTextEdit::mousePressEvent(&mapped);
    // The base class judged the mapped copy, so its answer has to be carried back to the event
    // that Qt delivered.
    event->setAccepted(mapped.isAccepted());
}

void plTextView::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent mapped = mappedEvent(*event);
    QTextEdit::mouseMoveEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void plTextView::mouseReleaseEvent(QMouseEvent* event) {
    QMouseEvent mapped = mappedEvent(*event);
    QTextEdit::mouseReleaseEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void plTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    QMouseEvent mapped = mappedEvent(*event);
    QTextEdit::mouseDoubleClickEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void plTextView::wheelEvent(QWheelEvent* event) {
    // An ignored event goes on to the parent widget, so the wheel can scroll what surrounds the
    // view.
    event->ignore();
}

// --- Pasteboard ---

QMimeData* plTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    // The archived form keeps the attributes with sizes in points, free of the layout's font
    // scale, so another reader need not know that scale.
    const pf::AttributedString selected = pw::attributedSubstring(
        attributedString(),
        {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()});
    auto* data = new QMimeData;
    data->setData(pw::TextOnPathEditor::AttributedStringMimeType,
                  pf::KeyedArchiver::archivedDataWithRootObject(
                      std::make_shared<pf::AttributedString>(selected)));
    // Filled without the font scale, so that the HTML too carries sizes in points. The plain
    // string serves readers that know neither of the other forms.
    QTextDocument document;
    selected.toTextDocument(document);
    data->setHtml(document.toHtml());
    data->setText(selected.string());
    return data;
}

bool plTextView::canInsertFromMimeData(const QMimeData* source) const {
    return source &&
           (source->hasFormat(pw::TextOnPathEditor::AttributedStringMimeType) || source->hasText());
}

void plTextView::insertFromMimeData(const QMimeData* source) {
    if (!source)
        return;
    if (source->hasFormat(pw::TextOnPathEditor::AttributedStringMimeType)) {
        const auto string = pf::KeyedUnarchiver::unarchiveObjectOfClass<pf::AttributedString>(
                                source->data(pw::TextOnPathEditor::AttributedStringMimeType))
                                .valueOr(nullptr);
        // An archive that cannot be read gives null here and falls through to the plain text, if
        // there is some.
        if (string) {
            QTextDocument scaled;
            // The archive holds points, so the sizes are scaled for the document before the
            // fragment replaces the selection.
            string->toTextDocument(scaled, pw::ContainerTextLayout::layoutFontScale());
            textCursor().insertFragment(QTextDocumentFragment(&scaled));
            return;
        }
    }
    if (source->hasText())
        textCursor().insertText(source->text());
}

bool plTextView::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    const QByteArray& action = item.action();
    if (action == "undo:")
        return document()->isUndoAvailable();
    if (action == "redo:")
        return document()->isRedoAvailable();
    if (action == "cut:" || action == "copy:" || action == "delete:")
        return textCursor().hasSelection();
    if (action == "paste:")
        return canPaste();
    if (action == "orderFrontFontPanel:" || action == "orderFrontColorPanel:")
        return _panelResponder && _panelResponder->validateUserInterfaceItem(item);
    // Select all and the kerning items stay enabled; kerning needs no selection, as it then
    // applies to the whole text.
    return true;
}
