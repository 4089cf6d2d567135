// The document: creation, window set-up and teardown, and the inspector kept in step with the
// selection and its fields' edits passed on.
#include "document/MyDocument.h"

#include "document/CanvasDocumentLink.h"
#include "document/DocumentToolLink.h"
#include "document/EditLayerLink.h"
#include "document/InspectorEditsObserver.h"
#include "document/ModelLink.h"
#include "document/RulerLink.h"
#include "document/commands/SelectedElements.h"
#include "document/panels/FilterChainLink.h"
#include "document/panels/ShapeParameterLink.h"
#include "document/pasteboard/DropDestination.h"
#include "document/window/CurrentElementFields.h"
#include "document/window/PreferenceCache.h"
#include "document/templates/TemplateChooser.h"
#include "document/text/TextOnPathDocumentLink.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/CanvasPane.h"
#include "canvas/kvRuler.h"
#include "canvas/plView.h"

#include "tools/ToolFactory.h"

#include "model/color/KVColorProfile.h"
#include "model/style/dashPatternTable.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"

#include "geometry/RectGeometry.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/UserDefaults.h"

#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

// One key for the whole application: showRulers writes it and awakeFromNib reads it, so a new
// window opens with the rulers as they were last set.
const QString RulersVisibleKey = QStringLiteral("RulersVisible");

// The keys of the current-element fields, in the order they are announced.
const char* const CurrentElementKeys[] = {"currentElementX",      "currentElementY",
                                          "currentElementWidth",  "currentElementHeight",
                                          "currentElementEnable", "currentElementAngle"};

} // namespace

// Builds the model objects and the links, but no window: _view, the rulers, the tool link and the
// database manager come with makeWindowControllers. Until then, methods that can run early have to
// test for the canvas.
MyDocument::MyDocument()
    : _database(std::make_shared<plDatabase>()),
      _documentProperty(std::make_shared<plDocumentProperty>()),
      _inspectorAttribute(std::make_shared<plAttribute>()),
      _elementExtra(std::make_shared<plElementExtra>()),
      _canvasDocumentLink(std::make_unique<CanvasDocumentLink>(*this)),
      _editLayerLink(std::make_unique<EditLayerLink>(*this)),
      _modelLink(std::make_unique<ModelLink>(*this)),
      _rulerLink(std::make_unique<RulerLink>(*this)),
      _shapeParameterLink(std::make_unique<ShapeParameterLink>(*this)),
      _filterChainLink(std::make_unique<FilterChainLink>(*this)),
      _inspectorEditsObserver(std::make_unique<InspectorEditsObserver>(*this)),
      _currentElementFields(std::make_unique<pw::CurrentElementFields>(*this)) {
    // Settings and database get a plain pointer back to the link, which the destructor takes away
    // again.
    _documentProperty->setDocument(_modelLink.get());
    _database->setDocument(_modelLink.get());
    // Registers _inspectorEditsObserver on the new chain, so that observer must already exist.
    // There is no earlier chain to leave on this first call.
    setFilterGenerator(*kvFilterGenerator::filterGenerator());
    // The commands are registered here so that they exist before makeWindowControllers builds the
    // menus and the toolbar.
    registerFileCommands();
    registerLayerCommands();
    registerCanvasCommands();
    registerPanelCommands();
    registerOutputCommands();
    registerToolbarCommands();
    registerArrangeCommands();
    registerStructureCommands();
    registerGuideCommands();
    registerPasteboardCommands();
    registerPathCommands();
    registerTextCommands();
    registerImagePlacementCommands();
    registerMediaCommands();
    // The panel of a shape in a closed drawing goes with the drawing's window.
    connect(this, &pf::Document::closed, this, &MyDocument::releaseShapePanel);
}

// Takes things down in the reverse direction of their dependence: panels and text editing, then
// the observers, then the window with its canvas, and last the model's pointers to this document.
MyDocument::~MyDocument() {
    releaseShapePanel();
    abandonTextEditing();
    _textOnPathLink.reset();
    // Must run while _view is still set, because it unregisters the canvas through that pointer.
    stopObserving();
    // Separate from stopObserving because the chain is observed from the constructor on, even in a
    // document that never got a window.
    if (_filterGenerator)
        _filterGenerator->removeAttributeObserver(_inspectorEditsObserver.get());
    // The canvas in the window refers to this document: it goes first.
    if (_commandRouter) {
        // The router must not keep responders that belong to a document or canvas about to be
        // destroyed.
        for (auto place : {pf::CommandRouter::Place::Canvas, pf::CommandRouter::Place::Document,
                           pf::CommandRouter::Place::Application})
            _commandRouter->setResponder(place, nullptr);
    }
    setWindow(nullptr);
    // Nothing asks the canvas for its scale while it goes.
    _view = nullptr;
    delete _window.data(); // which resets _window
    // Settings and database are held by shared pointers and may outlive this document; the link
    // they point to does not.
    _documentProperty->setDocument(nullptr);
    _database->setDocument(nullptr);
}

