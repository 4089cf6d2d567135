// DrawingAccess: the slice of a drawing most of the program and its tests work through — its
// elements by index, the selection, the layer list and a whole drawing into a context — as free
// functions over a forward-declared plDatabase. A file that needs only this slice includes this
// header, so a change to the database's class does not rebuild it.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

class plDatabase;
class plDatabaseElement;
class plLayer;
class plTextOnPathEditor;

namespace pf {
class GraphicsContext;
} // namespace pf

namespace pw {

// plDatabase::getElement: throws std::out_of_range for an index out of range.
const std::shared_ptr<plDatabaseElement>& elementAt(const plDatabase& database, int index);
// How many slots the drawing has, deleted ones included: also the index the next appended
// element gets.
int elementCount(const plDatabase& database);
// plDatabase::appendDbElement: the new element's index.
int appendElement(plDatabase& database, std::shared_ptr<plDatabaseElement> element);
// plDatabase::deleteElement: the slot becomes a deleted slot; no index changes.
void deleteElement(plDatabase& database, int index);
// plDatabase::replaceElementAtIndex.
void replaceElement(plDatabase& database, int index, std::shared_ptr<plDatabaseElement> element);

// The selected indexes in the order they were selected.
const std::vector<int>& selectedIndexes(const plDatabase& database);
// plDatabase::setSelectedElementsInDatabase.
void setSelection(plDatabase& database, std::vector<int> indexes);

// The layer list, top layer first.
const std::vector<std::shared_ptr<plLayer>>& layersOf(const plDatabase& database);
uint32_t currentLayerOf(const plDatabase& database);
void setCurrentLayer(plDatabase& database, uint32_t identifier);

// plDatabase::bounds: the elements of visible layers.
pf::Rect drawingBounds(const plDatabase& database);
// plDatabase::viewScale.
float viewScaleOf(const plDatabase& database);
plTextOnPathEditor& textOnPathEditorOf(plDatabase& database);

// plDatabase::drawRectIsPrinting without a call per element.
void drawDrawing(plDatabase& database, pf::GraphicsContext& context, pf::Rect rect, bool isPrinting,
                 const pf::AffineTransform& viewportTransf);

} // namespace pw
