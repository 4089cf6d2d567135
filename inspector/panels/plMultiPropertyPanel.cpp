// The inspector windows' owner: opening, numbering and closing them, and the front document.
#include "inspector/panels/plMultiPropertyPanel.h"

#include "inspector/panels/plImageControlsPanelController.h"
#include "inspector/panels/plPropertyPanelController.h"

#include "document/MyDocument.h"

#include "platform/document/FrontDocumentTracker.h"
#include "platform/services/UserDefaults.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

// Owns the inspector windows and the image controls panel and keeps them on the front document. A
// window's number is its index in _panels, and that number also names its saved defaults. The
// count is stored whenever a window opens or is closed by the user, and the constructor reopens
// that many. Document changes arrive from the tracker in setDocument, which passes them to the
// windows and to the image controls once made. _quitting keeps windowWillClose from wiping the
// saved state during shutdown.
plMultiPropertyPanel::plMultiPropertyPanel(pf::UserDefaults& defaults) : _defaults(defaults) {
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { _quitting = true; });
    // Read once before the loop, because newInspector rewrites this key as it goes: with 3 stored,
    // the first call already stores 1. The clamp turns a negative stored count into 0 and limits a
    // large one to MaximumWindows.
    const int count = std::clamp(_defaults.integerForKey(QStringLiteral("PrefPanelNumberOpen")),
                                 0, MaximumWindows);
    for (int i = 0; i < count; ++i)
        newInspector();
}

plMultiPropertyPanel::~plMultiPropertyPanel() {
    _quitting = true; // windows going with their owner are not closed by the user
    _panels.clear();
}

plMultiPropertyPanel& plMultiPropertyPanel::shapedMultiPropertyPanel() {
    // Made on first use and never deleted, so its destructor does not run at exit; the aboutToQuit
    // handler is what sets _quitting then.
    static plMultiPropertyPanel* shared =
        new plMultiPropertyPanel(pf::UserDefaults::standardUserDefaults());
    return *shared;
}

void plMultiPropertyPanel::install(pf::DocumentController& documents) {
    plMultiPropertyPanel& owner = shapedMultiPropertyPanel();
    auto* tracker = new pf::FrontDocumentTracker(documents, &owner);
    owner.followFrontDocument(*tracker);
    pw::InspectorWindows::install(&owner);
}

void plMultiPropertyPanel::changedUnits(plPropertyPanelController*) {
    // Every window is redrawn, the one that made the change included; the argument is not needed.
    for (const std::unique_ptr<plPropertyPanelController>& panel : _panels)
        panel->setNeedsDisplay();
}

void plMultiPropertyPanel::newInspector() {
    if (int(_panels.size()) >= MaximumWindows)
        return;
    // The size before the push is the new window's index: with two windows open, the third gets
    // number 2.
    auto controller =
        std::make_unique<plPropertyPanelController>(int(_panels.size()), _defaults);
    controller->setDocument(_document);
    controller->showWindow();
    controller->setDelegate(this);
    controller->show();
    _panels.push_back(std::move(controller));
    storeCount();
}

void plMultiPropertyPanel::showHideInspector() {
    if (_panels.empty()) {
        // newInspector already shows the window, so the method returns here; going on to the loop
        // would toggle it straight away.
        newInspector();
        return;
    }
    for (const std::unique_ptr<plPropertyPanelController>& panel : _panels)
        panel->showHideInspector();
}

void plMultiPropertyPanel::showImageControl() {
    imageControlsPanel().showHide();
}

void plMultiPropertyPanel::showWindow() {
    for (const std::unique_ptr<plPropertyPanelController>& panel : _panels)
        panel->showWindow();
}

void plMultiPropertyPanel::windowWillClose(plPropertyPanelController* closing) {
    if (_quitting)
        return;
    const auto found =
        std::find_if(_panels.begin(), _panels.end(),
                     [closing](const auto& panel) { return panel.get() == closing; });
    // A controller that is not in the list, such as one released earlier, changes nothing.
    if (found == _panels.end())
        return;
    const int index = int(found - _panels.begin());
    _defaults.setFloat(0.0f, QStringLiteral("PrefPanelPositionX%1").arg(index));
    _defaults.setFloat(0.0f, QStringLiteral("PrefPanelPositionY%1").arg(index));
    _defaults.setInteger(0, QStringLiteral("PrefPanelView%1").arg(index));
    // The window is inside its close event: its controller goes once the event is over.
    plPropertyPanelController* released = found->release();
    // With its delegate cleared, the released controller no longer reports to this owner while it
    // waits to be deleted.
    released->setDelegate(nullptr);
    released->deleteLater();
    // release() left a null pointer in this slot, so erasing it removes the entry without deleting
    // the controller, which deleteLater now takes care of.
    _panels.erase(found);
    // Windows after the closed one move down a place: when number 0 of three closes, 1 and 2
    // become 0 and 1, so number and index stay equal.
    for (std::size_t i = 0; i < _panels.size(); ++i) {
        _panels[i]->setNumber(int(i));
        _panels[i]->windowDidMove();
    }
    storeCount();
}

plImageControlsPanelController& plMultiPropertyPanel::imageControlsPanel() {
    if (!_imageControls) {
        _imageControls = std::make_unique<plImageControlsPanelController>();
        // setDocument skips this panel until it exists, so a new one is given the current document
        // here.
        _imageControls->setDocument(_document);
    }
    return *_imageControls;
}

MyDocument* plMultiPropertyPanel::document() const {
    return _document;
}

void plMultiPropertyPanel::setDocument(MyDocument* document) {
    _document = document;
    for (const std::unique_ptr<plPropertyPanelController>& panel : _panels)
        panel->setDocument(document);
    if (_imageControls)
        _imageControls->setDocument(document);
}

void plMultiPropertyPanel::followFrontDocument(pf::FrontDocumentTracker& tracker) {
    auto follow = [this](pf::Document* document) {
        // A front document of another type becomes null in the cast, which leaves the panels
        // without a document.
        setDocument(dynamic_cast<MyDocument*>(document));
    };
    connect(&tracker, &pf::FrontDocumentTracker::frontDocumentChanged, this, follow);
    // The signal tells only of changes, so the document already in front is passed on once by
    // hand.
    follow(tracker.frontDocument());
}

void plMultiPropertyPanel::storeCount() {
    _defaults.setInteger(int(_panels.size()), QStringLiteral("PrefPanelNumberOpen"));
}
