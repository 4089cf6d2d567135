// plTextView: the text view that edits a shape's fill text, or a new text box, on the canvas.
#pragma once

#include "platform/commands/CommandResponder.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

#include <QTextEdit>

#include <functional>
#include <memory>

class plAttribute;
class plDatabaseElement;
class plDatabaseShape;
class plTextSystem;

namespace pf {
class GraphicsContext;
}

namespace pw {
class ContainerTextLayout;
}

// Laid over the canvas, in the canvas's pixels: a point c of the text container shows at
// k + s · c, with s the zoom (setScale) and k the container inset (document units) times s. Its
// document is laid out by a ContainerTextLayout on the container of the text system it is built
// on, in the sizes the drawing uses, so every line breaks where the drawing breaks it whatever
// the zoom: the zoom only scales the painting and maps the mouse back.
//
// It paints everything itself into one bitmap: behind the text the edited shape without its
// fill text (or, for a new box, a rectangle in the default style), then the selection, the
// glyphs as filled outlines drawn by the text system, the caret and, when the box cannot hold
// all of the text, the overflow mark the drawing shows at the middle of the box's bottom edge. The selection and the
// caret exist only in this widget, never in the drawing or its output.
//
// Typing is undone in the view's own document, apart from the drawing's undo. As the command
// chain's text editor it takes "undo:", "redo:", "cut:", "copy:", "paste:", "selectAll:",
// "delete:", "loosenKerning:" and "tightenKerning:".
class plTextView : public QTextEdit, public pf::CommandResponder {
    Q_OBJECT

public:
    // `textSystem` outlives the view; its container is the view's.
    plTextView(plTextSystem& textSystem, QWidget* parent = nullptr);
    ~plTextView() override;

    // The distance, in document units, between a text box's frame and its text.
    static float insetSize() { return 5.0f; }

    // Keeps a copy of a shape (not of plain text boxes or groups, which give no element) with its
    // fill text switched off and cleared, drawn behind the text; nullptr: none.
    void setElement(const plDatabaseElement* element);
    const plDatabaseShape* element() const { return _element.get(); }
    // The zoom factor the view is shown at (anything but a finite positive number counts as 1).
    void setScale(float scale);
    float scale() const { return _scale; }
    // The style of the rectangle drawn behind a new box's text (a copy is kept).
    void setDefaultAttribute(const plAttribute& attribute);
    // In document units; the text starts this far in from the frame's top-left corner.
    void setTextContainerInset(pf::Size inset);
    pf::Size textContainerInset() const { return _inset; }
    // The box a text grows with: the view resizes itself to fit its text (up to maxSize,
    // document units) after every change, and the shape drawn behind the text follows it.
    void setResizable(bool resizable, pf::Size maxSize);

    // The edited text, font sizes in points.
    void setAttributedString(const pf::AttributedString& text);
    pf::AttributedString attributedString() const;

    // The text container's box as it shows in the view: (0, 0) to the frame less the insets, in
    // document units.
    pf::Size boxSize() const;
    // The smallest box of a rectangular outline that holds the laid-out text without breaking
    // any of its lines again (the outline's narrowing takes a little of each side).
    pf::Size fittingBoxSize() const;
    // The colour, or the font `convertFont` makes of each run's, given to the selected
    // characters, or to the whole text when only the caret shows: an edit of the view's own
    // document, undone with the typing.
    void setSelectionColor(const QColor& color);
    void setSelectionFont(const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont);
    // Adds `step` points to the kern of each selected character, or of the whole text when only
    // the caret shows: one edit of the view's own document, like the colour.
    void changeSelectionKerning(double step);
    // Showing the font or the colour panel ("orderFrontFontPanel:", "orderFrontColorPanel:") is
    // no edit of the drawing: the view takes those actions, so the editor stays open, and hands
    // them on to `responder` (the document), which shows the panels.
    void setPanelResponder(pf::CommandResponder* responder) { _panelResponder = responder; }

    // The text system's container changed shape or size: the layout is made again.
    void textContainerChanged();
    const pw::ContainerTextLayout& textLayout() const { return *_layout; }

    // The background and the text over `rect` (view pixels) into `context`, whose user space is
    // the view's (y down); no selection, no caret.
    void drawRect(pf::GraphicsContext& context, pf::Rect rect);

    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The wheel is the canvas's: the view has nothing to scroll of its own, and the canvas
    // commits the text before it scrolls.
    void wheelEvent(QWheelEvent* event) override;
    // The selection goes to the pasteboard as our attributed string, HTML and plain text; our
    // attributed string comes back with its attributes, anything else as plain text in the
    // attributes where it lands.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void drawBackground(pf::GraphicsContext& context);
    void drawText(pf::GraphicsContext& context);
    void drawSelectionAndCaret(pf::GraphicsContext& context);
    void drawOverflowMark(pf::GraphicsContext& context);
    // The container's coordinates in the view: translation by the inset, scale by the zoom.
    pf::AffineTransform containerToView() const;
    // The event's position carried into the container, less the scroll offset the base class
    // adds back.
    QMouseEvent mappedEvent(const QMouseEvent& event) const;
    void fitToText();
    // The element drawn behind a growing box's text takes the box its text needs.
    void fitElementToText();
    // The cursor over the selected characters, or over the whole text when only the caret shows.
    QTextCursor selectionOrWholeText() const;

    plTextSystem& _textSystem;
    pw::ContainerTextLayout* _layout; // owned by the document
    std::unique_ptr<plDatabaseShape> _element;
    float _scale = 1.0f;
    // Maps the element's own coordinates into the container's.
    pf::AffineTransform _transf;
    std::shared_ptr<plAttribute> _attribute;
    pf::Size _inset;
    bool _resizable = false;
    pf::Size _maxSize;
    pf::CommandResponder* _panelResponder = nullptr;
};
