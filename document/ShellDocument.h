// ShellDocument: the document of the program's window until the document object exists: a US
// Letter page holding a few shapes, drawn by their outlines and colours.
#pragma once

#include "canvas/CanvasDocument.h"

#include "platform/services/UndoManager.h"

#include <memory>
#include <vector>

class plDatabaseShape;

namespace pw {

// No settings object, no rulers, no text editor; the scale the canvas reports is kept.
class ShellDocument : public CanvasDocument {
public:
    ShellDocument();
    ~ShellDocument() override;

    bool isTextEditorEnabled() const override { return false; }
    CanvasRuler* horizontalRuler() override { return nullptr; }
    CanvasRuler* verticalRuler() override { return nullptr; }
    bool rulersVisible() const override { return false; }
    void setViewScale(float scale) override { _viewScale = scale; }
    float viewScale() const override { return _viewScale; }
    void updatedCurrentAttributeForKeyPath(QStringView, const Value&) override {}
    bool keepToolActive() const override { return false; }
    pf::UndoManager& undoManager() override { return _undoManager; }

    const Observable* documentProperty() const override { return nullptr; }
    pf::Rect documentRect() const override { return {0.0f, 0.0f, 612.0f, 792.0f}; }
    pf::Color gridColor() const override { return {0.0f, 0.0f, 0.0f, 0.25f}; }
    // Half-inch margins, framed; no grid and no guides.
    pf::Rect documentMargin() const override { return {36.0f, 36.0f, 540.0f, 720.0f}; }
    bool drawGrid() const override { return false; }
    bool drawOnTop() const override { return false; }
    bool drawMargin() const override { return true; }
    void drawGridInRect(pf::GraphicsContext&, const pf::Rect&) override {}
    void drawGuidesInRect(pf::GraphicsContext&, const pf::Rect&) override {}

    // Nothing is ever selected.
    void transformSelection(const pf::AffineTransform&) override {}
    void duplicate() override {}
    void updateCurrentElement() override {}

    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>&,
                                const std::shared_ptr<KVColorProfile>&) override {}

    void clearExcludeElementList() override {}
    pf::Rect databaseBounds() const override;
    // Fills and strokes each shape's outline in its style's colours, in order.
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform) override;

    const std::vector<std::unique_ptr<plDatabaseShape>>& shapes() const { return _shapes; }

private:
    std::vector<std::unique_ptr<plDatabaseShape>> _shapes;
    float _viewScale = 1.0f;
    pf::UndoManager _undoManager;
};

} // namespace pw
