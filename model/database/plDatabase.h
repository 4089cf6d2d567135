// plDatabase: the drawing of one document in memory — its elements by index, layers, selection,
// exclusions, modes and the editors working on one element at a time.
#pragma once

#include "model/core/NotFound.h"
#include "model/core/MutableArray.h"
#include "model/core/Observable.h"
#include "model/database/DrawnPart.h"
#include "model/database/MovingRun.h"
#include "model/database/plTextOnPathEditor.h"

#include "platform/archives/Coding.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Rect.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class KVColorProfile;
class plBezierPathEditor;
class plDatabaseElement;
class plLayer;

namespace pf {
class GraphicsContext;
class KeyedUnarchiver;
} // namespace pf

namespace pw {
struct DrawingPlan;
class DocumentServices;
class FillTextSystem;
} // namespace pw

// The element index is an element's identity everywhere (selection, exclusions, node editor,
// undo records), so deleting never shifts the array: the slot gets a fresh plain
// plDatabaseElement (a deleted slot). Indexes change only by an explicit insert, the compacting
// delete, or saving and reopening (deleted slots are not written).
//
// Layers: position 0 of the layer list is the top layer, drawn last. An element belongs to the
// layer whose identifier its style's layer names. Identifiers are unique and not reused while
// the database lives.
//
// The exclusion sets hold index + 1; an absent set excludes nothing.
//
// Archive: "Layers" (the layer array), "CurrentLayer" (int32), the elements that are not deleted
// slots under "Id0", "Id1", ... and "DatabaseCount" (int32, how many were written). Reading
// trusts nothing: a count out of range, a missing "Id%d" or an object that is not an element is
// a pf::ArchiveError; an object stored twice (an element, or a style, parameters or chain shared
// by two elements, or a layer listed twice) is copied so that no two slots share it; a database
// always has a layer, unique layer identifiers and a current layer that exists.
//
// Main thread only. Observers of "layers" hear every change made through mutableLayers().
class plDatabase : public pw::Observable, public pf::Coding {
public:
    static constexpr const char* ClassName = "plDatabase";
    using ElementPointer = std::shared_ptr<plDatabaseElement>;
    using LayerPointer = std::shared_ptr<plLayer>;

    // One layer (named from "Layer" and 1, identifier 0, visible, unlocked), current; no
    // elements; generic RGB profile; offscreen resolution 72; no document, so view scale 1.
    plDatabase();
    explicit plDatabase(pf::KeyedUnarchiver& coder);
    ~plDatabase() override;
    plDatabase(const plDatabase&) = delete;
    plDatabase& operator=(const plDatabase&) = delete;

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // --- Layers. ---
    const std::vector<LayerPointer>& layers() const& { return _layers; }
    const std::vector<LayerPointer>& layers() && = delete;
    // The layer list changed in place, telling the observers of "layers".
    pw::MutableArray<LayerPointer> mutableLayers();
    // Position of the first layer with that identifier, or pw::NotFound.
    int layerIndexFromId(uint32_t identifier) const;
    LayerPointer layerFromId(uint32_t identifier) const;
    // A new visible layer (not added) named "<Layer> n" for the first free n up to 1999, else
    // "TheLayer", with a fresh identifier.
    LayerPointer layerWithUniqueName();
    // The identifier of the layer at the set's first position; position 0 for an empty set.
    uint32_t layerIdentifierFromIndexSet(const std::set<unsigned>& positions) const;
    // {position of the first layer with that identifier}, or {0} when none has it.
    std::set<unsigned> layerIdentifierToIndexSet(uint32_t identifier) const;
    uint32_t currentLayer() const { return _currentLayer; }
    void setCurrentLayer(uint32_t identifier) { _currentLayer = identifier; }
    // The identifier the next new layer gets, unless a layer already holds it (possible only
    // after the counter wrapped), when the smallest unused one is taken instead.
    uint32_t nextLayerIdentifier() const { return _nextLayerIdentifier; }

