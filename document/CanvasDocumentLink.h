// The document as its canvas sees it: the page and its grid and guides from the settings, the
// drawing from the database, the selection's transforms from the document.
#pragma once

#include "document/MyDocument.h"

#include "canvas/CanvasDocument.h"

// Nested in MyDocument so that it can reach the document's private members, such as _database and
// _documentProperty, while the canvas knows just the pw::CanvasDocument interface. The document
// makes one in its constructor, hands it to the CanvasPane in makeWindowControllers and also
// answers it from canvasDocument().
class MyDocument::CanvasDocumentLink : public pw::CanvasDocument {
public:
    // Runs while the document's own constructor is still in its initializer list, so it may keep
    // the reference but must not call into the document yet.
    explicit CanvasDocumentLink(MyDocument& document) : _document(document) {}

    bool isTextEditorEnabled() const override;
    pw::CanvasRuler* horizontalRuler() override;
    pw::CanvasRuler* verticalRuler() override;
    bool rulersVisible() const override;
    void updatedCurrentAttributeForKeyPath(QStringView keyPath, const pw::Value& newValue) override;
    bool keepToolActive() const override;
    pf::UndoManager& undoManager() override;

    const pw::Observable* documentProperty() const override;
    pf::Rect documentRect() const override;
    pf::Color gridColor() const override;
    pf::Rect documentMargin() const override;
    bool drawGrid() const override;
    bool drawOnTop() const override;
    bool drawMargin() const override;
    void drawGridInRect(pf::GraphicsContext& context, const pf::Rect& rect) override;
    void drawGuidesInRect(pf::GraphicsContext& context, const pf::Rect& rect) override;

    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& oldProfile,
                                const std::shared_ptr<KVColorProfile>& newProfile) override;
    void transformSelection(const pf::AffineTransform& transform) override;
    void duplicate() override;
    bool nudgeActivePathPoint(pf::Point offset) override;
    void updateCurrentElement() override;
    void viewportChanged() override;

    pf::Rect databaseBounds() const override;
    void clearExcludeElementList() override;
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform) override;
    std::optional<pw::MovingRun> planMovingRun() override;
    void drawDatabasePart(pf::GraphicsContext& context, const pf::Rect& rect,
                          const pf::AffineTransform& transform, DrawnPart part,
                          const pw::MovingRun* run) override;
    std::shared_ptr<const pw::DrawingPlan> planDrawing(const pf::Rect& rect,
                                                       const pf::AffineTransform& transform) override;
    void drawDatabaseEditing(pf::GraphicsContext& context) override;

private:
    // Looks the database up through the document at each call instead of keeping a pointer here.
    // The method is const but the drawing it answers is not: const covers the link, not what it
    // leads to.
    plDatabase& database() const { return *_document._database; }
    plDocumentProperty& settings() const { return *_document._documentProperty; }

    // Not owned. The document owns this link, so the reference holds for as long as the link
    // exists.
    MyDocument& _document;
};
