// plPropertyPanelController: one numbered inspector window, its place and tab kept in the defaults.
#pragma once

#include <QObject>

#include <memory>

class MyDocument;
class QWidget;
class plMultiPropertyPanel;
class plPropertyPanel;

namespace pf {
class UserDefaults;
}

// The window is a tool window that shows without taking the focus from the drawing. Its
// defaults are "PrefPanelView", "PrefPanelPositionX" and "PrefPanelPositionY" followed by its
// number; the position is the frame's top-left corner in Qt's global coordinates (y down).
class plPropertyPanelController : public QObject {
    Q_OBJECT

public:
    // Where a window goes whose place was never saved: right of and below the available area's
    // top-left corner.
    static constexpr int DefaultOffsetX = 700;
    static constexpr int DefaultOffsetY = 5;
    static constexpr int TabCount = 4;

    // initWithNumber: the window and its tabs are built here; the delegate is none.
    plPropertyPanelController(int number, pf::UserDefaults& defaults);
    ~plPropertyPanelController() override;

    QWidget* panel() const { return _propertyPanel.get(); }
    plPropertyPanel& propertyPanel() const { return *_propertyPanelViewClass; }
    void setNeedsDisplay();
    // The unit control's action: every inspector shows the new unit.
    void changedUnits();
    // Brings the window to the front without activating it.
    void show();
    // Hides a visible window, shows a hidden one.
    void showHideInspector();
    // Shows the window with its saved tab, at its saved place.
    void showWindow();
    // Saves the place and the tab under the window's number.
    void windowDidMove();
    // Saves the tab.
    void windowDidResize();

    plMultiPropertyPanel* delegate() const { return _delegate; }
    void setDelegate(plMultiPropertyPanel* delegate) { _delegate = delegate; }
    int number() const { return _panelNumber; }
    void setNumber(int number) { _panelNumber = number; }
    // The document the window edits (nullptr: none).
    void setDocument(MyDocument* document);

    // The key `base` followed by the window's number.
    QString defaultsKey(const char* base) const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    pf::UserDefaults& _defaults;
    std::unique_ptr<QWidget> _propertyPanel;
    std::unique_ptr<plPropertyPanel> _propertyPanelViewClass;
    int _panelNumber = 0;
    plMultiPropertyPanel* _delegate = nullptr;
    bool _placing = false; // a move the controller makes itself saves nothing
};
