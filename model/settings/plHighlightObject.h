// plHighlightObject: one transient on-canvas hint of snapping and dragging — a line, a cross or
// a text label in a dark rounded box with a pointer.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <QFont>
#include <QString>

#include <memory>

namespace pf {
class GraphicsContext;
} // namespace pf

// Immutable once made; shared between a snap candidate's hint list and the canvas's highlight
// list. Points are in document coordinates; drawing happens in view coordinates (y down).
class plHighlightObject {
public:
    static constexpr int TypeNone = 0;
    static constexpr int TypeLine = 1;
    static constexpr int TypeCross = 2;
    static constexpr int TypeText = 3;
    // Where a label sits relative to its point.
    static constexpr int TextAbove = 0;
    static constexpr int TextBelow = 1;
    static constexpr int TextLeft = 2;
    static constexpr int TextRight = 3;

    plHighlightObject() = default;

    static std::shared_ptr<plHighlightObject> highlightText(const QString& text, pf::Point point,
                                                            int mode);
    static std::shared_ptr<plHighlightObject> highlightCross(pf::Point point);
    static std::shared_ptr<plHighlightObject> highlightLineFrom(pf::Point from, pf::Point to);

    // Draws into the context's current (view, y-down) space; `viewportTransform` maps document
    // to view coordinates. Labels only when `showPathTip`. The view scale takes no part. Lines
    // and crosses are in the user default "SnapColor", read at each draw.
    void draw(pf::GraphicsContext& context, float viewScale,
              const pf::AffineTransform& viewportTransform, bool showPathTip) const;

    int type() const { return _type; }
    pf::Point p1() const { return _p1; }
    pf::Point p2() const { return _p2; }
    const QString& text() const { return _text; }
    int textMode() const { return _textMode; }

    // The label's font: the system font one point below the small size.
    static QFont labelFont();
    // The label text's size with the label font, in view pixels.
    static pf::Size labelTextSize(const QString& text);
    // The box-and-pointer shape of a label at view point p for a text of `textSize`, and where
    // its text's top-left corner goes; no shape (empty path) for an unknown mode.
    struct LabelGeometry {
        pf::PlatformPath shape; // box and pointer, one path
        pf::PointD textOrigin;  // top-left corner of the text
    };
    static LabelGeometry labelGeometry(pf::PointD p, pf::Size textSize, int mode);

    // The snap colour: the user default "SnapColor", or its registered default when unset.
    static pf::Color snapColor();

private:
    void drawLine(pf::GraphicsContext& context, const pf::AffineTransform& transform) const;
    void drawCross(pf::GraphicsContext& context, const pf::AffineTransform& transform) const;
    void drawLabel(pf::GraphicsContext& context, const pf::AffineTransform& transform) const;

    pf::Point _p1;
    pf::Point _p2;
    QString _text;
    int _textMode = 0;
    int _type = TypeNone;
};
