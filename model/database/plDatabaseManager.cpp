// The edit layer: registration, selection records, and the operations on elements.
#include "model/database/plDatabaseManager.h"

#include "model/database/plDatabase.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plTextOnPathEditor.h"

#include "model/services/CanvasServices.h"
#include "model/services/EditDocumentServices.h"
#include "model/color/KVColorProfile.h"
#include "model/core/Value.h"
#include "model/elements/DeletedSlot.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plDatabaseText.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"

#include "geometry/KVBezierPath.h"
#include "geometry/RectGeometry.h"

#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

namespace {

bool sameTransformationDictionary(const plDatabaseElement::TransformationDictionary& a,
                                  const plDatabaseElement::TransformationDictionary& b) {
    return a.transformation == b.transformation && a.shapeSize == b.shapeSize;
}

bool isFiniteRect(pf::Rect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
           std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

void requireFinite(const pf::AffineTransform& transformation, const char* operation) {
    if (!transformation.isFinite())
        throw std::invalid_argument(std::string(operation) + ": transformation not finite");
}

template <class T> void requireObject(const T& object, const char* operation) {
    if (!object)
        throw std::invalid_argument(std::string(operation) + ": no object given");
}

// Two model objects of one class hold the same values when their archives are equal.
bool sameArchive(const kvObject& a, const kvObject& b) {
    return typeid(a) == typeid(b) && a.packed() == b.packed();
}

template <class T> std::shared_ptr<T> copied(const T& object) {
    return std::shared_ptr<T>(static_cast<T*>(object.copyObject().release()));
}

} // namespace

plDatabaseManager::plDatabaseManager(pw::EditDocumentServices& document, pw::CanvasServices& view)
    : _document(document), _view(view) {}

// --- Registration and refresh. ---

pf::UndoManager& plDatabaseManager::undoManager() {
    return _document.undoManager();
}

plDatabase& plDatabaseManager::db() {
    if (!_database)
        throw std::logic_error("plDatabaseManager: no database set");
    return *_database;
}

void plDatabaseManager::registerUndo(std::function<void(plDatabaseManager&)> inverse) {
    undoManager().registerUndoWithTarget(this,
                                         [this, inverse = std::move(inverse)] { inverse(*this); });
}

// While undoing or redoing, every record registers its inverse even when it finds nothing to
// change (a setter may have normalised the value it was given), so that the undo and redo
// stacks stay step for step.
bool plDatabaseManager::nothingToDo(bool unchanged) {
    return unchanged && !undoManager().isUndoing() && !undoManager().isRedoing();
}

// Where the element shows on the canvas: its ink and its selection handles, which sit on the
// corners of a shape's own box (beyond its outline where the box is turned or the outline
// does not fill it). The handles' size in view pixels is the canvas's to add.
pf::Rect plDatabaseManager::shownArea(const plDatabaseElement& element) {
    pf::Rect area = element.inkBounds();
    if (const auto* shape = dynamic_cast<const plDatabaseShape*>(&element))
        area = pf::unionRect(area, mappedRectBounds(shape->transformation(), shape->rectangle()));
    return area;
}

void plDatabaseManager::update() {
    _document.setNeedToUpdateEverything();
}

void plDatabaseManager::redisplay() {
    _view.setNeedsDisplay(true);
}

void plDatabaseManager::setUndoActionName(const QString& name) {
    undoManager().setActionName(name);
}

// --- Selection. ---

void plDatabaseManager::setCurrentSelection() {
    registerUndo([selection = db().selectedElements()](plDatabaseManager& manager) {
        manager.restoreSelection(selection);
    });
}

void plDatabaseManager::restoreSelection(const std::vector<int>& selection) {
    db().setSelectedElementsInDatabase(selection);
}

void plDatabaseManager::setSelectedElements(const std::vector<int>& selection) {
    db().setSelectedElementsInDatabase(selection);
    update();
}

// --- Element helpers. ---

plDatabaseElement& plDatabaseManager::elementAt(int index) {
    if (index < 0 || index >= db().count())
        throw std::out_of_range("plDatabaseManager: no element at index " +
                                std::to_string(index));
    return *db().getElement(index);
}

void plDatabaseManager::registerElementCopy(int index) {
    if (!continuesCopyRun())
        _copyRun.slots.clear();
    else if (std::find(_copyRun.slots.begin(), _copyRun.slots.end(), index) != _copyRun.slots.end())
        return;
    ElementPointer before = copied(elementAt(index));
    registerUndo([index, before](plDatabaseManager& manager) {
        manager.replaceElementAtIndex(index, before);
    });
    setCurrentSelection();
    _copyRun.slots.push_back(index);
    _copyRun.undoSerial = undoManager().serial();
}

// Only in an open step that nothing else has recorded into since the run's last copy; replayed
// records always register, so that undo and redo stay step for step.
bool plDatabaseManager::continuesCopyRun() {
    pf::UndoManager& undo = undoManager();
    return undo.groupingLevel() > 0 && !undo.isUndoing() && !undo.isRedoing() &&
           undo.isUndoRegistrationEnabled() && undo.serial() == _copyRun.undoSerial;
}

bool plDatabaseManager::restoresByValue(const plDatabaseElement& element) {
    return pw::isDeletedSlot(element) ||
           dynamic_cast<const plDatabaseShape*>(&element) != nullptr ||
           dynamic_cast<const plDatabaseText*>(&element) != nullptr;
}

plDatabaseManager::ElementPointer plDatabaseManager::plainShapeOf(const plDatabaseElement& element) {
    const std::type_info& kind = typeid(element);
    if (kind != typeid(plDatabaseShapeRoundRect) && kind != typeid(plDatabaseShapePolygon) &&
        kind != typeid(plDatabaseShapeStar))
        return nullptr;
    return static_cast<const plDatabaseShape&>(element).plainShapeCopy();
}

// --- Style, chain and parameters. ---

void plDatabaseManager::setAttributeValue(const pw::Value& value, const QString& keyPath,
                                          int index, bool recordUnchanged) {
    plDatabaseElement& element = elementAt(index);
    const pw::Value old = element.attribute()->valueForKey(keyPath);
    if (!recordUnchanged && nothingToDo(restoresByValue(element) && old == value))
        return;
    if (restoresByValue(element)) {
        registerUndo([old, keyPath, index](plDatabaseManager& manager) {
            manager.setAttributeValue(old, keyPath, index);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.setAttributeValue(value, keyPath);
    update();
}

void plDatabaseManager::changeAttribute(int index, const std::shared_ptr<plAttribute>& attribute) {
    requireObject(attribute, "changeAttribute");
    plDatabaseElement& element = elementAt(index);
    if (nothingToDo(restoresByValue(element) && sameArchive(*element.attribute(), *attribute)))
        return;
    // A text box that held just its text goes on holding it, whatever its text or style
    // becomes; undo puts the element back whole, box and style.
    auto* fittedBox = dynamic_cast<plDatabaseShape*>(&element);
    if (fittedBox && (typeid(element) != typeid(plDatabaseShape) || !attribute->hasFillText() ||
                      !fittedBox->isFittedTextBox()))
        fittedBox = nullptr;
    if (restoresByValue(element) && !fittedBox) {
        registerUndo([index, old = copied(*element.attribute())](plDatabaseManager& manager) {
            manager.changeAttribute(index, old);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.setAttribute(attribute);
    if (fittedBox)
        fittedBox->fitBoxToFillText();
    update();
}

void plDatabaseManager::changeFilterGenerator(int index,
                                              const std::shared_ptr<kvFilterGenerator>& chain) {
    requireObject(chain, "changeFilterGenerator");
    plDatabaseElement& element = elementAt(index);
    if (nothingToDo(restoresByValue(element) && sameArchive(*element.filterGenerator(), *chain)))
        return;
    if (restoresByValue(element)) {
        registerUndo([index, old = copied(*element.filterGenerator())](plDatabaseManager& manager) {
            manager.changeFilterGenerator(index, old);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.setFilterGenerator(chain);
    update();
}

void plDatabaseManager::changeElementExtra(int index, const std::shared_ptr<plElementExtra>& extra) {
    requireObject(extra, "changeElementExtra");
    plDatabaseElement& element = elementAt(index);
    if (nothingToDo(sameArchive(*element.elementExtra(), *extra)))
        return;
    registerUndo([index, old = copied(*element.elementExtra())](plDatabaseManager& manager) {
        manager.changeElementExtra(index, old);
    });
    setCurrentSelection();
    element.setElementExtra(extra);
    update();
}

void plDatabaseManager::changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& from,
                                               const std::shared_ptr<KVColorProfile>& to) {
    requireObject(to, "changeColorProfileFrom");
    plDocumentProperty& settings = _document.documentProperty();
    // The drawing's profile, not the settings': a new colour space is in the settings before
    // this is asked to follow it.
    const auto current = _database ? _database->colorProfile() : settings.currentColorProfile();
    if (nothingToDo(current && current->name() == to->name() && current->space() == to->space()))
        return;
    // The settings remember a profile name per colour space; giving the document `from` again
    // puts back only the name of its own space, so the names are kept here as well.
    registerUndo([from, to, names = settings.selectedColorProfileNames()](
                     plDatabaseManager& manager) {
        manager.changeColorProfileFrom(to, from);
        manager._document.documentProperty().setSelectedColorProfileNames(names);
    });
    setCurrentSelection();
    _document.setColorProfile(to);
}

// --- Geometry. ---

void plDatabaseManager::setElementPath(int index, const KVBezierPath& path) {
    plDatabaseElement& element = elementAt(index);
    if (typeid(element) != typeid(plDatabaseShape))
        return;
    auto& shape = static_cast<plDatabaseShape&>(element);
    if (nothingToDo(shape.bezierPath() == path))
        return;
    registerElementCopy(index);
    shape.setBezierPath(path);
    update();
}

void plDatabaseManager::setElementAtIndex(
    int index, const plDatabaseElement::TransformationDictionary& dictionary) {
    if (dictionary.transformation)
        requireFinite(*dictionary.transformation, "setElementAtIndex");
    plDatabaseElement& element = elementAt(index);
    const auto before = element.transformationDictionary();
    if (nothingToDo(restoresByValue(element) && sameTransformationDictionary(before, dictionary)))
        return;
    if (restoresByValue(element)) {
        registerUndo([index, before](plDatabaseManager& manager) {
            manager.setElementAtIndex(index, before);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.setTransformationFromDictionary(dictionary);
    update();
}

void plDatabaseManager::flipHorizontally(int index) {
    flip(index, false);
}

void plDatabaseManager::flipVertically(int index) {
    flip(index, true);
}

void plDatabaseManager::flip(int index, bool vertically) {
    const plDatabaseElement& element = elementAt(index);
    if (pw::isDeletedSlot(element))
        return;
    registerElementCopy(index);
    if (ElementPointer plain = plainShapeOf(element))
        db().replaceElementAtIndex(index, std::move(plain));
    plDatabaseElement& flipped = elementAt(index);
    if (vertically)
        flipped.flipVertically();
    else
        flipped.flipHorizontally();
    update();
}

void plDatabaseManager::rotateAngle(int index, double degrees) {
    if (!std::isfinite(degrees))
        throw std::invalid_argument("rotateAngle: angle not finite");
    plDatabaseElement& element = elementAt(index);
    if (nothingToDo(degrees == 0.0))
        return;
    if (restoresByValue(element)) {
        registerUndo([index, before = element.transformationDictionary()](
                         plDatabaseManager& manager) {
            manager.setElementAtIndex(index, before);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.rotateAngle(degrees);
    update();
}

void plDatabaseManager::setElementTransformation(int index,
                                                 const pf::AffineTransform& transformation) {
    requireFinite(transformation, "setElementTransformation");
    plDatabaseElement& element = elementAt(index);
    const pf::AffineTransform before = element.transformation();
    if (nothingToDo(restoresByValue(element) && before == transformation))
        return;
    if (restoresByValue(element)) {
        registerUndo([index, before](plDatabaseManager& manager) {
            manager.setElementTransformation(index, before);
        });
        setCurrentSelection();
    } else {
        registerElementCopy(index);
    }
    element.setTransformation(transformation);
    update();
}

void plDatabaseManager::setElementBound(int index, pf::Rect bounds) {
    if (!isFiniteRect(bounds))
        throw std::invalid_argument("setElementBound: rectangle not finite");
    elementAt(index);
    registerElementCopy(index);
    elementAt(index).setBounds(bounds);
    update();
}

// A copy of the element, not the inverse transform, undoes it: a singular transform has no
// inverse, and t followed by its inverse rounds.
void plDatabaseManager::transformElement(int index, const pf::AffineTransform& transform) {
    requireFinite(transform, "transformElement");
    elementAt(index);
    if (nothingToDo(transform.isIdentity()))
        return;
    registerElementCopy(index);
    plDatabaseElement& element = elementAt(index);
    const pf::Rect before = shownArea(element);
    element.concatenateTransformation(transform);
    // A drag moves an element at every pointer move: only where it was and where it is now
    // are drawn again. An open editor draws its element's points as well.
    if (db().bezierPathEditor().element() || db().textOnPathEditor().element())
        update();
    else
        _document.setNeedToUpdateMovedElement(index, pf::unionRect(before, shownArea(element)));
}

// --- Slots. ---

void plDatabaseManager::replaceElementAtIndex(int index, const ElementPointer& element) {
    requireObject(element, "replaceElementAtIndex");
    elementAt(index);
    ElementPointer old = db().getElement(index);
    if (nothingToDo(old == element))
        return;
    // A copy: a swap puts the replaced element back in another slot, where it may change.
    registerUndo([index, old = copied(*old)](plDatabaseManager& manager) {
        manager.replaceElementAtIndex(index, old);
    });
    setCurrentSelection();
    db().replaceElementAtIndex(index, element);
    update();
}

void plDatabaseManager::insertElement(const ElementPointer& element, int index) {
    requireObject(element, "insertElement");
    if (index < 0 || index > db().count())
        throw std::out_of_range("plDatabaseManager: no insertion at index " +
                                std::to_string(index));
    std::vector<ElementPointer> elements = db().databaseArray();
    elements.insert(elements.begin() + index, element);
    setDatabaseArray(elements);
}

// The record keeps copies of the elements: the array handed over may share elements with the
// one it replaces, and those may still change in place afterwards.
void plDatabaseManager::setDatabaseArray(const std::vector<ElementPointer>& elements) {
    for (const ElementPointer& element : elements)
        requireObject(element, "setDatabaseArray");
    if (nothingToDo(elements == db().databaseArray()))
        return;
    std::vector<ElementPointer> before;
    before.reserve(db().count());
    for (const ElementPointer& element : db().databaseArray())
        before.push_back(copied(*element));
    registerUndo([before = std::move(before)](plDatabaseManager& manager) {
        manager.setDatabaseArray(before);
    });
    setCurrentSelection();
    db().setDatabaseArray(elements);
    update();
}

void plDatabaseManager::deleteElement(int index) {
    if (nothingToDo(pw::isDeletedSlot(elementAt(index))))
        return;
    // A copy: the element itself may come back elsewhere (bring to front appends it again) and
    // change there; this record must put back the element as it is now.
    registerUndo([index, old = copied(*db().getElement(index))](plDatabaseManager& manager) {
        manager.setElement(old, index);
    });
    setCurrentSelection();
    db().deleteElement(index);
    update();
}

// Undo deletes the slot again only when it was a deleted slot; an element it held comes back.
void plDatabaseManager::setElement(const ElementPointer& element, int index) {
    requireObject(element, "setElement");
    elementAt(index);
    ElementPointer old = db().getElement(index);
    if (nothingToDo(old == element))
        return;
    if (pw::isDeletedSlot(*old))
        registerUndo([index](plDatabaseManager& manager) { manager.deleteElement(index); });
    else
        registerUndo([index, old = copied(*old)](plDatabaseManager& manager) {
            manager.setElement(old, index);
        });
    setCurrentSelection();
    db().setElement(element, index);
    update();
}

void plDatabaseManager::appendElement(const ElementPointer& element) {
    requireObject(element, "appendElement");
    const int index = db().nextIndex();
    registerUndo([index](plDatabaseManager& manager) { manager.deleteElement(index); });
    setCurrentSelection();
    db().appendDbElement(element);
    _view.updateViewbounds();
    update();
}

pf::Result<void> plDatabaseManager::setDatabaseFromRemote(const QByteArray& data) {
    const auto remote = pf::KeyedUnarchiver::unarchiveObjectOfClass<plDatabase>(data);
    if (!remote)
        return pf::Failure{remote.error()};
    db().initializeFromRemoteDatabaseArray(remote.value()->databaseArray());
    redisplay();
    return {};
}