    // --- Modes and resolution. ---
    bool exportMode() const { return _exportMode; }
    void setExportMode(bool exportMode) { _exportMode = exportMode; }
    bool exportSelectionMode() const { return _exportSelectionMode; }
    // Sets both the export-selection and the export mode.
    void setExportSelectionMode(bool exportSelectionMode);
    bool isDragging() const { return _dragging; }
    void setIsDragging(bool dragging) { _dragging = dragging; }
    float offscreenRenderingResolution() const { return _offscreenRenderingResolution; }
    // Dots per inch for output that is not to the screen; a value that is not finite and
    // positive is ignored.
    void setOffscreenRenderingResolution(float resolution);
    // The canvas scale (1 = 100 %), asked of the document at each use: the canvas's viewport
    // holds it and nobody keeps a copy to fall out of step. 1 without a document or when its
    // answer is not finite and positive, so the gravity 5 / viewScale and the screen resolution
    // viewScale x 72 stay finite and positive.
    float viewScale() const;
    // The document that answers viewScale; not owned, nullptr for none.
    void setDocument(const pw::DocumentServices* document) { _document = document; }

    // --- A moving run (DrawnPart). ---
    // The run a drag of the elements at `indexes` makes: from the first of them drawn to the
    // last, with the parts a view may keep apart meanwhile; none when none of them is drawn.
    std::optional<pw::MovingRun> movingRunOf(const std::vector<int>& indexes) const;

    // --- Colour profile. ---
    const std::shared_ptr<KVColorProfile>& colorProfile() const { return _colorProfile; }
    // Stores the profile (nullptr: generic RGB) and marks every element's cached images stale.
    void changeColorprofile(std::shared_ptr<KVColorProfile> profile);

    // --- Exclusions (stored as index + 1). ---
    void clearExcludeElementList() { _excludeFromVertexSearch.reset(); }
    void clearExcludeDrawList() { _excludeFromDraw.reset(); }
    void excludeElementFromDraw(int index);
    void excludElementFromSearchVertexFromArray(const std::vector<int>& indexes);
    void excludeElementFromSearchVertex(int index);
    const std::optional<std::set<int64_t>>& excludeFromDraw() const { return _excludeFromDraw; }
    const std::optional<std::set<int64_t>>& excludeFromVertexSearch() const {
        return _excludeFromVertexSearch;
    }
    bool isExcludedFromDraw(int index) const;
    bool isExcludedFromVertexSearch(int index) const;

    // --- Visibility. ---
    // False for an index out of range; else whether the element's layer (searched from the
    // last position) exists, is visible and is not locked.
    bool elementVisible(int index) const;
    // As elementVisible, and false for an element excluded from vertex search.
    bool elementVisibleAndPickable(int index) const;

    // --- Selection and the editors. ---
    // The selected indexes in the caller's order (empty: nothing selected).
    const std::vector<int>& selectedElements() const { return _selectedElements; }
    // The selection becomes `indexes`, then updateBezierPathEditorOnSelection.
    void setSelectedElementsInDatabase(std::vector<int> indexes);
    std::vector<int> sortedSelectedElementsFromFirstToLast() const;
    std::vector<int> sortedSelectedElementsFromLastToFirst() const;
    bool isElementInSelection(int index) const;
    int bezierPathElement() const { return _editableBezierPathElement; }
    // Marks the element open in the node editor, then updateBezierPathEditorOnSelection.
    void setEditableBezierPathElement(int index);
    // Keeps a path open in the node editor only while its element is the first selected one.
    void updateBezierPathEditorOnSelection();
    // Clears the selection and has the text-on-path editor edit the element at `index`.
    void activateTextOnPathEditor(int index, plTextOnPathEditor::CharacterRange range);
    plBezierPathEditor& bezierPathEditor() { return *_bezierPathEditor; }
    plTextOnPathEditor& textOnPathEditor() { return *_textOnPathEditor; }