// Undoes the three registrations of startObserving. The flag makes a second call, or a call on a
// document without a window, do nothing, so _view is not touched when there is none.
void MyDocument::stopObserving() {
    if (!_isObserving)
        return;
    _isObserving = false;
    _view->stopObserving(*_inspectorAttribute);
    _elementExtra->removeAttributeObserver(_inspectorEditsObserver.get());
    _view->stopObserving(*_documentProperty);
}

// --- Window set-up ---

void MyDocument::makeWindowControllers() {
    // The steps below depend on each other: rulers and tool link before the pane, the pane before
    // the rulers are connected to its canvas, and the database manager before awakeFromNib, which
    // uses it.
    _window = new plDocumentWindow;
    _window->setDocument(this);
    auto* content = new QWidget(_window);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    _horizontalRuler = new kvRuler(content);
    _verticalRuler = new kvRuler(content);
    _verticalRuler->setOrientation(kvRuler::Vertical);
    // Made before the pane because the tool factory takes it by reference.
    _toolLink = std::make_unique<pw::DocumentToolLink>(*this);
    auto* pane =
        new pw::CanvasPane(*_canvasDocumentLink, pw::canvasToolFactory(*_toolLink), content);
    // The canvas belongs to the pane, and so to the window; _view is a borrowed pointer that the
    // destructor clears before deleting the window.
    _view = &pane->canvas();
    // Each ruler runs over the corner square where the two meet, so its coordinates stand 18
    // pixels ahead of the canvas's.
    grid->addWidget(_horizontalRuler, 0, 0, 1, 2);
    // The grid has two rows and two columns. The horizontal ruler covers both columns of row 0,
    // the vertical one both rows of column 0, and the pane fills cell (1, 1).
    grid->addWidget(_verticalRuler, 0, 0, 2, 1);
    for (kvRuler* ruler : {_horizontalRuler, _verticalRuler}) {
        ruler->setView(_view);
        ruler->setDocumentProperty(_documentProperty.get());
        ruler->setDocument(_rulerLink.get());
    }
    grid->addWidget(pane, 1, 1);
    // Just the pane's row and column stretch, so a larger window gives its extra room to the
    // canvas and not to the rulers.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    _window->setCentralWidget(content);
    // The same link is passed twice because the manager wants two interfaces, the document's
    // services and the canvas's, and EditLayerLink implements both.
    _databaseManager = std::make_unique<plDatabaseManager>(*_editLayerLink, *_editLayerLink);
    setWindow(_window);
    buildMenus();
    installToolbar();
    // Settle the window's minimum size before it has a platform window: platforms that cannot
    // take size hints (the offscreen one) would warn when it is set at show time.
    _window->layout()->activate();
    // The document connects its observers first; the canvas then wakes up with its document
    // already observed.
    awakeFromNib();
    _view->awakeFromNib();
    // Comes last, so it is still null during the set-up above. That is why changedCurrentElement
    // and setSelectedElements test it before use.
    _textOnPathLink = std::make_unique<pw::TextOnPathDocumentLink>(*this);
}

void MyDocument::awakeFromNib() {
    // Filled once per process; a missing resource leaves it for the next window.
    (void)dashPatternTable();
    startObserving();
    pw::DropDestination(*this).acceptDrops();
    // Widgets added to the window show by default, so the flag starts as true and showRulers is
    // needed just for the hidden state.
    _rulersVisible = true;
    if (!pf::UserDefaults::standardUserDefaults().boolForKey(RulersVisibleKey))
        showRulers(false);
}

