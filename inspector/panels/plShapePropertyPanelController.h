// plShapePropertyPanelController: the floating panel of a selected rounded rectangle, polygon
// or star, shown just below it.
#pragma once

#include "document/panels/ShapeParameterPanel.h"

#include <QObject>
#include <QRect>

#include <memory>

class QWidget;
class plShapePropertyPanel;

namespace pw {
class ShapeParameterEditing;
class ShapeParameterView;
} // namespace pw

// The document drives it from its selection: for one selected parametric shape it picks the
// matching view, places the panel below the shape's screen rectangle and shows it; for any
// other selection it hides it. The panel is a tool window that shows without taking the
// keyboard from the document window; a field takes the keys only when clicked.
//
// Its window is made on first use (any call below). Screen geometry is Qt's: global
// coordinates, y down.
class plShapePropertyPanelController : public QObject, public pw::ShapeParameterPanel {
    Q_OBJECT

public:
    // The process's one panel, made on the first call; it lives until the application ends.
    static plShapePropertyPanelController& sharedShapePropertyPanel();
    // Installs the shared panel for the documents' selections.
    static void install();

    plShapePropertyPanelController();
    ~plShapePropertyPanelController() override;

    // The document whose shape parameters the views show and edit; nullptr unbinds. The
    // document unbinds before it goes.
    void setDocument(pw::ShapeParameterEditing* document) override;
    pw::ShapeParameterEditing* document() const override { return _document; }

    // Places the panel's frame horizontally centred on `rect`, its top 10 below the rect's
    // bottom; the size is left alone and nothing keeps the panel on the screen.
    void setPositionBelowRect(const QRect& rect) override;
    void hide() override;
    void show() override;
    // Show the rounded-rectangle, polygon or star view, titled "Round Rect Property",
    // "Polygon Property" or "Star Property".
    void setRoundPanelView() override;
    void setPolygonView() override;
    void setStarView() override;

    QWidget& window();
    pw::ShapeParameterView& roundPanelView();
    pw::ShapeParameterView& polygonPanelView();
    pw::ShapeParameterView& starPanelView();

    // Distance between the shape's bottom and the panel's top.
    static constexpr int GapBelowRect = 10;

private:
    void loadWindow();
    void windowDidLoad();
    void showView(pw::ShapeParameterView* view, const char* title);

    std::unique_ptr<QWidget> _propertyShapePanel;
    std::unique_ptr<plShapePropertyPanel> _shapePanelController;
    pw::ShapeParameterView* _roundPanelView = nullptr; // children of the panel
    pw::ShapeParameterView* _polygonPanelView = nullptr;
    pw::ShapeParameterView* _starPanelView = nullptr;
    pw::ShapeParameterEditing* _document = nullptr;
};
