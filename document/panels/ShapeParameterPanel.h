// ShapeParameterPanel: the floating panel of a selected rounded rectangle, polygon or star, as
// the document drives it.
#pragma once

class QRect;

namespace pw {

class ShapeParameterEditing;

// The inspector lives in a folder above the document's, so the program installs the panel
// here; without an installation selecting a parametric shape shows nothing. Screen geometry is
// Qt's: global coordinates, y down.
class ShapeParameterPanel {
public:
    virtual ~ShapeParameterPanel() = default;

    // The document whose shape parameters the panel shows and edits (nullptr: none); a
    // document lets go before it goes.
    virtual void setDocument(ShapeParameterEditing* document) = 0;
    virtual ShapeParameterEditing* document() const = 0;
    virtual void setRoundPanelView() = 0;
    virtual void setPolygonView() = 0;
    virtual void setStarView() = 0;
    // The panel's top goes 10 below the rectangle's bottom, horizontally centred on it.
    virtual void setPositionBelowRect(const QRect& rect) = 0;
    // Shows the panel without taking the keyboard from the document's window.
    virtual void show() = 0;
    virtual void hide() = 0;

    // The installed panel (not owned), or nullptr.
    static ShapeParameterPanel* installed();
    static void install(ShapeParameterPanel* panel);
};

} // namespace pw