void MyDocument::startObserving() {
    // The manager gets its database before any observer is connected, since a reported edit may be
    // passed on to it.
    _databaseManager->setDatabase(_database.get());
    _view->startObserving(*_inspectorAttribute, pw::ObservingOptionNew);
    _elementExtra->addAttributeObserver(_inspectorEditsObserver.get(), pw::ObservingOptionNew,
                                        nullptr);
    _view->startObserving(*_documentProperty, pw::ObservingOptionNew | pw::ObservingOptionOld);
    // Set before setColorProfile is called below, which suspends the canvas's watch over the
    // settings only when this flag says that there is one.
    _isObserving = true;
    _documentProperty->setPrintInfo(_documentProperty->printInfo());
    // Gives the settings' profile to the database as well and schedules the first full update.
    setColorProfile(_documentProperty->currentColorProfile());
}

pw::CanvasDocument& MyDocument::canvasDocument() {
    return *_canvasDocumentLink;
}

pw::FilterChainDocument& MyDocument::filterChainDocument() {
    return *_filterChainLink;
}

pw::ShapeParameterEditing& MyDocument::shapeParameterEditing() {
    return *_shapeParameterLink;
}

// Needs the window: call it only between makeWindowControllers and the window's deletion.
plDocumentWindow& MyDocument::documentWindow() const {
    return *_window;
}

kvRulerDocument& MyDocument::rulerDocument() {
    return *_rulerLink;
}

pf::Size MyDocument::computePreferedImageSizeForDocument(pf::Size imageSize) const {
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes.
    // Such a size comes back unchanged, which also keeps the ratio below from dividing by zero.
    if (!(imageSize.width > 0.0f) || !(imageSize.height > 0.0f))
        return imageSize;
    const pf::Size page = _documentProperty->documentRect().size;
    // The longer side of the image is fitted to half the longer side of the page.
    const float half = std::max(page.width, page.height) / 2.0f;
    const float ratio = imageSize.width / imageSize.height;
    // On a 600 by 800 page half is 400: a 1000 by 500 image has ratio 2 and becomes 400 by 200,
    // while a 500 by 1000 one has ratio 0.5 and becomes 200 by 400. A square image takes the
    // second branch and becomes 400 by 400. A 200 by 100 image would grow to 400 by 200 and so
    // keeps its own size.
    const pf::Size size = imageSize.width > imageSize.height ? pf::Size(half, half / ratio)
                                                             : pf::Size(half * ratio, half);
    // Images are never enlarged.
    if (size.width > imageSize.width || size.height > imageSize.height)
        return imageSize;
    return size;
}

// Answers false for any file and leaves the error text untouched.
bool MyDocument::revertToContentsOfFile(const QString&, const pf::DocumentType&, QString*) {
    return false;
}

void MyDocument::showRulers(bool flag) {
    _rulersVisible = flag;
    // The window's grid gives the rulers' room to the canvas and takes it back.
    _horizontalRuler->setVisible(flag);
    _verticalRuler->setVisible(flag);
    // Lays the window out at once, so the canvas has its new size when this method returns and not
    // after a later event.
    if (QLayout* layout = _window->centralWidget()->layout())
        layout->activate();
    pf::UserDefaults::standardUserDefaults().setBool(flag, RulersVisibleKey);
}

void MyDocument::setColorProfile(const std::shared_ptr<KVColorProfile>& profile) {
    // No profile means no change: the current one stays and no update is scheduled.
    if (!profile)
        return;
    // The canvas stops watching the settings during the swap, so it does not take the replacement
    // for a change it has to answer. The watch is resumed below with the same options as in
    // startObserving; keep the two in step.
    if (_isObserving)
        _view->stopObserving(*_documentProperty);
    _documentProperty->replaceCurrentColorProfile(*profile);
    // Settings and database both take the new profile before the redraw is scheduled, so a picture
    // is not made with one of them still on the old profile.
    _database->changeColorprofile(profile);
    // Made while the window waits for its first picture, not when it first draws one.
    profile->buildColorProofCubeAhead();
    if (_isObserving)
        _view->startObserving(*_documentProperty, pw::ObservingOptionNew | pw::ObservingOptionOld);
    setNeedToUpdateEverything();
}

// --- Coalesced update ---

void MyDocument::setNeedToUpdateEverything() {
    // No area stands for the whole canvas.
    scheduleUpdate(std::nullopt);
}

