// CanvasDocument: what the canvas needs of its document, the document's settings, its element
// database and its edit layer.
#pragma once

#include "model/Value.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

#include <QStringView>

#include <memory>

class KVColorProfile;

namespace pf {
class GraphicsContext;
class UndoManager;
} // namespace pf

namespace pw {

class CanvasRuler;
class Observable;

// The document implements it over its settings, database and edit layer; tests give a fake.
// Everything runs on the main thread.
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
    // The scale the canvas last reported, which drawing reads back.
    virtual void setViewScale(float scale) = 0;
    virtual float viewScale() const = 0;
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

    // --- The edit layer ---
    // One undoable change of the document's colour profile.
    virtual void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& oldProfile,
                                        const std::shared_ptr<KVColorProfile>& newProfile) = 0;

    // --- The element database ---
    // Forgets the elements left out of snapping (at every tool change).
    virtual void clearExcludeElementList() = 0;
    // Draws the drawing over `rect` with the database's own loop, after giving it the document's
    // view scale. `transform` maps documents to the context's space (the identity when
    // printing); the context already applies it.
    virtual void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                              const pf::AffineTransform& transform) = 0;
};

} // namespace pw
