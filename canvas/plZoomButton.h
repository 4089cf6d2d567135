// plZoomButton: the document window's zoom pop-up, showing the scale and offering seven.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <array>

namespace pw {
class ZoomTarget;
}

// A flat button that never takes the keyboard. Pressing it pops up a menu of seven scales with
// the current one ticked, its top-left corner at the button's; choosing one shows it as the
// title and zooms the view. When the view's scale changes otherwise, setScaleString shows the
// scale and unticks every item.
class plZoomButton : public QToolButton {
    Q_OBJECT

public:
    // Scales of the levels 0 to 8; the menu offers all but levels 4 and 5.
    static constexpr std::array<float, 9> ZoomLevels{0.25f, 0.5f, 0.75f, 1.0f, 1.25f,
                                                     1.5f,  2.0f, 3.0f,  4.0f};
    struct MenuEntry {
        const char* title;
        int tag; // the level
    };
    static constexpr std::array<MenuEntry, 7> MenuEntries{
        {{"25%", 0}, {"50%", 1}, {"75%", 2}, {"100%", 3}, {"200%", 6}, {"300%", 7}, {"400%", 8}}};
    static constexpr int NoLevel = -1;

    // At level 3 (100 %), titled "100%".
    explicit plZoomButton(QWidget* parent = nullptr);

    // The view the menu zooms (not owned; nullptr for none).
    void setView(pw::ZoomTarget* view) { _view = view; }
    // Shows `string` as the title; no item is ticked from now on.
    void setScaleString(const QString& string);
    int currentZoomLevel() const { return _currentZoomLevel; }

    // The chosen item: its tag becomes the level, its title the button's, and the view zooms to
    // the level's scale.
    void zoomMenuAction(const QAction* item);
    // The menu while it is open, else null.
    QMenu* zoomMenu() const { return _menu; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QMenu* makeMenu();

    pw::ZoomTarget* _view = nullptr;
    int _currentZoomLevel = 3;
    QPointer<QMenu> _menu;
};
