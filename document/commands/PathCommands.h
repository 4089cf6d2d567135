// PathCommands: selected shapes rebuilt from their paths, text turned into outlines, the node
// editor opened and closed, arrow heads swapped.
#pragma once

#include "platform/graphics/Point.h"

#include <QString>

#include <functional>
#include <optional>

class KVBezierPath;
class MyDocument;
class plDatabase;
class plDatabaseManager;
class plDatabaseShape;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one named step. Main thread only.
class PathCommands {
public:
    explicit PathCommands(MyDocument& document) : _document(document) {}

    // Each rebuilds every selected shape (groups and text boxes are skipped) as a new plain
    // shape on top of the stacking order, in one step, and selects the rebuilt shapes.
    void convertStrokeToFill();
    void convertToBezierPath();
    void smoothLess();
    void smoothMore();
    void sharpenPath();
    void smoothPath();
    // Text on a path (else fill text) of each selected element becomes a group of glyph shapes
    // above it; the element keeps its shape without that text. Text without glyphs adds nothing.
    void convertToOutline();
    // Opens the node editor on the first selected element (a parametric shape made editable
    // first), or closes it when it is already open there.
    void editCurrentElementPath();
    void flipArrowEnds();
    // Moves the node editor's active node; false when no path is open in it.
    bool nudgeActivePathPoint(pf::Point offset);

private:
    // `path` makes the new outline from a shape's own path; `strokeToFill` fills it with the
    // stroke's colour and draws no stroke.
    using OutlineMaker = std::function<std::optional<KVBezierPath>(const plDatabaseShape&)>;
    void rebuildSelectedShapes(const QString& actionName, const OutlineMaker& path,
                               bool strokeToFill);
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