    // --- The element array. Indexes out of range throw std::out_of_range, naming the index as
    // given. ---
    int count() const { return int(_database.size()); }
    const ElementPointer& getElement(int index) const&;
    const ElementPointer& getElement(int index) && = delete;
    // The index the next appended element gets.
    int nextIndex() const { return int(_database.size()); }
    // Appends and answers the new element's index.
    int appendDbElement(ElementPointer element);
    // Inserts before `index` (0..count); later elements move up by one.
    void insertElement(ElementPointer element, int index);
    void setElement(ElementPointer element, int index);
    void replaceElementAtIndex(int index, ElementPointer element);
    // Puts a fresh plain element (a deleted slot) into the slot; no index changes.
    void deleteElement(int index);
    // Removes the slot; every later element's index drops by one.
    void deleteElementAndCompact(int index);
    // True for a deleted slot: an element of class exactly plDatabaseElement.
    static bool isDeletedSlot(const plDatabaseElement& element);
    const std::vector<ElementPointer>& databaseArray() const& { return _database; }
    const std::vector<ElementPointer>& databaseArray() && = delete;
    void setDatabaseArray(std::vector<ElementPointer> elements);
    // The element array becomes `elements`; the selection is cleared.
    void initializeFromRemoteDatabaseArray(std::vector<ElementPointer> elements);
    // "Database \n", "Layers: ..." and "Elements: ...".
    QString description() const;

    // The process-wide fill text system: the one installed, else a stand-in made on first use.
    static pw::FillTextSystem& sharedTextSystem();
    // Installs the text subsystem's fill text system (nullptr: back to the stand-in).
    static void setSharedTextSystem(std::unique_ptr<pw::FillTextSystem> textSystem);

    // --- Bounds (plDatabaseDrawing.cpp). Rectangles are united as the platform does: an empty
    // one adds nothing. Deleted slots never count. ---
    // Elements of visible layers (locked ones included).
    pf::Rect bounds() const;
    pf::Rect visibleBounds() const;
    // As visibleBounds with each element's boundsWithExtra.
    pf::Rect visibleBoundsWithExtra() const;
    pf::Rect selectedBounds() const;
    pf::Rect selectedBoundsWithExtra() const;

    // --- Hit tests (plDatabaseQueries.cpp), in document coordinates. They look only at live
    // layers (visible and unlocked) and never answer a deleted slot. Where a click could mean
    // several elements, the one drawn on top wins: the top layer (position 0) first, and within
    // a layer the highest index. Each answers an element index or pw::NotFound. ---
    // The hit tolerance in document units: 5 screen points at the current view scale.
    float gravity() const { return 5.0f / viewScale(); }
    // The topmost element whose bounds' centre lies within 2 x gravity of the point or that
    // picks the point.
    int fistElementAtPoint(pf::Point point) const;
    // The topmost shape whose outline passes within the gravity of the point (its fill plays
    // no part).
    int fistElementOnTheBezierPathAtPoint(pf::Point point) const;
    // The topmost element of an index below `index` that picks the point; pw::NotFound at once
    // for an index of 0 or less.
    int lastElementBelow(int index, pf::Point point) const;
    // The topmost element of an index above `index` that picks the point.
    int firstObjectAbove(int index, pf::Point point) const;
    // The topmost shape whose text on path covers the point.
    int firstTextOnPathAtPoint(pf::Point point) const;
    // The topmost shape, not excluded from vertex search, with a free end within the gravity of
    // the point (its ends tried in order); the point is moved onto that end. The point is left
    // alone when nothing is found.
    int getElementAtShapeEndAndSnapPoint(pf::Point& point) const;

    // --- Handles and the selection (plDatabaseQueries.cpp). ---
    // The first selected element, in selection order and leaving out the one open in the node
    // editor, with a handle within the gravity of the point; `handle` becomes its number, or
    // pw::NotFound with the answer pw::NotFound. None inside a selected element less than three
    // handles across on screen, whose handles would cover it all: a drag there moves the
    // selection, and the handles answer where they stick out of it.
    int onSelectedElementSignificantPoint(pf::Point point, int& handle) const;
    bool insideSmallSelectedElement(pf::Point point) const;
    // True when a selected element has its bounds' centre within 2 x gravity of the point or
    // picks it.
    bool selectionContainsPoint(pf::Point point) const;
    // True when the point lies in the element's bounds grown by 3 screen points; false for an
    // index out of range.
    bool pointInElementBound(pf::Point point, int index) const;