// Does two things: marks what the canvas must redraw now, and queues one updateEverything for the
// inspector, scroll bars, menus and panels. `movingOnly` counts only together with an area.
void MyDocument::scheduleUpdate(const std::optional<pf::Rect>& area, bool movingOnly) {
    if (isClosed())
        return;
    _database->updateBezierPathEditorOnSelection();
    if (_view) {
        // Selection handles and marks stand a few view pixels beyond what they mark.
        constexpr float HandleReach = 8.0f;
        // The area comes in document coordinates and is mapped to view pixels before it is
        // widened. The negative inset enlarges it: a mapped rectangle at (100, 50) of 40 by 20
        // becomes one at (92, 42) of 56 by 36. The margin is added after mapping, so it does not
        // change with the scale.
        if (area) {
            const pf::Rect shown =
                pf::insetRect(mappedRectBounds(_view->viewport().viewportTransform(), *area),
                              -HandleReach, -HandleReach);
            if (movingOnly)
                _view->setNeedsDisplayOfMovingRunInRect(shown);
            else
                _view->setNeedsDisplayInRect(shown);
        } else
            _view->setNeedsDisplay(true);
        // The overlay is redrawn in full even when just an area of the drawing changed.
        _view->setNeedsDisplayOverlay(true);
    }
    // Each request queues a call, but the flag is shared: after ten edits in one turn of the event
    // loop, the first queued call does the work and the other nine find the flag cleared.
    _setNeedToUpdateEverything = true;
    // Queued with this document as the context: a document deleted before the event loop runs
    // takes its queued calls with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            pf::guardQtEntry(QStringLiteral("updateEverything"), &undoManager(),
                             [this] { updateEverything(); });
        },
        Qt::QueuedConnection);
}

void MyDocument::updateEverything() {
    // The document may have been closed between the request and this call, and an earlier queued
    // call may already have done the work.
    if (isClosed() || !_setNeedToUpdateEverything)
        return;
    // Cleared before the work, not after it, so that a request made by one of the steps below sets
    // it again and gets a pass of its own.
    _setNeedToUpdateEverything = false;
    changedCurrentElement();
    // Elements moved, deleted, brought back by undo or read from a file: the scroll bars reach
    // every one of them.
    if (_view)
        _view->updateViewbounds();
    // Whatever the edit changed (the selection, the kinds of the selected elements) may change
    // what the menus and the toolbar offer.
    if (_commandRouter)
        _commandRouter->setNeedsValidation();
    // An undone parameter change, or a moved shape: the panel shows the shape as it is now.
    updateShapePanel();
}

// Loads the inspector from the first selected element, or with defaults when there is none, and
// then refreshes the fields and panels that follow the selection. Data flows from the drawing to
// the inspector here; InspectorEditsObserver and the canvas carry edits the other way.
void MyDocument::changedCurrentElement() {
    const std::vector<int>& selection = _database->selectedElements();
    const plDatabaseElement* first =
        selection.empty() ? nullptr : _database->getElement(selection.front()).get();
    // The canvas would hand each copied value back to the selection as an edit.
    if (_view) {
        // Has to be undone by the matching pair after the copy; an early return in between would
        // leave the canvas deaf to the inspector's edits.
        _view->setDoNotObserveAttribute(true);
        _view->stopObserving(*_inspectorAttribute);
    }
    if (first && first->attribute()) {
        first->attribute()->copyInto(*_inspectorAttribute);
    } else {
        // defaultAttribute starts from the inspector's present style, so with an empty selection
        // the last colours and strokes remain and serve the next new element. Its result is a
        // copy, so clearing the fill image here touches no element.
        const std::shared_ptr<plAttribute> style = defaultAttribute();
        style->setFillImage(nullptr);
        style->copyInto(*_inspectorAttribute);
        setFilterGenerator(*kvFilterGenerator::filterGenerator());
    }
    if (_view) {
        _view->startObserving(*_inspectorAttribute, pw::ObservingOptionNew);
        _view->setDoNotObserveAttribute(false);
    }
    if (first) {
        // An element without a chain shows a fresh one, so the filters of the element selected
        // before do not linger in the inspector. setFilterGenerator copies what it gets, so the
        // inspector does not edit the element's chain directly.
        const std::shared_ptr<kvFilterGenerator>& chain = first->filterGenerator();
        setFilterGenerator(chain ? *chain : *kvFilterGenerator::filterGenerator());
    }
    updateCurrentElement();
    if (_textOnPathLink)
        _textOnPathLink->refreshPanel();
    showSelectionFontInFontPanel();
}

