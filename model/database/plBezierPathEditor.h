// plBezierPathEditor: the node editor of the path shape that is open for editing in a drawing.
#pragma once

#include "geometry/KVBezierPath.h"
#include "geometry/KVLinearBezierPath.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"

#include <memory>
#include <set>
#include <vector>

class plDatabase;
class plDatabaseElement;

// Each database owns one editor. The database hands it the first selected element while that
// element is the one marked editable; only plain path shapes (class exactly plDatabaseShape) are
// edited, since rounded rectangles, polygons and stars rebuild their outline from parameters.
//
// The editor never changes the document: every operation edits a working copy, which the caller
// reads with getBezierPath and commits through the edit layer (see commitBezierPathEdit). The
// commit makes the database hand the element back, and the editor reloads from the committed
// path, keeping its node selection.
//
// A node is addressed by the index of the path element that ends at it; with N = the number of
// path elements, index N names the active node's incoming handle and N + 1 its outgoing one.
// Points passed in and returned are in document coordinates; the path, nodes and handles are kept
// in the element's own coordinates. Main thread only.
class plBezierPathEditor {
public:
    // Handle modes of the moves, composed by the caller from the modifier keys.
    static constexpr int kIndependentHandles = 1; // Command: only the dragged handle moves
    static constexpr int kCollinearHandles = 2;   // no Command nor Option: a smooth node stays so
    static constexpr int kMirroredHandles = 4;    // Option: the other handle mirrors the dragged one
    static constexpr int kSnapHandleAngle = 8;    // Shift: the handle snaps to multiples of 45°
    static constexpr int kControlKey = 16;        // Control: no effect here

    explicit plBezierPathEditor(plDatabase& database);
    ~plBezierPathEditor();
    plBezierPathEditor(const plBezierPathEditor&) = delete;
    plBezierPathEditor& operator=(const plBezierPathEditor&) = delete;

    // --- Element and loading. ---
    const std::shared_ptr<plDatabaseElement>& element() const { return _element; }
    // Starts editing a plain path shape, or stops (nullptr or any other element). A different
    // element resets the node selection; the same one keeps it and reloads from its path.
    void setElement(std::shared_ptr<plDatabaseElement> element);
    bool activeBezierPath() const { return _element != nullptr; }
    bool validEditablePath() const;
    // Rebuilds the span form, the outline hit area, the node table and the active node's handles
    // from the loaded path.
    void loadPointArrayFromBezierPath();
    // The working path: the loaded one with every move made since.
    KVBezierPath getBezierPath() const { return _linearPath.bezierPath(); }

    // --- Nodes and hit testing. ---
    int activePoint() const { return _activePoint; }
    const std::set<int>& secondarySelection() const { return _subactivePoint; }
    // The number of node slots N (one per path element) and whether slot `index` is a node.
    int pointCount() const { return static_cast<int>(_points.size()); }
    bool isValidPoint(int index) const;
    // True for N and N + 1.
    bool isAControlPoint(int index) const;
    // The node at `index` in document coordinates; the origin outside 0..N-1.
    pf::Point pointAtIndex(int index) const;
    // The active node's handles in document coordinates, when it has them.
    std::optional<pf::Point> incomingHandle() const;
    std::optional<pf::Point> outgoingHandle() const;
    // The node or handle within 5 / viewScale of `point` (ties go to the later candidate, so a
    // handle beats a node), or -1.
    int pathPointIndex(pf::Point point) const;
    bool onPathPoint(pf::Point point) const;
    // Whether `point` lies within 2.5 / viewScale (at load time) of the outline.
    bool onPath(pf::Point point) const;
    // Changes the node selection; handles and out-of-range indexes change nothing.
    void setActivePoint(int index, bool addToSelection);

    // --- Editing the working copy. Each answers whether the path changed. ---
    // Moves a node (carrying its handles) or one of the active node's handles by the mode.
    // False for an index that names neither; a handle of a straight span moves nothing (true).
    bool movePoint(int index, pf::Point to, int mode);
    // A node index moves the active node to `to` and every secondary node by the same amount;
    // a handle index moves that handle.
    bool moveSelectedPoints(int index, pf::Point to, int mode);
    // Splits the span under `point` there; false (silently) off the outline or when a piece
    // would be too short.
    bool addPoint(pf::Point point);
    // Removes the span under `point`, opening the path there; false off the outline, and a beep
    // when the path cannot lose that span.
    bool removeElementAtPoint(pf::Point point);
    // Toggles the active node between smooth and corner; false without an active node or when
    // the path would stay as it is.
    bool convertPoint();
    // Deletes the active node; false without one or when the path would stay as it is.
    bool deleteActivePoint();

    // Draws handles, nodes and the selection into the current graphics context, whose
    // transformation maps document coordinates to the view; nothing while idle.
    void drawBezierPathEditorPoints() const;

    // The element that ends the subpath holding element `index`: the first close at or after
    // it, else the last element; -1 out of range.
    int findElementSubpathCorrespoindingEnd(int index) const;

private:
    pf::PointD toElement(pf::Point point) const;
    pf::Point toDocument(pf::PointD point) const;
    float gravity() const;
    void loadActivePointHandles();
    void storeEditedPath(const KVBezierPath& path, bool clearSelection);
    EUPoint2d snappedHandleTarget(EUPoint2d target) const;
    bool moveNode(int index, EUPoint2d target);
    bool moveHandle(bool incoming, EUPoint2d target, int mode);

    std::vector<pf::Point> _points;
    std::vector<bool> _validPoint;
    KVLinearBezierPath _linearPath;
    pf::AffineTransform _elementTransform;
    KVBezierPath _bezierPath;
    std::optional<KVBezierPath> _onPathPath;
    std::set<int> _subactivePoint;
    int _activePoint = -1;
    pf::Point _bezierCtl1;
    pf::Point _bezierCtl2;
    int _bezierPointIndex1 = -1;
    int _bezierPointIndex2 = -1;
    bool _bezierPointCoincident1 = false;
    bool _bezierPointCoincident2 = false;
    bool _smoothAtActivePoint = false;
    std::shared_ptr<plDatabaseElement> _element;
    plDatabase& _database;
};
