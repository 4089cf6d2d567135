// plBezierPathEditor: the node editor of the path shape that is open for editing in a drawing.
#pragma once

#include "platform/graphics/Point.h"

#include <memory>
#include <vector>

class plDatabase;
class plDatabaseElement;

// Each database owns one editor. It holds at most one element; the database gives it the first
// selected element while that element is the one marked editable and takes it away when the
// selection moves on. Only plain path shapes (class exactly plDatabaseShape) show their nodes:
// rounded rectangles, polygons and stars rebuild their outline from parameters. The editing
// gestures themselves belong to the tools.
class plBezierPathEditor {
public:
    explicit plBezierPathEditor(plDatabase& database);
    ~plBezierPathEditor();
    plBezierPathEditor(const plBezierPathEditor&) = delete;
    plBezierPathEditor& operator=(const plBezierPathEditor&) = delete;

    const std::shared_ptr<plDatabaseElement>& element() const { return _element; }
    // Drops the loaded nodes; a different element also resets the selected node. Loads the nodes
    // (document coordinates) of a plain path shape; nullptr leaves the editor empty.
    void setElement(std::shared_ptr<plDatabaseElement> element);
    // The node selected for editing, or -1.
    int selectedPoint() const { return _selectedPoint; }
    // The loaded element's nodes and curve handles, in document coordinates.
    const std::vector<pf::Point>& anchors() const { return _anchors; }
    const std::vector<pf::Point>& handles() const { return _handles; }
    // Draws the nodes as squares and the handles as dots, sized for the database's view scale,
    // into the current graphics context (document coordinates); nothing when empty.
    void drawBezierPathEditorPoints() const;

private:
    plDatabase& _database;
    std::shared_ptr<plDatabaseElement> _element;
    std::vector<pf::Point> _anchors;
    std::vector<pf::Point> _handles;
    int _selectedPoint = -1;
};
