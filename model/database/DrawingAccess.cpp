/*
 * Forwards each call to one method of plDatabase, adding no checks, state or conversions. Index
 * rules, failures and side effects are therefore those of the database methods called. The full
 * class is included here and only declared in the header, which is what keeps callers independent
 * of its definition; moving a body into the header would undo that. Results returned by reference
 * are passed on without a copy.
 */
#include "model/database/DrawingAccess.h"

#include "model/database/plDatabase.h"

namespace pw {

const std::shared_ptr<plDatabaseElement>& elementAt(const plDatabase& database, int index) {
    return database.getElement(index);
}

int elementCount(const plDatabase& database) {
    return database.count();
}

int appendElement(plDatabase& database, std::shared_ptr<plDatabaseElement> element) {
    // The element arrives by value and is moved on, so the caller decides whether to keep a share
    // in it; the same holds in replaceElement.
    return database.appendDbElement(std::move(element));
}

void deleteElement(plDatabase& database, int index) {
    database.deleteElement(index);
}

void replaceElement(plDatabase& database, int index, std::shared_ptr<plDatabaseElement> element) {
    database.replaceElementAtIndex(index, std::move(element));
}

const std::vector<int>& selectedIndexes(const plDatabase& database) {
    return database.selectedElements();
}

void setSelection(plDatabase& database, std::vector<int> indexes) {
    database.setSelectedElementsInDatabase(std::move(indexes));
}

const std::vector<std::shared_ptr<plLayer>>& layersOf(const plDatabase& database) {
    return database.layers();
}

uint32_t currentLayerOf(const plDatabase& database) {
    return database.currentLayer();
}

void setCurrentLayer(plDatabase& database, uint32_t identifier) {
    database.setCurrentLayer(identifier);
}

pf::Rect drawingBounds(const plDatabase& database) {
    return database.bounds();
}

float viewScaleOf(const plDatabase& database) {
    return database.viewScale();
}

plTextOnPathEditor& textOnPathEditorOf(plDatabase& database) {
    return database.textOnPathEditor();
}

void drawDrawing(plDatabase& database, pf::GraphicsContext& context, pf::Rect rect, bool isPrinting,
                 const pf::AffineTransform& viewportTransf) {
    database.drawRectIsPrinting(context, rect, isPrinting, viewportTransf);
}

} // namespace pw
