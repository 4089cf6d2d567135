// plMultiPropertyPanel: the one owner of the numbered inspector windows.
#pragma once

#include "document/window/InspectorWindows.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class plImageControlsPanelController;
class plPropertyPanelController;

namespace pf {
class Document;
class DocumentController;
class FrontDocumentTracker;
class UserDefaults;
} // namespace pf

class MyDocument;

// A window's index in the list is its number at all times. "PrefPanelNumberOpen" holds how many
// are open (0 to 16); quitting closes none of them, so the count at quit is opened at the next
// launch. Every window edits the front document.
class plMultiPropertyPanel : public QObject, public pw::InspectorWindows {
    Q_OBJECT

public:
    static constexpr int MaximumWindows = 16;

    // init: opens as many windows as "PrefPanelNumberOpen" says.
    explicit plMultiPropertyPanel(pf::UserDefaults& defaults);
    ~plMultiPropertyPanel() override;

    // The process's owner, made on first call (with the standard defaults) and never destroyed.
    static plMultiPropertyPanel& shapedMultiPropertyPanel();
    // Makes the process's owner follow the controller's front document and installs it for the
    // document's commands.
    static void install(pf::DocumentController& documents);

    void changedUnits(plPropertyPanelController* sender);
    void newInspector();
    void showHideInspector() override;
    void showImageControl() override;
    void showWindow() override;
    // A window closes: the later ones move down one number, keeping their place and tab.
    void windowWillClose(plPropertyPanelController* closing);

    const std::vector<std::unique_ptr<plPropertyPanelController>>& panels() const {
        return _panels;
    }
    plImageControlsPanelController& imageControlsPanel();

    MyDocument* document() const;
    // Every window (and the image-controls panel) edits `document` from now on.
    void setDocument(MyDocument* document);
    void followFrontDocument(pf::FrontDocumentTracker& tracker);

private:
    void storeCount();

    pf::UserDefaults& _defaults;
    std::vector<std::unique_ptr<plPropertyPanelController>> _panels;
    std::unique_ptr<plImageControlsPanelController> _imageControls;
    QPointer<MyDocument> _document;
    bool _quitting = false;
};
