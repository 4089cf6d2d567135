// CanvasDocument: what the canvas needs of its document, the document's settings, its element
// database and its edit layer.
#pragma once

#include "model/core/Value.h"
#include "model/database/DrawnPart.h"
#include "model/database/MovingRun.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

#include <QStringView>

#include <memory>
#include <optional>

class KVColorProfile;

namespace pf {
class GraphicsContext;
class UndoManager;
} // namespace pf

namespace pw {

class CanvasRuler;
struct DrawingPlan;
class Observable;

// The document implements it over its settings, database and edit layer; tests give a fake.
// Everything runs on the main thread; threads drawing bands read only the plan planDrawing made.
class CanvasDocument {
public:
    virtual ~CanvasDocument() = default;

    // --- The document ---
    // An in-place text editor is open: clicks only close it, key releases pass the tool by.
    virtual bool isTextEditorEnabled() const = 0;
    // The rulers beside the canvas (nullptr when there are none) and whether they are shown.
    virtual CanvasRuler* horizontalRuler() = 0;
    virtual CanvasRuler* verticalRuler() = 0;
    virtual bool rulersVisible() const = 0;
    // The inspector's style changed at `keyPath`: apply `newValue` to the selected elements.
    virtual void updatedCurrentAttributeForKeyPath(QStringView keyPath, const Value& newValue) = 0;
    // The cached preference "KeepToolActive".
    virtual bool keepToolActive() const = 0;
    virtual pf::UndoManager& undoManager() = 0;

    // --- The settings ---
    // The settings object whose changes the canvas observes, told apart from the style by it.
    virtual const Observable* documentProperty() const = 0;
    // (0, 0) and the page size, in points.
    virtual pf::Rect documentRect() const = 0;
    // Colour of the page frame (and of the grid).
    virtual pf::Color gridColor() const = 0;
    // The page inset by its four margins.
    virtual pf::Rect documentMargin() const = 0;
    // The grid is shown; over the elements rather than under them; the margin frame is shown.
    virtual bool drawGrid() const = 0;
    virtual bool drawOnTop() const = 0;
    virtual bool drawMargin() const = 0;
    // The grid manager's grid over `rect`, in the document coordinates the context draws in.
    virtual void drawGridInRect(pf::GraphicsContext& context, const pf::Rect& rect) = 0;
    // The valid guides over `rect` when guides are shown, in document coordinates.
    virtual void drawGuidesInRect(pf::GraphicsContext& context, const pf::Rect& rect) = 0;

    // --- The edit layer ---
    // One undoable change of the document's colour profile.
    virtual void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& oldProfile,
                                        const std::shared_ptr<KVColorProfile>& newProfile) = 0;

    // --- Commands on the selection ---
    // One undoable "Transform" step moving every selected element by `transform`.
    virtual void transformSelection(const pf::AffineTransform& transform) = 0;
    // The document's duplicate command: under "Duplicate", a copy of every selected element is
    // appended and the copies become the selection. The pasteboard is not touched.
    virtual void duplicate() = 0;
    // An arrow key while a path is open for node editing: the document moves the editor's
    // active node and answers true; false leaves the key to move the selection.
    virtual bool nudgeActivePathPoint(pf::Point) { return false; }
    // The inspector's current-element values follow the first selected element.
    virtual void updateCurrentElement() = 0;
    // The view scrolled, zoomed or changed size: what the document placed on the screen beside
    // the drawing moves with it.
    virtual void viewportChanged() {}

    // --- The element database ---
    // The union of every element's bounds on a visible layer; empty when there is none.
    virtual pf::Rect databaseBounds() const = 0;
    // Forgets the elements left out of snapping (at every tool change).
    virtual void clearExcludeElementList() = 0;
    // Draws the drawing over `rect` with the database's own loop, after giving it the document's
    // view scale. `transform` maps documents to the context's space (the identity when
    // printing); the context already applies it.
    virtual void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                              const pf::AffineTransform& transform) = 0;
    // --- A drag's moving run (DrawnPart) ---
    // Before a drag moves the selection: the run is the selection with whatever lies between
    // its elements in drawing order, with the parts the canvas may keep apart while it moves.
    // The canvas keeps it until the drag ends. None here: the canvas draws the whole.
    virtual std::optional<MovingRun> planMovingRun() { return std::nullopt; }
    // One part of the screen drawing over `rect` (Whole: as drawDatabase draws it on screen)
    // while `run` moves.
    virtual void drawDatabasePart(pf::GraphicsContext& context, const pf::Rect& rect,
                                  const pf::AffineTransform& transform, DrawnPart part,
                                  const MovingRun* run) {
        (void)run;
        // Without a run everything lies under it.
        if (part == DrawnPart::Whole || part == DrawnPart::Under)
            drawDatabase(context, rect, false, transform);
    }
    // A plan of the screen drawing of the database over `rect` (view coordinates, `transform`
    // as for drawDatabase) for threads drawing bands of it at once, each reading the plan alone
    // (DrawingPlan::drawScreenBand); the editing that drawDatabase draws over the elements is
    // then drawn after them by drawDatabaseEditing. Null here: the canvas then draws on the main
    // thread alone.
    virtual std::shared_ptr<const DrawingPlan> planDrawing(const pf::Rect& rect,
                                                           const pf::AffineTransform& transform) {
        (void)rect;
        (void)transform;
        return nullptr;
    }
    // What drawDatabase draws on screen over the elements: overflow marks, the selection's
    // highlights, the editors. Nothing here.
    virtual void drawDatabaseEditing(pf::GraphicsContext& context) { (void)context; }
};

} // namespace pw