    // --- Snapping (plDatabaseSnapping.cpp), over live layers from the bottom one (the last
    // position) up, leaving out elements excluded from vertex search. Out-arguments are written
    // only when something is found; the element index only when `foundElement` is given. ---
    // The element bound alignment (codes of plDatabaseElement::findBoundAlignment) whose
    // converted point lies nearest to the point; the first found wins a tie. 0 when none.
    int findBoundAlignmentInDatabase(pf::Point point, pf::Point& convertedPoint,
                                     pf::Point& foundPoint, int* foundElement = nullptr) const;
    // The node, centre or outline point (codes of findBorderOrEdgePointInSelection) nearest to
    // the point, as findBoundAlignmentInDatabase ranks them.
    int findBorderOrEdgePointInDatabase(pf::Point point, pf::Point& convertedPoint,
                                        int* foundElement = nullptr) const;
    // The first answer of the selected elements, in selection order.
    int findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                         int* foundElement = nullptr) const;
    // Aligns the point's x and y, each on its own, with the nearest vertex of any element within
    // the gravity (inclusive; the first found wins a tie). Every element is measured from the
    // point as given, and the point is written once at the end, so a snap never drifts beyond
    // the gravity. For each axis that snapped a guide line from the vertex to the snapped point
    // is appended to `geometry` (x first), which is created when absent.
    bool snapAlignPoint(pf::Point& point, std::optional<pf::PlatformPath>& geometry) const;
    // The first element that snaps the point itself (no element class of the program does).
    bool snapPointOnEdgeAndGenerateGeometry(pf::Point& point,
                                            std::optional<pf::PlatformPath>& geometry) const;
    bool snapPointAndGenerateGeometry(pf::Point& point,
                                      std::optional<pf::PlatformPath>& geometry) const;

    // --- Rubber band and drawing (plDatabaseDrawing.cpp). ---
    // `found` becomes the indexes of the elements of live layers (layers from the bottom up,
    // elements in index order) whose bounds (a zero side counting as 0.01) meet `rect` and that
    // answer inside(rect).
    void elementsInRect(std::vector<int>& found, pf::Rect rect) const;
    // Draws the drawing into `context`: visible layers from the last position to the first,
    // elements in index order, each in a saved state with its transformation and blend mode.
    // `rect` is the area in view coordinates and `viewportTransf` maps document to view
    // coordinates; on screen, elements whose inkBounds miss the area (grown by the few view
    // pixels antialiasing and a shadow's blur margin may spread) are skipped. The
    // resolution is viewScale x 72 on screen, the offscreen resolution when printing. Unless
    // dragging or exporting, the selection highlights and the editors are drawn over it.
    // `elementDrawn`, when given, is called after each element, with the context back in the
    // state it was given in.
    void drawRectIsPrinting(pf::GraphicsContext& context, pf::Rect rect, bool isPrinting,
                            const pf::AffineTransform& viewportTransf,
                            const std::function<void()>& elementDrawn = {});
    // One part of a screen drawing (as drawRectIsPrinting(context, rect, false,
    // viewportTransf) draws the whole): the elements of that part and, over the Run and Over
    // parts, the overflow marks of their elements; the highlights and the editors over Over.
    // Without a run (null, or one the drawing has changed past) everything is Under.
    void drawScreenPart(pf::GraphicsContext& context, pf::Rect rect,
                        const pf::AffineTransform& viewportTransf, DrawnPart part,
                        const pw::MovingRun* run);
    // A plan of the screen drawing over `rect` (as drawRectIsPrinting takes it) for threads
    // drawing bands of it at once (DrawingPlan): the elements it would draw there, each prepared
    // (plDatabaseElement::prepareConcurrentDrawing) and held as its plain drawing or a copy, with
    // its ink bounds. Null when one of them cannot be
    // drawn so, or while the node editor or the text on path editor is open: drawRectIsPrinting
    // then draws on the main thread. The bands draw the elements alone: drawEditing goes over
    // them after.
    std::shared_ptr<const pw::DrawingPlan> planScreenDrawing(pf::Rect rect,
                                                             const pf::AffineTransform& viewportTransf);
    // The same for output (printing, export) at the offscreen resolution: every element drawn,
    // none culled. Null when one of them cannot be drawn so.
    std::shared_ptr<const pw::DrawingPlan> planOutputDrawing();
    // The overflow marks, the selection highlights and the editors over `part` of a screen
    // drawing (the parts of `run`), as drawRectIsPrinting draws them over the elements; nothing
    // while exporting.
    void drawEditing(pf::GraphicsContext& context, DrawnPart part = DrawnPart::Whole,
                     const pw::MovingRun* run = nullptr);
    // The selection decoration of the elements at `indexes` into the current graphics context:
    // the first in the accent colour, the others in grey; elements excluded from drawing or open
    // in the node editor are left out.
    void drawHiglightPoints(const std::vector<int>& indexes) const;

    // The colour of the first selected element's handles.
    static pf::Color alternateSelectedControlColor();

