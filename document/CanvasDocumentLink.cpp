// The canvas's requests: the settings' page, grid and guides, the database's drawing, the
// document's commands on the selection.
#include "document/CanvasDocumentLink.h"

#include "document/window/PreferenceCache.h"

#include "canvas/kvRuler.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"

bool MyDocument::CanvasDocumentLink::isTextEditorEnabled() const {
    return _document.isTextEditorEnabled();
}

// May be null, as may the vertical one: the canvas tests each pointer before using it, and should
// not assume that both exist.
pw::CanvasRuler* MyDocument::CanvasDocumentLink::horizontalRuler() {
    return _document._horizontalRuler;
}

pw::CanvasRuler* MyDocument::CanvasDocumentLink::verticalRuler() {
    return _document._verticalRuler;
}

bool MyDocument::CanvasDocumentLink::rulersVisible() const {
    return _document.rulersVisible();
}

void MyDocument::CanvasDocumentLink::updatedCurrentAttributeForKeyPath(QStringView keyPath,
                                                                       const pw::Value& newValue) {
    _document.updatedCurrentAttributeForKeyPath(keyPath, newValue);
}

// Read from the application's preferences rather than from this document, and on each call, so
// reselectTool follows the value the cache holds at that moment.
bool MyDocument::CanvasDocumentLink::keepToolActive() const {
    return pw::preferenceCache().keepToolActive;
}

pf::UndoManager& MyDocument::CanvasDocumentLink::undoManager() {
    return _document.undoManager();
}

// --- The settings ---

const pw::Observable* MyDocument::CanvasDocumentLink::documentProperty() const {
    // The canvas compares this address with that of the object announcing a change, so it must be
    // the settings object itself; a copy would make observeValueForKeyPath ignore the document's
    // changes.
    return &settings();
}

pf::Rect MyDocument::CanvasDocumentLink::documentRect() const {
    return _document.documentRect();
}

pf::Color MyDocument::CanvasDocumentLink::gridColor() const {
    return settings().gridColor();
}

pf::Rect MyDocument::CanvasDocumentLink::documentMargin() const {
    return settings().documentMargin();
}

bool MyDocument::CanvasDocumentLink::drawGrid() const {
    return settings().drawGrid();
}

bool MyDocument::CanvasDocumentLink::drawOnTop() const {
    return settings().drawOnTop();
}

// The setting is a number, not a flag: anything but 0 turns the margin on.
bool MyDocument::CanvasDocumentLink::drawMargin() const {
    return settings().drawMargin() != 0;
}

// Does not look at drawGrid() itself, so the caller has to ask first; the guides below check their
// own setting.
void MyDocument::CanvasDocumentLink::drawGridInRect(pf::GraphicsContext& context,
                                                    const pf::Rect& rect) {
    settings().gridManager().drawGrid(context, rect);
}

void MyDocument::CanvasDocumentLink::drawGuidesInRect(pf::GraphicsContext& context,
                                                      const pf::Rect& rect) {
    // With guides switched off the call does nothing, so callers need no test of their own.
    if (settings().showGuide())
        settings().drawGuidesInRect(context, rect);
}

// --- The edit layer and the commands on the selection ---

void MyDocument::CanvasDocumentLink::changeColorProfileFrom(
    const std::shared_ptr<KVColorProfile>& oldProfile,
    const std::shared_ptr<KVColorProfile>& newProfile) {
    // The change announces the profile again while this call runs; colorProfileChanged guards
    // against that with a flag it sets around the call.
    _document._databaseManager->changeColorProfileFrom(oldProfile, newProfile);
}

void MyDocument::CanvasDocumentLink::transformSelection(const pf::AffineTransform& transform) {
    _document.transformSelection(transform);
}

// For a nudge with the Option key the canvas calls this just before transformSelection, and relies
// on the copies then being the selection; otherwise the originals would move.
void MyDocument::CanvasDocumentLink::duplicate() {
    _document.duplicate();
}

// True means the offset went to a path point, and moveSelection stops there; false lets it move
// the whole selection.
bool MyDocument::CanvasDocumentLink::nudgeActivePathPoint(pf::Point offset) {
    return _document.nudgeActivePathPoint(offset);
}

void MyDocument::CanvasDocumentLink::updateCurrentElement() {
    _document.updateCurrentElement();
}

// viewportUpdated calls this last, once the rulers and the cached drawing have followed the new
// transform.
void MyDocument::CanvasDocumentLink::viewportChanged() {
    _document.viewportChanged();
}

// --- The element database ---

pf::Rect MyDocument::CanvasDocumentLink::databaseBounds() const {
    // updateViewbounds joins this with the page's rectangle, so elements lying off the page widen
    // the scrollable area.
    return database().visibleBounds();
}

// Called at each tool change, before the outgoing tool hears of it through changingTool.
void MyDocument::CanvasDocumentLink::clearExcludeElementList() {
    database().clearExcludeElementList();
}

void MyDocument::CanvasDocumentLink::drawDatabase(pf::GraphicsContext& context,
                                                  const pf::Rect& rect, bool printing,
                                                  const pf::AffineTransform& transform) {
    // Goes through the document, whereas the partial drawing and planning below talk to the
    // database directly.
    _document.drawDatabase(context, rect, printing, transform);
}

// Worked out from the selection at the time of the call, so a run has to be planned anew once the
// selection changes. An empty result means there is no such run.
std::optional<pw::MovingRun> MyDocument::CanvasDocumentLink::planMovingRun() {
    return database().movingRunOf(database().selectedElements());
}

void MyDocument::CanvasDocumentLink::drawDatabasePart(pf::GraphicsContext& context,
                                                      const pf::Rect& rect,
                                                      const pf::AffineTransform& transform,
                                                      DrawnPart part, const pw::MovingRun* run) {
    // The run is only lent for the call and stays the caller's.
    database().drawScreenPart(context, rect, transform, part, run);
}

std::shared_ptr<const pw::DrawingPlan>
MyDocument::CanvasDocumentLink::planDrawing(const pf::Rect& rect,
                                            const pf::AffineTransform& transform) {
    // The plan is shared and const: a holder can keep it after this call but cannot alter it.
    return database().planScreenDrawing(rect, transform);
}

void MyDocument::CanvasDocumentLink::drawDatabaseEditing(pf::GraphicsContext& context) {
    database().drawEditing(context);
}
