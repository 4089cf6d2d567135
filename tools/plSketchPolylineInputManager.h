// plSketchPolylineInputManager: the point-by-point path tool. A click adds a corner node, a
// press-drag a smooth node whose drag sets its symmetric handles; the sketch is finished by
// Return, Enter or Escape, a double click, another tool, or a node on the first node (closed) or
// on a free end of another path shape (joined).
#pragma once

#include "tools/plGenericSelect.h"

#include "geometry/KVBezierPath.h"

#include <memory>
#include <vector>

class plAttribute;

class plSketchPolylineInputManager : public plGenericSelect {
public:
    plSketchPolylineInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    // --- Tool life: the tool starts empty; choosing another tool keeps the sketch. ---
    void useInputManager(pw::ToolCanvas& view) override;
    void changingTool() override;
    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // Return, Enter and Escape finish the sketch; Delete and forward delete drop the last node;
    // other keys do nothing.
    void keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // Undo, Redo and Delete are off while sketching: the keys edit the sketch instead.
    bool respondsToAction(const QByteArray& action) const override;
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    pf::AttributedString startStatusBarMessage() override;
    // The sketch in the default style, the rubber segment and a dragged node's handle.
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

    // --- The sketch. ---
    // Nodes, their handle points and whether a drag made them (parallel arrays).
    const std::vector<pf::Point>& clickedPoints() const { return _clickedPoints; }
    const std::vector<pf::Point>& draggedPoints() const { return _dragedPoints; }
    void clearPolyline();
    // Rebuilds the preview paths from the nodes, then finishes the sketch when its last committed
    // node lies on another path shape's free end or on the first node.
    void computePolyline();
    // Appends the path through every committed node as one "Sketch" step, joined with the path
    // shapes whose free ends it starts or ends on, and empties the sketch. Nothing for a sketch
    // without a segment of non-zero length.
    void appendCurrentPath();

    // Steps of a press, for the press gesture.
    void pressDragged(pf::Point handle);
    void pressReleased(pf::Point press, pf::Point release, bool dragged, int clickCount);
    // `point` snapped as the next node: to the document, then from the last node with the
    // "close" candidate at the first.
    pf::Point snapNode(pf::Point point);
    // Counts the sketches appended, so a press can tell that its sketch was finished under it.
    int appendedCount() const { return _appendedCount; }

private:
    void addNode(pf::Point node, pf::Point handle, bool dragged);
    void removeLastNode();
    void previewWith(pf::Point node, pf::Point handle, bool dragged);
    KVBezierPath pathThroughNodes(size_t count) const;
    void finish();
    std::shared_ptr<plAttribute> joinAtEnd(pf::Point end, int& joined, KVBezierPath& path);

    std::vector<pf::Point> _clickedPoints;
    std::vector<pf::Point> _dragedPoints;
    std::vector<bool> _dragged;
    pf::Point _clickedPoint;
    pf::Point _draggedPoint;
    KVBezierPath _currentSketchPolyline;
    KVBezierPath _currentLastPointPolyline;
    KVBezierPath _currentPolygon;
    KVBezierPath _currentControlPoints;
    bool _closed = false; // the closing test closed the sketch: the path gets a close
    int _appendedCount = 0;
    bool _previewing = false; // the last node is the pointer's, for a preview computation
};