// Announces the six fields around their change: first that each will change, then the new values,
// then that each did. Observers read the values back through observedValue.
void MyDocument::updateCurrentElement() {
    for (const char* key : CurrentElementKeys)
        willChangeValueForKey(QString::fromLatin1(key));
    const std::vector<int>& selection = _database->selectedElements();
    // The fields describe exactly one element. With none or several selected they show an empty
    // rectangle and are disabled.
    if (selection.size() == 1) {
        _currentElementRect = _database->getElement(selection.front())->bounds();
        _currentElementEnable = true;
    } else {
        _currentElementRect = pf::Rect();
        _currentElementEnable = false;
    }
    // Closed in the reverse order of opening, so the announcements nest: X opens first and closes
    // last.
    for (auto key = std::rbegin(CurrentElementKeys); key != std::rend(CurrentElementKeys); ++key)
        didChangeValueForKey(QString::fromLatin1(*key));
}

// Maps a key to its getter and answers an empty value for an unknown one. The names must match
// CurrentElementKeys, so a new field has to be added in both places.
pw::Value MyDocument::observedValue(QStringView key) const {
    if (key == u"currentElementX")
        return currentElementX();
    if (key == u"currentElementY")
        return currentElementY();
    if (key == u"currentElementWidth")
        return currentElementWidth();
    if (key == u"currentElementHeight")
        return currentElementHeight();
    if (key == u"currentElementEnable")
        return currentElementEnable();
    if (key == u"currentElementAngle")
        return currentElementAngle();
    return {};
}

// --- Selection ---

void MyDocument::setSelectedElements(const std::vector<int>& selection) {
    // Asked for before the selection changes, while the canvas still has the old handles.
    if (_view)
        _view->invalidateCursorRectsOverlay();
    _databaseManager->setSelectedElements(selection);
    // Refreshes the inspector at once, without waiting for the queued updateEverything, so callers
    // find the fields matching the new selection when this returns.
    changedCurrentElement();
    if (_commandRouter)
        _commandRouter->setNeedsValidation();
    if (_textOnPathLink)
        _textOnPathLink->followSelection();
    updateShapePanel();
}

void MyDocument::appendElement(const std::shared_ptr<plDatabaseElement>& element) {
    // The current layer overrides whatever layer the style named before. An element without a
    // style is appended as it is.
    if (element->attribute())
        element->attribute()->setLayer(_database->currentLayer());
    _databaseManager->appendElement(element);
    // The new element is the last one, so its index is one below the next free index: if that is 7
    // after the append, 6 gets selected. With the tool kept active the selection stays as it was.
    if (!pw::preferenceCache().keepToolActive)
        setSelectedElements({_database->nextIndex() - 1});
    if (_view)
        _view->setNeedsDisplay(true);
}

std::shared_ptr<plAttribute> MyDocument::defaultAttribute() const {
    // The changes below go to a copy; the inspector's own style stays as it is. What is removed is
    // content that belongs to a single element, such as its text, image fill and path text.
    std::shared_ptr<plAttribute> style = _inspectorAttribute->copy();
    style->setFillText(pf::AttributedString());
    style->setHasFillText(false);
    // An image fill belongs to the element it was made for.
    if (style->fillMode() == plAttribute::FillImage ||
        style->fillMode() == plAttribute::FillTintedImage)
        style->setFillMode(plAttribute::FillNone);
    // A new element always shows its outline: without a stroke, a fill in the page's colour (or
    // none at all) would leave it invisible.
    if (style->lineDashStyle() == plAttribute::DashNone)
        style->setLineDashStyle(plAttribute::DashSolid);
    style->setTextOnPath(nullptr);
    style->setLayer(_database->currentLayer());
    style->setImageControlsIdentityValue();
    style->setComposition(QString());
    // Adapts the style to the document's present profile, if there is one, before it is given out.
    if (const std::shared_ptr<KVColorProfile> profile = _documentProperty->currentColorProfile())
        style->changeColorprofile(profile);
    return style;
}

// Replaces the inspector's chain with a copy of the given one and moves the observer to it. The
// change is announced around the whole swap, so observers do not see the chain half exchanged.
void MyDocument::setFilterGenerator(const kvFilterGenerator& chain) {
    willChangeValueForKey(u"filterGenerator");
    // Without this the old chain, if something else still holds it, would go on reporting its
    // edits as edits of the inspector.
    if (_filterGenerator)
        _filterGenerator->removeAttributeObserver(_inspectorEditsObserver.get());
    // The copy is made before the old chain is let go, so passing the current chain itself works
    // too.
    _filterGenerator = chain.copy();
    _filterGenerator->addAttributeObserver(_inspectorEditsObserver.get(), pw::ObservingOptionNew,
                                           nullptr);
    didChangeValueForKey(u"filterGenerator");
}