private:
    enum class LayerOrder { TopFirst, BottomFirst };
    enum class IndexOrder { Ascending, Descending };
    // The indexes of the elements of live layers, deleted slots left out, layer by layer in
    // `layers` order and within each layer in `indexes` order.
    std::vector<int> liveElements(LayerOrder layers, IndexOrder indexes) const;
    // The elements of live layers from the bottom layer up, in `indexes` order within each,
    // leaving out the elements excluded from vertex search.
    std::vector<int> snappableElements(IndexOrder indexes) const;
    // The union of the given bounds of every element in a visible layer, deleted slots left out.
    pf::Rect unitedVisibleBounds(pf::Rect (plDatabaseElement::*boundsOf)() const) const;
    // The drawing loop of drawRectIsPrinting, elements whose ink bounds miss `cull` left out.
    void drawElements(pf::GraphicsContext& context, pf::Rect area, bool isPrinting,
                      const std::optional<pf::Rect>& cull, float resolution,
                      const std::function<void()>& elementDrawn,
                      DrawnPart part = DrawnPart::Whole, const pw::MovingRun* run = nullptr);
    // The first and the last element of `run`, null without one.
    std::pair<const plDatabaseElement*, const plDatabaseElement*>
    movingRunEnds(const pw::MovingRun* run) const;
    // The plan of the elements drawRectIsPrinting(isPrinting) draws that `cull` (none: no
    // culling) keeps; null when one of them cannot be drawn on several threads at once.
    std::shared_ptr<pw::DrawingPlan> planElements(bool isPrinting,
                                                  const std::optional<pf::Rect>& cull,
                                                  float resolution);
    void decodeLayers(pf::KeyedUnarchiver& coder);
    void decodeElements(pf::KeyedUnarchiver& coder);
    void ensureSoundLayers();
    uint32_t freshLayerIdentifier();
    uint32_t smallestUnusedLayerIdentifier() const;
    bool belongsToLayer(const plDatabaseElement& element, const plLayer& layer) const;
    // Calls `visit(element)` for each element a drawing visits, in drawing order: on visible
    // layers, not deleted, not excluded on screen, in the selection when exporting it.
    template <class Visit> void forEachElementDrawn(bool isPrinting, Visit&& visit) const;

    std::vector<ElementPointer> _database;
    std::vector<int> _selectedElements;
    std::vector<LayerPointer> _layers;
    uint32_t _currentLayer = 0;
    uint32_t _nextLayerIdentifier = 0;
    std::optional<std::set<int64_t>> _excludeFromVertexSearch;
    std::optional<std::set<int64_t>> _excludeFromDraw;
    std::shared_ptr<KVColorProfile> _colorProfile;
    float _offscreenRenderingResolution = 72.0f;
    std::unique_ptr<plBezierPathEditor> _bezierPathEditor;
    std::unique_ptr<plTextOnPathEditor> _textOnPathEditor;
    bool _dragging = false;
    int _editableBezierPathElement = pw::NotFound;
    const pw::DocumentServices* _document = nullptr;
    bool _exportSelectionMode = false;
    bool _exportMode = false;
};
