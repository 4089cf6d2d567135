// The element database: the store and its identity rules, layers, selection, exclusions, modes
// and editors.
#include "model/database/plDatabase.h"

#include "model/color/KVColorProfile.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plLayer.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/SelectionColor.h"
#include "model/elements/plDatabaseElement.h"
#include "model/services/DocumentServices.h"
#include "model/services/FillTextSystem.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

namespace {

bool isPositiveFinite(float value) {
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

// Members are built in declaration order, so both editors receive this database before _document,
// the dragging and export flags and the editable index are initialised. Their constructors may
// keep the reference but must not call viewScale or read those members.
plDatabase::plDatabase()
    : _colorProfile(KVColorProfile::profileGenericRGB()),
      _bezierPathEditor(std::make_unique<plBezierPathEditor>(*this)),
      _textOnPathEditor(plTextOnPathEditor::editorWithDatabase(*this)) {
    // The identifier counter starts at 0, so this first layer gets identifier 0, and the current
    // layer set next names it.
    mutableLayers().append(layerWithUniqueName());
    _currentLayer = 0;
}

// Defined here because the header only declares plBezierPathEditor, and destroying its unique_ptr
// needs the complete type.
plDatabase::~plDatabase() = default;

// --- Layers. ---

pw::MutableArray<plDatabase::LayerPointer> plDatabase::mutableLayers() {
    // Changes to the list go through this wrapper; touching _layers directly would leave the
    // observers of "layers" uninformed.
    return pw::MutableArray<LayerPointer>(*this, QStringLiteral("layers"), _layers);
}

int plDatabase::layerIndexFromId(uint32_t identifier) const {
    for (size_t i = 0; i < _layers.size(); ++i)
        if (_layers[i]->identifier() == identifier)
            return int(i);
    return pw::NotFound;
}

plDatabase::LayerPointer plDatabase::layerFromId(uint32_t identifier) const {
    const int position = layerIndexFromId(identifier);
    return position == pw::NotFound ? nullptr : _layers[size_t(position)];
}

// With "Layer 1" and "Layer 3" present the gap is filled by "Layer 2". Once all 1999 numbers are
// taken the fallback name is used without checking, so it can occur twice. Each call uses up an
// identifier, even if the caller never adds the layer.
plDatabase::LayerPointer plDatabase::layerWithUniqueName() {
    const QString base = pf::localizedString("Layer");
    QSet<QString> taken;
    for (const LayerPointer& layer : _layers)
        taken.insert(layer->name());
    QString name = QStringLiteral("TheLayer");
    for (int n = 1; n <= 1999; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken.contains(candidate)) {
            name = candidate;
            break;
        }
    }
    auto layer = std::make_shared<plLayer>();
    layer->setName(name);
    layer->setVisible(true);
    layer->setIdentifier(freshLayerIdentifier());
    return layer;
}

// The counter only meets an identifier in use after it has wrapped past 0xFFFFFFFF (or when a
// caller inserted a layer with an identifier of its own choosing); then the smallest unused one
// keeps identifiers unique.
uint32_t plDatabase::freshLayerIdentifier() {
    uint32_t identifier = _nextLayerIdentifier;
    if (layerFromId(identifier))
        identifier = smallestUnusedLayerIdentifier();
    // Unsigned arithmetic wraps 0xFFFFFFFF to 0. If the counter then stands at 0 while layers 0, 1
    // and 5 exist, the search answers 2 and the counter continues from 3.
    _nextLayerIdentifier = identifier + 1;
    return identifier;
}

// There are fewer layers than identifiers, so a gap always exists among the sorted ones.
uint32_t plDatabase::smallestUnusedLayerIdentifier() const {
    std::vector<uint32_t> used;
    used.reserve(_layers.size());
    for (const LayerPointer& layer : _layers)
        used.push_back(layer->identifier());
    std::sort(used.begin(), used.end());
    uint32_t candidate = 0;
    // The candidate climbs past each identifier equal to it and stops at the first larger one. For
    // 0, 1, 1, 3 it goes 0, 1, 2, ignores the second 1 and stops at 3, answering 2.
    for (uint32_t identifier : used) {
        if (identifier > candidate)
            break;
        if (identifier == candidate)
            ++candidate;
    }
    return candidate;
}

uint32_t plDatabase::layerIdentifierFromIndexSet(const std::set<unsigned>& positions) const {
    // The set is ordered, so its beginning is the smallest position, the one nearest the top. A
    // position past the last layer makes at() throw std::out_of_range.
    const unsigned position = positions.empty() ? 0 : *positions.begin();
    return _layers.at(position)->identifier();
}

std::set<unsigned> plDatabase::layerIdentifierToIndexSet(uint32_t identifier) const {
    const int position = layerIndexFromId(identifier);
    // An unknown identifier gives the same answer as the top layer; callers that must tell them
    // apart should use layerIndexFromId.
    return {position == pw::NotFound ? 0u : unsigned(position)};
}

bool plDatabase::belongsToLayer(const plDatabaseElement& element, const plLayer& layer) const {
    return pw::styleLayer(*element.attribute()) == layer.identifier();
}

// --- Modes, resolution and profile. ---

void plDatabase::setExportSelectionMode(bool exportSelectionMode) {
    _exportSelectionMode = exportSelectionMode;
    // Export mode follows in both directions: passing false also ends an export mode that
    // setExportMode had turned on.
    _exportMode = exportSelectionMode;
}

void plDatabase::setOffscreenRenderingResolution(float resolution) {
    if (isPositiveFinite(resolution))
        _offscreenRenderingResolution = resolution;
}

float plDatabase::viewScale() const {
    const float scale = _document ? _document->viewScale() : 1.0f;
    return isPositiveFinite(scale) ? scale : 1.0f;
}

void plDatabase::changeColorprofile(std::shared_ptr<KVColorProfile> profile) {
    _colorProfile = profile ? std::move(profile) : KVColorProfile::profileGenericRGB();
    // Deleted slots are visited too, so every entry of the array needs an element with an
    // attribute.
    for (const ElementPointer& element : _database)
        pw::setStyleValidImageCache(*element->attribute(), false);
}

pf::Color plDatabase::alternateSelectedControlColor() {
    return pw::alternateSelectedControlColor();
}

// --- Exclusions. ---

void plDatabase::excludeElementFromDraw(int index) {
    if (!_excludeFromDraw)
        _excludeFromDraw.emplace();
    // Index 4 is stored as 5. Widening to 64 bits before adding keeps the largest int from
    // overflowing.
    _excludeFromDraw->insert(int64_t(index) + 1);
}

void plDatabase::excludElementFromSearchVertexFromArray(const std::vector<int>& indexes) {
    if (!_excludeFromVertexSearch)
        _excludeFromVertexSearch.emplace();
    for (int index : indexes)
        _excludeFromVertexSearch->insert(int64_t(index) + 1);
}

void plDatabase::excludeElementFromSearchVertex(int index) {
    excludElementFromSearchVertexFromArray({index});
}

bool plDatabase::isExcludedFromDraw(int index) const {
    return _excludeFromDraw && _excludeFromDraw->count(int64_t(index) + 1);
}

bool plDatabase::isExcludedFromVertexSearch(int index) const {
    return _excludeFromVertexSearch && _excludeFromVertexSearch->count(int64_t(index) + 1);
}

// --- Visibility. ---

bool plDatabase::elementVisible(int index) const {
    if (index < 0 || index >= int(_database.size()))
        return false;
    const uint32_t layer = pw::styleLayer(*_database[size_t(index)]->attribute());
    // The first match from the end decides. A locked layer counts as not visible here, and so does
    // an element whose layer does not exist.
    for (auto l = _layers.rbegin(); l != _layers.rend(); ++l)
        if ((*l)->identifier() == layer)
            return (*l)->visible() && !(*l)->locked();
    return false;
}

bool plDatabase::elementVisibleAndPickable(int index) const {
    if (index < 0 || index >= int(_database.size()) || isExcludedFromVertexSearch(index))
        return false;
    return elementVisible(index);
}

// --- Selection and editors. ---

void plDatabase::setSelectedElementsInDatabase(std::vector<int> indexes) {
    // The caller's order is kept, because the front element decides what the node editor may hold
    // open.
    _selectedElements = std::move(indexes);
    updateBezierPathEditorOnSelection();
}

std::vector<int> plDatabase::sortedSelectedElementsFromFirstToLast() const {
    std::vector<int> sorted = _selectedElements;
    std::stable_sort(sorted.begin(), sorted.end());
    return sorted;
}

std::vector<int> plDatabase::sortedSelectedElementsFromLastToFirst() const {
    std::vector<int> sorted = _selectedElements;
    std::stable_sort(sorted.begin(), sorted.end(), std::greater<int>());
    return sorted;
}

bool plDatabase::isElementInSelection(int index) const {
    return std::find(_selectedElements.begin(), _selectedElements.end(), index) !=
           _selectedElements.end();
}

// The element must already be the first selected one, or the update clears the mark at once.
// Selecting 7 and then marking 7 opens it; marking 7 with nothing selected and selecting it
// afterwards does not.
void plDatabase::setEditableBezierPathElement(int index) {
    _editableBezierPathElement = index;
    updateBezierPathEditorOnSelection();
}

void plDatabase::updateBezierPathEditorOnSelection() {
    if (_selectedElements.empty()) {
        _editableBezierPathElement = pw::NotFound;
        _bezierPathEditor->setElement(nullptr);
        return;
    }
    const int first = _selectedElements.front();
    // The range is checked as well because the array can be replaced by a shorter one while the
    // selection keeps its indexes.
    if (first != _editableBezierPathElement || first < 0 || first >= int(_database.size())) {
        _editableBezierPathElement = pw::NotFound;
        _bezierPathEditor->setElement(nullptr);
        return;
    }
    // Exclusion from drawing closes the editor but keeps the mark, so the next update after the
    // exclusion is lifted opens the path again.
    _bezierPathEditor->setElement(isExcludedFromDraw(first) ? nullptr : _database[size_t(first)]);
}

void plDatabase::activateTextOnPathEditor(int index, plTextOnPathEditor::CharacterRange range) {
    // Fetched first so that a bad index throws before the selection is lost. The reference stays
    // valid because clearing the selection does not alter the element array.
    const ElementPointer& element = getElement(index);
    setSelectedElementsInDatabase({});
    _textOnPathEditor->activateEditor(element, index, range);
}

// --- The element array. ---

bool plDatabase::isDeletedSlot(const plDatabaseElement& element) {
    return pw::isDeletedSlot(element);
}

// The reference points into the vector: appending, inserting or erasing can invalidate it, so copy
// the pointer to keep the element across such calls.
const plDatabase::ElementPointer& plDatabase::getElement(int index) const& {
    if (index < 0 || index >= count())
        throw std::out_of_range("plDatabase::getElement: no element at index " +
                                std::to_string(index));
    return _database[size_t(index)];
}

int plDatabase::appendDbElement(ElementPointer element) {
    _database.push_back(std::move(element));
    return int(_database.size()) - 1;
}

// An index equal to count appends. Only the array shifts: with 4 selected, inserting at 2 leaves
// the selection naming the element that was at 3. The exclusions and the editable index are not
// renumbered either.
void plDatabase::insertElement(ElementPointer element, int index) {
    if (index < 0 || index > count())
        throw std::out_of_range("plDatabase::insertElement: no insertion at index " +
                                std::to_string(index));
    _database.insert(_database.begin() + index, std::move(element));
}

void plDatabase::setElement(ElementPointer element, int index) {
    // Reuses getElement's range check; the cast is legal because the vector itself is not const
    // here. A node editor open on the old element goes on holding it until
    // updateBezierPathEditorOnSelection runs.
    const_cast<ElementPointer&>(getElement(index)) = std::move(element);
}

void plDatabase::replaceElementAtIndex(int index, ElementPointer element) {
    setElement(std::move(element), index);
}

// An empty slot is nothing to select: the selection lets go of it, whichever road deleted it
// (a redo included, which restores the selection it had before deleting).
void plDatabase::deleteElement(int index) {
    setElement(std::make_shared<plDatabaseElement>(), index);
    // Noted before the erase, which changes the front. With 4 and 7 selected and 4 being edited,
    // deleting 4 leaves 7 in front; it does not match the mark, so the update closes the editor.
    const bool wasFirst = !_selectedElements.empty() && _selectedElements.front() == index;
    std::erase(_selectedElements, index);
    if (wasFirst)
        updateBezierPathEditorOnSelection();
}

void plDatabase::deleteElementAndCompact(int index) {
    // Called only for its exception, since erasing at an invalid position would be undefined
    // behaviour.
    getElement(index);
    _database.erase(_database.begin() + index);
}

// Selection, exclusions and node editor stay as they are, unlike in
// initializeFromRemoteDatabaseArray, so the caller must bring them into line with the new array.
void plDatabase::setDatabaseArray(std::vector<ElementPointer> elements) {
    _database = std::move(elements);
}

void plDatabase::initializeFromRemoteDatabaseArray(std::vector<ElementPointer> elements) {
    _database = std::move(elements);
    // Clearing the selection also closes the node editor, which would otherwise hold an element of
    // the former array.
    setSelectedElementsInDatabase({});
}

QString plDatabase::description() const {
    QString text = QStringLiteral("Database \n");
    text += QStringLiteral("Layers: (");
    for (const LayerPointer& layer : _layers)
        text += layer->description();
    text += QStringLiteral(")Elements: (");
    for (const ElementPointer& element : _database)
        text += element->description();
    text += QStringLiteral(")");
    return text;
}

pw::FillTextSystem& plDatabase::sharedTextSystem() {
    return pw::sharedTextSystem();
}

void plDatabase::setSharedTextSystem(std::unique_ptr<pw::FillTextSystem> textSystem) {
    pw::setSharedTextSystem(std::move(textSystem));
}
