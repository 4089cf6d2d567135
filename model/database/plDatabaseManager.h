// plDatabaseManager: the one door through which tools, panels and commands change a drawing, so
// that every change can be undone and redone.
#pragma once

#include "model/elements/plDatabaseElement.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Rect.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KVBezierPath;
class KVColorProfile;
class kvFilterGenerator;
class kvGuide;
class plAttribute;
class plDatabase;
class plLayer;
class plElementExtra;

namespace pf {
class UndoManager;
}

namespace pw {
class CanvasServices;
class EditDocumentServices;
class Value;
} // namespace pw

// Each operation (1) registers with the document's undo manager the operation of this class
// that reverses it, with arguments that restore the state before exactly, (2) where it says so,
// records the selection, so that undo brings the selection back first and runs the inverse
// second, (3) changes the database, an element, the layer list or the guide list, and (4) asks
// for the refresh the change needs: "update" is the document's coalesced
// setNeedToUpdateEverything, "redisplay" the canvas's setNeedsDisplay(true).
//
// Callers name the step first (setUndoActionName) and then call one or more operations while
// handling one user event; the undo manager makes them one step. Undoing runs an operation of
// this class, which registers its own inverse: that becomes the redo step.
//
// Exactness: where an inverse by value could not bring back every bit (a transformation that
// cannot be inverted or rounds when it is, a flip, a resize, a style change on an element whose
// style is not simply its own, such as a group's), the inverse puts back a copy of the whole
// element taken before the change. An operation that changes nothing registers nothing, so no
// empty undo step appears.
//
// Indexes: an element index or layer or guide position that names no slot is the caller's
// error: std::out_of_range, thrown before anything is registered or changed. The one exception
// is dragLayerPosition, whose source position is clamped to the last layer.
//
// Main thread only. The document, canvas and database are not owned and must outlive the
// manager (the document owns the database; the window owns canvas and manager).
class plDatabaseManager {
public:
    using ElementPointer = std::shared_ptr<plDatabaseElement>;
    using LayerPointer = std::shared_ptr<plLayer>;
    using GuidePointer = std::shared_ptr<kvGuide>;

    plDatabaseManager(pw::EditDocumentServices& document, pw::CanvasServices& view);
    plDatabaseManager(const plDatabaseManager&) = delete;
    plDatabaseManager& operator=(const plDatabaseManager&) = delete;

    // The element database the operations change; none until the window is set up.
    void setDatabase(plDatabase* database) { _database = database; }
    plDatabase* database() const { return _database; }

    // Names the undo step of the changes that follow (the localised name, e.g. "Transform").
    void setUndoActionName(const QString& name);

    // --- Guides (redisplay; no selection record). A deleted guide stays in the list marked
    // invalid, so guide positions stay valid identities for later undo records. ---
    // Replaces the guide at `index` by `guide`; undo puts back a copy of the old guide.
    void replaceGuide(const GuidePointer& guide, int index);
    // Marks the guide at `index` invalid.
    void deleteGuide(int index);
    // Appends `guide` and shows the guides; undo marks it invalid and puts the ShowGuide flag
    // back as it was.
    void addGuide(const GuidePointer& guide);
    void setGuide(int index, bool valid);

    // --- Selection (never an undo step of its own). ---
    // Registers the restoring of the current selection.
    void setCurrentSelection();
    void restoreSelection(const std::vector<int>& selection);
    // The selection becomes `selection`; update; nothing registered.
    void setSelectedElements(const std::vector<int>& selection);

    // --- Elements: style, chain and parameters (selection record; update). ---
    // A value the style holds already records nothing, unless `recordUnchanged` (a command
    // that always makes its step, as a reset does).
    void setAttributeValue(const pw::Value& value, const QString& keyPath, int index,
                           bool recordUnchanged = false);
    void changeAttribute(int index, const std::shared_ptr<plAttribute>& attribute);
    void changeFilterGenerator(int index, const std::shared_ptr<kvFilterGenerator>& chain);
    void changeElementExtra(int index, const std::shared_ptr<plElementExtra>& extra);

