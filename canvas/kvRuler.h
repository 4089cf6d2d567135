// kvRuler: a ruler beside the canvas showing document coordinates in the document's unit, the
// pointer and the selection's edges; dragging out of it makes a guide.
#pragma once

#include "canvas/CanvasRuler.h"
#include "platform/events/InputEvent.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"

#include <QWidget>

#include <vector>

class plDocumentProperty;
class plView;
class kvRuler;

namespace pf {
class GraphicsContext;
}

// What a ruler asks of its document: the new-guide sheet, on a double click.
class kvRulerDocument {
public:
    virtual ~kvRulerDocument() = default;
    virtual void newGuide(kvRuler& sender) = 0;
};

// 18 pixels thick. Its own coordinates run 18 pixels ahead of the canvas's along its length: the
// first 18 pixels form the corner square where the two rulers meet. Main thread only.
class kvRuler : public QWidget, public pw::CanvasRuler {
    Q_OBJECT

public:
    static constexpr int Thickness = 18;
    static constexpr int Horizontal = 0;
    static constexpr int Vertical = 1;
    static constexpr int Corner = 2; // the guide orientation of a drag out of the corner

    explicit kvRuler(QWidget* parent = nullptr);

    // --- Events (view coordinates of the ruler, y down) ---
    void mouseUp(const pf::InputEvent& event);
    void mouseDragged(const pf::InputEvent& event);

    // --- The selection's edges and the pointer (document coordinates) ---
    void removeAllTickPoints();
    void appendTickPoint(pf::Point point);
    void setMouseCursor(pf::Point point) override;
    float mouseCursor() const { return _mouseCursor; }
    const std::vector<float>& tickPoints() const { return _tickPoints; }

    // --- Connections (none owned) ---
    void setDocumentProperty(const plDocumentProperty* documentProperty);
    void setView(plView* view) { _view = view; }
    void setDocument(kvRulerDocument* document) { _document = document; }
    void setOrientation(int orientation) override;
    int orientation() const { return _orientation; }
    bool isFlipped() const { return true; }

    // The canvas's document-to-view transform, after each of its changes.
    void setViewportTransformation(const pf::AffineTransform& transform) override;
    void setNeedsDisplay(bool flag) override;

    // --- Drawing, into a y-down context in the ruler's view coordinates ---
    void drawRect(pf::GraphicsContext& context, const pf::Rect& dirty);
    void drawText(pf::GraphicsContext& context, const QString& text, pf::PointD point) const;

    // --- Units ---
    // 4 for inches, else 10: the base of the tick steps.
    float multiplierFactor() const;
    // A value in points as a label in the current unit: "%-4.0lf".
    QString stringFromFloat(float points) const;
    // A value in the current unit in points.
    float unitToPixel(float value) const;
    int currentUnit() const;

    // The step chosen at the last drawing (points) and its subdivisions; 0 while no step fits.
    float drawStep() const { return _drawStep; }
    float numSubTicks() const { return _numSubTicks; }
    // Chooses the step for the current unit and transform when it is out of date.
    void updateStep();

    // (along, across) ruler point to view coordinates, and back.
    pf::PointD rulerToView(double along, double across) const;
    double alongOfView(pf::PointD viewPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    pf::Rect markerRect(float position) const;
    void drawTicks(pf::GraphicsContext& context, long long first, long long last);
    void drawMarkers(pf::GraphicsContext& context);
    void drawLabels(pf::GraphicsContext& context, long long first, long long last);
    bool visibleTickRange(long long& first, long long& last) const;
    // The event moved into the canvas's view coordinates, for the gesture it runs.
    pf::InputEvent eventForView(const pf::InputEvent& event) const;

    int _orientation = Horizontal;
    pf::AffineTransform _rulerViewTransf;
    pf::AffineTransform _rulerInverseViewTransf;
    const plDocumentProperty* _documentProperty = nullptr;
    plView* _view = nullptr;
    float _mouseCursor = 0.0f;
    std::vector<float> _tickPoints;
    kvRulerDocument* _document = nullptr;
    int _currentUnit = -1; // the unit of _drawStep; -1: choose again at the next drawing
    float _drawStep = 0.0f;
    float _numSubTicks = 10.0f;
    int _clickCount = 1;
    bool _guideDragStarted = false; // this press has handed its drag to the canvas
    QPointF _pressLocation;
};