// --- Requests of the canvas and the edit layer ---

pw::MutableArray<std::shared_ptr<plLayer>> MyDocument::layers() {
    return _database->mutableLayers();
}

pf::Rect MyDocument::documentRect() const {
    return _documentProperty->documentRect();
}

void MyDocument::transformSelection(const pf::AffineTransform& transform) {
    // Iterates over a copy of the indices, so the loop does not depend on the database's own list
    // while elements are being changed.
    const std::vector<int> selection = _database->selectedElements();
    if (selection.empty())
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Transform"));
    for (int index : selection)
        _databaseManager->transformElement(index, transform);
    // The numeric fields follow at once, which matters while a drag calls this repeatedly.
    updateCurrentElement();
}

void MyDocument::duplicate() {
    const std::vector<int> selection = _database->selectedElements();
    if (selection.empty())
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Duplicate"));
    std::vector<int> copies;
    for (int index : selection) {
        // Indices that no longer stand for a live element are skipped, so there may be fewer
        // copies than selected indices.
        if (!isLiveElement(index))
            continue;
        std::shared_ptr<plDatabaseElement> copy = _database->getElement(index)->copy();
        // Like everything new, the copies go to the current layer.
        copy->attribute()->setLayer(_database->currentLayer());
        _databaseManager->appendElement(copy);
        // Read right after the append, when the copy is the last element. Later copies do not move
        // it: starting with a next index of 5, three copies get 5, 6 and 7.
        copies.push_back(_database->nextIndex() - 1);
    }
    // Selected once, after the loop, so the originals stay selected while they are copied and the
    // inspector is refreshed a single time. If nothing was live, the selection ends up empty.
    setSelectedElements(copies);
}

// Scale 1 stands in while there is no canvas, both before the window is made and while the
// destructor deletes it. The model asks through ModelLink at such times too.
float MyDocument::viewScale() const {
    return _view ? _view->viewport().scale() : 1.0f;
}

bool MyDocument::isLiveElement(int index) const {
    return pw::isLiveElement(*_database, index);
}

// The origin without a canvas, so command code can use the answer without a test.
pf::Point MyDocument::contextMenuPoint() const {
    return _view ? _view->contextMenuClickedCoordinates() : pf::Point();
}

void MyDocument::drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                              const pf::AffineTransform& transform) {
    _database->drawRectIsPrinting(context, rect, printing, transform);
}

// --- The current element's fields: forwards to pw::CurrentElementFields ---

void MyDocument::setCurrentElementX(float x) {
    _currentElementFields->setCurrentElementX(x);
}
void MyDocument::setCurrentElementY(float y) {
    _currentElementFields->setCurrentElementY(y);
}
void MyDocument::setCurrentElementWidth(float width) {
    _currentElementFields->setCurrentElementWidth(width);
}
void MyDocument::setCurrentElementHeight(float height) {
    _currentElementFields->setCurrentElementHeight(height);
}
bool MyDocument::validateCurrentElementWidth(pw::Value& value, QString* error) const {
    return _currentElementFields->validateCurrentElementWidth(value, error);
}
bool MyDocument::validateCurrentElementHeight(pw::Value& value, QString* error) const {
    return _currentElementFields->validateCurrentElementHeight(value, error);
}
bool MyDocument::currentElementConstrainProportions() const {
    return _currentElementFields->currentElementConstrainProportions();
}
void MyDocument::setCurrentElementConstrainProportions(bool flag) {
    _currentElementFields->setCurrentElementConstrainProportions(flag);
}
void MyDocument::setCurrentElementAngle(float degrees) {
    _currentElementFields->setCurrentElementAngle(degrees);
}
void MyDocument::updatedCurrentAttributeForKeyPath(QStringView keyPath, const pw::Value& newValue) {
    _currentElementFields->updatedCurrentAttributeForKeyPath(keyPath, newValue);
}
// Called by InspectorEditsObserver with the document's own _filterGenerator whenever that chain
// reports an edit. The chain is passed by reference and still belongs to the inspector.
void MyDocument::updatedCurrentFilter(const kvFilterGenerator& chain) {
    _currentElementFields->updatedCurrentFilter(chain);
}
void MyDocument::setElement(int index, pf::Rect bound) {
    _currentElementFields->setElement(index, bound);
}