    // Undo gives the document profile `from` again, and the settings the profile names they had.
    // No refresh here: the document refreshes.
    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& from,
                                const std::shared_ptr<KVColorProfile>& to);

    // --- Elements: geometry (selection record; update). ---
    // Only for an element of class exactly plDatabaseShape; anything else (a parametric shape,
    // a group, text, a deleted slot) is left alone and nothing is registered.
    void setElementPath(int index, const KVBezierPath& path);
    void setElementAtIndex(int index,
                           const plDatabaseElement::TransformationDictionary& dictionary);
    // A rounded rectangle, polygon or star becomes a plain shape of its outline (keeping style,
    // effect chain, parameters and both transformations) before it is mirrored.
    void flipHorizontally(int index);
    void flipVertically(int index);
    void rotateAngle(int index, double degrees);
    void setElementTransformation(int index, const pf::AffineTransform& transformation);
    void setElementBound(int index, pf::Rect bounds);
    // Appends `transform` (document coordinates) to the element's transformation.
    void transformElement(int index, const pf::AffineTransform& transform);

    // --- Elements: slots (selection record; update). The element array never shrinks here. ---
    void replaceElementAtIndex(int index, const ElementPointer& element);
    // Inserts before `index`; later indexes move up (undone by restoring the whole array).
    void insertElement(const ElementPointer& element, int index);
    void setDatabaseArray(const std::vector<ElementPointer>& elements);
    // The slot becomes a deleted slot; undo puts the element back into it.
    void deleteElement(int index);
    void setElement(const ElementPointer& element, int index);
    // Appends; the canvas updates its view bounds. Undo turns the slot into a deleted slot.
    void appendElement(const ElementPointer& element);
    // Replaces the element array by the one of a database read from `data` (the selection is
    // cleared); redisplay; not undoable. The reason, with nothing changed, when the data is not a
    // database archive.
    pf::Result<void> setDatabaseFromRemote(const QByteArray& data);

    // --- Layers, through the document's observed "layers" list. ---
    // Selection record; no refresh.
    void changeCurrentLayer(uint32_t identifier);
    // Moves the layer at `from` (clamped to the last) to `to`, counted in the list before the
    // move; selection record; redisplay.
    void dragLayerPosition(unsigned from, unsigned to);
    // Replaces the layer at `position` by `layer`; selection record; update.
    void changeLayer(unsigned position, const LayerPointer& layer);
    // No selection record; no refresh.
    void removeLayer(unsigned position);
    // The list emptied and refilled from `layers`; registers the list it replaces; redisplay.
    void restoreLayerArray(const std::vector<LayerPointer>& layers);
    // Inserts at `position` (0, the top, by default); selection record; no refresh.
    void addNewLayer(const LayerPointer& layer, unsigned position = 0);

private:
    pf::UndoManager& undoManager();
    plDatabase& db();
    void registerUndo(std::function<void(plDatabaseManager&)> inverse);
    // True when `unchanged` and the call is the caller's own, not a replayed undo record.
    bool nothingToDo(bool unchanged);
    void update();
    void redisplay();

    plDatabaseElement& elementAt(int index);
    static pf::Rect shownArea(const plDatabaseElement& element);
    // Registers putting back a copy of the element now at `index`, then the selection record;
    // nothing where this step already holds an older copy of it (see ElementCopyRun).
    void registerElementCopy(int index);
    bool continuesCopyRun();
    // True when the element's style, chain and transformation are simply its own, so that
    // storing the old value back restores it bit for bit; false for kinds (groups) whose
    // setters spread to members and whose getters answer one member's value: those are undone
    // by a copy of the whole element, and a change to them is never taken for no change.
    static bool restoresByValue(const plDatabaseElement& element);
    void flip(int index, bool vertically);
    // The plain shape of a rounded rectangle, polygon or star, with everything but the
    // parameters' outline; nullptr for any other element.
    static ElementPointer plainShapeOf(const plDatabaseElement& element);

    std::vector<LayerPointer> layerCopies() const;
    // The layer list becomes `layers` (copies of them): layers equal in value at both ends stay,
    // and the part between is announced as one change where the lengths allow.
    void replaceLayerList(const std::vector<LayerPointer>& layers);
    void checkLayerPosition(unsigned position, unsigned end) const;
    kvGuide& guideAt(int index);
    void setShowGuide(bool show);

    pw::EditDocumentServices& _document;
    pw::CanvasServices& _view;
    plDatabase* _database = nullptr; // not owned: the document owns it
    // The slots copied by the copy records registered last, one after another, in the open step.
    // Undone newest first, the oldest copy of a slot is restored last, so a later copy of the
    // same slot with only copies between is never seen: a drag that moves its elements at every
    // pointer move copies each of them once, at its first move.
    struct ElementCopyRun {
        std::vector<int> slots;
        uint64_t undoSerial = 0; // the undo manager's serial after the run's last record
    } _copyRun;
};
